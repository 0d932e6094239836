/*
 * Checks the Windows-style clock calls in two groups: counters that measure elapsed time and
 * conversions between calendar fields and FILETIME ticks. Conversions are run in both directions,
 * with fixed tick values to catch an error that a round trip alone would cancel out. The
 * elapsed-time test really sleeps, so it sets lower bounds and no upper ones.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Thread.h"

namespace {

TEST(Clock, TickCountsAndCounterMoveForward)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // One count is one nanosecond, which is why the 20 ms sleep is compared with 20 * 1000000
    // below.
    EXPECT_EQ(frequency.QuadPart, 1000000000LL);
    LARGE_INTEGER before{};
    LARGE_INTEGER after{};
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    DWORD tickBefore = GetTickCount();
    DWORD mmBefore = timeGetTime();
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    EXPECT_GE(after.QuadPart - before.QuadPart, 20 * 1000000LL);
    // Unsigned subtraction stays right when the 32-bit tick count wraps to zero between the
    // readings. The bound leaves one millisecond of slack.
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - tickBefore), 19u);
    EXPECT_GE(static_cast<DWORD>(timeGetTime() - mmBefore), 19u);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(Clock, SystemTimeAndFileTimeConvertBothWays)
{
    // The third field is the day of the week. It is given as 0 here, ignored on the way in and
    // worked out from the date on the way back.
    SYSTEMTIME leap{2024, 2, 0, 29, 12, 34, 56, 789};
    FILETIME file{};
    ASSERT_TRUE(SystemTimeToFileTime(&leap, &file));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wDayOfWeek, 4); // a Thursday
    EXPECT_EQ(back.wHour, 12);
    EXPECT_EQ(back.wMinute, 34);
    EXPECT_EQ(back.wSecond, 56);
    EXPECT_EQ(back.wMilliseconds, 789);

    SYSTEMTIME epoch{1970, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &file));
    // FILETIME counts 100 ns steps from 1601, so 1970 lies 11644473600 seconds, times ten million,
    // after its start.
    EXPECT_EQ((static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime, 116444736000000000ULL);

    // 2023 is not a leap year, so 29 February must be refused rather than carried into March.
    SYSTEMTIME bad{2023, 2, 0, 29, 0, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &file));
    SYSTEMTIME badHour{2023, 1, 0, 1, 24, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToFileTime(&badHour, &file));
}

TEST(Clock, FileTimesOutsideTheNanosecondRangeConvert)
{
    struct Case {
        SYSTEMTIME time;
        ULONGLONG ticks;
    };
    // Signed 64-bit nanoseconds counted from 1970 reach roughly from 1677 to 2262, so these years
    // need arithmetic in coarser units. For 1650, 17897 days of 86400 seconds give the listed
    // ticks.
    const Case cases[] = {
        {{1601, 1, 0, 1, 0, 0, 0, 0}, 0ULL},
        {{1650, 1, 0, 1, 0, 0, 0, 0}, 15463008000000000ULL},
        {{2500, 1, 0, 1, 0, 0, 0, 0}, 283696992000000000ULL},
        {{9999, 1, 0, 1, 0, 0, 0, 0}, 2650152384000000000ULL},
    };
    for (const Case& c : cases) {
        FILETIME file{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &file));
        EXPECT_EQ((static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime, c.ticks) << c.time.wYear;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, 1);
        EXPECT_EQ(back.wDay, 1);
    }
    // The last year that SYSTEMTIME supports; the milliseconds must survive even at this size.
    SYSTEMTIME last{30827, 12, 0, 31, 23, 59, 59, 999};
    FILETIME file{};
    ASSERT_TRUE(SystemTimeToFileTime(&last, &file));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
    EXPECT_EQ(back.wYear, 30827);
    EXPECT_EQ(back.wMilliseconds, 999);
}

TEST(Clock, CurrentTimeIsPlausible)
{
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    EXPECT_GE(utc.wYear, 2024);
    EXPECT_GE(local.wMonth, 1);
    EXPECT_LE(local.wMonth, 12);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    SYSTEMTIME fromFile{};
    ASSERT_TRUE(FileTimeToSystemTime(&now, &fromFile));
    // The file time is read after utc, so its year may be later if the year turns in between, but
    // not earlier.
    EXPECT_GE(fromFile.wYear, utc.wYear);
}

} // namespace
