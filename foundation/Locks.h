#pragma once
// Lock and event wrappers over the kernel objects, the scoped guard, and the
// process-wide locks and events that several subsystems share.

#include "platform/core/Sync.h"
#include "platform/core/Types.h"

class CInScopeClass {
public:
    virtual ~CInScopeClass() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual int Set() = 0;
    virtual int Reset() = 0;
};

// Unnamed mutex, created not owned; the owning thread may lock it again.
class Mutex : public CInScopeClass {
public:
    Mutex();
    ~Mutex() override;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() override;
    void Unlock() override;
    int Set() override { return 0; }
    int Reset() override { return 0; }
    // False without a handle or on a time-out.
    bool TryLock(DWORD milliseconds);
    HANDLE GetHandle() const { return mHandle; }

private:
    HANDLE mHandle = nullptr;
};

// Unnamed event. Set and Reset return 0, or 5013 when the call fails or there is no handle.
class Event : public CInScopeClass {
public:
    Event(bool manualReset, bool initiallySignalled);
    // Takes over a handle from elsewhere; a null handle makes an event without a system object.
    explicit Event(HANDLE adopt) : mHandle(adopt) {}
    ~Event() override;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Lock() override {}
    void Unlock() override {}
    int Set() override;
    int Reset() override;
    // False on a time-out (and without a handle).
    bool Wait(DWORD milliseconds);
    HANDLE GetHandle() const { return mHandle; }

private:
    HANDLE mHandle = nullptr;
};

// Holds a lock for the length of a block; a null pointer holds nothing.
class CInScopeLock {
public:
    explicit CInScopeLock(CInScopeClass* lock) : mLock(lock)
    {
        if (mLock)
            mLock->Lock();
    }
    ~CInScopeLock()
    {
        if (mLock)
            mLock->Unlock();
    }
    CInScopeLock(const CInScopeLock&) = delete;
    CInScopeLock& operator=(const CInScopeLock&) = delete;

private:
    CInScopeClass* mLock;
};

// Process-wide locks, created on first use.
Mutex& TimedMessageLock();  // the queue of timed messages
Mutex& TrainMotionMutex();  // motion and coupling of trains, and the command ring
Mutex& DrawingLock();       // plan painting and view animations
Mutex& AnimationLock();     // every document's list of view animations

// The motion event: manual reset, created signalled.
Event& MotionEvent();
bool IsMotionRunning();
