/*
 * Turns successive clock readings into frame time, frames per second and a smoothed frame period.
 * Tick takes the difference between two readings and updates the statistics; unless the clock is
 * stepped, it also runs SmoothPeriod, which steers the smoothed clock back towards the real one.
 * AddUsage feeds a separate mean of busy fractions. Nothing here locks, so calls on one object
 * must not overlap.
 */
#include "foundation/FrameTiming.h"

#include "foundation/HiResClock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStartPeriodMs = 16.666666666666;
// Shorter frames than this are timer noise: they count as half the smoothed period.
constexpr double kShortestFrameMs = 0.0125;
// One long pause (a dialog, a file load) must not drag the smoothed period along.
constexpr double kLongestFrameMs = 250.0;
constexpr double kDecay = 0.9802058408740895;

}  // namespace

WZFrameTiming::WZFrameTiming(double targetPeriodMs)
    : mTargetPeriod(targetPeriodMs > 0.0 ? targetPeriodMs : kDefaultPeriodMs),
      mTargetReciprocal(1.0 / mTargetPeriod)
{
    Restart(false);
}

void WZFrameTiming::Restart(bool takeTime)
{
    Restart(takeTime, takeTime ? TheClock().NowMs() : mStartTime);
}

void WZFrameTiming::Restart(bool takeTime, double nowMs)
{
    if (takeTime)
        mStartTime = nowMs;
    mSmoothedTime = 0.0;
    mElapsed = 0.0;
    mDrift = 0.0;
    mFrameTime = kStartPeriodMs;
    mSmoothedPeriod = kStartPeriodMs;
    mFilterState = 0.0;
    ResetStatistics();
}

void WZFrameTiming::ResetStatistics()
{
    mMinFps = 10000.0;
    mMaxFps = 0.0;
    mFps = 0.0;
    mFpsSum = 0.0;
    mMeanFpsShort = 60.0;
    mMeanFpsLong = 60.0;
    mScaledFrameTime = 1.0;
    mScaledPeriod = 1.0;
    mFramesSinceReset = 0;
    mMeanUsage = 0.0;
    mUsageSum = 0.0;
    mUsageCount = 0;
    mUsageShort.Clear();
    mFpsShort.Clear();
    mPairWindow.Clear();
    mFpsLong.Clear();
    mQuadWindow.Clear();
}

int WZFrameTiming::Tick()
{
    HiResClock& clock = TheClock();
    return Tick(clock.NowMs(), clock.IsFixedStep());
}

int WZFrameTiming::Tick(double nowMs, bool fixedStep)
{
    const double previous = mElapsed;
    mElapsed = nowMs - mStartTime;
    mFrameTime = mElapsed - previous;
    // Equal or backward readings end here too; they would otherwise divide by zero or give a
    // negative rate. With a smoothed period of 16 ms the frame counts as 8 ms, or 125 frames per
    // second.
    if (mFrameTime < kShortestFrameMs)
        mFrameTime = mSmoothedPeriod * 0.5;
    ++mFramesSinceReset;
    // The rate is taken before SmoothPeriod cuts long frames: a pause of 1000 ms counts as 1 frame
    // per second, while mFrameTime becomes 250.
    mFps = 1000.0 / mFrameTime;
    mFpsSum += mFps;
    if (fixedStep) {
        mScaledFrameTime = 1.0;
        mScaledPeriod = 1.0;
        mSmoothedPeriod = mFrameTime;
    } else {
        SmoothPeriod();
    }
    mMeanFpsShort = mFpsShort.Add(mFps);
    mMeanFpsLong = mFpsLong.Add(mFps);
    mMaxFps = std::max(mMaxFps, mFps);
    mMinFps = std::min(mMinFps, mFps);
    ++mTotalFrames;
    return mFramesSinceReset;
}

void WZFrameTiming::AddUsage(double fraction)
{
    // The negated range test rejects NaN as well.
    if (!(fraction >= 0.0 && fraction <= 1.0))
        return;
    mMeanUsage = mUsageShort.Add(fraction);
    mUsageSum += fraction;
    ++mUsageCount;
}

void WZFrameTiming::SmoothPeriod()
{
    mFrameTime = std::min(mFrameTime, kLongestFrameMs);
    mSmoothedTime += mSmoothedPeriod;
    // A positive drift means that the smoothed clock lags, and the correction then lengthens the
    // period. A drift of 150 ms with a 20 ms frame gives log(151) * 20 * 0.01, about 1 ms, before
    // the cap.
    mDrift = mElapsed - mSmoothedTime;
    double correction = 0.0;
    if (std::fabs(mDrift) > 100.0) {
        // Pull the smoothed clock back towards the real one, at most one short-mean frame at a time.
        correction = std::log(std::fabs(mDrift) + 1.0) * mFrameTime * 0.01;
        if (mMeanFpsShort > 0.0)
            correction = std::min(correction, 1000.0 / mMeanFpsShort);
        correction = std::copysign(correction, mDrift);
    }
    // The new period moves only slightly towards the frame time. From a period of 20, a zero
    // filter state and an uncorrected 10 ms frame, offset is 10, t is 0.2 and the result is 10 +
    // 10.2 * 0.9802, about 19.998.
    const double offset = mSmoothedPeriod - (correction + mFrameTime);
    const double t = mFilterState + offset * 0.02;
    mFilterState = (mFilterState - t * 0.02) * kDecay;
    mSmoothedPeriod = correction + mFrameTime + (offset + t) * kDecay;
    mScaledFrameTime = mFrameTime * mTargetReciprocal;
    mScaledPeriod = mSmoothedPeriod * mTargetReciprocal;
}
