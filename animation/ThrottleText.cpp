#include "animation/ThrottleText.h"

#include <cmath>

namespace qvx {

namespace {

constexpr double kMphPerKmhShown = 0.621371192237334;

} // namespace

int ThrottleSpeedTenths(double fraction, double maxSpeed, double modelScale, bool metric)
{
    // The stored maximum is model units a millisecond: x scale x 60 x 3.6 gives scale km/h.
    const double kmh = fraction * maxSpeed * modelScale * 60.0 * 3.6;
    const double tenths = kmh * (metric ? 1.0 : kMphPerKmhShown) * 10.0;
    if (!std::isfinite(tenths) || std::fabs(tenths) > 1e9)
        return 0;
    return static_cast<int>(std::lround(tenths));
}

CString ThrottleSpeedText(int tenths, bool plainZero)
{
    CString text;
    const int magnitude = tenths < 0 ? -tenths : tenths;
    if (magnitude >= 10)
        text.Format("%d", tenths / 10);
    else if (magnitude == 0 && plainZero)
        text = "0";
    else
        text.Format("%s0.%d", tenths < 0 ? "-" : "", magnitude);
    return text;
}

bool ThrottleSpeedFilter::Accept(double fraction, double nowMs)
{
    if (std::fabs(fraction - mFraction) < kSameFraction && nowMs - mTimeMs < kHoldMs)
        return false;
    mFraction = fraction;
    mTimeMs = nowMs;
    return true;
}

} // namespace qvx
