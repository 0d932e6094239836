/*
 * Tests the locks, the events and the table of running threads with real threads. A worker
 * receives its record, stores its wake event there, sleeps until it is signalled, and releases the
 * record when it is told to stop; the release frees the slot, and the last one signals that all
 * threads have ended. The table and the stop flags are shared by the whole process, so the fixture
 * waits for an empty table and clears the flags around each test.
 */
#include "foundation/ErrorCodes.h"
#include "foundation/Locks.h"
#include "foundation/ZelThread.h"

#include "platform/core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Workers that have stored their wake event and not yet left their loop. Start returning does not
// mean a worker has got that far, so tests wait for this count.
std::atomic<int> gRunning{0};
std::atomic<int> gSteps{0};

// Mirrors the calculation thread: wake pointer under the table lock, wait, step, release.
UINT WorkerProc(LPVOID param)
{
    auto* record = static_cast<CZelThreadData*>(param);
    // Resets itself after each wait that succeeds. It lives on this thread's stack, so the record
    // must stop pointing to it before the function returns.
    Event stepRequest(false, false);
    record->SetWake(nullptr);
    record->SetWake(&stepRequest);
    ++gRunning;
    while (true) {
        stepRequest.Wait(INFINITE);
        // The flags are read only after a wake, so whoever asks for a stop must also signal the
        // event.
        if (record->IsStopRequested() || IsShuttingDown() || IsClosingAll())
            break;
        ++gSteps;
    }
    record->SetWake(nullptr);
    // Counted down before the release, so a worker whose slot has been freed is no longer counted
    // here.
    --gRunning;
    CZelThread::ReleaseData(&record);
    return 0;
}

// Does no work but still releases its record, as the slot would otherwise stay taken.
UINT QuickProc(LPVOID param)
{
    auto* record = static_cast<CZelThreadData*>(param);
    CZelThread::ReleaseData(&record);
    return 0;
}

// Returns as soon as done holds; the cap only stops a hang (a thousand threads end slowly on a loaded machine).
void WaitUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class ThreadTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearShuttingDown();
        SetClosingAll(false);
        WaitUntil([] { return GetThreadCount() == 0; });
        ASSERT_EQ(GetThreadCount(), 0);
    }
    void TearDown() override
    {
        CZelThread::StopAllAndWait();
        WaitUntil([] { return GetThreadCount() == 0 && gRunning == 0; });
        // Cleared only after the wait, since workers read this flag when they wake.
        ClearShuttingDown();
    }
};

// Whether another thread can take the lock at once; it lets it go again.
bool AnotherThreadTakes(Mutex& m)
{
    bool taken = false;
    // The mutex is recursive, so a try from the calling thread could succeed even while that
    // thread holds it. The new thread must also do the unlocking, as it is the owner.
    std::thread t([&] {
        taken = m.TryLock(0);
        if (taken)
            m.Unlock();
    });
    t.join();
    return taken;
}

}  // namespace

TEST(Locks, MutexIsRecursiveAndTryLockTimesOutForOthers)
{
    Mutex m;
    m.Lock();
    EXPECT_TRUE(m.TryLock(0));  // the owner may lock again
    // Undoes only the second lock; the mutex is still held when the other thread tries it.
    m.Unlock();
    bool other = true;
    std::thread t([&] { other = m.TryLock(10); });
    t.join();
    EXPECT_FALSE(other);
    m.Unlock();
    EXPECT_TRUE(AnotherThreadTakes(m));
}

TEST(Locks, EventsAndMissingHandles)
{
    // A manual event stays set through any number of waits until Reset. The automatic one below
    // starts set, and its first wait uses that up.
    Event manual(true, false);
    EXPECT_FALSE(manual.Wait(0));
    EXPECT_EQ(manual.Set(), 0);
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_EQ(manual.Reset(), 0);
    EXPECT_FALSE(manual.Wait(0));

    Event automatic(false, true);
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0));

    Event none(static_cast<HANDLE>(nullptr));
    EXPECT_EQ(none.Set(), qvx::kErrAborted);
    EXPECT_EQ(none.Reset(), qvx::kErrAborted);
    EXPECT_FALSE(none.Wait(0));

    EXPECT_TRUE(IsMotionRunning());
    MotionEvent().Reset();
    EXPECT_FALSE(IsMotionRunning());
    // The motion event belongs to the whole process, so it is set again for the tests that follow.
    MotionEvent().Set();
}

TEST(Locks, ScopedLockReleasesOnException)
{
    Mutex m;
    try {
        CInScopeLock guard(&m);
        // The guard is destroyed while the exception unwinds, before the handler runs, and that
        // must release the mutex.
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(AnotherThreadTakes(m));
}

TEST_F(ThreadTable, StopAllWithNoThreadsSignalsAtOnce)
{
    // No thread is left to make the last release, so the call itself has to see to the signal.
    EXPECT_TRUE(CZelThread::StopAllAndWait());
    EXPECT_TRUE(IsShuttingDown());
}

TEST_F(ThreadTable, WorkersStepAndStopOnStopAll)
{
    CZelThread* a = CZelThread::Start(nullptr, "calcThread", WorkerProc);
    CZelThread* b = CZelThread::Start(nullptr, "calcThread", WorkerProc);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetSlot(), 0);
    EXPECT_EQ(b->GetSlot(), 1);
    EXPECT_EQ(a->GetTag(), '*');
    EXPECT_STREQ(a->GetName(), "calcThread");
    EXPECT_EQ(GetThreadCount(), 2);
    WaitUntil([] { return gRunning == 2; });
    CZelThread::StopAll();
    WaitUntil([] { return GetThreadCount() == 0; });
    EXPECT_EQ(GetThreadCount(), 0);
    EXPECT_TRUE(CZelThread::WaitAllEnded());  // signalled by the last release
}

TEST_F(ThreadTable, FreedSlotIsReusedAndStoppedThreadStillCounts)
{
    CZelThread* first = CZelThread::Start(nullptr, "one", WorkerProc);
    CZelThread* second = CZelThread::Start(nullptr, "two", WorkerProc);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    WaitUntil([] { return gRunning == 2; });
    CZelThread::Stop(first);
    WaitUntil([] { return GetThreadCount() == 1; });
    EXPECT_EQ(GetThreadCount(), 1);
    CZelThread* third = CZelThread::Start(nullptr, "three", WorkerProc);
    ASSERT_NE(third, nullptr);
    // The second thread still holds slot 1, so the new one gets the freed slot 0.
    EXPECT_EQ(third->GetSlot(), 0);
    WaitUntil([] { return gRunning == 2; });
    CZelThread::StopAll();
    WaitUntil([] { return GetThreadCount() == 0 && gRunning == 0; });
    EXPECT_EQ(gRunning, 0);
    EXPECT_TRUE(CZelThread::WaitAllEnded());
}

TEST_F(ThreadTable, StopBeforeWakeIsStoredStillEndsTheThread)
{
    std::atomic<bool> go{false};
    // Only a lambda without captures converts to a plain thread function, so it reaches the flag
    // through a static pointer.
    static std::atomic<bool>* sGo;
    sGo = &go;
    auto proc = [](LPVOID param) -> UINT {
        while (!*sGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return WorkerProc(param);
    };
    CZelThread* t = CZelThread::Start(nullptr, "late", proc);
    ASSERT_NE(t, nullptr);
    // No wake event is stored yet, so there is nothing to signal. The worker later waits without a
    // time limit and ends only if storing the event after a stop request still wakes it.
    CZelThread::Stop(t);
    go = true;
    WaitUntil([] { return GetThreadCount() == 0; });
    EXPECT_EQ(GetThreadCount(), 0);
}

TEST_F(ThreadTable, FullTableRefusesAndKeepsAllEndedState)
{
    // Fill every slot with threads that hold their records until released.
    static Event* sRelease;
    // Manual reset, so that one Set lets all the waiting threads go.
    Event release(true, false);
    sRelease = &release;
    auto hold = [](LPVOID param) -> UINT {
        sRelease->Wait(INFINITE);
        return QuickProc(param);
    };
    int started = 0;
    for (int i = 0; i < CZelThread::kMaxThreads; ++i)
        started += CZelThread::Start(nullptr, "filler", hold) ? 1 : 0;
    ASSERT_EQ(started, CZelThread::kMaxThreads);
    // Set by hand while the table is full, so that a refused start that reset it would show.
    AllThreadsEndedEvent().Set();
    EXPECT_EQ(CZelThread::Start(nullptr, "extra", hold), nullptr);
    EXPECT_TRUE(AllThreadsEndedEvent().Wait(0));  // not reset by the refused start
    release.Set();
    // The threads use the event on this stack until they are released, so they must be gone before
    // the test returns.
    WaitUntil([] { return GetThreadCount() == 0; });
    EXPECT_EQ(GetThreadCount(), 0);
    EXPECT_TRUE(AllThreadsEndedEvent().Wait(0));  // signalled by the last release
}
