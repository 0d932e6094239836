// WZSpline: the shape's questions, answered from the track path when it holds pieces, else from the
// control curve.

#include "track/spline/WZSpline.h"

#include "objects/DrawContext.h"
#include "objects/WZLayer.h"
#include "track/PlanMath.h"

#include <cmath>

namespace {

constexpr double kTinySq = 1e-16;   // a vector that is not given; two points that coincide
constexpr double kNormSq = 1e-32;   // below this nothing is normalised
constexpr double kEndSq = 1e-14;    // a point at an end
// Plan distance at which Intersect takes its two alternating points as one and stops.
constexpr double kRefineLimit = 1e-8;
constexpr int kRefineSteps = 100;
constexpr int kSphereSamples = 100;

// The height is dropped first, so the result lies in the plan. A vector too short to normalise
// comes back at its tiny length rather than as a unit vector, which is why a caller that needs a
// real direction tests the length again and puts a default in its place.
WZVector3 PlanUnit(WZVector3 v)
{
    v.z = 0.0;
    const double sq = v.PlanLengthSq();
    return sq < kNormSq ? v : v * (1.0 / std::sqrt(sq));
}

using qvx::track::PlanCross;

const WZVector3 kDefaultDirection(1.0, 0.0, 0.0);

} // namespace

// ------------------------------------------------------------------------------------------- ends

WZVector3 WZSpline::GetStartTangent() const
{
    return WZSplineCurve::IsUsable(mStartTangent) ? mStartTangent : mCurve.StartDirection();
}

WZVector3 WZSpline::GetEndTangent() const
{
    return WZSplineCurve::IsUsable(mEndTangent) ? mEndTangent : mCurve.EndDirection();
}

// Either end answers the direction that leads out of the spline. The start tangent points into it
// and is therefore negated: a start tangent of (1, 0, 0) gives (-1, 0, 0), while the end tangent
// passes unchanged. An index other than 1 counts as the start.
void WZSpline::TangentAtEnd(WZVector3& out, int whichEnd) const
{
    if (GetVertexCount() < 2) {
        out = kDefaultDirection;
        return;
    }
    if (whichEnd == 1)
        out = mEndTangent.LengthSq() >= kTinySq ? mEndTangent : mCurve.EndDirection();
    else
        out = (mStartTangent.LengthSq() >= kTinySq ? mStartTangent : mCurve.StartDirection()) * -1.0;
}

void WZSpline::TangentAtPoint(WZVector3& out, const WZVector3& p) const
{
    TangentAtEnd(out, NearerEndIndex(p));
}

// Radians, and outward like TangentAtEnd: a given start tangent is turned by half a circle. The
// sum is not wrapped, so a start tangent of (0, 1, 0) gives pi/2 + pi = 3pi/2; PieceEndsJoin wraps
// its headings before it compares them.
double WZSpline::GetEndAngle(BOOL atEnd) const
{
    if (GetVertexCount() < 2)
        return 0.0;
    if (atEnd)
        return mEndTangent.LengthSq() >= kTinySq ? std::atan2(mEndTangent.y, mEndTangent.x) : mCurve.EndHeading();
    return mStartTangent.LengthSq() >= kTinySq ? std::atan2(mStartTangent.y, mStartTangent.x) + M_PI
                                               : mCurve.StartHeading();
}

double WZSpline::AngleAtPoint(const WZVector3& p) const
{
    if (GetVertexCount() < 2)
        return 0.0;
    // Nearness counts height here, unlike in NearerEndIndex. A point equally far from both control
    // points gets the angle of the last one.
    const bool fartherFromLast = WZVector3::DistanceSq(p, ControlPoint(GetVertexCount() - 1)) >
                                 WZVector3::DistanceSq(p, ControlPoint(0));
    return GetEndAngle(fartherFromLast ? FALSE : TRUE);
}

// Without control points the stored ends answer, so a spline still being set up has end positions
// too.
WZVector3 WZSpline::GetEndVertex(int whichEnd) const
{
    if (GetVertexCount() == 0)
        return whichEnd == 1 ? mEnd : mStart;
    return ControlPoint(whichEnd == 1 ? GetVertexCount() - 1 : 0);
}

// Measured in plan. Equal distances, as on a closed spline, answer 1, except that with the start
// being edited the answer is 0.
int WZSpline::NearerEndIndex(const WZVector3& p) const
{
    if (WZVector3::PlanDistanceSq(p, mEnd) > WZVector3::PlanDistanceSq(p, mStart))
        return 0;
    return mEditEnd == qvx::spline::kEditStart ? 0 : 1;
}

// Only the two end control points compete; interior ones are never answered. RefreshLink relies on
// that when it checks whether a linked spline still ends at this one.
WZVector3 WZSpline::NearestVertex(const WZVector3& p) const
{
    const int n = GetVertexCount();
    if (n < 2)
        return mStart;
    const WZVector3 first = ControlPoint(0);
    const WZVector3 last = ControlPoint(n - 1);
    return WZVector3::DistanceSq(p, first) < WZVector3::DistanceSq(p, last) ? first : last;
}

// A tie goes to the last control point here and in NearestVertex alike, so for a point equally far
// from both ends the two methods answer the same vertex.
WZVector3 WZSpline::FarthestVertex(const WZVector3& p) const
{
    const int n = GetVertexCount();
    if (n < 2)
        return mStart;
    const WZVector3 first = ControlPoint(0);
    const WZVector3 last = ControlPoint(n - 1);
    return WZVector3::DistanceSq(p, first) > WZVector3::DistanceSq(p, last) ? first : last;
}

// ------------------------------------------------------------------------------------------- lengths

double WZSpline::Length3D() const
{
    // The pieces of a route need not be as long as the control curve they were made from, so the
    // path's own totals take precedence whenever it holds pieces.
    return IsPathMode() ? mPath.mLength3D : mCurve.Length3D();
}

double WZSpline::Length2D() const
{
    return IsPathMode() ? mPath.mLength2D : mCurve.Length2D();
}

double WZSpline::LengthSquared3D() const
{
    const double l = Length3D();
    return l * l;
}

double WZSpline::LengthSquared2D() const
{
    const double l = Length2D();
    return l * l;
}

void WZSpline::GetCenter(WZVector3& out) const
{
    mCurve.EvaluateAt(0.5, nullptr, nullptr, nullptr, out);
}

// ------------------------------------------------------------------------------------------- points

double WZSpline::CurveFraction(const WZVector3& p) const
{
    return mCurve.NearestFraction(p);
}

// Answers the path piece the point lies on, or null when the control curve answers. There the
// direction is read as well as written: on entry it holds the way the caller is facing, on return
// the plan direction turned to agree with it. The curvature gets its sign from the side of the
// bend only when the second vector is asked for too.
WZObject* WZSpline::PointAtFraction(double f, WZVector3& point, double* curvature, WZVector3* direction,
                                    WZVector3* second) const
{
    if (IsPathMode())
        return mPath.PointAndFrameAtFraction(f, point, direction, curvature, second);
    WZVector3 local;
    WZVector3& tangent = direction != nullptr ? *direction : local;
    // Copied before the result is written, since tangent refers to the caller's own vector. With a
    // reference of (-1, 0, 0) and a curve running along (1, 0, 0) the dot product is -1 and the
    // answer is turned to (-1, 0, 0); a zero reference turns nothing.
    const WZVector3 reference = tangent;
    WZVector3 unit;
    WZVector3 d2;
    double k = 0.0;
    mCurve.EvaluateAt(f, &k, &unit, &d2, point);
    if (WZVector3::Dot(unit, reference) < 0.0)
        unit = unit * -1.0;
    tangent = PlanUnit(unit);
    if (second != nullptr) {
        d2.z = 0.0;
        *second = d2;
        // The bend is judged against the direction after it was turned, so the sign follows the
        // caller's way of travel. Heading (1, 0, 0) with a second vector of (0, -1, 0) gives a
        // cross product of -1, a bend to the right, and the curvature is negated. Without a
        // noticeable second vector there is no side to judge.
        if (d2.PlanLengthSq() >= kTinySq && PlanCross(tangent, d2) < 0.0)
            k = -k;
    }
    if (curvature != nullptr)
        *curvature = k;
    return nullptr;
}

void WZSpline::PointAtParameter(WZVector3& out, double t) const
{
    PointAtFraction(t, out);
}

void WZSpline::NearestPointOnObject(WZVector3& out, const WZVector3& p) const
{
    if (IsPathMode()) {
        out = mPath.PointAtFraction(mPath.FractionAtPoint(p));
        return;
    }
    mCurve.EvaluateAt(CurveFraction(p), nullptr, nullptr, nullptr, out);
}

// The fraction handed back is the one the point was computed from, so the two belong together.
// Null is allowed when only the point is wanted.
void WZSpline::NearestPointOnPath(WZVector3& out, const WZVector3& p, double* fraction) const
{
    const double f = IsPathMode() ? mPath.FractionAtPoint(p) : CurveFraction(p);
    if (IsPathMode())
        out = mPath.PointAtFraction(f);
    else
        mCurve.EvaluateAt(f, nullptr, nullptr, nullptr, out);
    if (fraction != nullptr)
        *fraction = f;
}

void WZSpline::NearestPointOnObjectPixels(const CDrawContext& view, WZVector3& out, CPoint device) const
{
    // Pixels divided by the zoom give plan units at height zero: at a zoom of 2, pixel (100, 50)
    // is the point (50, 25). The zoom must not be zero.
    const double zoom = view.Zoom();
    NearestPointOnObject(out, WZVector3(device.x / zoom, device.y / zoom, 0.0));
}

// On entry the segment vector is a reference direction, on return the direction at the point
// found; both it and the parameter may be null. On the control curve the parameter receives a
// curvature, not a fraction along the spline.
void WZSpline::NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment,
                                       double* parameter) const
{
    if (IsPathMode()) {
        out = mPath.NearestPoint(p, segment, parameter);
        return;
    }
    const WZVector3 reference = segment != nullptr ? *segment : WZVector3();
    WZVector3 direction = reference;
    WZVector3 second;
    double k = 0.0;
    PointAtFraction(ParameterOfPoint(p), out, &k, &direction, &second);
    if (PlanCross(reference, second) < 0.0)
        k = -k;
    if (WZVector3::Dot(direction, reference) < 0.0)
        direction = direction * -1.0;
    if (segment != nullptr)
        *segment = direction;
    if (parameter != nullptr)
        *parameter = k;
}

// The counterpart of PointAtFraction: both choose between path and control curve by the same test,
// so a fraction from here may be passed there as long as no Rebuild comes between.
double WZSpline::ParameterOfPoint(const WZVector3& p) const
{
    return IsPathMode() ? mPath.FractionAtPointNoSegment(p) : CurveFraction(p);
}

// The flag is ignored: the distance runs to a point on the shape itself, never to an extension
// beyond its ends.
double WZSpline::DistanceSquared3D(const WZVector3& p, BOOL) const
{
    WZVector3 q;
    ClosestPoint3D(q, p);
    return WZVector3::DistanceSq(p, q);
}

double WZSpline::Distance3D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared3D(p, clamp));
}

double WZSpline::DistanceSquared2D(const WZVector3& p, BOOL) const
{
    WZVector3 q;
    NearestPointOnObject(q, p);
    return WZVector3::PlanDistanceSq(p, q);
}

double WZSpline::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared2D(p, clamp));
}

// ------------------------------------------------------------------------------------------- frames at a point

double WZSpline::CurvatureAt(const WZVector3& p) const
{
    // Path mode answers zero without asking the pieces; their curvature comes through
    // PointAtFraction.
    if (IsPathMode())
        return 0.0;
    WZVector3 q;
    double k = 0.0;
    mCurve.EvaluateAt(CurveFraction(p), &k, nullptr, nullptr, q);
    return k;
}

WZVector3 WZSpline::DirectionAtNearest(const WZVector3& p) const
{
    if (IsPathMode())
        return mPath.DirectionAtPoint(p);
    WZVector3 q;
    WZVector3 tangent;
    mCurve.EvaluateAt(CurveFraction(p), nullptr, &tangent, nullptr, q);
    return tangent;
}

// A vertical tangent has no plan direction: the default direction stands in.
WZVector3 WZSpline::PlanDirectionAtNearest(const WZVector3& p) const
{
    if (IsPathMode())
        return mPath.PlanDirectionAtPoint(p);
    const WZVector3 d = PlanUnit(DirectionAtNearest(p));
    return d.PlanLengthSq() < kNormSq ? kDefaultDirection : d;
}

// On the control curve the vector keeps the length EvaluateAt gave it and may have a height.
// PlanSideAtNearest is the variant brought into the plan and to unit length, where it is long
// enough for that.
WZVector3 WZSpline::SideAtNearest(const WZVector3& p) const
{
    if (IsPathMode())
        return mPath.NormalAtPoint(p);
    WZVector3 q;
    WZVector3 second;
    mCurve.EvaluateAt(CurveFraction(p), nullptr, nullptr, &second, q);
    return second;
}

WZVector3 WZSpline::PlanSideAtNearest(const WZVector3& p) const
{
    if (IsPathMode())
        return mPath.PlanNormalAtPoint(p);
    return PlanUnit(SideAtNearest(p));
}

void WZSpline::GetDirection3D(WZVector3& out) const
{
    UnitDirection3D(out);
}

void WZSpline::GetDirection2D(WZVector3& out) const
{
    UnitDirection2D(out);
}

// The whole spline's direction: the unit chord from start to end, else the end direction.
void WZSpline::UnitDirection3D(WZVector3& out) const
{
    // From (0, 0, 0) to (3, 0, 4) the chord is 5 long and the answer (0.6, 0, 0.8). A closed
    // spline has no chord, hence the end direction.
    const WZVector3 chord = mEnd - mStart;
    if (chord.LengthSq() >= kNormSq) {
        out = chord * (1.0 / std::sqrt(chord.LengthSq()));
        return;
    }
    out = mCurve.EndDirection();
}

void WZSpline::UnitDirection2D(WZVector3& out) const
{
    const WZVector3 chord = PlanUnit(mEnd - mStart);
    out = chord.PlanLengthSq() >= kNormSq ? chord : PlanUnit(mCurve.EndDirection());
    // A second fallback is needed because the end direction may be vertical and leave nothing in
    // plan.
    if (out.PlanLengthSq() < kNormSq)
        out = kDefaultDirection;
}

// ------------------------------------------------------------------------------------------- picking and containment

BOOL WZSpline::IsPointInside(const WZVector3& p) const
{
    if (IsPathMode()) {
        for (int i = 0; i < mPath.mCount; ++i) {
            if (mPath.GetSegment(i)->IsPointInside(p))
                return TRUE;
        }
        return FALSE;
    }
    // The ends do not count as inside: a point within 1e-7 of either one in plan is refused before
    // the curve is asked. Otherwise the point must lie within 1e-8 of the curve, height included.
    if (WZVector3::PlanDistanceSq(p, mStart) < kEndSq || WZVector3::PlanDistanceSq(p, mEnd) < kEndSq)
        return FALSE;
    WZVector3 q;
    NearestPointOnObject(q, p);
    return WZVector3::DistanceSq(p, q) < kTinySq;
}

BOOL WZSpline::TouchesAttachedPiece(const WZVector3& p) const
{
    return IsPathMode() && mPath.IsOnAttachedPiece(p);
}

WZObject* WZSpline::HitTest(const WZVector3& p, WZVector3* end, BOOL)
{
    WZVector3 found;
    WZObject* piece = mPath.FindNearestSegmentInView(p, found);
    // The caller's point is written only on a hit and otherwise keeps its value.
    if (piece != nullptr && end != nullptr)
        *end = found;
    return piece;
}

int WZSpline::Intersect(WZVector3& out, WZObject* other, BOOL inside)
{
    bool found = false;
    for (int i = 0; i < mPath.mCount && !found; ++i) {
        // Each piece works on a copy, so a failed attempt cannot spoil the starting point the next
        // piece, or the polygon, begins from. Zero means a crossing was found, and the first piece
        // in path order that has one ends the search.
        WZVector3 p = out;
        if (mPath.GetSegment(i)->Intersect(p, other, inside) == 0) {
            out = p;
            found = true;
        }
    }
    if (!found) {
        if (const int code = WZPolygon::Intersect(out, other, inside); code != 0)
            return code;
    }
    // Onto both objects: the crossing of the control polygon lies off the curve.
    WZVector3 r;
    // The point is projected in turn onto the other object and back onto this spline until both
    // projections agree in plan. The step limit ends the loop for shapes on which they do not
    // close in.
    NearestPointOnObject(r, out);
    double d = std::sqrt(WZVector3::PlanDistanceSq(r, out));
    for (int step = 0; d > kRefineLimit && step < kRefineSteps; ++step) {
        other->NearestPointOnObject(out, r);
        NearestPointOnObject(r, out);
        d = std::sqrt(WZVector3::PlanDistanceSq(r, out));
    }
    return 0;
}

// ------------------------------------------------------------------------------------------- bounding sphere

void WZSpline::ComputeBoundingSphere(WZSphere* accumulate)
{
    // The negative squared radius marks an empty sphere. A layer hidden in 3D counts only for an
    // object without a parent.
    if (IsInvisibleIn3D() || (mLayer != nullptr && mLayer->mNeverVisible3D && mParent == nullptr)) {
        mCenter = mAnchor;
        mRadius = 0.0;
        mRadiusSq = -1e-7;
        return;
    }
    // The search starts from a sphere round the anchor with a quarter of the end-to-end distance
    // as radius. With a sphere passed in, the result goes there and the members stay as they are.
    WZSphere own;
    own.center = mAnchor;
    own.radius = WZVector3::Distance(mEnd, mStart) / 4.0;
    own.radiusSq = own.radius * own.radius;
    WZSphere& s = accumulate != nullptr ? *accumulate : own;
    if (accumulate != nullptr) {
        s.center = own.center;
        s.radius = own.radius;
        s.radiusSq = own.radiusSq;
    }
    for (int i = 0; i < kSphereSamples; ++i) {
        WZVector3 p;
        PointAtFraction(i / static_cast<double>(kSphereSamples), p);
        if (s.radiusSq < 0.0) {
            s.center = p;
            s.radius = s.radiusSq = 0.0;
            continue;
        }
        const double sq = WZVector3::DistanceSq(p, s.center);
        if (sq < s.radiusSq)
            continue;
        const double f = std::sqrt(sq);
        // The new centre lies midway between the sample and the far side of the old sphere, and
        // the radius becomes the sample's full distance. Centre 0, radius 1 and a sample at x = 3
        // give a far side of -1, centre 1 and radius 3. That reaches from -2 to 4 and so holds
        // both the old sphere and the sample.
        const WZVector3 far = s.radius < 1e-11 ? s.center : s.center - (p - s.center) * (s.radius / f);
        s.center = (far + p) * 0.5;
        s.radiusSq = sq;
        s.radius = f;
    }
    if (accumulate == nullptr) {
        mCenter = own.center;
        mRadius = own.radius;
        mRadiusSq = own.radiusSq;
    }
}

// ------------------------------------------------------------------------------------------- parallel copies

int WZSpline::OffsetFrom(WZObject* other, double distance, int, const WZVector3* reference)
{
    if (other == nullptr)
        return qvx::kErrInvalidArgument;
    const double d = distance;
    if (other->GetKind() == qvx::kKindLine) {
        // Left normal of the line. The points a and b mirror each other across it, so comparing
        // distances to them tells the side for a reference anywhere along the line. For a line
        // from (0, 0) to (10, 0), distance 5 and a reference at (0, -2), the squared distances are
        // 49 and 9, so the copy runs from (0, -5) to (10, -5).
        WZVector3 n = PlanUnit(other->GetEndPoint() - other->GetStartPoint());
        n = WZVector3(-n.y, n.x, 0.0);
        const WZVector3 side = reference != nullptr ? *reference : mStart;
        const WZVector3 a = other->GetStartPoint() + n * d;
        const WZVector3 b = other->GetStartPoint() - n * d;
        const double s = WZVector3::PlanDistanceSq(side, a) < WZVector3::PlanDistanceSq(side, b) ? 1.0 : -1.0;
        const std::vector<WZVector3> ends = {other->GetStartPoint() + n * (s * d), other->GetEndPoint() + n * (s * d)};
        SetControlPoints(ends);
    } else {
        // Control points are moved pair by pair, so the source must be a spline with exactly as
        // many of them. The refusal comes before anything is changed.
        auto* source = dynamic_cast<WZSpline*>(other);
        if (source == nullptr || source->GetVertexCount() != GetVertexCount() || GetVertexCount() == 0)
            return qvx::kErrInvalidArgument;
        const double before = Length3D();
        const WZVector3 side = reference != nullptr ? *reference : ControlPoint(std::min(2, GetVertexCount() - 1));
        WZVector3 f;
        source->NearestPointOnObject(f, side);
        WZVector3 n = PlanUnit(source->PlanSideAtNearest(f));
        WZVector3 found;
        if (WZObject* piece = source->HitTest(f, &found, FALSE); piece != nullptr && piece->GetKind() == qvx::kKindCurve)
            n = n * -1.0;
        double s = WZVector3::PlanDistanceSq(side, f + n * d) > WZVector3::PlanDistanceSq(side, f - n * d) ? -1.0 : 1.0;
        if (source->TouchesAttachedPiece(f))
            s = -s;
        // Positions are computed from the source's control points, not from this spline's own, and
        // the shift lies in the plan, so the source's heights carry over.
        for (int i = 0; i < GetVertexCount(); ++i) {
            const WZVector3 theirs = source->ControlPoint(i);
            WZVector3 g;
            source->NearestPointOnObject(g, theirs);
            const WZVector3 t = PlanUnit(source->PlanSideAtNearest(g));
            mVertices[static_cast<size_t>(i)].pos = theirs + t * (d * s);
        }
        // The vertices were written directly, so the stored ends have to be brought into line
        // before the bounds are taken.
        mStart = ControlPoint(0);
        mEnd = ControlPoint(GetVertexCount() - 1);
        GetBounds(PlanContext());
        // A copy that became shorter lies on the inner side and gets the smaller radius: 300 with
        // a distance of 50 becomes 250, or 350 on the outer side.
        mFixedRadius += Length3D() < before ? -d : d;
    }
    RefreshPlanBounds();
    return ContinueParallel(*other, distance);
}
