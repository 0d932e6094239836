// WZLine: creation with the mouse in the plan view. The press starts the line (on the grid, or on
// the object under the cursor), every drag moves its free end under the method's constraints and
// redraws it as an exclusive-or rubber band, and the release finishes it.

#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"
#include "track/PickTarget.h"
#include "track/TrackDocument.h"
#include "track/TrackJoin.h"
#include "track/line/CZInputDlg.h"
#include "track/line/WZLine.h"
#include "track/spiral/WZSpiral.h"
#include "track/KindChecks.h"
#include "platform/user/WinMessages.h"
#include "track/TrackCodes.h"
#include "objects/tools/WZTool.h"

#include <cmath>
#include <memory>

namespace {

// The bit mouse messages carry while Ctrl is down. OnPlanButton then leaves the depth of S as it
// is instead of taking the layer's default elevation.
constexpr UINT kControlKey = 0x0008;
using qvx::track::kPickedColour;
using qvx::track::kDraggingCode;
using qvx::track::kReleasedCode;
// Tells the main window that the data of the current object changed.
constexpr UINT kObjectDataChanged = 0x8841;
constexpr int kCouplerStartMarker = 10;
constexpr int kCouplerEndMarker = 11;

using qvx::track::IsArcKind;

// Accepts null and answers false for it, so callers may pass an object that was not found. A
// tunnel opening counts as straight here although CanRunOnFrom does not list it.
bool IsStraightKind(const WZObject* o)
{
    return o != nullptr && (o->GetKind() == qvx::kKindLine || o->GetKind() == qvx::kKindTunnelOpening);
}

// Kinds a line can leave tangentially or run on from.
bool CanRunOnFrom(const WZObject* o)
{
    // The object is read without a test, so the caller must have ruled out null. Kinds outside
    // this list get no guide line; the press just snaps S to one of their points.
    switch (o->GetKind()) {
    case qvx::kKindLine:
    case qvx::kKindSpiral:
    case qvx::kKindClothoid:
    case qvx::kKindHelix:
    case qvx::kKindCurve:
    case qvx::kKindTrack:
    case qvx::kKindSpline:
    case qvx::kKindPoint:
    case qvx::kKindPolygon:
    case qvx::kKindCircle: return true;
    default: return false;
    }
}

IProgramServices& ServicesOf(IDocumentModel* doc)
{
    static NullProgramServices none;
    return doc != nullptr ? doc->Services() : none;
}

// The foot of p on the carrier of a straight piece, in plan; z along the piece.
WZVector3 FootOnLineCarrier(const WZLine& line, const WZVector3& p)
{
    // Projects p at right angles in plan and does not stop at the ends. On a line from (0,0,0) to
    // (10,0,1), the point (20,5) gives t = 200 / 100 = 2 and the foot (20,0,2).
    const WZVector3 d = line.mEnd - line.mStart;
    const double l2 = d.PlanLengthSq();
    // A piece shorter than 1e-12 in plan, such as a vertical one, has no direction to project on
    // and would divide by nearly zero.
    if (l2 < 1e-24)
        return line.mStart;
    const double t = ((p.x - line.mStart.x) * d.x + (p.y - line.mStart.y) * d.y) / l2;
    return line.mStart + d * t;
}

} // namespace

// Constructor and destructor stand here, where WZLine and WZSpiral are complete types, because the
// unique_ptr members must be able to delete them.
LineCreation::LineCreation() = default;
LineCreation::~LineCreation() = default;

LineCreation& TheLineCreation()
{
    // A single state serves all lines, so only one line can be in creation at a time. OnPlanButton
    // has to clear what the previous creation left in it.
    static LineCreation state;
    return state;
}

WZLine& LineCreation::Feedback(int index)
{
    std::unique_ptr<WZLine>& line = feedback[index & 3];
    if (!line)
        line = std::make_unique<WZLine>();
    return *line;
}

// These methods need an object under the press. OnPlanButton cancels the creation when there is
// none, while the other methods start on the grid.
bool WZLine::UsesPickedObject(const LineCreation& c)
{
    return c.method == kMethodPerpendicular || c.method == kMethodTangent || c.method == kMethodProjecting ||
           c.method == kMethodCurveAndLine;
}

void WZLine::CancelCreation()
{
    LineCreation& c = TheLineCreation();
    IProgramServices& services = ServicesOf(mDoc);
    services.Beep();
    services.ReleaseCapture();
    // OnPlanDrag and OnPlanRelease test this flag and return early, so later mouse messages of the
    // same drag cannot revive the line. The next press clears it.
    c.cancelled = true;
    c.firstPicked = nullptr;
    c.pickedRoot = nullptr;
    // Leaves the line with zero length, which the release treats as nothing drawn.
    mEnd = mStart;
}

// Returns 0 both after a cancelled press and after a started line, so only the cancelled flag of
// the shared state tells the two apart.
int WZLine::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    LineCreation& c = TheLineCreation();
    IProgramServices& services = ServicesOf(mDoc);
    if (mDoc != nullptr) {
        mDoc->AssignObjectNumber(this, FALSE, nullptr);
        // Method and variant are read once, at the press. The drag and the release use these
        // stored values, so a change of tool option in mid-drag does not mix two methods in one
        // line.
        c.method = services.CurrentDrawMethod(*mDoc);
        c.variant = services.CurrentVariant(*mDoc);
    }
    c.cancelled = false;
    c.continueTrack = false;
    c.firstPicked = nullptr;
    c.pickedRoot = nullptr;
    // Old transition spirals must go before the first drag, which would otherwise try to erase the
    // feedback of an earlier line.
    for (std::unique_ptr<WZSpiral>& spiral : c.spirals)
        spiral.reset();
    c.trimsCurveEnd = false;
    if (c.method == kMethodCoupler) {
        SetExtendedEnd(TRUE);
        SetTrack(FALSE, FALSE);
        mStartMarker = kCouplerStartMarker;
        mEndMarker = kCouplerEndMarker;
    }
    const bool alt = services.IsAltHeld();
    mFlags2 |= qvx::kLineCreating;
    // With the rubber band bit cleared, the first drag does not erase a band that is not on the
    // screen yet; in exclusive-or mode that would draw a stray line.
    mFlags2 &= static_cast<unsigned short>(~(qvx::kLineRubberBand | qvx::kLinePickedAtPress | qvx::kLineAltMode));
    // Alt is recorded here for the whole drag. The projecting and the curve and line methods
    // behave as if it were held, because they too start from an end of the piece.
    if (alt || c.method == kMethodProjecting || c.method == kMethodCurveAndLine)
        mFlags2 |= qvx::kLineAltMode;
    // The mouse gives two coordinates and this point supplies the third, along the view direction.
    // It is the layer's default elevation, or the present depth of S with Ctrl, Alt or the
    // projecting method.
    WZVector3 depth = mStart;
    if (!(flags & kControlKey) && !alt && c.method != kMethodProjecting && mLayer != nullptr)
        qvx::track::DepthOf(depth, view.mViewDirection) = mLayer->mDefaultElevation;
    const WZVector3 m = qvx::track::DeviceToModel(view, dc, x, y, depth);
    c.reference = m;

    // Without Alt and without a method that needs an object, a free track end near the press wins
    // over the grid.
    if (!alt && !UsesPickedObject(c)) {
        if (!StartOnFreeTrackEnd(view, m)) {
            mStart = qvx::track::SnappedToGrid(mDoc, m);
            c.reference = mStart;
        }
    } else if (!StartOnPickedObject(view, m, alt)) {
        CancelCreation();
        return 0;
    }
    mStartPlan = view.WorldToPlan(mStart);
    // The vertical method returns from the drag before E is set, so for it E stays this hair's
    // breadth beside S until the release.
    mEnd = mStart - WZVector3(1e-12, 0.0, 0.0);
    // Running one drag step at the press shows the band at once and sets the flags that the
    // following drags rely on.
    return OnPlanDrag(view, code, dc, flags, x, y);
}

// A freehand track line pressed near a free end of track runs on from that end, as it would with Alt
// held on the piece: S takes the end and the line keeps the piece's direction there.
bool WZLine::StartOnFreeTrackEnd(const CDrawContext& view, const WZVector3& press)
{
    LineCreation& c = TheLineCreation();
    if (mDoc == nullptr || !IsTrack() || c.method != kMethodFreehand)
        return false;
    // The capture distance comes from the view, and with no free end inside it the caller falls
    // back to the grid.
    const auto end = qvx::track::FreeTrackEndNear(*mDoc, press, qvx::track::EndCaptureReach(view));
    if (!end)
        return false;
    c.pickedRoot = end->piece;
    c.firstPicked = end->part;
    c.continueTrack = true;
    // Alt's mode: from an arc's end the line keeps the tangent there instead of sliding round the
    // arc to the tangent from the mouse.
    mFlags2 |= qvx::kLinePickedAtPress | qvx::kLineAltMode;
    mStart = end->point;
    // The guide is a chord at S along the piece. ConstrainByMethod later projects the mouse onto
    // it, which is what holds the direction.
    c.Feedback(0).PlaceChordOnTrack(end->part, mStart, 0.0);
    c.pickPoint = mStart;
    end->part->SetMidPoint(mStart);
    return true;
}

// The press on an object: S goes onto it by the method, and the tool's first feedback line marks the
// direction the line will keep. False when nothing lies under the point.
bool WZLine::StartOnPickedObject(const CDrawContext& view, const WZVector3& press, bool alt)
{
    LineCreation& c = TheLineCreation();
    WZVector3 m = press;
    WZObject* root = mDoc != nullptr ? mDoc->FindObjectAt(view, press) : nullptr;
    const qvx::track::PickedPiece under = qvx::track::PieceUnder(root, m, true);
    WZObject* picked = under.piece;
    // The line being created may itself be found under the press and must not become its own
    // starting object.
    if (picked == nullptr || picked == this)
        return false;
    // Curve and line trims the curve it leaves: it takes only an arc of the document's own.
    if (c.method == kMethodCurveAndLine && (!IsArcKind(picked) || !under.editable))
        return false;
    c.firstPicked = picked;
    c.pickedRoot = root;
    // Track running on from track is treated like the tangent method whatever the method is,
    // except for a perpendicular, which has to leave the piece squarely.
    c.continueTrack = IsTrack() && picked->IsTrack() && c.method != kMethodPerpendicular;
    mFlags2 |= qvx::kLinePickedAtPress;
    WZLine& guide = c.Feedback(0);
    // With Alt, S takes an end or other snap point of the object; otherwise it takes the point
    // nearest the press. The guide through S then fixes the square direction for the drag.
    if (c.method == kMethodPerpendicular) {
        if (alt)
            mStart = picked->SnapEnd(m);
        else
            picked->NearestPointOnObject(mStart, m);
        guide.SetPerpendicularThrough(picked, mStart);
        return true;
    }
    // ConstrainByMethod makes the same test. Both must change together, since the drag projects
    // onto the guide that is placed here.
    const bool runsOn = c.method == kMethodTangent || c.method == kMethodProjecting ||
                        c.method == kMethodCurveAndLine || c.continueTrack;
    if (runsOn && CanRunOnFrom(picked)) {
        // On a straight piece S goes to a snap point even without Alt. On a curve without Alt it
        // may lie anywhere, because the drag moves it round to the point of tangency.
        if (alt || c.method == kMethodProjecting || c.method == kMethodCurveAndLine || IsStraightKind(picked))
            mStart = picked->SnapEnd(m);
        else
            picked->NearestPointOnObject(mStart, m);
        guide.PlaceChordOnTrack(picked, mStart, 0.0);
        if (c.method == kMethodProjecting) {
            // Outward: along the piece toward the end nearest the start.
            WZVector3 tangent;
            picked->TangentAtPoint(tangent, mStart);
            const WZVector3 near = picked->NearestVertex(mStart);
            WZVector3 toward(near.x - mStart.x, near.y - mStart.y, 0.0);
            // When S is itself the nearest vertex there is no direction toward it, so the one away
            // from the farthest vertex is used. For a piece from (0,0) to (10,0) with S at (10,0),
            // that is (10,0).
            if (toward.PlanLengthSq() < 1e-24)
                toward = mStart - picked->FarthestVertex(mStart);
            // A tangent may point either way along the piece. In the same example (-1,0) gives a
            // negative product and is turned to (1,0), so the guide runs from (10,0) to (11,0),
            // off the piece.
            if (tangent.x * toward.x + tangent.y * toward.y < 0.0)
                tangent = tangent * -1.0;
            guide.mStart = mStart;
            // The guide is made level, so a foot on it keeps the height of S even when the piece
            // climbs.
            guide.mEnd = mStart + WZVector3(tangent.x, tangent.y, 0.0);
        }
        c.pickPoint = mStart;
        picked->SetMidPoint(mStart);
        return true;
    }
    // Reached by the remaining methods and by kinds that a line cannot run on from. The reference
    // moves with S so that Shift constrains the end from the snapped point.
    mStart = picked->SnapEnd(m);
    c.reference = mStart;
    ServicesOf(mDoc).EndHoverHighlight();
    // OnPlanDrag returns at once for a vertical line, so its circle has to be shown here.
    if (c.method == kMethodVertical && alt)
        ServicesOf(mDoc).ShowShrinkingCircle(mStart, kPickedColour);
    return true;
}

int WZLine::OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    LineCreation& c = TheLineCreation();
    // A vertical line has no end to drag in plan; its heights are typed at the release.
    if (c.cancelled || c.method == kMethodVertical)
        return 0;
    WZVector3 m = qvx::track::DeviceToModel(view, dc, x, y, mStart);
    // With the mouse still on S the point one pixel to the right is used, so that the line has a
    // length and a direction for the constraints.
    if (WZVector3::DistanceSq(m, mStart) < 1e-24)
        m = qvx::track::DeviceToModel(view, dc, x + 1, y, mStart);
    // The code argument carries the band's colour during the drag, and OnPlanButton passes its own
    // on unchanged.
    const COLORREF colour = static_cast<COLORREF>(code);
    const int oldRop = dc != nullptr ? dc->SetROP2(R2_XORPEN) : 0;
    // Drawing the same band twice in exclusive-or mode restores the pixels. This erasing must come
    // before S or E changes, and the redraw flag skips it when the old band is no longer on the
    // screen.
    if (dc != nullptr && (mFlags2 & qvx::kLineRubberBand) && !(flags & qvx::kFlagRedrawBand))
        DrawRubberBand(view, dc, colour);
    if (WZSpiral* spiral = c.spirals[0].get(); spiral != nullptr && spiral->IsFeedbackDrawn()) {
        if (!(flags & qvx::kFlagRedrawBand))
            DrawCurveAndLineSpiral(view, dc, colour);
        spiral->SetFeedbackDrawn(FALSE);
    }

    IProgramServices& services = ServicesOf(mDoc);
    const bool alt = (mFlags2 & qvx::kLineAltMode) != 0;
    mEnd = m;
    // Shift snaps E to the grid and constrains it from the reference point. Otherwise the grid
    // applies only without Alt mode and without a fixed heading, since rounding E would turn the
    // line off its direction.
    if (flags & MK_SHIFT) {
        mEnd = qvx::track::SnappedToGrid(mDoc, mEnd);
        sDragAnchor = c.reference;
        ConstrainEnd(c.method == kMethodRectangle);
    } else if (!alt && !FixedHeadingOption()) {
        mEnd = qvx::track::SnappedToGrid(mDoc, mEnd);
    }
    // The unsnapped mouse point goes along with E, because the perpendicular method and the search
    // for an object under the mouse work from it.
    ConstrainByMethod(view, m, flags);
    ApplyCreationOptions(m);
    // S is mapped again too, since the tangent and perpendicular methods may have moved it.
    mStartPlan = view.WorldToPlan(mStart);
    mEndPlan = view.WorldToPlan(mEnd);
    // The side lines keep their old corners until here, as the erasing above still needed them,
    // and must have the new ones before the band is drawn.
    if (c.method == kMethodRectangle)
        SetRectangleFeedback();
    if (dc != nullptr) {
        DrawRubberBand(view, dc, colour);
        DrawCurveAndLineSpiral(view, dc, colour);
        // SetROP2 returns 0 when it fails, and then the normal copy mode is set so the context
        // does not stay in exclusive-or.
        dc->SetROP2(oldRop != 0 ? oldRop : R2_COPYPEN);
    }
    // The picked bit is cleared just below, so the circle appears only on the first drag after the
    // press.
    if ((mFlags2 & qvx::kLinePickedAtPress) && services.IsAltHeld()) {
        services.EndHoverHighlight();
        services.ShowShrinkingCircle(mStart, kPickedColour);
    }
    // The far side bit lasts for one drag step: OnPlanToggle sets it and calls the drag, which
    // consumes it here.
    mFlags2 &= static_cast<unsigned short>(~(qvx::kLinePickedAtPress | qvx::kLineFarSide));
    mFlags2 |= qvx::kLineRubberBand;
    if (mDoc != nullptr) {
        mDoc->SetMovedPoint(mEnd);
        mDoc->SetCurrentObject(this, kDraggingCode);
    }
    return 0;
}

// The free end under the method: on the tangent of a picked arc, along the direction the press
// marked, or level with S.
void WZLine::ConstrainByMethod(const CDrawContext& view, const WZVector3& m, UINT flags)
{
    LineCreation& c = TheLineCreation();
    WZObject* picked = c.firstPicked;
    const bool alt = (mFlags2 & qvx::kLineAltMode) != 0;
    const int direction = view.mViewDirection;
    const bool runsOn = c.method == kMethodTangent || c.method == kMethodProjecting ||
                        c.method == kMethodCurveAndLine || c.continueTrack;
    const bool alternate = c.variant == kAlternateVariant;
    if (runsOn && picked != nullptr) {
        CopyStyleFrom(picked);
        if (IsArcKind(picked) && !alt) {
            // The end is snapped first because the tangent is then worked out from it; the other
            // order would leave the line off the tangent.
            if (alternate)
                SnapEndToObjectUnder(view, m, true);
            const BOOL farSide = (mFlags2 & qvx::kLineFarSide) != 0;
            // The tangent is a matter of plan only, so the height is saved and given back to both
            // ends, which keeps the line level.
            const double z = mStart.z;
            SetTangentFromEnd(picked, 0.0, farSide);
            mStart.z = mEnd.z = z;
            return;
        }
        if (CanRunOnFrom(picked)) {
            // The guide holds the direction marked at the press. A mouse at (14,3) with a guide
            // from (10,0) to (11,0) puts E at (14,0).
            mEnd = FootOnLineCarrier(c.Feedback(0), mEnd);
            if (flags & MK_SHIFT)
                qvx::track::DepthOf(mEnd, direction) = qvx::track::DepthOf(mStart, direction);
            if (alternate)
                SnapEndToObjectUnder(view, m, true);
            if (c.method == kMethodCurveAndLine)
                PlaceCurveAndLineSpiral(m);
        }
        return;
    }
    if (c.method == kMethodPerpendicular && picked != nullptr) {
        WZLine& guide = c.Feedback(0);
        const bool lineOrCircle = IsStraightKind(picked) || picked->GetKind() == qvx::kKindCircle;
        if (alternate && !alt && lineOrCircle) {
            // S slides along the picked object to stay square below the snapped end.
            mEnd = m;
            SnapEndToObjectUnder(view, m, true);
            picked->NearestPointOnObject(mStart, mEnd);
            guide.SetPerpendicularThrough(picked, mStart);
            // The nearest point may fall beyond the end of the piece. S then goes to the nearest
            // vertex, and the guide must be set again through the new point.
            if (!picked->IsPointInside(mStart)) {
                mStart = picked->NearestVertex(mStart);
                guide.SetPerpendicularThrough(picked, mStart);
            }
            mEnd = FootOnLineCarrier(guide, m);
        } else if (alternate || alt) {
            // Starts from the mouse itself, dropping any grid snapping. The alternate variant goes
            // to a snap point of the object under it, while Alt alone goes to the crossing with
            // that object.
            mEnd = m;
            SnapEndToObjectUnder(view, m, alternate);
            mEnd = FootOnLineCarrier(guide, mEnd);
        } else {
            mEnd = FootOnLineCarrier(guide, m);
        }
        mEnd.z = mStart.z;
        return;
    }
    // An end snapped to an object keeps the position that object gives. Otherwise E takes the
    // depth of S, so the line lies in the plane of the view.
    if (alternate) {
        SnapEndToObjectUnder(view, m, true);
        return;
    }
    qvx::track::DepthOf(mEnd, direction) = qvx::track::DepthOf(mStart, direction);
}

void WZLine::SnapEndToObjectUnder(const CDrawContext& view, const WZVector3& m, bool toEndOrMiddle)
{
    WZObject* target = mDoc != nullptr ? mDoc->FindObjectAt(view, m) : nullptr;
    // The object picked at the press is left out, or E would be pulled back onto the piece that
    // the line starts from.
    if (target == nullptr || target == this || target == TheLineCreation().firstPicked)
        return;
    if (toEndOrMiddle) {
        mEnd = target->SnapEnd(mEnd);
        return;
    }
    WZVector3 crossing;
    // A result of 0 means that a crossing was found; otherwise E stays where the drag put it.
    if (Intersect(crossing, target, FALSE) == 0)
        mEnd = crossing;
}

bool WZLine::FixedHeadingOption()
{
    // The flag is read from a newly made line, so the answer does not depend on what this line has
    // been given so far.
    WZLine model;
    return model.GetPropertyFlag(qvx::kRowHeading) != 0;
}

// The rectangle's four sides in the view plane at S's height, from S through (E.x, S.y), E and
// (S.x, E.y).
void WZLine::SetRectangleFeedback() const
{
    LineCreation& c = TheLineCreation();
    const WZVector3 corners[4] = {mStart, WZVector3(mEnd.x, mStart.y, mStart.z), WZVector3(mEnd.x, mEnd.y, mStart.z),
                                  WZVector3(mStart.x, mEnd.y, mStart.z)};
    for (int i = 0; i < 4; ++i) {
        WZLine& side = c.Feedback(i);
        side.mStart = corners[i];
        // The remainder closes the figure: side 3 runs from the last corner back to S. With S at
        // (0,0) and E at (4,3) the corners are (0,0), (4,0), (4,3) and (0,3).
        side.mEnd = corners[(i + 1) % 4];
        side.mFlags2 |= qvx::kLinePreview;
    }
}

void WZLine::DrawRubberBand(const CDrawContext& view, CDC* dc, COLORREF colour)
{
    LineCreation& c = TheLineCreation();
    if (c.method != kMethodRectangle) {
        DrawFeedback(view, colour, dc);
        return;
    }
    // The sides draw from their own coordinates and not from this line's, so a second call before
    // SetRectangleFeedback erases exactly what the first one drew.
    for (int i = 0; i < 4; ++i) {
        WZLine& side = c.Feedback(i);
        side.mStartPlan = view.WorldToPlan(side.mStart);
        side.mEndPlan = view.WorldToPlan(side.mEnd);
        view.DrawLine2D(dc, side.mStartPlan.x, side.mStartPlan.y, side.mEndPlan.x, side.mEndPlan.y);
    }
}

void WZLine::OnPlanToggle(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    const LineCreation& c = TheLineCreation();
    if (c.method != kMethodTangent || !IsArcKind(c.firstPicked))
        return;
    // Must be set before the drag call, which reads it to choose the other tangent of the arc and
    // then clears it.
    mFlags2 |= qvx::kLineFarSide;
    OnPlanDrag(view, code, dc, flags, x, y);
}

void WZLine::OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    LineCreation& c = TheLineCreation();
    // Cleared even for a cancelled line. GetBounds also looks at the creating bit: while it is
    // set, a line of zero length is not made visible.
    mFlags2 &= static_cast<unsigned short>(~(qvx::kLineCreating | qvx::kLineRubberBand));
    if (c.cancelled)
        return;
    if (c.method == kMethodCurveAndLine)
        JoinCurveAndLine();
    if (c.method == kMethodVertical) {
        const double h = c.firstPicked != nullptr && (mFlags2 & qvx::kLineAltMode) ? c.pickPoint.z
                         : mLayer != nullptr                                      ? mLayer->mDefaultElevation
                                                                                  : mStart.z;
        mStart.z = mEnd.z = h;
        // The mouse is let go before the modal dialog opens, so that the dialog can receive it.
        ServicesOf(mDoc).ReleaseCapture();
        if (!AskEndHeights())
            return;
    }
    // A click without a drag ends here, before any side, join or view update is made.
    if (LengthSquared3D() < 1e-24)
        return;
    // The sides come before the bounds, because this step also shortens the line itself to the
    // first side.
    if (c.method == kMethodRectangle)
        AddRectangleSides();
    GetBounds(view);
    if (mDoc == nullptr)
        return;
    qvx::track::JoinTouchingEnds(*this, *mDoc);
    mDoc->UpdateAllViews(1, this);
}

// A vertical line gets its heights typed; cancelled, or still without length, it is dropped.
bool WZLine::AskEndHeights()
{
    if (mDoc == nullptr)
        return true;
    CZInputDlg dialog(mDoc, this);
    // The dialog works on this line directly, so its length is tested after it closes. Equal
    // heights leave no length and count as a cancel.
    if (dialog.DoModal() != IDOK || LengthSquared3D() < 1e-24) {
        mEnd = mStart;
        return false;
    }
    mDoc->SetCurrentObject(this, kReleasedCode);
    mDoc->Services().PostToMainFrame(kObjectDataChanged, 0, 0, 0.0);
    return true;
}

// Three copies take the rectangle's other sides and join the document; this line keeps the first.
void WZLine::AddRectangleSides()
{
    mFlags2 &= static_cast<unsigned short>(~qvx::kLinePreview);
    const WZVector3 s = mStart;
    const WZVector3 e(mEnd.x, mEnd.y, mStart.z);
    // With S at (0,0) and E at (4,3), the copies run (4,0) to (4,3), (4,3) to (0,3) and (0,3) to
    // (0,0), and this line ends as (0,0) to (4,0).
    const WZVector3 corners[4] = {WZVector3(e.x, s.y, s.z), e, WZVector3(s.x, e.y, s.z), s};
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool group = prefs == nullptr || prefs->mGroupRectangles;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<WZLine> side(static_cast<WZLine*>(CreateSame()));
        side->mStart = corners[i];
        side->mEnd = corners[i + 1];
        // The copies take over this line's links, which do not hold for their own ends.
        side->mStartLink = side->mEndLink = 0;
        side->RefreshPlanBounds();
        if (mDoc == nullptr)
            continue;
        mDoc->AssignObjectNumber(side.get(), FALSE, nullptr);
        // Until here the pointer owns the copy, so without a document it is deleted at the end of
        // the pass.
        WZLine* added = side.release();
        mDoc->AddObject(added, TRUE, TRUE);
        // Grouped, the sides go into the group that the tool records; loose, each is recorded.
        if (group) {
            mDoc->SelectObject(added, TRUE, TRUE, FALSE);
            continue;
        }
        mDoc->UpdateAllViews(1, added);
        mDoc->RecordChange(nullptr, added, TRUE);
    }
    mEnd = corners[0];
}

// Two picked curves must lie outside each other's radius to be joined by a tangent straight; the
// message says which one does not. 0, 5387 or 5388.
int WZLine::CheckCurvesApart(const LineConnection& c)
{
    if (c.family == LineConnection::kConnectEnds || !IsArcKind(c.first) || !IsArcKind(c.second))
        return 0;
    // Tests only the picked point and the vertex nearest to it. With a radius of 100, distances of
    // 60 and 80 count as inside, while 60 and 120 do not.
    const auto inside = [](const WZObject* outer, const WZObject* curve, const WZVector3& pick) {
        WZVector3 centre;
        outer->GetMidPoint(centre);
        const double r = outer->GetRadius();
        const double toPick = std::sqrt(WZVector3::PlanDistanceSq(centre, pick));
        const double toEnd = std::sqrt(WZVector3::PlanDistanceSq(centre, curve->NearestVertex(pick)));
        return r > toPick && r > toEnd;
    };
    int message = 0;
    // Only one message is given: when both tests would hold, the first curve is reported.
    if (inside(c.second, c.first, c.firstPick))
        message = kFirstCurveInside;
    else if (inside(c.first, c.second, c.secondPick))
        message = kSecondCurveInside;
    // Without a document the result still goes back to the caller, just without the message box.
    if (message == 0 || mDoc == nullptr)
        return message;
    IProgramServices& services = mDoc->Services();
    const char* text = message == kFirstCurveInside
                           ? "The first curve lies entirely within the radius of the second.\nPlease move the first "
                             "curve so it lies outside the other's radius,\nand can be smoothly joined with a tangent line."
                           : "The second curve lies entirely within the radius of the first.\nPlease move the second "
                             "curve so it lies outside the other's radius,\nand can be smoothly joined with a tangent line.";
    services.MessageBox(text, MB_OK, static_cast<UINT>(message));
    services.ReleaseCapture();
    return message;
}

void WZLine::FreeDragScratchObjects()
{
    LineCreation& c = TheLineCreation();
    for (std::unique_ptr<WZLine>& line : c.feedback)
        line.reset();
    for (std::unique_ptr<WZSpiral>& spiral : c.spirals)
        spiral.reset();
    // The picked objects are not owned here, so the pointers are only forgotten, while the
    // feedback lines and spirals above are deleted.
    c.firstPicked = nullptr;
    c.pickedRoot = nullptr;
}
