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

bool FrameRateMeter::AddFrame(double nowMs, double renderMs, double swapMs, double fps)
{
    const double total = renderMs + swapMs;
    if (std::isfinite(total) && total > 0.0) {
        mBusySum += renderMs / total;
        ++mFrames;
    }
    if (!(nowMs > mLastDisplay + kDisplayIntervalMs))
        return false;
    mLastDisplay = nowMs;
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
    mTicksPerFrame = std::llround(1000.0 / framesPerSecond / mOversample * 10000.0);
    mCountdown = 0;
    mRunning = true;
}

bool VideoCadence::RecordThisFrame()
{
    if (!mRunning)
        return false;
    if (--mCountdown >= 1)
        return false;
    mCountdown = mOversample;
    return true;
}

} // namespace qvx::view3d
