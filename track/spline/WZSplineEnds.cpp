// WZSpline: picking, dragging and attaching the ends, and the two-point spline.

#include "track/spline/WZSpline.h"

#include "foundation/Angles.h"
#include "objects/ProgramServices.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "track/TrackDocument.h"
#include "track/spline/SplineEditing.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kConnectFamily = 10;
using qvx::spline::kGradeConnect;
using qvx::spline::kGradeConnectFixed;
// Limits the fitting steps for each end in MatchEndCurvatures, so curvatures that never agree
// cannot loop forever.
constexpr int kCurvatureStepLimit = 10000;

// Drops the grade and normalises what is left. A vector with almost no plan length is returned
// unnormalised, so callers may get zero.
WZVector3 EndPlanUnit(WZVector3 v)
{
    v.z = 0.0;
    if (v.PlanLengthSq() >= 1e-32)
        v.Normalize();
    return v;
}

using qvx::track::Lerp;
using qvx::spline::TangentOf;

void ClearTangent(WZPolygon::SplineRecord& r)
{
    // Only the three tangent entries are zeroed, which readers of the record take as no fixed
    // direction.
    r[0] = r[1] = r[2] = 0.0;
}

// The select tool's current method is "Copy parallel": ends are then neither picked nor attached.
bool ParallelCopyActive(const IDocumentModel* doc)
{
    // The select tool is asked even when another tool is current. A null anywhere along the chain
    // counts as not active.
    const WZToolSet* tools = doc != nullptr ? doc->Tools() : nullptr;
    const WZTool* select = tools != nullptr ? tools->ToolOfKind(qvx::kToolSelect) : nullptr;
    const WZPrototypeObject* method = select != nullptr ? select->GetCurrentPrototype() : nullptr;
    return method != nullptr && method->GetMethodId() == qvx::kMethodParallel;
}

// The grade connections match only the attached end's curvature.
bool GradeConnectionActive(const IDocumentModel* doc)
{
    // Unlike the parallel check, this one asks whichever tool is current.
    const WZToolSet* tools = doc != nullptr ? doc->Tools() : nullptr;
    const WZTool* tool = tools != nullptr ? tools->CurrentTool() : nullptr;
    const WZPrototypeObject* method = tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
    // The method ids are compared only within this family.
    if (method == nullptr || method->GetSubItem() != kConnectFamily)
        return false;
    return method->GetMethodId() == kGradeConnect || method->GetMethodId() == kGradeConnectFixed;
}

double MinimumRadiusSetting(const IDocumentModel* doc)
{
    return qvx::track::SettingsOf(doc).favoriteMinimumRadius;
}

} // namespace

// The fraction shrinks as the spline grows: about 0.0177 at length 0 and 0.00018 at length 100.
// The added 1 keeps the divisor above zero for a length of 0.
double WZSpline::StraighteningForLength(double length)
{
    return std::min(0.5, 0.01 * std::sqrt(std::numbers::pi / (length * (length + 1.0) + 1.0)));
}

// Finds the direction at a dragged end q from its neighbour v and the neighbour's plan unit
// direction r. It builds a helper point x and returns the unit vector between x and q; k and rho
// set how far the curve is made to swing out when q is not roughly in line with r.
WZVector3 WZSpline::DraggedEndTangent(int end, const WZVector3& q, const WZVector3& v, const WZVector3& r,
                                      double k, double rho)
{
    const WZVector3 d = q - v;
    const double l = d.Length();
    // u points from the neighbour to the dragged end, and c is the cosine of its angle to r: 1
    // straight ahead, 0 sideways, -1 straight behind.
    const WZVector3 u = l > 0.0 ? d * (1.0 / l) : d;
    const double c = WZVector3::Dot(u, r);
    // f is the foot of q on the line through v along r, so mid lies halfway from the neighbour to
    // that foot.
    const WZVector3 f = r.LengthSq() > 0.0 ? v + r * WZVector3::Dot(q - v, r) : v;
    const WZVector3 mid = (f + v) * 0.5;
    // Tells on which side of r the dragged end lies, so that the swing-out point p is put on that
    // same side.
    const double sigma = u.x * r.y - u.y * r.x >= 0.0 ? 1.0 : -1.0;
    WZVector3 x;
    if (end == qvx::spline::kEditStart) {
        const WZVector3 n(-sigma * r.y, sigma * r.x, 0.0);
        const double lp = c > 0.0 ? l * (1.0 + c) : l;
        const WZVector3 p = v - (r + n) * (k * rho * lp);
        const double t = (1.0 + c) / 2.0;
        x = c <= -0.8 ? Lerp(f, mid, t) : Lerp(p, Lerp(f, mid, t), 1.0 + c);
        // At the start the vector runs from q into the curve, at the end from the curve out to q,
        // so both tangents point in the spline's running direction.
        return (x - q).Normalize();
    }
    const WZVector3 n(sigma * r.y, -sigma * r.x, 0.0);
    const double lp = c < 0.0 ? l * (1.0 - c) : l;
    const WZVector3 p = v + (r + n) * (k * rho * lp);
    const double t = (1.0 - c) / 2.0;
    // From c = 0.8 up, within about 37 degrees of r, p is left out. With v at (0, 0), r = (1, 0)
    // and q at (0, 10), c is 0, f and mid both equal v and the weight is 1, so x is v and the
    // tangent is (0, 1).
    x = c >= 0.8 ? Lerp(f, mid, t) : Lerp(p, Lerp(f, mid, t), 1.0 - c);
    return (q - x).Normalize();
}

// Decides from the press point which end will be dragged, and returns it. While a parallel copy is
// active nothing is picked and mEditEnd stays as it was.
int WZSpline::BeginEdit(const CDrawContext& view, UINT flags, int x, int y)
{
    if (ParallelCopyActive(mDoc))
        return mEditEnd;
    // Dividing by the zoom turns pixels into model units, so the reach is the same on screen at
    // every scale.
    const double grab = kGrabPixels / view.Zoom();
    const WZVector3 press = qvx::track::DeviceToModel(view, nullptr, x, y, WZVector3());
    // The start is tested first, so it wins when both ends are within reach, as on a closed
    // spline.
    if (WZVector3::PlanDistanceSq(press, mStart) <= grab * grab) {
        mStartFree = 1;
        mEditEnd = qvx::spline::kEditStart;
        if (mPath.mCount > 0)
            qvx::spline::SetPieceEditEnd(*mPath.GetSegment(0), qvx::spline::kEditStart);
    } else if (WZVector3::PlanDistanceSq(press, mEnd) <= grab * grab) {
        mEndFree = 1;
        mEditEnd = qvx::spline::kEditEnd;
        const int count = GetVertexCount();
        if (count == mPath.mCount && count > 0)
            qvx::spline::SetPieceEditEnd(*mPath.GetSegment(count - 1), qvx::spline::kEditEnd);
    } else {
        mEditEnd = qvx::spline::kEditNone;
    }
    if (mEditEnd != qvx::spline::kEditNone && (flags & 0x04) == 0) {
        if (mDoc != nullptr)
            mDoc->Services().EndHoverHighlight();
        SetEditHighlighted(TRUE);
    }
    // With no end picked, missing end tangents are filled from the curve's first and last nodes.
    // Directions already set are kept.
    if (mEditEnd == qvx::spline::kEditNone && mCurve.NodeCount() > 0) {
        const int nodes = mCurve.NodeCount();
        const WZVector3 first = mCurve.Node(0).tangent;
        if (mStartTangent.LengthSq() < 1e-16 && first.LengthSq() >= 1e-16)
            mStartTangent = WZVector3(first).Normalize();
        // The smaller of the two counts is used so that the index stays within the nodes when the
        // vertices outnumber them.
        const WZVector3 last = mCurve.Node(std::min(nodes - 1, GetVertexCount() - 1)).tangent;
        if (mEndTangent.LengthSq() < 1e-16 && last.LengthSq() >= 1e-16)
            mEndTangent = WZVector3(last).Normalize();
    }
    SetFeedbackDrawn(FALSE);
    // AttachEndTo sets this to 1 and DragEnd then leaves the end where it is; clearing it lets a
    // new drag move the end.
    mReoptimize = 0;
    SetEditedObject(this);
    return mEditEnd;
}

// Moves the picked end to the cursor, cuts its link and works out a new end direction. Returns 0
// when no end is picked, when there are fewer than two points, or when the cursor is on the
// neighbouring point.
int WZSpline::DragEnd(const CDrawContext& view, CDC* dc, int x, int y)
{
    const int count = GetVertexCount();
    if (mEditEnd == qvx::spline::kEditNone || count < 2)
        return 0;
    if (!IsFeedbackDrawn() && dc != nullptr)
        DrawFeedback(view, sFeedbackColour, dc);
    SetEditHighlighted(TRUE);
    SetFeedbackDrawn(TRUE);
    const WZVector3 m = qvx::track::DeviceToModel(view, dc, x, y, WZVector3());
    SizeControlRecords();
    const bool atStart = mEditEnd == qvx::spline::kEditStart;
    // With two points the neighbour is simply the other end, since count - 2 is 0.
    const int neighbour = atStart ? 1 : count - 2;
    const WZVector3 v = ControlPoint(neighbour);
    WZVector3 r = TangentOf(mSplineRecords[static_cast<size_t>(neighbour)]);
    // A neighbour without its own direction borrows the tangent of the spline's opposite end.
    if (r.PlanLengthSq() < 1e-16)
        r = atStart ? mEndTangent : mStartTangent;
    r = EndPlanUnit(r);
    const double k = mQuinticEnds != 0 ? kQuinticBend : kGoldenBend;
    // Slightly more than the minimum radius, so 200 becomes 200.1.
    const double rho = 1.0005 * MinimumRadiusSetting(mDoc);
    // After an attach the end stays put, except during tool feedback, when it keeps following the
    // cursor.
    if (mReoptimize == 0 || IsToolFeedback()) {
        ClearTangent(atStart ? mSplineRecords.front() : mSplineRecords.back());
        if (WZVector3::PlanDistanceSq(m, v) < 1e-16)
            return 0;
        WZObject*& link = atStart ? mStartLink : mEndLink;
        WZVector3& endPoint = atStart ? mStart : mEnd;
        // The linked object also refers back to this spline. Its matching end is found by
        // position, so this has to happen before endPoint is overwritten.
        if (link != nullptr) {
            for (int e = 0; e < link->GetEndCount(); ++e) {
                if (WZVector3::PlanDistanceSq(link->GetEndByIndex(e), endPoint) < 1e-16)
                    qvx::spline::SetObjectNeighbour(*link, e, nullptr);
            }
        }
        // The cursor supplies only x and y; the elevation comes from the neighbouring point.
        endPoint = WZVector3(m.x, m.y, v.z);
        (atStart ? mVertices.front() : mVertices.back()).pos = endPoint;
        link = nullptr;
        (atStart ? mStartLinkNumber : mEndLinkNumber) = 0;
        const WZVector3 tangent = DraggedEndTangent(mEditEnd, endPoint, v, r, k, rho);
        if (atStart) {
            mStartTangent = tangent;
            // The end's curvature was matched to the link that has just been dropped, so it is
            // cleared here and in the curve.
            mStartCurvature = WZVector3();
            mCurve.SetStartCurvature(WZVector3());
        } else {
            mEndTangent = tangent;
            mEndCurvature = WZVector3();
            mCurve.SetEndCurvature(WZVector3());
        }
        mBendsPerSegment = 0;
        // The fraction depends on the length, so it is worked out again after the end has moved.
        if (mOptimize != 0) {
            mStraighten = 1;
            mStraightenFraction = StraighteningForLength(Length3D());
        }
        mReoptimize = 0;
        GetBounds(view);
    }
    if (dc != nullptr)
        DrawFeedback(view, sFeedbackColour, dc);
    SetFeedbackDrawn(TRUE);
    return 1;
}

// Closes what BeginEdit opened: directions are stored, a linked end is attached once more at its
// final place, and the edit marks are removed.
void WZSpline::EndEdit(const CDrawContext& view)
{
    TakeNodeTangents();
    MarkDisplayListStale();
    if (IsFeedbackDrawn()) {
        // Attaching again depends on mEditEnd, so it has to come before the reset below.
        if (mEditEnd == qvx::spline::kEditStart && mStartLink != nullptr)
            AttachEnd(mStartLink, mStart, 0, 0);
        else if (mEditEnd == qvx::spline::kEditEnd && mEndLink != nullptr)
            AttachEnd(mEndLink, mEnd, 1, 0);
    }
    if (mEditEnd != qvx::spline::kEditNone)
        Invalidate(view, nullptr, -1);
    mEditEnd = qvx::spline::kEditNone;
    if (mPath.mCount > 0) {
        qvx::spline::SetPieceEditEnd(*mPath.GetSegment(0), qvx::spline::kEditNone);
        qvx::spline::SetPieceEditEnd(*mPath.GetSegment(mPath.mCount - 1), qvx::spline::kEditNone);
    }
    // Another spline may have become the edited object meanwhile; its entry is left alone.
    if (GetEditedObject() == this)
        SetEditedObject(nullptr);
    SetEditHighlighted(FALSE);
    SetSelected(FALSE);
    SetFeedbackDrawn(FALSE);
}

// AttachEndTo picks the end from mEditEnd, so the wanted one is set for the call and the old value
// restored afterwards. A whichEnd other than 0 or 1 leaves the choice to the current mEditEnd.
void WZSpline::AttachEnd(WZObject* object, const WZVector3& p, int whichEnd, int flag)
{
    const BYTE kept = mEditEnd;
    if (whichEnd == 0)
        mEditEnd = qvx::spline::kEditStart;
    else if (whichEnd == 1)
        mEditEnd = qvx::spline::kEditEnd;
    AttachEndTo(object, p, flag);
    mEditEnd = kept;
}

// Joins the chosen end to o: position, tangent and curvature come from the object, and each of the
// two is recorded as the other's neighbour. A missing or tiny object, one without a plan direction
// at p, or an active parallel copy changes nothing.
void WZSpline::AttachEndTo(WZObject* o, const WZVector3& p, int)
{
    if (o == nullptr || o->LengthSquared2D() < 1e-9 || ParallelCopyActive(mDoc))
        return;
    const WZVector3 d = qvx::spline::DirectionWithGrade(*o, p);
    if (d.PlanLengthSq() < 1e-18)
        return;
    if (IsToolFeedback() && mEditEnd == qvx::spline::kEditNone)
        mEditEnd = qvx::spline::kEditStart;
    const bool skipFar = GradeConnectionActive(mDoc);
    // Read before the fitting below changes the curve; it scales each curvature correction.
    const double step = 0.1 * mCurve.length;
    SizeControlRecords();
    if (GetVertexCount() == 0)
        return;
    const bool atStart = mEditEnd == qvx::spline::kEditStart;
    if (atStart) {
        SetNeighbour(0, o);
        mStart = o->NearestVertex(p);
        qvx::spline::SetObjectNeighbour(*o, o->IsNearerEnd(mStart) ? 1 : 0, this);
        mVertices.front().pos = mStart;
        // The object's direction is used as it is at the start and reversed at the end, because
        // the spline leaves an object at its start and runs into one at its end.
        mStartTangent = d;
        ClearTangent(mSplineRecords.front());
        mCurve.SetStartTangent(d);
        // The object's curvature supplies the size, and SideOf supplies the direction of the bend.
        mStartCurvature = qvx::spline::SideOf(*o, mStart) * std::fabs(o->CurvatureAt(mStart));
        mCurve.SetStartCurvature(mStartCurvature);
        mCurve.SetEndTangent(mEndTangent);
    } else {
        SetNeighbour(1, o);
        mEnd = o->NearestVertex(p);
        qvx::spline::SetObjectNeighbour(*o, o->IsNearerEnd(mEnd) ? 1 : 0, this);
        mVertices.back().pos = mEnd;
        mEndTangent = d * -1.0;
        ClearTangent(mSplineRecords.back());
        mCurve.SetEndTangent(mEndTangent);
        mEndCurvature = qvx::spline::SideOf(*o, mEnd) * std::fabs(o->CurvatureAt(mEnd));
        mCurve.SetEndCurvature(mEndCurvature);
        mCurve.SetStartTangent(mStartTangent);
    }
    MatchEndCurvatures(atStart, skipFar, step);
    // While the tool is still placing the spline its end has no direction of its own, so it begins
    // with that of the start.
    if (atStart && IsToolFeedback()) {
        mEndTangent = mStartTangent;
        mCurve.SetEndTangent(mStartTangent);
    }
    // Keeps DragEnd from pulling the attached end away again.
    mReoptimize = 1;
    // With no end being edited and Alt not held, the links are dropped again and the whole spline
    // is turned about its nearer end until its angle at p agrees with the object's.
    if (mEditEnd == qvx::spline::kEditNone && (mDoc == nullptr || !mDoc->Services().IsAltHeld())) {
        SetNeighbour(0, nullptr);
        SetNeighbour(1, nullptr);
        const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
        const bool nearStart =
            WZVector3::DistanceSq(p, mStart + offset) < WZVector3::DistanceSq(p, mEnd + offset);
        const double turn = LineAngleDifference(AngleAtPoint(p - offset), o->AngleAtPoint(p));
        RotateZByAngle(-turn, nearStart ? mStart : mEnd);
    }
    // The start is now placed, so tool feedback goes on with the end.
    if (IsToolFeedback())
        mEditEnd = qvx::spline::kEditEnd;
    GetBounds(PlanContext());
}

// Nudges the quintic end curvatures until the fitted curve's curvature at each linked end matches
// its link's; a plain spline only clears them.
void WZSpline::MatchEndCurvatures(bool attachedStart, bool skipFar, double step)
{
    // The counters run on through the outer loop below, so the limit covers all passes for an end
    // together.
    int counters[2] = {0, 0};
    auto matchEnd = [&](bool start, WZObject* link) -> double {
        const WZVector3& at = start ? mStart : mEnd;
        const double target = std::fabs(link->CurvatureAt(at));
        WZVector3& own = start ? mStartCurvature : mEndCurvature;
        WZVector3& curve = start ? mCurve.mStartCurvature : mCurve.mEndCurvature;
        // A nearly straight link has no curvature to match, and without quintic ends it is not
        // matched at all; reporting 0 lets the outer loop finish.
        if (target < 1e-9 || mQuinticEnds == 0) {
            curve.x = curve.y = 0.0;
            return 0.0;
        }
        const WZVector3 side = qvx::spline::SideOf(*link, at);
        int& counter = counters[start ? 0 : 1];
        double v = target;
        double c = 0.0;
        do {
            own.x = curve.x = v * side.x;
            own.y = curve.y = v * side.y;
            mCurve.FitSpline();
            WZVector3 point;
            mCurve.EvaluateAt(start ? 0.0 : 1.0, &c, nullptr, nullptr, point);
            c = std::fabs(c);
            // The trial value is corrected by the error times step. With a target of 0.002, a
            // measured 0.0025 and a step of 0.5, it drops by 0.00025.
            v -= (c - target) * step;
        } while (std::fabs(target - c) > 1e-9 && ++counter < kCurvatureStepLimit);
        return std::fabs(target - c);
    };
    double mismatch = 0.0;
    do {
        mismatch = 0.0;
        // Fitting one end disturbs the other, so both are repeated until they agree. The end just
        // attached goes last and has the final fit of each pass.
        WZObject* far = attachedStart ? mEndLink : mStartLink;
        if (!skipFar && far != nullptr)
            mismatch += matchEnd(!attachedStart, far);
        WZObject* near = attachedStart ? mStartLink : mEndLink;
        if (near != nullptr)
            mismatch += matchEnd(attachedStart, near);
    } while (mismatch > 2.01e-9 && counters[0] < kCurvatureStepLimit && counters[1] < kCurvatureStepLimit);
}

// Makes a two-point spline from a to b. The end direction comes first in the parameters and the
// start direction last. Directions are normalised, but a zero one stays zero; Rebuild comes last
// because it needs both points and tangents.
void WZSpline::SetFromEnds(const WZVector3& endDirection, const WZVector3& a, const WZVector3& b,
                           const WZVector3& startDirection)
{
    SetControlPoints({a, b});
    mStartTangent = startDirection;
    if (mStartTangent.LengthSq() >= 1e-32)
        mStartTangent.Normalize();
    mEndTangent = endDirection;
    if (mEndTangent.LengthSq() >= 1e-32)
        mEndTangent.Normalize();
    Rebuild();
}

// Fixes the present directions of a route's inner points in their records. The ends are left out
// because they have their own tangent members.
void WZSpline::TakeNodeTangents()
{
    const int count = GetVertexCount();
    // Nodes and vertices correspond by index only when their counts agree.
    if (mSplineType != qvx::spline::kRoute || count != mCurve.NodeCount())
        return;
    SizeControlRecords();
    for (int i = 1; i < count - 1; ++i) {
        const WZVector3& t = mCurve.Node(i).tangent;
        SplineRecord& r = mSplineRecords[static_cast<size_t>(i)];
        r[0] = t.x, r[1] = t.y, r[2] = t.z;
    }
}

// Reverses the tangent scale, both end tangents and both end curvatures, so a second flip restores
// them. The drag is then repeated at the same cursor position to bring the feedback up to date.
void WZSpline::OnPlanFlip(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    mTangentScale = -mTangentScale;
    mStartTangent = mStartTangent * -1.0;
    mEndTangent = mEndTangent * -1.0;
    mStartCurvature = mStartCurvature * -1.0;
    mEndCurvature = mEndCurvature * -1.0;
    OnPlanDrag(view, code, dc, flags, x, y);
    MarkDisplayListStale();
}

// Only stores the two settings; the curve keeps its shape until it is rebuilt.
void WZSpline::SetRouteFlags(bool withoutEasements, bool fixedRadius)
{
    mNoEasements = withoutEasements ? 1 : 0;
    mFixedRadiusOn = fixedRadius ? 1 : 0;
}
