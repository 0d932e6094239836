#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Thread.h"

namespace {

TEST(Clock, TickCountsAndCounterMoveForward)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000LL);
    LARGE_INTEGER before{};
    LARGE_INTEGER after{};
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    DWORD tickBefore = GetTickCount();
    DWORD mmBefore = timeGetTime();
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    EXPECT_GE(after.QuadPart - before.QuadPart, 20 * 1000000LL);
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - tickBefore), 19u);
    EXPECT_GE(static_cast<DWORD>(timeGetTime() - mmBefore), 19u);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(Clock, SystemTimeAndFileTimeConvertBothWays)
{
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
    EXPECT_EQ((static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime, 116444736000000000ULL);

    SYSTEMTIME bad{2023, 2, 0, 29, 0, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &file));
    SYSTEMTIME badHour{2023, 1, 0, 1, 24, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToFileTime(&badHour, &file));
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
    EXPECT_GE(fromFile.wYear, utc.wYear);
}

} // namespace
