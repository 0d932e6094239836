/*
 * Turns frame timings into a short text of frame rate and busy fraction, and picks which drawn
 * frames a video takes. The meter's frame count restarts at each display, while its busy totals
 * run on until ResetTotals. The cadence shares nothing with the meter and counts down drawn frames
 * once Start has run.
 */
#include "render3d/FrameRate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qvx::view3d {

namespace {

constexpr double kMaxShownRate = 9999.9;
constexpr double kDisplayIntervalMs = 1000.0;
constexpr int kMaxOversample = 16;

} // namespace

std::string FormatRate(double value)
{
    if (!std::isfinite(value) || value < 0.0)
        value = 0.0;
    const double tenths = std::floor(std::min(value, kMaxShownRate) * 10.0 + 0.5);
    char text[16];
    std::snprintf(text, sizeof text, "%6.1f", tenths / 10.0);
    return text;
}

bool FrameRateMeter::AddFrame(double nowMs, double renderMs, double swapMs)
{
    const double total = renderMs + swapMs;
    // A zero or non-finite total would spoil the running sum, so such a frame stays out of the
    // busy average.
    if (std::isfinite(total) && total > 0.0) {
        mBusySum += renderMs / total;
        ++mFrames;
    }
    // A clock that went back (a new recording's time) starts the count again.
    if (!mCounting || !std::isfinite(nowMs) || nowMs < mLastDisplay) {
        mCounting = std::isfinite(nowMs);
        mLastDisplay = nowMs;
        mFramesSinceDisplay = 0;
        return false;
    }
    ++mFramesSinceDisplay;
    const double elapsed = nowMs - mLastDisplay;
    if (!(elapsed > kDisplayIntervalMs))
        return false;
    const double fps = static_cast<double>(mFramesSinceDisplay) * 1000.0 / elapsed;
    mLastDisplay = nowMs;
    mFramesSinceDisplay = 0;
    const double busy = mFrames > 0 ? mBusySum / static_cast<double>(mFrames) : 0.0;
    mText = FormatRate(fps) + "  " + FormatRate(busy);
    return true;
}

void FrameRateMeter::ResetTotals()
{
    mBusySum = 0.0;
    mFrames = 0;
}

void VideoCadence::Start(double framesPerSecond, int oversample)
{
    if (!std::isfinite(framesPerSecond) || framesPerSecond <= 0.0)
        framesPerSecond = 30.0;
    mOversample = std::clamp(oversample, 1, kMaxOversample);
    // With 30 frames a second and oversample 2, 1000 / 30 / 2 * 10000 rounds to 166667 ticks.
    mTicksPerFrame = std::llround(1000.0 / framesPerSecond / mOversample * 10000.0);
    mCountdown = 0;
    mRunning = true;
}

bool VideoCadence::RecordThisFrame()
{
    if (!mRunning)
        return false;
    // Start leaves 0 here, so the first frame makes it -1 and is taken; with oversample 3 the next
    // two are then skipped.
    if (--mCountdown >= 1)
        return false;
    mCountdown = mOversample;
    return true;
}

} // namespace qvx::view3d
