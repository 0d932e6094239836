/*
 * Wraps kernel mutexes and events and hands out the locks that the whole process shares. An object
 * whose handle could not be created stays usable: locking does nothing, and TryLock and Wait
 * return false. Each shared object is created on the first call of its function, and the language
 * makes that creation thread-safe.
 */
#include "foundation/Locks.h"

#include "foundation/ErrorCodes.h"

Mutex::Mutex() : mHandle(CreateMutexA(nullptr, FALSE, nullptr)) {}

Mutex::~Mutex()
{
    if (mHandle)
        CloseHandle(mHandle);
    mHandle = nullptr;
}

void Mutex::Lock()
{
    if (mHandle)
        WaitForSingleObject(mHandle, INFINITE);
}

void Mutex::Unlock()
{
    if (mHandle)
        ReleaseMutex(mHandle);
}

bool Mutex::TryLock(DWORD milliseconds)
{
    if (!mHandle)
        return false;
    // A mutex whose owner thread ended without releasing it reports WAIT_ABANDONED. Ownership
    // passes to the caller in that case too, so it counts as locked.
    return WaitForSingleObject(mHandle, milliseconds) != WAIT_TIMEOUT;
}

Event::Event(bool manualReset, bool initiallySignalled)
    : mHandle(CreateEventA(nullptr, manualReset ? TRUE : FALSE, initiallySignalled ? TRUE : FALSE, nullptr))
{
}

Event::~Event()
{
    // An adopted handle is closed here as well, so the giver must not close it.
    if (mHandle)
        CloseHandle(mHandle);
    mHandle = nullptr;
}

int Event::Set()
{
    return mHandle && SetEvent(mHandle) ? 0 : qvx::kErrAborted;
}

int Event::Reset()
{
    return mHandle && ResetEvent(mHandle) ? 0 : qvx::kErrAborted;
}

bool Event::Wait(DWORD milliseconds)
{
    if (!mHandle)
        return false;
    return WaitForSingleObject(mHandle, milliseconds) != WAIT_TIMEOUT;
}

// The process-wide locks are never destroyed: threads still running at exit take them on their way out.
Mutex& TimedMessageLock()
{
    static auto* lock = new Mutex;
    return *lock;
}

Mutex& TrainMotionMutex()
{
    static auto* lock = new Mutex;
    return *lock;
}

Mutex& DrawingLock()
{
    static auto* lock = new Mutex;
    return *lock;
}

Mutex& AnimationLock()
{
    static auto* lock = new Mutex;
    return *lock;
}

Event& MotionEvent()
{
    static auto* event = new Event(true, true);
    return *event;
}

bool IsMotionRunning()
{
    // A zero wait only polls, and because the event is manual reset, polling does not use up the
    // signal.
    return MotionEvent().Wait(0);
}
