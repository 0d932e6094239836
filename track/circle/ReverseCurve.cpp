// The halves of a reverse curve between two parallel straights, found by bisection: the span of a
// half grows with its radius, its offset at a given span with its turn.

#include "track/circle/ReverseCurve.h"

#include "foundation/Clothoid.h"
#include "track/circle/WZCircle.h"

#include <algorithm>
#include <cmath>

namespace qvx::track {

namespace {

constexpr double kRightAngle = 1.5707963267948966;
// Bisection halves the bracket each step; 200 steps take any double bracket down to its last bit.
constexpr int kBisectionSteps = 200;

// The smallest value of [lo, hi] whose f reaches the target, f growing with its argument.
template <typename F>
double Bisect(double lo, double hi, double target, F f)
{
    for (int i = 0; i < kBisectionSteps && hi - lo > 1e-15 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        (f(mid) < target ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// An upper bound of the argument at which f reaches the target, doubling from start.
template <typename F>
double Bracket(double start, double target, F f)
{
    double hi = start;
    for (int i = 0; i < 2000 && f(hi) < target; ++i)
        hi *= 2.0;
    return hi;
}

} // namespace

ReverseHalf MakeReverseHalf(WZCircle& arc, double radius, double turn)
{
    ReverseHalf half;
    half.radius = radius;
    half.turn = turn;
    arc.mArcRadius = radius;
    half.easement = std::clamp(arc.LimitEasementLength(radius * turn), 0.0, radius * turn);
    half.centre = WZVector3(0.0, radius, 0.0);
    if (half.easement > 0.0) {
        const CClothoid clothoid(half.easement, radius);
        half.centre = WZVector3(clothoid.GetCentreX(), clothoid.GetCentreY(), 0.0);
    }
    // The half is symmetric about the line through its centre across its chord: its end is the
    // mirror image of its start in that line.
    const WZVector3 across(-std::sin(turn / 2.0), std::cos(turn / 2.0), 0.0);
    half.end = (half.centre - across * WZVector3::Dot(half.centre, across)) * 2.0;
    return half;
}

ReverseHalf ReverseHalfThrough(WZCircle& arc, double x, double y)
{
    const auto radiusFor = [&](double turn) {
        const auto span = [&](double r) { return MakeReverseHalf(arc, r, turn).end.x; };
        return Bisect(0.0, Bracket(x, x, span), x, span);
    };
    const auto offset = [&](double turn) { return MakeReverseHalf(arc, radiusFor(turn), turn).end.y; };
    if (offset(kRightAngle) < y)
        return ReverseHalfOfRadius(arc, radiusFor(kRightAngle), y);
    const double turn = Bisect(0.0, kRightAngle, y, offset);
    return MakeReverseHalf(arc, radiusFor(turn), turn);
}

ReverseHalf ReverseHalfOfRadius(WZCircle& arc, double radius, double y)
{
    const auto offsetAt = [&](double r, double turn) { return MakeReverseHalf(arc, r, turn).end.y; };
    if (offsetAt(radius, kRightAngle) < y) {
        const auto offset = [&](double r) { return offsetAt(r, kRightAngle); };
        radius = Bisect(radius, Bracket(radius, y, offset), y, offset);
        return MakeReverseHalf(arc, radius, kRightAngle);
    }
    const double turn = Bisect(0.0, kRightAngle, y, [&](double t) { return offsetAt(radius, t); });
    return MakeReverseHalf(arc, radius, turn);
}

} // namespace qvx::track
