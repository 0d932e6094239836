/*
 * Exercises Win32-style synchronisation calls: mutex ownership, event reset modes, waits on one or
 * several objects, critical sections and interlocked arithmetic. Each test creates its own
 * objects, so the order of tests does not matter. Waits with a zero timeout probe an object's
 * state without blocking, though a successful probe may also take the object. Short-lived threads
 * stand in for other owners, and joining them before reading their results lets plain variables
 * carry those back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

namespace {

// Closes a handle when the test leaves.
struct Handle {
    // Owns the handle it is given, so threads that borrow value must be done with it before this
    // struct leaves scope.
    explicit Handle(HANDLE h) : value(h) {}
    ~Handle()
    {
        if (value != nullptr)
            CloseHandle(value);
    }
    HANDLE value;
};

TEST(Sync, MutexIsRecursiveForItsOwnerAndExclusiveForOthers)
{
    Handle mutex(CreateMutex(nullptr, FALSE, nullptr));
    ASSERT_NE(mutex.value, nullptr);
    ASSERT_EQ(WaitForSingleObject(mutex.value, INFINITE), WAIT_OBJECT_0);
    // The owner's second wait succeeds at once and raises the hold count to two, which is why two
    // releases follow below.
    ASSERT_EQ(WaitForSingleObject(mutex.value, 0), WAIT_OBJECT_0);

    DWORD whileHeld = 0;
    // The probe needs another thread, since the owner itself would simply acquire the mutex again.
    std::thread([&] { whileHeld = WaitForSingleObject(mutex.value, 0); }).join();
    EXPECT_EQ(whileHeld, WAIT_TIMEOUT);
    std::thread([&] {
        // The error code is kept per thread, so it has to be read on the thread whose release
        // failed.
        whileHeld = ReleaseMutex(mutex.value) ? 1 : GetLastError();
    }).join();
    EXPECT_EQ(whileHeld, static_cast<DWORD>(ERROR_NOT_OWNER));

    EXPECT_TRUE(ReleaseMutex(mutex.value));
    std::thread([&] { whileHeld = WaitForSingleObject(mutex.value, 0); }).join();
    EXPECT_EQ(whileHeld, WAIT_TIMEOUT); // still held once

    EXPECT_TRUE(ReleaseMutex(mutex.value));
    // The two releases above brought the hold count to zero, so a third is refused.
    EXPECT_FALSE(ReleaseMutex(mutex.value));
    DWORD afterRelease = 0;
    std::thread([&] {
        afterRelease = WaitForSingleObject(mutex.value, INFINITE);
        // Released before the thread ends, because ending as owner would abandon the mutex.
        ReleaseMutex(mutex.value);
    }).join();
    EXPECT_EQ(afterRelease, WAIT_OBJECT_0);
}

TEST(Sync, MutexOfAnEndedOwnerIsAbandoned)
{
    Handle mutex(CreateMutex(nullptr, FALSE, nullptr));
    std::thread([&] { WaitForSingleObject(mutex.value, INFINITE); }).join();
    // An abandoned result still grants ownership. The hold count is one here and two after the
    // next wait, hence the two releases.
    EXPECT_EQ(WaitForSingleObject(mutex.value, INFINITE), WAIT_ABANDONED);
    EXPECT_EQ(WaitForSingleObject(mutex.value, 0), WAIT_OBJECT_0); // now owned here, once more
    EXPECT_TRUE(ReleaseMutex(mutex.value));
    EXPECT_TRUE(ReleaseMutex(mutex.value));
}

TEST(Sync, InitiallyOwnedMutex)
{
    // TRUE makes the creating thread the owner without a wait, so a single release frees it.
    Handle mutex(CreateMutexA(nullptr, TRUE, nullptr));
    DWORD other = 0;
    std::thread([&] { other = WaitForSingleObject(mutex.value, 0); }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex.value));
}

TEST(Sync, ManualAndAutoResetEvents)
{
    Handle manual(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    Handle automatic(CreateEventA(nullptr, FALSE, TRUE, nullptr));

    EXPECT_EQ(WaitForSingleObject(manual.value, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manual.value));
    EXPECT_EQ(WaitForSingleObject(manual.value, 0), WAIT_OBJECT_0);
    // The repeated success shows that a wait leaves a manual-reset event signalled; only
    // ResetEvent clears it.
    EXPECT_EQ(WaitForSingleObject(manual.value, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual.value));
    EXPECT_EQ(WaitForSingleObject(manual.value, 0), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(automatic.value, 0), WAIT_OBJECT_0); // created signalled
    EXPECT_EQ(WaitForSingleObject(automatic.value, 0), WAIT_TIMEOUT);  // and consumed
}

TEST(Sync, AutoResetEventReleasesOneWaiterPerSignal)
{
    Handle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    std::atomic<int> woken{0};
    auto waiter = [](LPVOID parameter) -> DWORD {
        auto* state = static_cast<std::pair<HANDLE, std::atomic<int>*>*>(parameter);
        WaitForSingleObject(state->first, INFINITE);
        ++*state->second;
        return 0;
    };
    // Both threads borrow this pair and the counter by address, so the test must not return before
    // both have ended; the last infinite wait sees to that.
    std::pair<HANDLE, std::atomic<int>*> state{event.value, &woken};
    Handle first(CreateThread(nullptr, 0, waiter, &state, 0, nullptr));
    Handle second(CreateThread(nullptr, 0, waiter, &state, 0, nullptr));
    HANDLE threads[] = {first.value, second.value};

    EXPECT_TRUE(SetEvent(event.value));
    // Either thread may win, so index 0 or 1 is accepted. The subtraction is unsigned, so timeout
    // and failure codes come out far above 2 and fail the check.
    EXPECT_EQ(WaitForMultipleObjects(2, threads, FALSE, INFINITE) - WAIT_OBJECT_0 < 2, true);
    // The other waiter must stay blocked: this wait has to time out.
    EXPECT_EQ(WaitForMultipleObjects(2, threads, TRUE, 200), WAIT_TIMEOUT);
    EXPECT_EQ(woken.load(), 1);

    EXPECT_TRUE(SetEvent(event.value));
    // An ended thread's handle stays signalled, so the first thread still counts towards this wait
    // for both.
    EXPECT_EQ(WaitForMultipleObjects(2, threads, TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(woken.load(), 2);
}

TEST(Sync, TimedWaitTimesOutAfterItsTime)
{
    Handle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(event.value, 50), WAIT_TIMEOUT);
    // The start time is taken before the wait on a clock that never runs backwards, so an early
    // wake-up would show as less than 50 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST(Sync, WaitForSeveralObjects)
{
    Handle a(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    Handle b(CreateEvent(nullptr, FALSE, TRUE, nullptr));
    HANDLE both[] = {a.value, b.value};
    // The failed wait for both must leave b signalled, as the next line still expects to take it.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    // The result encodes the position in the array: a at index 0 is not signalled, so b gives
    // WAIT_OBJECT_0 + 1.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT); // b was consumed

    SetEvent(a.value);
    SetEvent(b.value);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a.value, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(b.value, 0), WAIT_TIMEOUT);

    // A signal from another thread ends a wait for any.
    std::thread setter([&] { SetEvent(b.value); });
    // Holds whether the setter runs before or after this wait begins, because the signal stays
    // until a wait consumes it.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    setter.join();
}

TEST(Sync, BadHandlesFailCleanly)
{
    int notAHandle = 0;
    // Clears the last error so that the code checked below must come from the failing wait.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(&notAHandle, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(&notAHandle));
    EXPECT_FALSE(CloseHandle(nullptr));
    // An empty list counts as a failure, not as a timeout.
    EXPECT_EQ(WaitForMultipleObjects(0, nullptr, FALSE, 0), WAIT_FAILED);

    HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
    EXPECT_FALSE(SetEvent(mutex)); // not an event
    EXPECT_TRUE(CloseHandle(mutex));
    EXPECT_FALSE(CloseHandle(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_FAILED);
}

TEST(Sync, LocksKeepCountsExact)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    Handle mutex(CreateMutex(nullptr, FALSE, nullptr));
    CCriticalSection section;
    CRITICAL_SECTION raw;
    InitializeCriticalSection(&raw);
    // Plain integers on purpose: two threads inside a lock at once could lose an increment and
    // leave a total below 4 * 2000 = 8000.
    int byMutex = 0;
    int bySection = 0;
    int byRaw = 0;
    LONG interlocked = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                WaitForSingleObject(mutex.value, INFINITE);
                ++byMutex;
                ReleaseMutex(mutex.value);
                section.Lock();
                ++bySection;
                section.Unlock();
                EnterCriticalSection(&raw);
                EnterCriticalSection(&raw); // recursive
                ++byRaw;
                LeaveCriticalSection(&raw);
                LeaveCriticalSection(&raw);
                InterlockedIncrement(&interlocked);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Only after the joins is it certain that no thread still uses the section.
    DeleteCriticalSection(&raw);
    EXPECT_EQ(byMutex, kThreads * kRounds);
    EXPECT_EQ(bySection, kThreads * kRounds);
    EXPECT_EQ(byRaw, kThreads * kRounds);
    EXPECT_EQ(interlocked, kThreads * kRounds);
}

TEST(Sync, InterlockedOperationsReturnWhatTheSystemReturns)
{
    LONG value = 5;
    // Increment and decrement return the new value, while the exchange calls return the old one.
    // So the exchange returns 5 and stores 9, and the add returns 9 and leaves 11.
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 2), 9);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 0), 11); // no match: unchanged
    // The comparand 11 matches, so 1 is stored, yet the call still returns the earlier 11.
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 11), 11);
    EXPECT_EQ(value, 1);
}

} // namespace
