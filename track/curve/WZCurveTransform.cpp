// Transforms of the connection curve (each moves every stored point, re-solves and passes on to the
// partner), the setting of its ends, its crossing with another object and its parallel placement.

#include "track/curve/WZCurve.h"

#include "foundation/WZMatrix.h"
#include "track/TrackDocument.h"
#include "track/curve/CurveGeometry.h"
#include "track/line/WZLine.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The base rule of "lies on the object in plan": a line takes the inside of its carrier's span.
bool OnObjectInPlan(WZObject& object, const WZVector3& p)
{
    // A curve is asked first and by type, so it answers with its own plan test and never reaches
    // the kind check below.
    if (auto* curve = dynamic_cast<WZCurve*>(&object))
        return curve->LiesOnPlan(p);
    if (object.GetKind() == qvx::kKindLine) {
        // The bounds are strict: a point at either end of the line, where t is 0 or 1, does not
        // count as lying on it.
        const double t = qvx::curve::PlanProjectionParameter(object, p);
        return t > 0.0 && t < 1.0;
    }
    return object.IsPointInside(p) != 0;
}

bool NearPlan(const WZVector3& a, const WZVector3& b)
{
    // The limit is on the squared distance, so points closer than 1e-8 in plan count as the same.
    return WZVector3::PlanDistanceSq(a, b) < 1e-16;
}

} // namespace

// Visits the stored positions only. The directions muvStart and muvEnd are left out because they
// must turn without being shifted, so each transform that changes direction handles them itself.
// mMid is not in the list either. A new stored point has to be added here, or the transforms leave
// it behind.
template <class F>
void WZCurve::ForEachPoint(F&& f)
{
    for (WZVector3* p : {&mStart, &mEnd, &mCenter, &mCentre, &mAxisLine[0], &mAxisLine[1], &mArcStart, &mArcEnd,
                         &mArcMiddle, &mVertex, &mEntrySpiralStart, &mExitSpiralEnd})
        f(*p);
}

void WZCurve::Translate(const WZVector3& v)
{
    // A shift changes no length, radius or direction, so unlike the other transforms this one
    // needs no Solve.
    ForEachPoint([&](WZVector3& p) { p += v; });
    mMid += v;
    if (mPartner != nullptr)
        mPartner->Translate(v);
    if (mDoc != nullptr && mDoc->mIn3DMode)
        MarkDisplayListStale();
}

void WZCurve::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    // Pixels become drawing units through the zoom: 10 pixels at zoom 2 move the curve by 5.
    Translate2D(dx / view.Zoom(), dy / view.Zoom());
}

void WZCurve::ScaleAbout(double factor, const WZVector3* center)
{
    // Taken by value, since mStart is itself among the points being changed. The partner gets the
    // address of this copy, not the caller's null, or it would scale about its own start and the
    // pieces would come apart.
    const WZVector3 c = center != nullptr ? *center : mStart;
    ForEachPoint([&](WZVector3& p) { p = qvx::curve::ScalePointAbout(p, c, factor); });
    Solve(true);
    if (mPartner != nullptr)
        mPartner->ScaleAbout(factor, &c);
}

void WZCurve::ScaleAxis(int axis, double factor, const WZVector3* center)
{
    const WZVector3 origin = center != nullptr ? *center : mStart;
    const double c = axis == 0 ? origin.x : axis == 1 ? origin.y : origin.z;
    ForEachPoint([&](WZVector3& p) { p = qvx::curve::ScalePointAxis(p, axis, c, factor); });
    Solve(true);
    if (mPartner != nullptr)
        mPartner->ScaleAxis(axis, factor, &origin);
}

void WZCurve::ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center)
{
    const long oldWidth = oldRect.right - oldRect.left;
    // An old width of zero would divide by zero. A null center does nothing here, whereas
    // ScaleAbout would fall back on mStart.
    if (oldWidth == 0 || center == nullptr)
        return;
    // Only the widths count: going from 200 to 300 wide scales by 1.5 whatever the heights do.
    ScaleAbout(static_cast<double>(newRect.right - newRect.left) / static_cast<double>(oldWidth), center);
}

void WZCurve::MirrorAxis(int axis, const WZVector3& at)
{
    // Reflection about c: with c = 10, a coordinate of 13 becomes 7.
    const auto mirror = [&](double& v, double c) { v = 2.0 * c - v; };
    ForEachPoint([&](WZVector3& p) {
        if (axis == 0)
            mirror(p.x, at.x);
        else if (axis == 1)
            mirror(p.y, at.y);
        else
            mirror(p.z, at.z);
    });
    // A direction has no position, so its component only changes sign and the mirror's place plays
    // no part.
    for (WZVector3* u : {&muvStart, &muvEnd}) {
        double& v = axis == 0 ? u->x : axis == 1 ? u->y : u->z;
        v = -v;
    }
    if (mPartner != nullptr)
        mPartner->MirrorAxis(axis, at);
    Solve(true);
}

void WZCurve::RotateZ(const WZRotation& r)
{
    // The helper turns a whole segment, so the point is passed as both ends and one of them is
    // read back.
    ForEachPoint([&](WZVector3& p) {
        p = qvx::curve::RotateSegmentZ({p, p}, r.center, r.cosine, r.sine).a;
    });
    // Directions turn about the origin instead of r.center, which would add a displacement to
    // them.
    const WZVector3 origin;
    for (WZVector3* u : {&muvStart, &muvEnd})
        *u = qvx::curve::RotateSegmentZ({*u, *u}, origin, r.cosine, r.sine).a;
    if (mPartner != nullptr)
        mPartner->RotateZ(r);
    Solve(true);
}

void WZCurve::RotateAboutX(const WZRotation& r)
{
    // y' = cy + cos (y - cy) - sin (z - cz), z' = cz + sin (y - cy) + cos (z - cz).
    ForEachPoint([&](WZVector3& p) { p = RotatePointX(p, r.center, r.cosine, -r.sine); });
    // The sine has the same sign as for the points, so the directions stay in step with them.
    for (WZVector3* u : {&muvStart, &muvEnd})
        *u = qvx::curve::RotateVectorX(*u, r.cosine, -r.sine);
    if (mPartner != nullptr)
        mPartner->RotateAboutX(r);
    Solve(true);
}

void WZCurve::RotateAboutY(const WZRotation& r)
{
    // x' = cx + cos (x - cx) - sin (z - cz), z' = cz + cos (z - cz) + sin (x - cx).
    ForEachPoint([&](WZVector3& p) { p = RotatePointY(p, r.center, r.cosine, r.sine); });
    for (WZVector3* u : {&muvStart, &muvEnd})
        *u = qvx::curve::RotateVectorY(*u, r.cosine, r.sine);
    if (mPartner != nullptr)
        mPartner->RotateAboutY(r);
    Solve(true);
}

void WZCurve::TransformByMatrix(const WZMatrix& m)
{
    // The directions turn with the points (by the matrix's linear part), kept flat and unit.
    const auto turn = [&](const WZVector3& base, const WZVector3& u) {
        // Transforming both ends of the direction and subtracting cancels the matrix's
        // translation, leaving only its linear part.
        WZVector3 a = base, b = base + u;
        WZMatrix::TransformPoint(a, m);
        WZMatrix::TransformPoint(b, m);
        const WZVector3 d = qvx::curve::NormalisePlan(b - a);
        // A direction that ends up vertical has no plan heading to normalise, so the old one is
        // kept.
        return d.PlanLengthSq() < 1e-16 ? u : d;
    };
    // This must come before the points are transformed, because mStart and mEnd serve as bases in
    // the old coordinates.
    muvStart = turn(mStart, muvStart);
    muvEnd = turn(mEnd, muvEnd);
    ForEachPoint([&](WZVector3& p) { WZMatrix::TransformPoint(p, m); });
    Solve(true);
    if (mPartner != nullptr)
        mPartner->TransformByMatrix(m);
}

// Stores the start and, with a partner, regrades the joint so that height runs evenly with length,
// then hands the joint on as the partner's start, which repeats this down the chain. With mLength
// 30 out of 120, start height 10 and final height 14, the joint gets 11.
void WZCurve::SetStart(const WZVector3& p)
{
    mStart = p;
    if (mPartner == nullptr)
        return;
    const double chain = Length3D();
    if (chain > 0.0)
        mEnd.z = mStart.z + mLength * (Last().mEnd.z - mStart.z) / chain;
    mPartner->SetStart(mEnd);
}

void WZCurve::SetEnd(const WZVector3& p)
{
    if (mPartner == nullptr) {
        mEnd = p;
        return;
    }
    // The new end goes to the last piece first, because the joint height below is worked out from
    // Last().mEnd.
    mPartner->SetEnd(p);
    const double chain = Length3D();
    if (chain > 0.0)
        mEnd.z = mStart.z + mLength * (Last().mEnd.z - mStart.z) / chain;
    mPartner->SetStart(mEnd);
}

// Sets the height of whichever chain end lies within 1e-7 of p in plan. Both are set if they
// coincide there, and FALSE means neither matched.
BOOL WZCurve::SetElevationAtEnd(const WZVector3& p)
{
    BOOL any = FALSE;
    if (WZVector3::PlanDistanceSq(mStart, p) < 1e-14) {
        mStart.z = p.z;
        any = TRUE;
    }
    WZCurve& last = const_cast<WZCurve&>(Last());
    if (WZVector3::PlanDistanceSq(last.mEnd, p) < 1e-14) {
        last.mEnd.z = p.z;
        any = TRUE;
    }
    return any;
}

void WZCurve::MarkDisplayListStale()
{
    WZObject::MarkDisplayListStale();
    if (mPartner != nullptr)
        mPartner->MarkDisplayListStale();
}

void WZCurve::DeleteDisplayList()
{
    WZObject::DeleteDisplayList();
    if (mPartner != nullptr)
        mPartner->DeleteDisplayList();
}

// Walks the curve from its start in steps of 0.01 of the parameter and tests the chord of each
// step against the other object. The first accepted crossing is refined and returned with 0. out
// also serves as the running sample, so it is overwritten even when nothing is found.
int WZCurve::Intersect(WZVector3& out, WZObject* other, BOOL excludeEnds)
{
    if (other == nullptr)
        return qvx::kErrNotFound;
    WZLine chord(mStart, mStart, mDoc);
    WZVector3 previous = mStart;
    double previousT = 0.0;
    const auto accepted = [&](const WZVector3& a, const WZVector3& b, WZVector3& x) {
        chord.mStart = a;
        chord.mEnd = b;
        if (chord.Intersect(x, other, FALSE) != 0)
            return false;
        const double lengthSq = WZVector3::PlanDistanceSq(a, b);
        // Written as a negation so that a NaN length is refused along with a degenerate chord,
        // before the division.
        if (!(lengthSq > 1e-13))
            return false;
        // Share of the crossing along the chord: for a = (0,0), b = (4,0) and x = (1,0) it is
        // 0.25.
        const double u = ((x.x - a.x) * (b.x - a.x) + (x.y - a.y) * (b.y - a.y)) / lengthSq;
        if (!(u > 0.0 && u < 1.0) || !OnObjectInPlan(*other, x))
            return false;
        return !(excludeEnds && (NearPlan(x, a) || NearPlan(x, b) || NearPlan(x, other->GetStartPoint()) ||
                                 NearPlan(x, other->GetEndPoint())));
    };
    // Adding 0.01 repeatedly does not land exactly on 1, so the limit leaves some slack for the
    // last sample and the clamp trims any overshoot.
    for (double t = 0.0; t < 1.000001; t += 0.01) {
        const double tc = std::clamp(t, 0.0, 1.0);
        WZVector3 pt;
        Evaluate(tc, nullptr, nullptr, nullptr, pt);
        out = pt;
        WZVector3 x;
        if (tc > 0.0 && accepted(previous, pt, x)) {
            // Refine onto the curve: keep halving the piece of the curve whose chord still crosses.
            double lo = previousT, hi = tc;
            WZVector3 a = previous, b = pt;
            // Halving a step of 0.01 down to 1e-13 takes about 37 rounds, so 60 is only a cap.
            for (int i = 0; i < 60 && hi - lo > 1e-13; ++i) {
                const double mid = 0.5 * (lo + hi);
                WZVector3 pm, y;
                Evaluate(mid, nullptr, nullptr, nullptr, pm);
                if (accepted(a, pm, y)) {
                    hi = mid;
                    b = pm;
                    x = y;
                } else if (accepted(pm, b, y)) {
                    lo = mid;
                    a = pm;
                    x = y;
                } else {
                    // Neither half accepts the crossing, so the last accepted piece and its x
                    // stand and are interpolated below.
                    break;
                }
            }
            // The last chord is short enough to be the curve: its crossing's share along it.
            const double lengthSq = WZVector3::PlanDistanceSq(a, b);
            const double u = lengthSq > 0.0
                                 ? std::clamp(((x.x - a.x) * (b.x - a.x) + (x.y - a.y) * (b.y - a.y)) / lengthSq, 0.0, 1.0)
                                 : 0.5;
            // Evaluating the curve puts the result on it and not on the chord: lo = 0.50, hi =
            // 0.51 and u = 0.25 give 0.5025.
            Evaluate(lo + u * (hi - lo), nullptr, nullptr, nullptr, out);
            return 0;
        }
        previous = pt;
        previousT = tc;
    }
    return qvx::kErrNotFound;
}

int WZCurve::OffsetFrom(WZObject* other, double distance, int, const WZVector3* reference)
{
    if (other == nullptr)
        return qvx::kErrInvalidArgument;
    if (other->GetKind() == qvx::kKindLine) {
        WZVector3 n;
        other->UnitNormal2D(n);
        const WZVector3& o0 = other->GetStartPoint();
        const WZVector3& o1 = other->GetEndPoint();
        const WZVector3 side = reference != nullptr ? *reference : mStart;
        const WZVector3 a = o0 + n * distance, b = o0 - n * distance;
        // The side is the one whose shifted start is nearer the reference. With o0 = (0,0), n =
        // (0,1), distance 5 and reference (3,2), the squared distances are 18 and 58, so the sign
        // is +1.
        const double sign = WZVector3::PlanDistanceSq(side, a) < WZVector3::PlanDistanceSq(side, b) ? 1.0 : -1.0;
        mStart = o0 + n * (distance * sign);
        mEnd = o1 + n * (distance * sign);
        RefreshPlanBounds();
        return 0;
    }
    auto* source = dynamic_cast<WZCurve*>(other);
    if (source == nullptr)
        return qvx::kErrInvalidArgument;
    // Measured before the ends move and the partner goes, for the comparison that decides the
    // radius at the end.
    const double before = Length3D();
    const WZVector3 q = reference != nullptr ? *reference : mMid;
    WZVector3 foot;
    source->NearestPointOnObject(foot, q);
    WZVector3 n = source->PlanSideAtNearest(foot);
    // This flip affects only the choice of s; the end offsets below use their own normals.
    if (source->TouchesAttachedPiece(foot))
        n = n * -1.0;
    const double s = WZVector3::PlanDistanceSq(q, foot + n * distance) > WZVector3::PlanDistanceSq(q, foot - n * distance)
                         ? -1.0
                         : 1.0;
    const WZVector3 e0 = qvx::curve::Normalise(source->PlanSideAtNearest(source->mStart));
    const WZVector3 e1 = qvx::curve::Normalise(source->PlanSideAtNearest(source->GetEndPoint()));
    // From here this curve is a single piece spanning the source's whole chain, so its end and end
    // direction come from the source's last piece.
    DeletePartner();
    mStart = source->mStart + e0 * (distance * s);
    mEnd = source->GetEndPoint() + e1 * (distance * s);
    muvStart = source->muvStart;
    muvEnd = source->Last().muvEnd;
    RefreshPlanBounds();
    // With a radius of 300 and a distance of 5, a curve now shorter than before gets 295,
    // otherwise 305.
    mFixedRadius += Length3D() < before ? -distance : distance;
    return 0;
}
