/*
 * Drives the clock from two variables that stand in for the performance counter and the multimedia
 * timer, so that jumps, wraps and long runs can be staged without waiting. A clock test sets both
 * variables, builds its clock from Fake(), moves time with Advance() and then compares the
 * readings. The variables are shared by these tests, so they have to be set before the clock is
 * constructed. The remaining tests cover the system clock, the elapsed time texts and the moving
 * average.
 */
#include "foundation/HiResClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A fake counter at 1 GHz and a fake multimedia timer, moved by the tests.
std::int64_t gCounter = 0;
DWORD gMm = 0;
std::int64_t FakeCounter() { return gCounter; }
DWORD FakeMm() { return gMm; }

HiResClock::Sources Fake()
{
    HiResClock::Sources s;
    s.counter = &FakeCounter;
    s.frequency = 1000000000;
    s.multimedia = &FakeMm;
    return s;
}

void Advance(double counterMs, DWORD mmMs)
{
    // At 1 GHz a millisecond is 1e6 counts, so 16 ms adds 16,000,000. The two amounts are separate
    // so that a test can make the sources disagree.
    gCounter += static_cast<std::int64_t>(counterMs * 1e6);
    gMm += mmMs;
}

}  // namespace

TEST(HiResClock, MarkIsThePeriodAfterReset)
{
    gCounter = 5000;
    gMm = 1000;
    HiResClock clock(Fake());
    // Until Mark() is called the mark reads as one period of 60 Hz, 16.667 ms.
    EXPECT_NEAR(clock.GetMark(), 1000.0 / 60.0, 1e-12);
    Advance(16, 16);
    const double now = clock.Mark();
    EXPECT_EQ(clock.GetMark(), now);
}

TEST(HiResClock, LongRunsDoNotOverflow)
{
    gCounter = 0;
    gMm = 0;
    HiResClock clock(Fake());
    // Ten hours at 1 GHz: counts times 10^7 would pass 2^63 long before.
    Advance(10.0 * 3600.0 * 1000.0, 36000000u);
    EXPECT_NEAR(clock.NowMs(), 36000000.0, 1e-3);
    Advance(1000.0 * 3600.0 * 1000.0, 3600000000u);
    EXPECT_NEAR(clock.RawMs(), 1010.0 * 3600.0 * 1000.0, 1.0);
}

TEST(HiResClock, RunsOfManyWeeksKeepCounting)
{
    gCounter = 0;
    gMm = 1000;
    HiResClock clock(Fake());
    // The multimedia intervals add up past 2^31 ms (about 25 days) before the timer wraps.
    for (int i = 1; i <= 3; ++i) {
        // The second step brings the sum to 2.4e9 ms, past 2^31. After the third, the timer stands
        // at 3,600,001,000, still below 2^32, so it has not wrapped.
        Advance(1200000000.0, 1200000000u);
        EXPECT_NEAR(clock.NowMs(), i * 1200000000.0, 1.0);
    }
}

TEST(HiResClock, JumpIsTakenOutAndSmallDriftIsKept)
{
    gCounter = 0;
    gMm = 100;
    HiResClock clock(Fake());
    Advance(16, 16);
    const double before = clock.NowMs();
    const std::int64_t offset = clock.GetOffset();
    Advance(2016, 16);  // the counter jumps 2000 ms
    const double after = clock.NowMs();
    // The sources differ by 2000 ms here, so the interval is replaced by one 60 Hz period. The
    // offset drops by the rest, 2016 - 16.667 = 1999.333 ms; it is held in units of 0.0001 ms.
    EXPECT_NEAR(after - before, 1000.0 / 60.0, 1e-3);
    EXPECT_NEAR((offset - clock.GetOffset()) * 0.0001, 2016.0 - 1000.0 / 60.0, 1e-3);

    Advance(416, 16);  // 400 ms: within the limit, kept
    const double kept = clock.NowMs();
    EXPECT_NEAR(kept - after, 416.0, 1e-3);
    EXPECT_NEAR(clock.GetLargestDrift(), 400.0, 1e-3);
}

TEST(HiResClock, WrappedMultimediaTimerHoldsTheReading)
{
    gCounter = 0;
    gMm = 0xFFFFFF00u;
    HiResClock clock(Fake());
    Advance(16, 16);
    clock.NowMs();
    // The timer goes from 0xFFFFFF10 to 10, as after a wrap. The interval after that must count
    // its 16 ms normally.
    gMm = 10;
    Advance(16, 0);
    const double now = clock.NowMs();
    Advance(16, 16);
    EXPECT_NEAR(clock.NowMs() - now, 16.0, 1e-3);
}

TEST(HiResClock, SteppedTimeSource)
{
    gCounter = 0;
    gMm = 0;
    HiResClock clock(Fake());
    clock.SelectSteppedTime(true);
    EXPECT_TRUE(clock.IsFixedStep());
    EXPECT_EQ(clock.RawTicks(), 0);
    // 166667 ticks are about 16.67 ms. The 5000 ms that pass on the fake counter stay invisible
    // until stepped time is switched off.
    clock.AdvanceSteppedTime(166667);
    Advance(5000, 5000);
    EXPECT_EQ(clock.RawTicks(), 166667);
    clock.SelectSteppedTime(false);
    EXPECT_NEAR(clock.RawMs(), 5000.0, 1e-3);
}

TEST(HiResClock, SystemClockAdvances)
{
    HiResClock& clock = TheClock();
    const double a = clock.NowMs();
    const double b = clock.NowMs();
    EXPECT_GE(b, a);
    WZStopwatch watch;
    watch.Start();
    EXPECT_GE(watch.ElapsedMs(), 0.0);
    EXPECT_EQ(watch.FormatElapsed().find('.') != std::string::npos, true);
}

TEST(HiResClock, ElapsedTimeTexts)
{
    const struct {
        double ms;
        const char* text;
    } cases[] = {
        {3725400, "1:02:5.4"}, {3600000 + 45 * 60000 + 12500, "1:45:12.5"}, {65400, "1:5.4"},
        {599000, "9:59.0"}, {5400, "5.4"}, {0, "0.0"}, {-20, "0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WZStopwatch::FormatElapsedMs(c.ms), c.text) << c.ms;
}

TEST(MovingAverage, FillsThenSlides)
{
    WZMovingAverage avg;
    EXPECT_FLOAT_EQ(avg.AddSample(1), 1.0f);
    EXPECT_FLOAT_EQ(avg.AddSample(2), 1.5f);
    EXPECT_FLOAT_EQ(avg.AddSample(3), 2.0f);
    avg.Clear();
    for (int i = 0; i < 64; ++i)
        avg.AddSample(1);
    EXPECT_TRUE(avg.IsFull());
    // The new sample pushes out one of the 64 ones: (63 + 65) / 64 = 2.
    EXPECT_FLOAT_EQ(avg.AddSample(65), 2.0f);
}

TEST(MovingAverage, CapacityRules)
{
    WZMovingAverage avg;
    ASSERT_TRUE(avg.SetCapacity(1));
    EXPECT_EQ(avg.GetCapacity(), 4);
    ASSERT_TRUE(avg.SetCapacity(0));
    EXPECT_EQ(avg.GetCapacity(), 4);
    ASSERT_TRUE(avg.SetCapacity(48));
    for (int i = 0; i < 48; ++i)
        avg.AddSample(2);
    EXPECT_TRUE(avg.IsFull());
    for (int i = 0; i < 48; ++i)
        avg.AddSample(4);
    EXPECT_FLOAT_EQ(avg.GetAverage(), 4.0f);
    // 47 fours and the 52 make 240, and 240 / 48 = 5.
    EXPECT_FLOAT_EQ(avg.AddSample(52), 5.0f);
}
