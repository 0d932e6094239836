// The connection curve's answers to the questions asked of any drawing object: lengths, ends,
// angles, nearest points and directions, all through Evaluate.

#include "track/curve/WZCurve.h"

#include "track/curve/CurveGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// A step of the curve parameter, not a distance. Halving from 0.1 takes 30 sweeps to get below it.
constexpr double kSearchTolerance = 1e-10;
// At most half a million samples in the first sweep along the curve.
constexpr double kFinestFirstStep = 2e-6;
// Starting value for a squared distance. Samples must beat it, so a point more than about 31,622
// units from every sample counts as not found.
constexpr double kNoDistanceSq = 999999999.9;

} // namespace

double WZCurve::Length3D() const
{
    return mLength + (mPartner != nullptr ? mPartner->mLength : 0.0);
}

void WZCurve::GetCenter(WZVector3& out) const
{
    // Evaluate spreads 0 to 1 over the combined length, so this is the middle of the whole chain,
    // not the arc's centre. With lengths 30 and 70 it lies 20 into the partner.
    Evaluate(0.5, nullptr, nullptr, nullptr, out);
}

void WZCurve::PointAtParameter(WZVector3& out, double t) const
{
    Evaluate(t, nullptr, nullptr, nullptr, out);
}

const WZVector3& WZCurve::GetEndPoint() const
{
    return Last().mEnd;
}

double WZCurve::GetMinRadius() const
{
    return mPartner != nullptr ? std::min(mArcRadius, mPartner->mArcRadius) : mArcRadius;
}

// Sweeps the whole range at firstStep, then repeatedly halves the step and searches only around
// the best sample. Later sweeps cannot leave that neighbourhood, so the first step must be fine
// enough to single out the right stretch of a curve that passes near the point twice.
double WZCurve::NearestParameter(const WZVector3& p, double firstStep, bool plan, bool resetBest, bool* found) const
{
    double lo = 0.0, hi = 1.0, step = firstStep, bestT = 0.0, best = kNoDistanceSq;
    const auto distanceSq = [&](double t) {
        WZVector3 q;
        Evaluate(t, nullptr, nullptr, nullptr, q);
        return plan ? WZVector3::PlanDistanceSq(q, p) : WZVector3::DistanceSq(q, p);
    };
    while (std::fabs(step) > kSearchTolerance) {
        // With the reset each sweep chooses afresh among its own samples; without it an earlier
        // best stands until a sample is strictly closer.
        if (resetBest)
            best = kNoDistanceSq;
        const double half = step / 2.0;
        const auto consider = [&](double t) {
            const double d = distanceSq(t);
            if (d < best) {
                best = d;
                bestT = t;
            }
        };
        // Stopping half a step short and then taking hi exactly keeps accumulated rounding from
        // missing the end or sampling it twice. Around 0.3 with step 0.05 the samples are 0.25,
        // 0.30 and 0.35.
        for (double t = lo; t < hi - half; t += step)
            consider(t);
        consider(hi);
        // Also catches samples that are not numbers: they never compare as closer, so the starting
        // value is still there.
        if (!(best <= 999999999.0)) {
            if (found != nullptr)
                *found = false;
            return 0.0;
        }
        lo = std::max(bestT - half, 0.0);
        hi = std::min(bestT + half, 1.0);
        step /= 2.0;
    }
    if (found != nullptr)
        *found = true;
    return std::clamp(bestT, 0.0, 1.0);
}

void WZCurve::ClosestPoint3D(WZVector3& out, const WZVector3& p) const
{
    bool found = false;
    // The first sweep takes only eleven samples, spaced a tenth of the chain apart;
    // ParameterOfPoint starts far finer.
    const double t = NearestParameter(p, 0.1, false, false, &found);
    if (!found) {
        out = mStart;
        return;
    }
    Evaluate(t, nullptr, nullptr, nullptr, out);
}

void WZCurve::NearestPointOnObject(WZVector3& out, const WZVector3& p) const
{
    bool found = false;
    const double t = NearestParameter(p, 0.1, true, true, &found);
    if (!found) {
        out = mStart;
        return;
    }
    Evaluate(t, nullptr, nullptr, nullptr, out);
}

void WZCurve::NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* tangent, double* curvature) const
{
    bool found = false;
    const double t = NearestParameter(p, 0.1, true, false, &found);
    // On this path tangent and curvature are left as the caller passed them.
    if (!found) {
        out = mStart;
        return;
    }
    WZVector3 direction;
    double k = 0.0;
    Evaluate(t, &k, nullptr, &direction, out);
    direction = qvx::curve::Normalise(direction);
    if (tangent != nullptr) {
        // The tangent is read before it is written: the caller's direction decides which of the
        // two opposite senses comes back.
        if (WZVector3::Dot(direction, *tangent) < 0.0)
            direction = direction * -1.0;
        *tangent = direction;
    }
    if (curvature != nullptr)
        *curvature = k;
}

// Turns a spacing of 0.25 or 0.05 units into a parameter step. For a length of 100 and a positive
// sweep that is 0.0025, or 400 steps. A failed search gives 0, the start, with no sign of the
// failure.
double WZCurve::ParameterOfPoint(const WZVector3& p) const
{
    // A damaged record's length would make the first sweep billions of samples long.
    const double step = std::max((mSweep > 0.0 ? 0.25 : 0.05) / std::max(Length3D(), 1.0), kFinestFirstStep);
    // The floor above already exceeds the tolerance, so this stops a step that is not a number, as
    // from such a length.
    if (!(step > kSearchTolerance))
        return 0.0;
    return NearestParameter(p, step, true, true, nullptr);
}

WZVector3 WZCurve::SideAtNearest(const WZVector3& p) const
{
    WZVector3 point, side;
    Evaluate(ParameterOfPoint(p), nullptr, &side, nullptr, point);
    return side;
}

WZVector3 WZCurve::PlanSideAtNearest(const WZVector3& p) const
{
    const WZVector3 side = SideAtNearest(p);
    // A side with practically no plan length is returned unscaled, since dividing by it would give
    // a meaningless direction.
    return side.PlanLengthSq() < 1e-32 ? side : qvx::curve::NormalisePlan(side);
}

WZVector3 WZCurve::DirectionAtNearest(const WZVector3& p) const
{
    WZVector3 point, direction;
    Evaluate(ParameterOfPoint(p), nullptr, nullptr, &direction, point);
    return direction;
}

WZVector3 WZCurve::PlanDirectionAtNearest(const WZVector3& p) const
{
    const WZVector3 d = DirectionAtNearest(p);
    return d.PlanLengthSq() < 1e-32 ? d : qvx::curve::NormalisePlan(d);
}

// Unsigned: zero on the straights and one over the radius on the arc, so it does not tell which
// way the curve turns.
double WZCurve::CurvatureAt(const WZVector3& p) const
{
    WZVector3 point;
    double k = 0.0;
    Evaluate(ParameterOfPoint(p), &k, nullptr, nullptr, point);
    return k;
}

// Both angles point out of the curve: the direction of travel at the end, its reverse at the
// start. Travel along +X gives 0 at the end and pi at the start.
double WZCurve::GetEndAngle(BOOL atEnd) const
{
    if (mStraight) {
        const WZVector3 chord = atEnd ? mEnd - mStart : mStart - mEnd;
        return std::atan2(chord.y, chord.x);
    }
    // 0 - v, not -v: a negative zero would turn the heading pi into -pi.
    const WZVector3& u = atEnd ? Last().muvEnd : muvStart;
    return atEnd ? std::atan2(u.y, u.x) : std::atan2(0.0 - u.y, 0.0 - u.x);
}

double WZCurve::AngleAtPoint(const WZVector3& p) const
{
    // A point equally far from both ends takes the end's angle.
    const bool start = WZVector3::DistanceSq(p, mStart) < WZVector3::DistanceSq(p, GetEndPoint());
    return GetEndAngle(start ? FALSE : TRUE);
}

// The unit direction of travel at the nearest point of the chain, rising with that curve's grade.
void WZCurve::TangentAtPoint(WZVector3& out, const WZVector3& p) const
{
    const double f = ParameterOfPoint(p);
    const double total = Length3D();
    // Repeats Evaluate's choice of piece, so that the turn sign and grade come from the curve that
    // supplied the direction. With lengths 40 and 60, a parameter of 0.5 falls at 50, in the
    // partner.
    const bool inPartner = mPartner != nullptr && f * total > mLength && mPartner->mLength > 0.0;
    const WZCurve& piece = inPartner ? *mPartner : *this;
    WZVector3 point, direction;
    Evaluate(f, nullptr, nullptr, &direction, point);
    // EvaluatePiece uses the chord under this same condition; that direction already has its slope
    // and no turn sign, so correcting it would spoil it.
    if (piece.mStraight || !(piece.mLength > 0.0)) {
        out = direction;
        return;
    }
    // Off the straight solution the direction is turn-signed and flat.
    out = direction * piece.mTurn;
    // Works as a slope because the direction has unit plan length here: a rise of 3 over 150 sets
    // 0.02 before the vector is normalised again.
    out.z = (piece.mEnd.z - piece.mStart.z) / piece.mLength;
    out = qvx::curve::Normalise(out);
}

void WZCurve::TangentAtEnd(WZVector3& out, int whichEnd) const
{
    GetEndDirection(out, whichEnd != 0);
}

WZVector3 WZCurve::NearestVertex(const WZVector3& p) const
{
    return WZVector3::PlanDistanceSq(p, mStart) < WZVector3::PlanDistanceSq(p, GetEndPoint()) ? mStart : GetEndPoint();
}

WZVector3 WZCurve::FarthestVertex(const WZVector3& p) const
{
    // On a tie both this and NearestVertex answer with the end point.
    return WZVector3::PlanDistanceSq(p, mStart) > WZVector3::PlanDistanceSq(p, GetEndPoint()) ? mStart : GetEndPoint();
}

WZVector3 WZCurve::NearestSnapPoint(const WZVector3& p) const
{
    WZVector3 middle;
    GetCenter(middle);
    // The factor 4 on squares makes the middle win only when it is under half as far as the nearer
    // end. With that end 10 away, a middle at 4 wins (64 against 100) and one at 6 loses (144).
    const double middleSq = 4.0 * WZVector3::PlanDistanceSq(p, middle);
    const double startSq = WZVector3::PlanDistanceSq(p, mStart), endSq = WZVector3::PlanDistanceSq(p, GetEndPoint());
    if (endSq < startSq)
        return middleSq < endSq ? middle : GetEndPoint();
    return middleSq < startSq ? middle : mStart;
}

double WZCurve::DistanceSquared3D(const WZVector3& p, BOOL) const
{
    WZVector3 q;
    ClosestPoint3D(q, p);
    return WZVector3::DistanceSq(q, p);
}

double WZCurve::DistanceSquared2D(const WZVector3& p, BOOL) const
{
    WZVector3 q;
    NearestPointOnObject(q, p);
    return WZVector3::PlanDistanceSq(q, p);
}

double WZCurve::Distance3D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared3D(p, clamp));
}

double WZCurve::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared2D(p, clamp));
}

BOOL WZCurve::IsPointInside(const WZVector3& p) const
{
    // The ends are excluded on purpose; TouchesPoint adds them back.
    return Distance3D(p, FALSE) < 1e-6 && !WZVector3::Coincide(p, mStart) && !WZVector3::Coincide(p, GetEndPoint());
}

bool WZCurve::LiesOnPlan(const WZVector3& p) const
{
    return Distance2D(p, FALSE) < 1e-6 && !WZVector3::CoincidePlan(p, mStart) &&
           !WZVector3::CoincidePlan(p, GetEndPoint());
}

BOOL WZCurve::TouchesPoint(const WZVector3& p) const
{
    return IsPointInside(p) || WZVector3::Coincide(p, mStart) || WZVector3::Coincide(p, GetEndPoint());
}

BOOL WZCurve::TouchesAttachedPiece(const WZVector3& p) const
{
    return mPartner != nullptr && mPartner->TouchesPoint(p);
}

BOOL WZCurve::IsNearEnd(const WZObject* object, const WZVector3& p, BOOL exact) const
{
    if (object != nullptr && object->IsGroup())
        return WZObject::IsNearEnd(object, p, exact);
    const double length = Length3D();
    // Without a usable length there is no fraction to compare, so every point counts as near an
    // end.
    if (!(length > 0.0))
        return TRUE;
    // The margin as a fraction of the chain, shrinking as the zoom grows. Zoom 2 and length 150
    // give 0.1, so parameters below 0.1 or above 0.9 qualify; above 0.5 the whole curve does.
    const double m = 30.0 / PlanContext().Zoom() / length;
    const double t = ParameterOfPoint(p);
    return t < m || t > 1.0 - m;
}
