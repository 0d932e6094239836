/*
 * Turns model distances and speeds into the numbers and texts a throttle shows, and holds back
 * speed reports too alike to redraw. Speeds pass as rounded integer tenths from
 * ThrottleSpeedTenths to ThrottleSpeedText.
 */
#include "animation/ThrottleText.h"

#include <cmath>

namespace qvx {

namespace {

constexpr double kMphPerKmhShown = 0.621371192237334;

constexpr double kFeetPerMetre = 3.2808398950131235;
constexpr int kMilesUnitMode = 5;
constexpr int kKilometresUnitMode = 10;
constexpr int kFirstMetricUnitMode = 6;

} // namespace

CString OdometerText(double odometer, double modelScale, bool metric)
{
    const double tenths = odometer * modelScale * 10.0 * (metric ? 0.001 : kMphPerKmhShown * 0.001);
    CString text;
    // The value is rounded as tenths, and the bound of 1e8 also keeps lround within a 32-bit long.
    if (!std::isfinite(tenths) || std::fabs(tenths) >= 1e8)
        return text;
    text.Format("%08.01lf", static_cast<double>(std::lround(tenths)) / 10.0);
    return text;
}

CString TrainLengthText(double length, double modelScale, bool prototype, int unitMode)
{
    double value = length * (prototype ? modelScale : 1.0);
    const char* unit = "m";
    // Mode 5 has to be tested before the range below 6, which would otherwise turn it into feet.
    if (unitMode == kMilesUnitMode) {
        value *= kFeetPerMetre / 5280.0;
        unit = "mi";
    } else if (unitMode == kKilometresUnitMode) {
        value *= 0.001;
        unit = "km";
    } else if (unitMode < kFirstMetricUnitMode) {
        value *= kFeetPerMetre;
        unit = "'";
    }
    CString text;
    if (!std::isfinite(value) || std::fabs(value) >= 1e12)
        return text;
    text.Format("%.01lf %s", value, unit);
    return text;
}

int ThrottleSpeedTenths(double fraction, double maxSpeed, double modelScale, bool metric)
{
    // The stored maximum is model units a millisecond: x scale x 60 x 3.6 gives scale km/h.
    const double kmh = fraction * maxSpeed * modelScale * 60.0 * 3.6;
    const double tenths = kmh * (metric ? 1.0 : kMphPerKmhShown) * 10.0;
    // The bound keeps the result inside an int; NaN, infinity and larger speeds give 0.
    if (!std::isfinite(tenths) || std::fabs(tenths) > 1e9)
        return 0;
    return static_cast<int>(std::lround(tenths));
}

CString ThrottleSpeedText(int tenths, bool plainZero)
{
    CString text;
    const int magnitude = tenths < 0 ? -tenths : tenths;
    // Integer division cuts toward zero, so 129 gives "12" and -15 gives "-1"; -5 needs its sign
    // written separately and gives "-0.5".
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
    // The comparison is with the last accepted report, so slow drift adds up until it is drawn.
    // The starting fraction of -1 lets a first report of 0 or more through.
    if (std::fabs(fraction - mFraction) < kSameFraction && nowMs - mTimeMs < kHoldMs)
        return false;
    mFraction = fraction;
    mTimeMs = nowMs;
    return true;
}

} // namespace qvx
