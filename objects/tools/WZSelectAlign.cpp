// Aligning what the select tool drops: onto the object under the cursor (moved to its end or nearest
// point and turned to run on from it), and lumber against lumber.

#include "foundation/Angles.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "objects/tools/SelectToolShared.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZSelectTool.h"
#include "platform/gdi/CDC.h"

#include <numbers>

using namespace qvx;
using namespace qvx::select;

namespace {

constexpr double kHalfTurn = std::numbers::pi;

// The copy nearest the cursor in plan, or lowest: the last one that lowered either.
WZObject* ReferenceCopy(const std::vector<WZObject*>& copies, const WZVector3& m)
{
    double nearest = kFarAway;
    double lowest = kFarAway;
    WZObject* reference = nullptr;
    // Distance and height are tracked separately, and either one can change the choice. Copies at
    // distances 5, 2, 9 with lowest points 0, 3, -1 each lower one of the values, so the third is
    // chosen although it is the farthest.
    for (WZObject* copy : copies) {
        const double distance = copy->Distance2D(m, FALSE);
        const double low = copy->GetMinElevation();
        bool lowered = false;
        if (distance < nearest) {
            nearest = distance;
            lowered = true;
        }
        if (low < lowest) {
            lowest = low;
            lowered = true;
        }
        if (lowered)
            reference = copy;
    }
    // Reached when no copy beat the starting values; the list must not be empty, which
    // AutoAlignOnDrop checks first.
    return reference != nullptr ? reference : copies.front();
}

WZVector3 PlanOnly(const WZVector3& v)
{
    return WZVector3(v.x, v.y, 0.0);
}

} // namespace

// Works in two stages: first it finds the joint p on the target, the matching point q on the
// reference copy and the angles at both, then it moves all copies by the same step. Every false
// answer comes before the second stage, so the copies are then still where they were dropped.
bool WZSelectTool::AutoAlignOnDrop(IToolView& view, bool noTurn, int x, int y)
{
    if (mMoving.empty() || mObject == nullptr)
        return false;
    const CDrawContext& ctx = view.Context();
    const CPoint logical = Logical(view, x, y);
    const WZVector3 m = ModelOf(view, logical);
    WZObject* reference = ReferenceCopy(mMoving, m);
    const bool copyMode = mCurrentEntry != nullptr && mCurrentEntry->IsCopyMode();
    IToolHost& host = mTools.Host();
    WZObject* target = host.PickObject(ctx, logical, reference, copyMode);
    // The last move showed the track piece snapped to the track it highlighted; released a few
    // pixels beside that track, the piece still lands where it was shown.
    WZObject* shown = host.HoverObject();
    if (target == nullptr && mObject->IsTrack() && shown != nullptr && shown->IsTrack() && shown != reference)
        target = shown;
    if (target == nullptr)
        return false;
    // A single object let go over itself has nothing to align to; in copy mode the original is a
    // valid target.
    if (mMoving.size() == 1 && mObject->GetNumber() == target->GetNumber() && !copyMode)
        return false;
    const bool shift = Services().IsShiftHeld();
    const bool alt = Services().IsAltHeld();
    const int referenceKind = reference->GetKind();
    WZVector3 p;
    // Shift without Alt asks for the nearest point on the target, except for curves and splines.
    // Track snaps to a vertex, so that pieces join at their ends.
    if (shift && !alt && referenceKind != kKindCurve && referenceKind != kKindSpline)
        target->NearestPointOnObjectPixels(ctx, p, logical);
    else if (mObject->IsTrack())
        p = target->NearestVertexPixels(ctx, logical);
    else
        target->ProjectPixelOntoObject(ctx, p, logical);
    WZVector3 q;
    reference->ProjectOntoLine(q, p);
    double sourceHeight = q.z;
    // A single object is joined by a point it really has: if its nearest point to p is neither
    // inside it nor at an end, the nearest vertex replaces the projection. Several copies keep the
    // projected point.
    if (mMoving.size() == 1) {
        if (referenceKind == kKindSpline && reference->IsCurveTrack())
            return false;
        WZVector3 near;
        reference->NearestPointOnObject(near, p);
        const bool onEnd = PlanDistanceSq(near, reference->GetStartPoint()) < kSamePointSq ||
                           PlanDistanceSq(near, reference->GetEndPoint()) < kSamePointSq;
        if (!reference->IsPointInside(near) && !onEnd) {
            q = reference->NearestVertex(p);
            sourceHeight = q.z;
        }
    }
    // For a group the angle is taken at the cursor, not at p.
    const double targetAngle = target->AngleAtPoint(target->GetKind() == kKindGroup ? m : p);
    double sourceAngle = reference->AngleAtPoint(q);
    if (referenceKind == kKindGroup)
        sourceAngle = reference->NearestEndAngle(reference->GetMidPoint3(), q);
    // Last check before anything is drawn or moved, so a point or angle that is not finite cannot
    // spoil the objects' coordinates.
    if (!IsSanePoint(p) || !IsSanePoint(q) || !std::isfinite(targetAngle) || !std::isfinite(sourceAngle))
        return false;
    // Heights are matched with Shift held; otherwise the drop stays a plan move.
    const double dz = shift ? p.z - sourceHeight : 0.0;
    CDC* dc = view.DeviceContext();
    int oldMode = 0;
    SetXor(dc, oldMode);
    for (WZObject* copy : mMoving) {
        // Drawing in XOR mode a second time erases the feedback, so this has to happen while the
        // copy is still at its old place.
        if (mCopiesDrawn && dc != nullptr)
            copy->DrawFeedback(ctx, static_cast<COLORREF>(WZObject::sFeedbackColour), dc);
        if (IsCurveState(copy) && target->Length3D() > 1e-10 && target->IsNearEnd(copy, p, copyMode)) {
            // A curve let go on an end of the target is fitted to it there, its nearer end joined.
            copy->AttachEnd(target, p, copy->IsNearerEnd(p) ? 1 : 0, 0);
        } else if (copy->GetKind() == kKindText) {
            // Text is turned about the cursor but not moved to the joint.
            if (!noTurn)
                copy->RotateZByAngle(-LineAngleDifference(sourceAngle, targetAngle), m);
        } else {
            // The move brings q onto p first, so that p is the joint when it serves as the pivot
            // of the turn below.
            copy->Translate2D(p.x - q.x, p.y - q.y);
            if (shift)
                copy->RaiseBy(dz);
            // With equal angles at the joint the turn is minus half a turn, which makes the piece
            // run on from the target instead of lying back over it. If the source angle is already
            // half a turn behind, the result is 0.
            if (!IsCurveState(copy) && !noTurn)
                copy->RotateZByAngle(targetAngle - sourceAngle - kHalfTurn, p);
        }
        copy->GetBounds(ctx);
    }
    // The feedback has been erased, so it must not be drawn once more to remove it.
    mCopiesDrawn = false;
    RestoreRop(dc, oldMode);
    return true;
}

// Lays lumber d beside the lumber target: turn it to match, bring it to the target, step it
// sideways by the body widths, then adjust its height if the target is vertical. Answers true in
// every case, also when either object is not lumber and nothing happens.
bool WZSelectTool::AlignDroppedObject(IToolView& view, WZObject* target, int x, int y)
{
    auto* d = mObject;
    auto* dLumber = dynamic_cast<ILumberLine*>(d);
    const auto* tLumber = dynamic_cast<const ILumberLine*>(target);
    if (d == nullptr || dLumber == nullptr || tLumber == nullptr)
        return true;
    const WZVector3 m = ModelOf(view, Logical(view, x, y));
    const WZVector3 grab = d->GetMidPoint3();
    WZVector3 n;
    // Alt measures along the target's line, by projection; otherwise the point is the nearest one
    // on the target itself.
    if (Services().IsAltHeld())
        target->ProjectOntoLine(n, d->NearestVertex(grab));
    else
        target->NearestPointOnObject(n, grab);
    double a = tLumber->GetHeading();
    // A vertical piece has no useful heading in plan, so its own stored angle is used, with a
    // quarter turn added for plywood styles.
    if (target->IsVertical()) {
        a = tLumber->GetLineFloatA();
        if (target->GetStyleIndex() >= kFirstPlywoodStyle)
            a += kHalfTurn / 2.0;
    }
    bool grabbedAtEnd = false;
    WZVector3 match;
    if (d->IsVertical()) {
        // The sign follows the direction in which the piece was drawn, upwards or downwards. The
        // body is rebuilt because the angle alone was changed.
        dLumber->SetLineFloatA(d->GetEndPoint().z > d->GetStartPoint().z ? a : -a);
        dLumber->RebuildBody();
        match = WZVector3(d->GetStartPoint().x, d->GetStartPoint().y, n.z);
    } else {
        grabbedAtEnd = PlanDistanceSq(d->NearestVertex(grab), grab) < kSamePointSq;
        d->RotateZByAngle(-LineAngleDifference(dLumber->GetHeading(), a), grab);
        d->NearestPointOnObject(match, n);
    }
    // Direction of the sideways step: from a vertical target towards d, otherwise square to the
    // target's axis. An axis of (1, 0) gives (0, -1).
    WZVector3 u;
    if (target->IsVertical()) {
        WZVector3 towards;
        d->NearestPointOnObject(towards, target->GetStartPoint());
        u = PlanOnly(towards - target->GetStartPoint());
    } else {
        WZVector3 axis;
        target->GetAxisVector(axis);
        u = WZVector3(axis.y, -axis.x, 0.0);
    }
    const double length = std::sqrt(u.PlanLengthSq());
    // A side of no length (a point-like target) gives no side step.
    u = length > 0.0 && std::isfinite(length) ? u * (1.0 / length) : WZVector3();
    // Picks the side of the target the cursor is on by turning the step round when the other side
    // is closer.
    if (PlanDistanceSq(m, n + u) > PlanDistanceSq(m, n - u))
        u = u * -1.0;
    // Half of both widths brings the bodies face to face: widths 4 and 2 give a step of 3. In the
    // end case just the target's half counts, here 2.
    u = u * ((tLumber->GetBodyWidth() + (grabbedAtEnd ? 0.0 : dLumber->GetBodyWidth())) / 2.0);
    d->Translate(WZVector3(n.x - match.x, n.y - match.y, 0.0) + u);
    if (grabbedAtEnd) {
        const WZVector3 pivot = d->NearestVertex(n);
        d->RotateZByAngle(-kHalfTurn / 2.0, pivot);
        WZVector3 crossing;
        // If the quarter turn made the two pieces cross inside their lengths, half a turn about
        // the same pivot swings d to the opposite side.
        if (d->Intersect(crossing, target, FALSE) == 0 && d->IsPointInsideStrict(crossing) &&
            target->IsPointInsideStrict(crossing))
            d->RotateZByAngle(kHalfTurn, pivot);
    }
    if (target->IsVertical() && !d->IsVertical()) {
        WZVector3 c;
        d->GetMidPoint(c);
        WZVector3 p;
        target->NearestPointOnObject(p, c);
        WZVector3 q;
        d->NearestPointOnObject(q, p);
        const double height = dLumber->GetBodyHeight();
        double dz = 0.0;
        // Nothing changes while d meets the target within its height. Above the top, d comes down
        // until its upper face is level with it, plus the clearance: top 96, q at 100, height 4
        // and no clearance give -6, so q ends at 94. Below the bottom, d is raised until its lower
        // face is level with it.
        if (target->GetMaxElevation() < q.z)
            dz = target->GetMaxElevation() - q.z - height / 2.0 + mTools.Host().RiserClearance();
        else if (target->GetMinElevation() > q.z)
            dz = target->GetMinElevation() - q.z + height / 2.0;
        if (dz != 0.0 && std::isfinite(dz))
            d->Translate(WZVector3(0.0, 0.0, dz));
    }
    // Done last, after every turn and move, so the bounds match the final position.
    d->GetBounds(view.Context());
    return true;
}
