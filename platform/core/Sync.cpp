/*
 * Implements mutexes, events and waits with one process-wide lock and one condition variable. A
 * handle is the address of its object and counts as valid while that address is in the live set,
 * so it is looked up before use with KernelLock held. Wait tests its condition again when
 * KernelChanged is notified, which ChangeObject and the exit of a mutex-owning thread do.
 * Reference counts keep an object alive for its waiters. Critical sections stand apart: each wraps
 * a recursive mutex in the caller's storage.
 */
#include "platform/core/Sync.h"

#include <chrono>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/core/SyncKernel.h"

namespace qvx::sync {

namespace {

std::unordered_set<Object*>& LiveObjects()
{
    // Never deleted, as with the lock and condition variable below, so threads that end during
    // process shutdown can still use it.
    static auto* live = new std::unordered_set<Object*>;
    return *live;
}

// Abandons whatever mutexes a thread still owns when it ends.
struct OwnedMutexes {
    // Counts mutexes, not recursion levels. A thread with none skips the lock and the scan of live
    // objects when it ends.
    int count = 0;
    ~OwnedMutexes()
    {
        if (count <= 0)
            return;
        DWORD self = CurrentThreadId();
        std::lock_guard guard(KernelLock());
        for (Object* object : LiveObjects()) {
            if (object->kind == Kind::Mutex && object->owner == self) {
                object->owner = 0;
                object->recursion = 0;
                object->abandoned = true;
            }
        }
        KernelChanged().notify_all();
    }
};

thread_local OwnedMutexes tOwned;

} // namespace

std::mutex& KernelLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

std::condition_variable& KernelChanged()
{
    static auto* changed = new std::condition_variable;
    return *changed;
}

HANDLE Register(Object* object)
{
    LiveObjects().insert(object);
    return object;
}

Object* Lookup(HANDLE handle)
{
    // The address is only compared, not read, so an arbitrary value gives null. The caller must
    // hold KernelLock.
    auto* object = static_cast<Object*>(handle);
    return LiveObjects().contains(object) ? object : nullptr;
}

void Release(Object* object)
{
    if (--object->refs > 0)
        return;
    LiveObjects().erase(object);
    delete object;
}

// The count is thread-local, so this must run on the thread that gains or loses the mutex.
void NoteOwnedMutex(int delta)
{
    tOwned.count += delta;
}

} // namespace qvx::sync

using namespace qvx::sync;

namespace {

HANDLE NewObject(Object* object)
{
    std::lock_guard guard(KernelLock());
    // Win32 callers may read the last error after a successful create to learn whether a named
    // object already existed; success says this one is new.
    SetLastError(ERROR_SUCCESS);
    return Register(object);
}

bool IsSignalledFor(const Object& object, DWORD self)
{
    switch (object.kind) {
    // The owner finds its own mutex signalled, which lets it take it again without blocking.
    case Kind::Mutex:
        return object.owner == 0 || object.owner == self;
    case Kind::Event:
        return object.signalled;
    case Kind::Thread:
        return object.finished;
    }
    return false;
}

// Takes a signalled object for the waiting thread; returns true when a mutex was abandoned.
bool Acquire(Object& object, DWORD self)
{
    if (object.kind == Kind::Event && !object.manualReset)
        object.signalled = false;
    if (object.kind != Kind::Mutex)
        return false;
    if (object.owner != self)
        NoteOwnedMutex(1);
    object.owner = self;
    ++object.recursion;
    bool abandoned = object.abandoned;
    object.abandoned = false;
    return abandoned;
}

// The result of one check of the wait condition, or nothing while it must go on waiting.
std::optional<DWORD> TryComplete(const std::vector<Object*>& objects, bool waitAll, DWORD self)
{
    // The lowest signalled index wins and only that object is taken: with 1 and 2 signalled the
    // result is WAIT_OBJECT_0 + 1 and object 2 stays as it was. An abandoned mutex at index 1
    // gives 0x81.
    if (!waitAll) {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (IsSignalledFor(*objects[i], self)) {
                bool abandoned = Acquire(*objects[i], self);
                return static_cast<DWORD>((abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i);
            }
        }
        return std::nullopt;
    }
    // Nothing is taken until each object is ready, otherwise a wait that goes on could already
    // have used up an auto-reset event.
    for (Object* object : objects) {
        if (!IsSignalledFor(*object, self))
            return std::nullopt;
    }
    std::optional<size_t> firstAbandoned;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (Acquire(*objects[i], self) && !firstAbandoned)
            firstAbandoned = i;
    }
    return firstAbandoned ? static_cast<DWORD>(WAIT_ABANDONED_0 + *firstAbandoned) : WAIT_OBJECT_0;
}

DWORD Wait(const HANDLE* handles, DWORD count, bool waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::unique_lock guard(KernelLock());
    std::vector<Object*> objects;
    for (DWORD i = 0; i < count; ++i) {
        Object* object = Lookup(handles[i]);
        if (object == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(object);
    }
    // Hold the objects while waiting, so that a handle closed meanwhile cannot free them.
    for (Object* object : objects)
        ++object->refs;

    DWORD self = CurrentThreadId();
    // Fixed once, so wake-ups caused by other objects do not prolong the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        if (auto done = TryComplete(objects, waitAll, self)) {
            result = *done;
            break;
        }
        if (milliseconds == 0)
            break;
        if (milliseconds == INFINITE) {
            KernelChanged().wait(guard);
        } else if (KernelChanged().wait_until(guard, deadline) == std::cv_status::timeout) {
            // The state may have changed between the timeout and getting the lock back, so test
            // once more.
            if (auto done = TryComplete(objects, waitAll, self))
                result = *done;
            break;
        }
    }
    for (Object* object : objects)
        Release(object);
    return result;
}

template <typename Change>
BOOL ChangeObject(HANDLE handle, Kind kind, Change change)
{
    std::lock_guard guard(KernelLock());
    Object* object = Lookup(handle);
    if (object == nullptr || object->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!change(*object))
        return FALSE;
    // All waiters share one condition variable; waking just one could pick a thread waiting for
    // another object.
    KernelChanged().notify_all();
    return TRUE;
}

} // namespace

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR)
{
    auto* mutex = new Object(Kind::Mutex);
    if (initialOwner) {
        // Ownership is set before the handle is registered, so no other thread can find the mutex
        // free.
        mutex->owner = CurrentThreadId();
        mutex->recursion = 1;
        NoteOwnedMutex(1);
    }
    return NewObject(mutex);
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name)
{
    return CreateMutex(attributes, initialOwner, name);
}

BOOL ReleaseMutex(HANDLE mutex)
{
    return ChangeObject(mutex, Kind::Mutex, [](Object& object) {
        if (object.owner != CurrentThreadId() || object.recursion == 0) {
            SetLastError(ERROR_NOT_OWNER);
            return false;
        }
        // A mutex taken twice needs two releases; only the second frees it.
        if (--object.recursion == 0) {
            object.owner = 0;
            NoteOwnedMutex(-1);
        }
        return true;
    });
}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR)
{
    auto* event = new Object(Kind::Event);
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    return NewObject(event);
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    return CreateEvent(attributes, manualReset, initialState, name);
}

BOOL SetEvent(HANDLE event)
{
    return ChangeObject(event, Kind::Event, [](Object& object) {
        // An auto-reset event holds one signal at most: set twice before a wait, it lets one
        // waiter through.
        object.signalled = true;
        return true;
    });
}

BOOL ResetEvent(HANDLE event)
{
    return ChangeObject(event, Kind::Event, [](Object& object) {
        object.signalled = false;
        return true;
    });
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return Wait(&handle, 1, false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    return Wait(handles, count, waitAll != FALSE, milliseconds);
}

BOOL CloseHandle(HANDLE handle)
{
    std::lock_guard guard(KernelLock());
    Object* object = Lookup(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A thread still waiting holds its own reference, so the object is deleted only with the last
    // one.
    Release(object);
    return TRUE;
}

namespace {

std::recursive_mutex& SectionLock(LPCRITICAL_SECTION section)
{
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->storage));
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    // Must run before a thread enters the section: the enter and leave functions do not look at
    // initialised.
    new (section->storage) std::recursive_mutex;
    section->initialised = TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    if (!section->initialised)
        return;
    SectionLock(section).~recursive_mutex();
    section->initialised = FALSE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    SectionLock(section).lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return SectionLock(section).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    // Each successful enter needs one call here from the same thread.
    SectionLock(section).unlock();
}
