#pragma once
// Internal: the kernel objects behind synchronisation and thread handles. One process-wide lock
// guards every object, and one condition variable announces any change, which keeps waits on
// several objects simple and exact.

#include <condition_variable>
#include <mutex>

#include "platform/core/Types.h"

namespace qvx::sync {

enum class Kind { Mutex, Event, Thread };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    Kind kind;
    int refs = 1;
    // Mutex
    DWORD owner = 0;
    DWORD recursion = 0;
    bool abandoned = false;
    // Event
    bool manualReset = false;
    bool signalled = false;
    // Thread
    bool finished = false;
    bool suspended = false;
    DWORD exitCode = 0;
    DWORD threadId = 0;
};

std::mutex& KernelLock();
std::condition_variable& KernelChanged();

// All below are called with the kernel lock held.
HANDLE Register(Object* object);
Object* Lookup(HANDLE handle);
void Release(Object* object);

// Counts the mutexes this thread owns, so that its end can abandon them.
void NoteOwnedMutex(int delta);

DWORD CurrentThreadId();

} // namespace qvx::sync
