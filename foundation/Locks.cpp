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
    return WaitForSingleObject(mHandle, milliseconds) != WAIT_TIMEOUT;
}

Event::Event(bool manualReset, bool initiallySignalled)
    : mHandle(CreateEventA(nullptr, manualReset ? TRUE : FALSE, initiallySignalled ? TRUE : FALSE, nullptr))
{
}

Event::~Event()
{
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

Mutex& TimedMessageLock()
{
    static Mutex lock;
    return lock;
}

Mutex& TrainMotionMutex()
{
    static Mutex lock;
    return lock;
}

Mutex& DrawingLock()
{
    static Mutex lock;
    return lock;
}

Mutex& AnimationLock()
{
    static Mutex lock;
    return lock;
}

Event& MotionEvent()
{
    static Event event(true, true);
    return event;
}

bool IsMotionRunning()
{
    return MotionEvent().Wait(0);
}
