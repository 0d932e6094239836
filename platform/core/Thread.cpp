/*
 * Runs threads behind kernel objects: CreateThread builds and registers an object, then detaches a
 * std::thread into RunThread, which waits out any suspension, calls the start routine and stores
 * its result. The object's state is shared under the kernel lock, and resuming or finishing a
 * thread is announced on the one condition variable.
 */
#include "platform/core/Thread.h"

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "platform/core/SyncKernel.h"

namespace qvx::sync {

namespace {
std::atomic<DWORD> gNextThreadId{1};
// Stays 0 until the thread has a number: RunThread sets it for threads made here, others draw one
// when they first ask.
thread_local DWORD tThreadId = 0;
} // namespace

DWORD CurrentThreadId()
{
    if (tThreadId == 0)
        tThreadId = gNextThreadId.fetch_add(1);
    return tThreadId;
}

} // namespace qvx::sync

using namespace qvx::sync;

namespace {

void RunThread(Object* thread, LPTHREAD_START_ROUTINE start, LPVOID parameter)
{
    {
        std::unique_lock guard(KernelLock());
        tThreadId = thread->threadId;
        // The predicate is tested before sleeping, so a ResumeThread that came first is not
        // missed.
        KernelChanged().wait(guard, [thread] { return !thread->suspended; });
    }
    DWORD exitCode = start(parameter);
    std::lock_guard guard(KernelLock());
    thread->exitCode = exitCode;
    // Set under the same lock as the exit code, so whoever sees the thread finished also sees its
    // code.
    thread->finished = true;
    // Drops the running thread's reference; the object may be gone afterwards, so nothing below
    // touches it.
    Release(thread);
    KernelChanged().notify_all();
}

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId)
{
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* thread = new Object(Kind::Thread);
    thread->refs = 2; // the handle and the running thread
    thread->exitCode = STILL_ACTIVE;
    thread->suspended = (flags & CREATE_SUSPENDED) != 0;
    thread->threadId = gNextThreadId.fetch_add(1);
    HANDLE handle;
    {
        std::lock_guard guard(KernelLock());
        handle = Register(thread);
    }
    try {
        std::thread(RunThread, thread, start, parameter).detach();
    } catch (const std::system_error&) {
        std::lock_guard guard(KernelLock());
        thread->refs = 1;
        Release(thread);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId != nullptr)
        *threadId = thread->threadId;
    return handle;
}

DWORD ResumeThread(HANDLE handle)
{
    std::lock_guard guard(KernelLock());
    Object* thread = Lookup(handle);
    if (thread == nullptr || thread->kind != Kind::Thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    // Suspension is a flag, not a count: one resume is enough, and the result is 1 or 0.
    DWORD previous = thread->suspended ? 1 : 0;
    thread->suspended = false;
    KernelChanged().notify_all();
    return previous;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    std::lock_guard guard(KernelLock());
    Object* thread = Lookup(handle);
    if (thread == nullptr || thread->kind != Kind::Thread || exitCode == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = thread->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    return CurrentThreadId();
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
