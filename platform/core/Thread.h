#pragma once
// Threads behind waitable handles: start with a function and a parameter, wait for the end with
// WaitForSingleObject, read the exit code, and the per-thread helpers.

#include "platform/core/Sync.h"
#include "platform/core/Types.h"

#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using LPDWORD = DWORD*;

// Starts a thread running start(parameter); the handle is signalled when it ends. With
// CREATE_SUSPENDED the thread waits for ResumeThread before it runs. Returns null on failure.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// A process-unique number for the calling thread, never 0.
DWORD GetCurrentThreadId();
void Sleep(DWORD milliseconds);
