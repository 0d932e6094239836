// WZSpline: linking the path's pieces, moving the ends and spreading the grade between them.

#include "track/spline/WZSpline.h"

#include "foundation/Angles.h"
#include "objects/ObjectKinds.h"
#include "track/TrackDocument.h"
#include "track/curve/WZCurve.h"

#include <cmath>
#include <numbers>

namespace {

using qvx::kPi;
// In radians, a little under 0.06 degrees.
constexpr double kHeadingTolerance = 0.001;

// Wrapped into (-(pi - 1e-10), pi + 1e-10), both limits included.
double WrapHeading(double a)
{
    // Adding or subtracting a full circle never brings an infinite angle into range, so the loops
    // below would not end.
    if (!std::isfinite(a))
        return a;
    // The limit just short of -pi sends -pi itself to pi, so the two ways of writing that heading
    // compare equal.
    while (a < -(kPi - 1e-10))
        a += 2.0 * kPi;
    while (a > kPi + 1e-10)
        a -= 2.0 * kPi;
    return a;
}

// The plan part normalised (left below 1e-32), stretched to the length and given the rise, normalised again.
WZVector3 GradedTangent(WZVector3 t, double length, double rise)
{
    // A tangent (2, 0, 9) with length 100 and rise 3 becomes (100, 0, 3) and then about (0.9996,
    // 0, 0.03). A tangent without a plan part comes out vertical when there is a rise.
    t.z = 0.0;
    if (t.PlanLengthSq() >= 1e-32)
        t.Normalize();
    t = t * length;
    t.z = rise;
    if (t.LengthSq() >= 1e-32)
        t.Normalize();
    return t;
}

bool IsLoopKind(int kind)
{
    return kind == qvx::kKindCircle || kind == qvx::kKindHelix || kind == qvx::kKindSpline ||
           kind == qvx::kKindTrack || kind == qvx::kKindCurve;
}

// Touching edges count as meeting. LinkChain uses this as a cheap test before it compares ends and
// headings.
bool RectsMeet(const RECT& a, const RECT& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// A curve's start is its own, its end that of the last curve of its chain (a reverse curve's
// partner), so that linking neighbours never breaks the link between the two halves.
WZCurve*& CurveNeighbour(WZCurve& curve, int whichEnd)
{
    // The answer is a reference to the link itself, so PieceEndFree can read it and
    // SetPieceNeighbour assign through it.
    if (whichEnd == 0)
        return curve.mStartLinked;
    WZCurve* last = &curve;
    while (last->mPartner != nullptr)
        last = last->mPartner;
    return last->mEndLinked;
}

bool PieceEndFree(WZObject& piece, int whichEnd)
{
    if (const auto* spline = dynamic_cast<const WZSpline*>(&piece))
        return spline->GetNeighbour(whichEnd) == nullptr;
    if (auto* curve = dynamic_cast<WZCurve*>(&piece))
        return CurveNeighbour(*curve, whichEnd) == nullptr;
    return piece.GetLink(whichEnd) == 0;
}

// Path pieces have no object numbers: curves are linked by pointer, trains and the connection
// checks going from piece to piece through them.
void SetPieceNeighbour(WZObject& piece, int whichEnd, WZObject* other)
{
    auto* curve = dynamic_cast<WZCurve*>(&piece);
    if (curve == nullptr) {
        qvx::spline::SetObjectNeighbour(piece, whichEnd, other);
        return;
    }
    // A neighbour that is not a curve leaves the pointer null; the piece then knows it by number
    // only.
    CurveNeighbour(*curve, whichEnd) = dynamic_cast<WZCurve*>(other);
    piece.SetLink(whichEnd, other != nullptr ? other->GetNumber() : 0);
}

} // namespace

void qvx::spline::SetObjectNeighbour(WZObject& object, int whichEnd, WZObject* other)
{
    if (auto* spline = dynamic_cast<WZSpline*>(&object))
        spline->SetNeighbour(whichEnd, other);
    else
        object.SetLink(whichEnd, other != nullptr ? other->GetNumber() : 0);
}

// The side a shape bends towards. Other objects than splines get it from the left normal, reversed
// for a negative curvature: a tangent of (1, 0, 0) gives (0, 1, 0), or (0, -1, 0) when the
// curvature is below zero. A straight answers its left side.
WZVector3 qvx::spline::SideOf(const WZObject& object, const WZVector3& p)
{
    if (const auto* spline = dynamic_cast<const WZSpline*>(&object))
        return spline->SideAtNearest(p);
    WZVector3 t;
    object.TangentAtPoint(t, p);
    WZVector3 left(-t.y, t.x, 0.0);
    if (left.PlanLengthSq() >= 1e-32)
        left.Normalize();
    return object.CurvatureAt(p) < 0.0 ? left * -1.0 : left;
}

WZVector3 qvx::spline::DirectionWithGrade(const WZObject& object, const WZVector3& p)
{
    WZVector3 d;
    object.TangentAtPoint(d, p);
    if (object.GetKind() != qvx::kKindLine || d.PlanLengthSq() < 1e-18)
        return d;
    // A straight answers its plan direction; a grade connection needs its slope as well.
    WZVector3 along;
    object.UnitDirection3D(along);
    // The 3D direction runs from start to end, the tangent perhaps the other way, so the sloped
    // direction is turned to agree with the tangent in plan.
    if (along.x * d.x + along.y * d.y < 0.0)
        along = along * -1.0;
    return along;
}

bool qvx::spline::PieceEndsJoin(const WZVector3& a, double headingA, const WZVector3& b, double headingB,
                                double tolerance)
{
    // The plan gap must stay below 1e-8, while the heights may differ by up to the tolerance. The
    // negated comparison also refuses a height that is not a number.
    if (WZVector3::PlanDistanceSq(a, b) >= 1e-16 || !(std::fabs(a.z - b.z) < tolerance))
        return false;
    // End headings point outwards, so two pieces that continue each other face opposite ways. With
    // headings 0 and pi the second becomes 2 pi, is wrapped to 0 and matches the first.
    const double ha = WrapHeading(headingA);
    const double hb = WrapHeading(headingB + kPi);
    return std::fabs(LineAngleDifference(ha, hb)) < kHeadingTolerance && std::fabs(ha - hb) < kHeadingTolerance;
}

// Old links are cleared on each piece before the first new one is made, because only a free end is
// linked below. Nested splines and curves link their own parts in the same loop. BuildRoute calls
// this once the path holds its pieces.
void WZSpline::LinkChain()
{
    const int count = mPath.mCount;
    for (int i = 0; i < count; ++i) {
        WZObject* piece = mPath.GetSegment(i);
        SetPieceNeighbour(*piece, 0, nullptr);
        SetPieceNeighbour(*piece, 1, nullptr);
        if (auto* spline = dynamic_cast<WZSpline*>(piece))
            spline->LinkChain();
        else if (auto* curve = dynamic_cast<WZCurve*>(piece))
            curve->LinkChain();
    }
    // The first pass joins only pieces on the same layer, the second any layers, so a neighbour on
    // the same layer has first claim on an end.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            WZObject& a = *mPath.GetSegment(i);
            // A piece closed on itself becomes its own neighbour at both ends and takes no part in
            // the search for others.
            if (IsLoopKind(a.GetKind()) && WZVector3::DistanceSq(a.GetStartPoint(), a.GetEndPoint()) < 1e-16) {
                SetPieceNeighbour(a, 0, &a);
                SetPieceNeighbour(a, 1, &a);
                continue;
            }
            // The height tolerance is the rail gauge of the layer of a.
            const double tolerance = qvx::track::Dimension(mDoc, a.GetLayer(), IDocumentModel::kRailGauge);
            for (int j = 0; j < count; ++j) {
                WZObject& b = *mPath.GetSegment(j);
                if (&b == &a || (pass == 0 && b.GetLayer() != a.GetLayer()))
                    continue;
                if (!RectsMeet(a.GetScreenRect(), b.GetScreenRect()))
                    continue;
                for (int endA = 0; endA < 2; ++endA) {
                    for (int endB = 0; endB < 2; ++endB) {
                        // Tested again for each pair of ends, since a link made a moment ago may
                        // have taken one of them.
                        if (!PieceEndFree(a, endA) || !PieceEndFree(b, endB))
                            continue;
                        const WZVector3& pa = a.GetEndByIndex(endA);
                        const WZVector3& pb = b.GetEndByIndex(endB);
                        if (!qvx::spline::PieceEndsJoin(pa, a.AngleAtPoint(pa), pb, b.AngleAtPoint(pb), tolerance))
                            continue;
                        SetPieceNeighbour(a, endA, &b);
                        SetPieceNeighbour(b, endB, &a);
                    }
                }
            }
        }
    }
}

// The length is still that of the curve as last fitted, while the rise already uses the new end.
// The curve is not refitted to the moved end here, so a caller such as InsertTurnout follows with
// Rebuild.
void WZSpline::SetEndPoint(const WZVector3& p)
{
    mEnd = p;
    const double length = Length3D();
    mStartTangent = GradedTangent(mStartTangent, length, mEnd.z - mStart.z);
    mEndTangent = GradedTangent(mEndTangent, length, mEnd.z - mStart.z);
    if (GetVertexCount() > 0)
        mVertices.back().pos = p;
    SetElevationAtEnd(mEnd);
}

void WZSpline::SetStartPoint(const WZVector3& p)
{
    mStart = p;
    const double length = Length3D();
    mStartTangent = GradedTangent(mStartTangent, length, mEnd.z - mStart.z);
    mEndTangent = GradedTangent(mEndTangent, length, mEnd.z - mStart.z);
    if (GetVertexCount() > 0)
        mVertices.front().pos = p;
    SetElevationAtEnd(mStart);
}

// The interior control points take the elevation of their share of the curve's length; the nodes
// follow at the next rebuild, which refits the curve through the control points.
BOOL WZSpline::SetElevationAtEnd(const WZVector3& p)
{
    // A point at neither end answers FALSE and changes nothing. TRUE also covers the cases in
    // which no interior point needs a new height.
    if (WZVector3::PlanDistanceSq(p, mStart) < 1e-16)
        mStart.z = p.z;
    else if (WZVector3::PlanDistanceSq(p, mEnd) < 1e-16)
        mEnd.z = p.z;
    else
        return FALSE;
    const int count = GetVertexCount();
    if (count <= 2)
        return TRUE;
    const double rise = mEnd.z - mStart.z;
    double planLength = 0.0;
    for (int i = 1; i < count; ++i)
        planLength += std::sqrt(WZVector3::PlanDistanceSq(ControlPoint(i - 1), ControlPoint(i)));
    // The node lengths summed below exist only after a fit.
    if (mCurve.NodeCount() == 0)
        Rebuild();
    if (planLength <= 0.0)
        return TRUE;
    SizeControlRecords();
    const double length = Length3D();
    const int nodes = mCurve.NodeCount();
    for (int i = 1; i < count - 1; ++i) {
        double u = 0.0;
        // The upper limit matters when control points coincide, because Rebuild skips repeats and
        // the curve then has fewer nodes than there are points. With start height 0, rise 4, plan
        // length 200 and 50 units run so far, the point gets height 1.
        for (int k = 0; k < std::min(i, nodes); ++k)
            u += mCurve.Node(k).segmentLength;
        mVertices[static_cast<size_t>(i)].pos.z = mStart.z + u * rise / planLength;
        SplineRecord& r = mSplineRecords[static_cast<size_t>(i)];
        const WZVector3 t(r[0], r[1], r[2]);
        // A zero tangent means none was given. Grading it would turn it into a vertical one, which
        // Rebuild would then take as given.
        if (t.PlanLengthSq() == 0.0)
            continue;
        const WZVector3 graded = GradedTangent(t, length, rise);
        r[0] = graded.x, r[1] = graded.y, r[2] = graded.z;
    }
    return TRUE;
}

// Near and far are judged in plan from mMid. When both ends are equally far, this method and
// SetFarEndElevation both set the end, not the start.
void WZSpline::SetNearEndElevation(double z)
{
    SetEndElevation(WZVector3::PlanDistanceSq(mMid, mStart) < WZVector3::PlanDistanceSq(mMid, mEnd) ? 0 : 1, z);
}

void WZSpline::SetFarEndElevation(double z)
{
    SetEndElevation(WZVector3::PlanDistanceSq(mMid, mStart) > WZVector3::PlanDistanceSq(mMid, mEnd) ? 0 : 1, z);
}

// The control point moves with the end; the rebuild refits the curve's end node from it.
void WZSpline::SetEndElevation(int whichEnd, double z)
{
    (whichEnd == 0 ? mStart : mEnd).z = z;
    if (GetVertexCount() > 0)
        (whichEnd == 0 ? mVertices.front() : mVertices.back()).pos.z = z;
    // A rise of 3 over a plan length of 150 gives both tangents a height part of 0.02. An even
    // grade has no vertical bend, so the height parts of the curvatures are cleared. A spline
    // without plan length keeps its tangents, as there is nothing to divide by.
    const double plan = Length2D();
    if (plan > 1e-12) {
        const double grade = (mEnd.z - mStart.z) / plan;
        mStartTangent.z = mEndTangent.z = grade;
        mStartCurvature.z = mEndCurvature.z = 0.0;
    }
    Rebuild();
}
