/*
 * These tests check the Win32 thread calls: the parameter, thread id and exit code, suspension,
 * closing a handle early, and rejection of a null start routine. RunWork is the shared thread
 * body; it waits on an optional event, then records what it saw in a Work on the test's stack. A
 * test therefore has to wait for the thread's end, or for its last signal, before that Work goes
 * out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/core/Thread.h"

namespace {

struct Work {
    HANDLE go = nullptr;
    DWORD seenId = 0;
    std::atomic<int> ran{0};
};

// With a null go event the thread runs straight through, which is what the suspension test needs
// to prove that only CREATE_SUSPENDED holds it back.
DWORD RunWork(LPVOID parameter)
{
    auto* work = static_cast<Work*>(parameter);
    if (work->go != nullptr)
        WaitForSingleObject(work->go, INFINITE);
    work->seenId = GetCurrentThreadId();
    ++work->ran;
    return 42;
}

TEST(Thread, RunsWithItsParameterAndReportsItsEnd)
{
    Work work;
    // Manual-reset and initially unset, so the thread is certain to be blocked while the checks
    // before SetEvent run.
    work.go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, RunWork, &work, 0, &id);
    ASSERT_NE(thread, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // A zero timeout polls: the handle stays unsignalled until the thread has ended.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    SetEvent(work.go);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(work.seenId, id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_NE(GetCurrentThreadId(), 0u);
    EXPECT_EQ(work.ran.load(), 1);
    EXPECT_TRUE(CloseHandle(thread));
    CloseHandle(work.go);
}

TEST(Thread, SuspendedThreadWaitsForResume)
{
    Work work;
    HANDLE thread = CreateThread(nullptr, 0, RunWork, &work, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 100), WAIT_TIMEOUT); // must not have run
    EXPECT_EQ(work.ran.load(), 0);
    // ResumeThread returns the previous suspend count, so 1 means this call released the thread.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(work.ran.load(), 1);
    // The finished thread was no longer suspended, so the previous count is 0.
    EXPECT_EQ(ResumeThread(thread), 0u);
    CloseHandle(thread);
}

TEST(Thread, HandleClosedWhileTheThreadRuns)
{
    Work work;
    work.go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    struct Both {
        Work* work;
        HANDLE done;
    } both{&work, done};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID parameter) -> DWORD {
            auto* b = static_cast<Both*>(parameter);
            RunWork(b->work);
            SetEvent(b->done);
            return 0;
        },
        &both, 0, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    SetEvent(work.go);
    // With the thread handle closed, done is the only way left to learn that the thread has
    // finished with work and both.
    EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(work.ran.load(), 1);
    CloseHandle(done);
    CloseHandle(work.go);
}

TEST(Thread, RejectsAMissingStartRoutine)
{
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    Sleep(0);
}

} // namespace
