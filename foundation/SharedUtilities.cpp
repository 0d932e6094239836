/*
 * Geometry, rounding, angle and colour helpers that keep no state. The two angle reducers in the
 * unnamed namespace serve AnglesEqual, and the other functions stand alone.
 */
#include "foundation/SharedUtilities.h"

#include <algorithm>
#include <cmath>

namespace {

// fmod is exact, and unlike repeated steps of 2 pi it ends for any input.
double IntoHalfOpenPi(double a)
{
    // The remainder keeps the sign of a and stays within one turn of zero, so a single correction
    // is enough: 3pi/2 becomes -pi/2.
    a = std::fmod(a, qvx::kTwoPi);
    if (a > qvx::kPi)
        a -= qvx::kTwoPi;
    else if (a <= -qvx::kPi)
        a += qvx::kTwoPi;
    return a;
}

double IntoFullTurn(double a)
{
    a = std::fmod(a, qvx::kTwoPi);
    return a < 0.0 ? a + qvx::kTwoPi : a;
}

} // namespace

bool PointsCoincide2D(const WZVector3& a, const WZVector3& b)
{
    return WZVector3::PlanDistanceSq(a, b) < 1e-14;
}

bool PointsCoincideInView(const WZVector3& a, const WZVector3& b, int view)
{
    const WZVector3 d = a - b;
    double sq = 0.0;
    // Views 0 and 3 ignore x, 2 and 5 ignore z, and the rest ignore y.
    if (view == 0 || view == 3)
        sq = d.y * d.y + d.z * d.z;
    else if (view == 2 || view == 5)
        sq = d.x * d.x + d.y * d.y;
    else
        sq = d.x * d.x + d.z * d.z;
    return sq < qvx::kCoincideSq;
}

bool IsFinitePoint(const WZVector3& p)
{
    // A NaN fails both comparisons and is refused as well.
    const auto inside = [](double v) { return v > -1e10 && v < 1e10; };
    return inside(p.x) && inside(p.y) && inside(p.z);
}

WZVector3 ProjectPointOnSegmentLine(const WZVector3& s, const WZVector3& e, const WZVector3& p)
{
    const WZVector3 d = e - s;
    const double lengthSq = d.LengthSq();
    if (lengthSq <= 1e-32)
        return s;
    return s + d * (WZVector3::Dot(p - s, d) / lengthSq);
}

WZVector3 TriangleCentroid(const WZVector3& a, const WZVector3& b, const WZVector3& c)
{
    constexpr double third = 0.3333333333333333;
    return {(a.x + b.x + c.x) * third, (a.y + b.y + c.y) * third, (a.z + b.z + c.z) * third};
}

WZVector3 ViewAxis(int view)
{
    return view == 0 || view == 3 ? WZVector3{0.0, 1.0, 0.0} : WZVector3{1.0, 0.0, 0.0};
}

int NearestInt(double x)
{
    return static_cast<int>(x >= 0.0 ? x + 0.5 : x - 0.5);
}

double Clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

bool AnglesEqual(double a, double b, double tolerance)
{
    if (std::fabs(a - b) < tolerance)
        return true;
    // Two reductions are needed because each has a seam: 3.14 and -3.14 lie 6.28 apart in this one
    // but about 0.003 apart in the full turn, while angles on either side of zero need this one.
    if (std::fabs(IntoHalfOpenPi(a) - IntoHalfOpenPi(b)) < tolerance)
        return true;
    return std::fabs(IntoFullTurn(a) - IntoFullTurn(b)) < tolerance;
}

std::uint32_t GreyColour(std::uint32_t colour, float weight)
{
    const auto part = [&](int shift) {
        return static_cast<int>(std::lround(static_cast<double>((colour >> shift) & 0xFFu) * weight));
    };
    // White at weight 0.3 gives 77 per channel and a grey of 231; the clamp matters for weights
    // above a third.
    const std::uint32_t grey = static_cast<std::uint32_t>(std::clamp(part(0) + part(8) + part(16), 0, 255));
    return (colour & 0xFF000000u) | grey | (grey << 8) | (grey << 16);
}
