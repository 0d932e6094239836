/*
 * Supplies Windows-style tick counts, a performance counter and date conversions from two POSIX
 * clocks. Elapsed time comes from the monotonic clock, calendar time from the realtime clock, both
 * as 64-bit nanoseconds. Dates pass through whole seconds since 1970 on their way to a SYSTEMTIME,
 * while FILETIME values are 100 ns ticks shifted by the distance between the 1601 and 1970 epochs.
 * No state is kept between calls.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <ctime>

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochDifferenceSeconds = 11644473600LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;

// Setting the system's date does not make this clock jump, so intervals are measured with it and
// not with RealtimeNanoseconds.
std::int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::int64_t RealtimeNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// std::tm counts years from 1900 and months from 0, so January 2024 arrives as 124 and 0 and
// leaves as 2024 and 1. time must not be null.
void FillSystemTime(const std::tm& parts, int milliseconds, LPSYSTEMTIME time)
{
    time->wYear = static_cast<WORD>(parts.tm_year + 1900);
    time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time->wDay = static_cast<WORD>(parts.tm_mday);
    time->wHour = static_cast<WORD>(parts.tm_hour);
    time->wMinute = static_cast<WORD>(parts.tm_min);
    time->wSecond = static_cast<WORD>(parts.tm_sec);
    time->wMilliseconds = static_cast<WORD>(milliseconds);
}

void FillFromSeconds(std::int64_t seconds, int milliseconds, bool local, LPSYSTEMTIME time)
{
    time_t t = static_cast<time_t>(seconds);
    std::tm parts{};
    if (local)
        localtime_r(&t, &parts);
    else
        gmtime_r(&t, &parts);
    FillSystemTime(parts, milliseconds, time);
}

// Division truncates toward zero, so instants before 1970 need a correction to keep the
// milliseconds positive. For -1 ns, seconds is 0 and rest is -1; they become -1 and 999999999,
// which reads as 23:59:59.999 on 31 December 1969 UTC.
void FillFromNanoseconds(std::int64_t nanoseconds, bool local, LPSYSTEMTIME time)
{
    std::int64_t seconds = nanoseconds / 1000000000LL;
    std::int64_t rest = nanoseconds % 1000000000LL;
    if (rest < 0) {
        rest += 1000000000LL;
        --seconds;
    }
    FillFromSeconds(seconds, static_cast<int>(rest / 1000000), local, time);
}

} // namespace

namespace qvx {

// Anything finer than 100 ns is dropped: 199 ns after the epoch is one tick. Input 0 gives
// 116444736000000000 ticks, split into two 32-bit halves.
FILETIME FileTimeFromUnixNanoseconds(std::int64_t nanoseconds)
{
    std::int64_t ticks = nanoseconds / 100 + kEpochDifferenceSeconds * kTicksPerSecond;
    if (ticks < 0)
        ticks = 0;
    auto value = static_cast<std::uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

std::int64_t UnixNanosecondsFromFileTime(const FILETIME& time)
{
    constexpr auto kEpochTicks = static_cast<std::uint64_t>(kEpochDifferenceSeconds * kTicksPerSecond);
    // The largest tick count whose distance from 1970, multiplied by 100, still fits a signed
    // 64-bit number.
    constexpr auto kLastTicks = kEpochTicks + static_cast<std::uint64_t>(INT64_MAX / 100);
    std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    if (ticks > kLastTicks) // saturate far-future times instead of overflowing
        ticks = kLastTicks;
    // Both operands become signed before the subtraction, so one tick before 1970 gives -100 and
    // not a huge positive number.
    return (static_cast<std::int64_t>(ticks) - static_cast<std::int64_t>(kEpochTicks)) * 100;
}

} // namespace qvx

DWORD GetTickCount()
{
    // The cast keeps the low 32 bits, so the count restarts about every 49.7 days. Unsigned
    // subtraction still gives the right interval across one wrap: from 4294967290 to 5 is 11 ms.
    return static_cast<DWORD>(GetTickCount64());
}

ULONGLONG GetTickCount64()
{
    return static_cast<ULONGLONG>(MonotonicNanoseconds() / 1000000);
}

DWORD timeGetTime()
{
    return GetTickCount();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr)
        return FALSE;
    // One count is one nanosecond; the frequency reported below must change together with this
    // unit.
    count->QuadPart = MonotonicNanoseconds();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr)
        return FALSE;
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

void GetSystemTime(LPSYSTEMTIME time)
{
    FillFromNanoseconds(RealtimeNanoseconds(), false, time);
}

void GetLocalTime(LPSYSTEMTIME time)
{
    FillFromNanoseconds(RealtimeNanoseconds(), true, time);
}

void GetSystemTimeAsFileTime(LPFILETIME time)
{
    *time = qvx::FileTimeFromUnixNanoseconds(RealtimeNanoseconds());
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (fileTime == nullptr || systemTime == nullptr)
        return FALSE;
    // Through 100 ns ticks: nanoseconds since 1970 cover only the years 1677 to 2262.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    // The unsigned tick count is divided before the epoch is subtracted, so the remainder is never
    // negative, even for dates before 1970. Zero ticks give -11644473600 seconds, which is
    // 1601-01-01.
    const auto seconds = static_cast<std::int64_t>(ticks / kTicksPerSecond) - kEpochDifferenceSeconds;
    FillFromSeconds(seconds, static_cast<int>(ticks % kTicksPerSecond / 10000), false, systemTime);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime)
{
    if (systemTime == nullptr || fileTime == nullptr)
        return FALSE;
    const SYSTEMTIME& s = *systemTime;
    // wDayOfWeek is not checked or used. On any failure fileTime is left as it was.
    if (s.wYear < 1601 || s.wYear > 30827 || s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 || s.wDay > 31 ||
        s.wHour > 23 || s.wMinute > 59 || s.wSecond > 59 || s.wMilliseconds > 999)
        return FALSE;
    using namespace std::chrono;
    year_month_day date{year(s.wYear), month(s.wMonth), day(s.wDay)};
    // Catches days the month does not have, such as 30 February, which pass the range test above.
    if (!date.ok())
        return FALSE;
    std::int64_t days = sys_days(date).time_since_epoch().count();
    std::int64_t ms = ((days * 24 + s.wHour) * 60 + s.wMinute) * 60000LL + s.wSecond * 1000LL + s.wMilliseconds;
    // Days before 1970 are negative, and the epoch shift brings them back to zero or more:
    // 1601-01-01 is day -134774, which ends as exactly 0 ticks.
    const auto ticks = static_cast<std::uint64_t>(ms * 10000 + kEpochDifferenceSeconds * kTicksPerSecond);
    *fileTime = FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    return TRUE;
}
