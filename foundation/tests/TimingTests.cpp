/*
 * Checks the running mean, the frame clock built around smoothed periods, and the conversion
 * between headings and radians. Times are handed to the frame clock as plain milliseconds through
 * Restart and Tick, so results follow from the numbers in the test and not from the machine's
 * speed. Restart comes before the first Tick, because a frame's length is measured from the time
 * it is given.
 */
#include "foundation/Compass.h"
#include "foundation/FrameTiming.h"
#include "foundation/SampleWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

TEST(SampleWindow, MeanWhileFillingAndAfterWrapping)
{
    WZSampleWindow w(4);
    EXPECT_DOUBLE_EQ(w.Add(1), 1.0);
    EXPECT_DOUBLE_EQ(w.Add(2), 1.5);
    EXPECT_DOUBLE_EQ(w.Add(3), 2.0);
    EXPECT_DOUBLE_EQ(w.FillRatio(), 0.75);
    EXPECT_FALSE(w.IsFull());
    EXPECT_DOUBLE_EQ(w.Add(4), 2.5);
    EXPECT_TRUE(w.IsFull());
    // The fifth sample overwrites the first: (2 + 3 + 4 + 5) / 4 = 3.5.
    EXPECT_DOUBLE_EQ(w.Add(5), 3.5);  // samples 2..5
    // A capacity that is not a power of two wraps the same way.
    WZSampleWindow odd(3);
    for (double s : {10.0, 20.0, 30.0, 40.0})
        odd.Add(s);
    // 40 took the place of 10, which leaves (20 + 30 + 40) / 3 = 30.
    EXPECT_DOUBLE_EQ(odd.GetMean(), 30.0);
}

TEST(SampleWindow, SmallCapacitiesClearAndResize)
{
    // Capacities below 2 become 4, while 2 itself is kept; at the upper end the capacity stops at
    // 65535.
    for (int capacity : {-3, 0, 1}) {
        SCOPED_TRACE(capacity);
        EXPECT_EQ(WZSampleWindow(capacity).GetCapacity(), 4);
    }
    EXPECT_EQ(WZSampleWindow(2).GetCapacity(), 2);
    EXPECT_EQ(WZSampleWindow(1 << 20).GetCapacity(), 65535);

    WZSampleWindow w(4);
    // Five samples in four slots, so the window has already wrapped when it is cleared.
    for (double s : {7.0, 7.0, 7.0, 7.0, 7.0})
        w.Add(s);
    w.Clear();
    EXPECT_EQ(w.GetCount(), 0);
    EXPECT_DOUBLE_EQ(w.GetMean(), 0.0);
    EXPECT_DOUBLE_EQ(w.Add(2), 2.0);  // nothing of the old samples is left in the sum
    w.Resize(2);
    EXPECT_EQ(w.GetCapacity(), 2);
    w.Add(1);
    w.Add(3);
    // With two slots the 5 replaces the 1: (3 + 5) / 2 = 4.
    EXPECT_DOUBLE_EQ(w.Add(5), 4.0);
}

TEST(SampleWindow, FedAndReadFromTwoThreads)
{
    WZSampleWindow w(16);
    std::thread feeder([&w] {
        for (int i = 0; i < 20000; ++i)
            w.Add(2.0);
    });
    for (int i = 0; i < 20000; ++i) {
        const double mean = w.GetMean();
        // Every sample is 2, so a mean is 2, or 0 while the window is empty. Anything else would
        // mean that the sum and the count were read out of step.
        ASSERT_TRUE(mean == 0.0 || mean == 2.0) << mean;
    }
    feeder.join();
    EXPECT_DOUBLE_EQ(w.GetMean(), 2.0);
}

TEST(FrameTiming, StartValues)
{
    WZFrameTiming timing;
    EXPECT_DOUBLE_EQ(timing.GetMeanFpsShort(), 60.0);
    EXPECT_DOUBLE_EQ(timing.GetMinFps(), 10000.0);
    EXPECT_NEAR(timing.GetSmoothedPeriod(), 1000.0 / 60.0, 1e-9);
    // A target period of zero is replaced by the default.
    EXPECT_DOUBLE_EQ(WZFrameTiming(0.0).GetTargetPeriod(), WZFrameTiming::kDefaultPeriodMs);
}

TEST(FrameTiming, TooShortAndTooLongFrames)
{
    WZFrameTiming timing;
    timing.Restart(true, 1000.0);
    // The frame lasted 0.01 ms and is raised to half of 1000/60 ms, about 8.33 ms, which gives 120
    // frames a second.
    EXPECT_EQ(timing.Tick(1000.01, false), 1);
    EXPECT_NEAR(timing.GetFrameTime(), 1000.0 / 120.0, 1e-9);  // half the smoothed period
    EXPECT_NEAR(timing.GetFps(), 120.0, 1e-6);

    timing.Restart(true, 0.0);
    // A frame of 400 ms is 1000 / 400 = 2.5 frames a second, but the frame time handed on stops at
    // 250 ms.
    timing.Tick(400.0, false);
    EXPECT_DOUBLE_EQ(timing.GetFps(), 2.5);  // the unclamped frame
    EXPECT_DOUBLE_EQ(timing.GetFrameTime(), 250.0);
    EXPECT_DOUBLE_EQ(timing.GetScaledFrameTime(), 250.0 / timing.GetTargetPeriod());
    EXPECT_DOUBLE_EQ(timing.GetMinFps(), 2.5);
    // The 120 of the earlier run is gone, so Restart also cleared the extremes.
    EXPECT_DOUBLE_EQ(timing.GetMaxFps(), 2.5);
}

TEST(FrameTiming, SmoothedPeriodFollowsASteadyClock)
{
    // 20 ms frames: the smoothed period settles on 20 ms and the smoothed clock stays near the real one.
    WZFrameTiming timing;
    timing.Restart(true, 0.0);
    for (int i = 1; i <= 600; ++i)
        timing.Tick(20.0 * i, false);
    EXPECT_NEAR(timing.GetSmoothedPeriod(), 20.0, 0.05);
    EXPECT_NEAR(timing.GetMeanFpsShort(), 50.0, 1e-9);
    EXPECT_NEAR(timing.GetMeanFpsLong(), 50.0, 1e-9);
    EXPECT_LT(std::fabs(timing.GetDrift()), 100.0);
    EXPECT_EQ(timing.GetTotalFrames(), 600);
    timing.ResetStatistics();
    EXPECT_EQ(timing.GetFramesSinceReset(), 0);
    // The reset clears the count since the reset but not the clock: frame 601 follows on as an
    // ordinary 20 ms step, and the total goes on from 600.
    EXPECT_EQ(timing.Tick(20.0 * 601, false), 1);
    EXPECT_EQ(timing.GetTotalFrames(), 601);
}

TEST(FrameTiming, FixedStepTakesTheFrameAsItIs)
{
    WZFrameTiming timing;
    timing.Restart(true, 0.0);
    timing.Tick(40.0, true);
    // The smoothed period jumps to 40 ms in one frame instead of approaching it from the starting
    // value.
    EXPECT_DOUBLE_EQ(timing.GetSmoothedPeriod(), 40.0);
    EXPECT_DOUBLE_EQ(timing.GetScaledPeriod(), 1.0);
}

TEST(Compass, HeadingsAndRadians)
{
    EXPECT_DOUBLE_EQ(HeadingToRadians(0, -1), std::numbers::pi / 2);
    EXPECT_NEAR(HeadingToRadians(90, -1), 0.0, 1e-12);
    // A heading may come back with a whole turn added, which fmod takes off before the comparison.
    for (double h : {0.0, 45.0, 90.0, 180.0, 270.0})
        EXPECT_NEAR(std::fmod(RadiansToHeading(HeadingToRadians(h, -1), -1), 360.0), h, 1e-9) << h;
}
