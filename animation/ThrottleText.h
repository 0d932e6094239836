#pragma once
// What a throttle shows: speeds in tenths of scale km/h (metric) or mph, and which speed reports
// are worth a redraw.

#include "platform/core/Afx.h"

namespace qvx {

// Scale speed in tenths for a fraction of a car's stored maximum speed, to the nearest tenth.
int ThrottleSpeedTenths(double fraction, double maxSpeed, double modelScale, bool metric);

// Tenths as a throttle shows them: whole numbers without decimals, below 1 as "0." and the tenths
// digit; plainZero shows 0 tenths as "0" (the running speed) rather than "0.0" (the target).
CString ThrottleSpeedText(int tenths, bool plainZero);

// The distance a car has run (model metres) in scale km (metric) or miles with one decimal, eight wide
// with leading zeros ("00012.3"); empty for a value no odometer can show.
CString OdometerText(double odometer, double modelScale, bool metric);

// A train's length (model metres) in the document's units: prototype lengths times the scale, metres
// or feet, miles (unit mode 5) or kilometres (unit mode 10), to a tenth.
CString TrainLengthText(double length, double modelScale, bool prototype, int unitMode);

// The running speed a throttle last drew: a report close to it within the hold time draws nothing.
class ThrottleSpeedFilter {
public:
    static constexpr double kSameFraction = 0.0001;
    static constexpr double kHoldMs = 2000.0;
    // True when the report at nowMs is to be drawn.
    bool Accept(double fraction, double nowMs);

private:
    double mFraction = -1.0;
    double mTimeMs = 0.0;
};

} // namespace qvx
