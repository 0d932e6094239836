#pragma once
// Clocks: the millisecond tick counts (monotonic, wrapping at 32 bits), the performance counter,
// and wall-clock dates in SYSTEMTIME and FILETIME form.

#include "platform/core/Types.h"

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// 100-ns intervals since 1601-01-01 UTC.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

// Milliseconds since the process's clock started, monotonic.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);

namespace qvx {
// Conversions between FILETIME and nanoseconds since the Unix epoch.
FILETIME FileTimeFromUnixNanoseconds(std::int64_t nanoseconds);
std::int64_t UnixNanosecondsFromFileTime(const FILETIME& time);
} // namespace qvx
