/*
 * Turns step reports and their times into a remaining-time estimate and a paced bar position.
 * Report averages the intervals between reports, derives the remaining seconds and averages those
 * again; BarPosition maps steps to pixels, and MoveBar decides whether that pixel is drawn yet.
 * Both Report and MoveBar keep earlier times, so the caller must pass milliseconds from one clock
 * throughout.
 */
#include "ui/system/WaitProgress.h"

#include <algorithm>
#include <cmath>

namespace qvx::ui {

namespace {

constexpr int kLargestWindow = 1024;
constexpr double kBarDecay = 0.013326226012793178;

int WindowFor(int steps, int divisor)
{
    // 1000 steps give 1000 / 20 = 50 intervals and 1000 / 10 = 100 estimates; the cap is reached
    // at 20480 and 10240 steps.
    return std::min(std::max(steps, 0) / divisor, kLargestWindow);
}

} // namespace

WaitProgress::WaitProgress(int steps)
    : mSteps(std::max(steps, 0)), mIntervals(WindowFor(steps, 20)), mRemaining(WindowFor(steps, 10))
{
}

int WaitProgress::Clamp(int done) const
{
    return std::clamp(done, 0, mSteps);
}

WaitProgress::Estimate WaitProgress::Report(double nowMs, int done)
{
    Estimate result;
    if (mFirstReport) {
        mFirstReport = false;
        mPreviousReport = nowMs;
        return result;
    }
    mMeanInterval = mIntervals.Add(nowMs - mPreviousReport);
    mPreviousReport = nowMs;
    if (mIntervals.FillRatio() <= 0.25)
        return result;
    const int stepsNow = done - mPreviousDone;
    mPreviousDone = done;
    // With 1000 steps, a mean of 20 ms and reports 399 and 400, this is 20 * (600 - 1) * 0.001 =
    // 11.98 s. At the last step it turns negative, hence the floor of 0 below.
    const double remaining = mMeanInterval * ((mSteps - done) - stepsNow) * 0.001;
    const double mean = mRemaining.Add(remaining);
    if (mRemaining.FillRatio() <= 0.25)
        return result;
    result.known = true;
    result.worthShowing = mSteps * mMeanInterval > 4.0;
    result.seconds = static_cast<int>(std::max(mean, 0.0));
    return result;
}

int WaitProgress::ShownSeconds(int estimate, int& lastRaised)
{
    // With lastRaised at 10, an estimate of 8 shows 8, 15 still shows 10, and 16 shows 16 and
    // becomes the new mark.
    if (estimate <= lastRaised)
        return estimate;
    if (estimate - 5 > lastRaised) {
        lastRaised = estimate;
        return estimate;
    }
    return lastRaised;
}

int WaitProgress::BarPosition(int done, int width) const
{
    if (mSteps == 0)
        return width;
    // Fractions from 0.75 round up: width 10 at 3 of 8 steps gives 3.75 + 0.25 = 4.
    return static_cast<int>(static_cast<double>(width) * Clamp(done) / mSteps + 0.25);
}

bool WaitProgress::MoveBar(double nowMs, int position)
{
    if (!mBarStarted) {
        mBarStarted = true;
        mBarStart = nowMs;
        mLastBarTime = nowMs;
        mLastBarPosition = 0;
    }
    if (position != mLastBarPosition) {
        // A second-order filter of the time per bar pixel.
        const double error = mBarRate - (nowMs - mLastBarTime);
        const double l = (error * 0.1 + mBarFilter) * 60.0;
        mBarFilter = (mBarFilter - l * 0.1) * kBarDecay;
        mBarRate = (nowMs - mLastBarTime) + (error + l) * kBarDecay;
        mLastBarPosition = position;
        mLastBarTime = nowMs;
    }
    if (position == mShownPosition)
        return false;
    // With the bar drawn at pixel 10, a rate of 9 ms and a start of 0, nothing is drawn before 90
    // ms. A position refused here can still be drawn by a later call.
    if (nowMs < mShownPosition * mBarRate + mBarStart)
        return false;
    mShownPosition = position;
    return true;
}

} // namespace qvx::ui
