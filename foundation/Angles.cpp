/*
 * Finds the smallest turn between two undirected lines and converts between compass degrees and
 * radians. The line comparison wraps each direction and its reverse before subtracting; the
 * heading conversions are linear formulas corrected by whole turns.
 */
#include "foundation/Angles.h"

#include "foundation/WZVector3.h"

#include <cmath>

namespace {

double WrapNearPi(double v)
{
    if (!std::isfinite(v))
        return std::nan("");
    // Far-off angles are brought near the range first, so that the loops below stay short.
    if (std::fabs(v) > 64.0)
        v = std::remainder(v, qvx::kTwoPi);
    // Both limits sit 1e-10 above -pi and pi, so an angle that rounding left at -pi becomes pi,
    // and one direction has one value.
    while (v < -3.141592653489793)
        v += qvx::kTwoPi;
    while (v > 3.141592653689793)
        v -= qvx::kTwoPi;
    return v;
}

}  // namespace

double LineAngleDifference(double a, double b)
{
    const double a0 = WrapNearPi(a), a1 = WrapNearPi(a + qvx::kPi);
    const double b0 = WrapNearPi(b), b1 = WrapNearPi(b + qvx::kPi);
    const double candidates[4] = {a0 - b0, a1 - b0, a0 - b1, a1 - b1};
    double best = candidates[0];
    for (int i = 1; i < 4; ++i) {
        if (std::fabs(candidates[i]) < std::fabs(best))
            best = candidates[i];
    }
    return best;
}

double HeadingToAngle(double h, double d)
{
    const double x = d * (90.0 * d + h) * 0.017453292519943295;
    const double c = -(qvx::kTwoPi - x);
    // With d = -1, heading 90 gives c = -2 pi and the result 0; heading 270 gives -pi, so results
    // can be negative.
    if (c > qvx::kTwoPi)
        return c - qvx::kTwoPi;
    if (c < qvx::kTwoPi)
        return c + qvx::kTwoPi;
    return c;
}

double AngleToHeading(double a, double d)
{
    double r = -((qvx::kTwoPi - d * a) * 57.29577951308232 + 90.0 * d);
    if (r < 0.0) {
        r += 360.0;
        return r < 0.0 ? r + 360.0 : r;
    }
    if (r > 360.0) {
        r -= 360.0;
        return r > 360.0 ? r - 360.0 : r;
    }
    return r;
}
