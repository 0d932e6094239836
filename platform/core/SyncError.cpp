/*
 * Keeps one last-error code per thread, so threads never overwrite each other's.
 */
#include "platform/core/SyncError.h"

namespace {
thread_local DWORD tLastError = ERROR_SUCCESS;
}

DWORD GetLastError()
{
    return tLastError;
}

void SetLastError(DWORD error)
{
    tLastError = error;
}
