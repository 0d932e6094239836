// WZSpline: drawing a spline click by click in the plan, its edit handles, and the pop-up menu's
// add and delete vertex messages.

#include "track/spline/WZSpline.h"

#include "objects/ProgramServices.h"
#include "objects/WZHandle.h"
#include "track/TrackDocument.h"
#include "track/spline/SplineEditing.h"

#include <cmath>
#include <numbers>

namespace {

// Callers pass this bit in flags to make EraseFeedback leave the drawn feedback alone.
constexpr UINT kNoErase = 0x8000;
// kShift and kCtrl have the values of MK_SHIFT and MK_CONTROL, so the flags of a Windows mouse
// message can be tested directly.
constexpr UINT kShift = 0x04;
constexpr UINT kCtrl = 0x08;
constexpr COLORREF kDirectionHandleColour = RGB(0, 255, 255);
// Passed to SetCurrentObject while the spline is still changing; OnPlanRelease passes
// kCurrentObjectDone once it is finished.
constexpr int kCurrentObjectDrag = 70;
using qvx::spline::kCurrentObjectDone;
using qvx::spline::TangentOf;
using qvx::spline::SetTangent;

// The plan angle snapped down to a multiple of 15 degrees, the plan length kept.
WZVector3 SnappedTo15Degrees(const WZVector3& t)
{
    const double step = std::numbers::pi / 12.0;
    double angle = std::atan2(t.y, t.x);
    if (angle < 0.0)
        angle += 2.0 * std::numbers::pi;
    // The 1e-6 keeps an angle that is already a multiple from dropping a whole step through
    // rounding. 44 degrees gives floor(2.93) = 2, so 30 degrees; 45 degrees gives 3 and stays.
    const double snapped = std::floor(angle / step + 1e-6) * step;
    const double plan = std::sqrt(t.PlanLengthSq());
    // Plan length and z are both kept, so a unit vector with a grade is still a unit vector
    // afterwards.
    return WZVector3(plan * std::cos(snapped), plan * std::sin(snapped), t.z);
}

} // namespace

// The point is based on the document's elevation, or on 0 without a document.
WZVector3 WZSpline::PlanPoint(const CDrawContext& view, CDC* dc, int x, int y) const
{
    return qvx::track::DeviceToModel(view, dc, x, y, WZVector3(0.0, 0.0, mDoc != nullptr ? mDoc->mDocumentElevation : 0.0));
}

// Feedback is removed by drawing the same figure a second time, which cancels it under R2_XORPEN.
// It must therefore run before any point or tangent changes, or the second figure would differ
// from the first. The drawn mark is left for the caller to set.
void WZSpline::EraseFeedback(const CDrawContext& view, CDC* dc, UINT flags)
{
    if (dc != nullptr && IsFeedbackDrawn() && (flags & kNoErase) == 0)
        DrawFeedback(view, sFeedbackColour, dc);
}

// The object under p (this spline excluded) when it takes p as one of its ends.
WZObject* WZSpline::EndObjectAt(const CDrawContext& view, const WZVector3& p) const
{
    WZObject* other = mDoc != nullptr ? mDoc->FindObjectAt(view, p) : nullptr;
    if (other == nullptr || other == this || !other->IsNearEnd(this, p, FALSE))
        return nullptr;
    return other;
}

// While connecting, the click belongs to BeginConnection alone. Otherwise the base polygon handles
// it first, Alt may then attach an end to the object under the cursor, and the click finishes as a
// drag to the same place, so the new segment takes shape at once.
int WZSpline::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (IsConnecting()) {
        if (BeginConnection(view, dc, flags, x, y))
            return 1;
        // Refused: nothing more is done with the picks, and the tool, losing the mouse, cancels.
        SetConnectFrom(nullptr);
        SetConnectTo(nullptr);
        if (mDoc != nullptr)
            mDoc->Services().ReleaseCapture();
        return 0;
    }
    // The base call may change mEditEnd, yet the Alt branch below needs the value from before this
    // click to know which end is being attached.
    const BYTE editEnd = mEditEnd;
    // While this is set, OnPlanDrag hands its calls straight to WZPolygon, so a drag made from
    // within the base click does not run the spline's own logic.
    mInBaseButton = true;
    WZPolygon::OnPlanButton(view, code, dc, flags, x, y);
    mInBaseButton = false;
    mEditEnd = editEnd;
    SetConnectFrom(nullptr);
    const WZVector3 p = PlanPoint(view, dc, x, y);
    // OnPlanDrag measures from here how far the cursor has been pulled when it picks the start
    // direction.
    mLastClick = p;
    // With Alt held the click must hit another object. Empty ground or the spline itself gives a
    // beep, and the mouse is released.
    if (mDoc != nullptr && mDoc->Services().IsAltHeld()) {
        WZObject* other = mDoc->FindObjectAt(view, p);
        if (other == nullptr || other == this) {
            mDoc->Services().Beep();
            mDoc->Services().ReleaseCapture();
            return 0;
        }
        if (other->IsNearEnd(this, p, FALSE)) {
            // mEditEnd becomes kEditEnd at the bottom of this method, so a first click attaches
            // the start and a later one attaches the end and finishes the creation.
            AttachEnd(other, other->NearestVertex(p), mEditEnd == qvx::spline::kEditEnd ? 1 : 0, 0);
            mStartFree = mEndFree = 0;
            mFreeEndsFromLinks = 0;
            if (mEditEnd == qvx::spline::kEditEnd)
                EndCreation(view, code, dc, x, y, flags);
        }
    }
    // Cleared so that the drag below does not try to erase a figure; from then on the dragged
    // point is the last one.
    SetFeedbackDrawn(FALSE);
    mEditEnd = qvx::spline::kEditEnd;
    return OnPlanDrag(view, code, dc, flags, x, y);
}

// Old feedback is erased first, then the last point moves through DragEnd, and with Alt it is
// attached to the object it lands on. The pen mode is XOR meanwhile and is put back to R2_COPYPEN
// at the end.
int WZSpline::OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (mInBaseButton)
        return WZPolygon::OnPlanDrag(view, code, dc, flags, x, y);
    WZVector3 p = PlanPoint(view, dc, x, y);
    if (dc != nullptr)
        dc->SetROP2(R2_XORPEN);
    EraseFeedback(view, dc, flags);
    SetFeedbackDrawn(TRUE);
    if (IsConnecting()) {
        DragConnection(p);
        if (dc != nullptr) {
            DrawFeedback(view, sFeedbackColour, dc);
            dc->SetROP2(R2_COPYPEN);
        }
        return 0;
    }
    const int count = GetVertexCount();
    SizeControlRecords();
    if (count == 2) {
        // The limit is a squared distance, so it means closer than 1e-7 in plan.
        if (WZVector3::PlanDistanceSq(p, mStart) < 1e-14) {
            // On the first point the direction would be undefined: step aside by a pixel or two.
            if (mEndTangent.PlanLengthSq() < 1e-16) {
                x += 1;
            } else {
                // The shift follows the end tangent and is cut to whole pixels: (1, 0) moves x by
                // 2, (0.6, 0.8) moves both by 1. DragEnd works from x and y, so they have to
                // change, not just p.
                x += static_cast<int>(mEndTangent.x * 2.0);
                y += static_cast<int>(mEndTangent.y * 2.0);
            }
            p = PlanPoint(view, dc, x, y);
        } else if (mStartTangent.LengthSq() < 1e-16) {
            // An unset start direction is taken from the pull since the last click, once it is
            // longer than about 31.6 pixels (the root of 1000). A pull of 30 gives 900 and is
            // ignored; 32 gives 1024 and fixes the direction, which later moves then leave alone.
            const WZVector3 pixels = (p - mLastClick) * view.Zoom();
            if (pixels.PlanLengthSq() > 1000.0) {
                WZVector3 d(pixels.x, pixels.y, 0.0);
                mStartTangent = d.Normalize();
            }
        }
    } else if (count > 2) {
        mSplineRecords.back() = SplineRecord{};
    }
    // DragEnd does nothing unless mEditEnd names an end.
    mEditEnd = qvx::spline::kEditEnd;
    DragEnd(view, dc, x, y);
    if (mDoc != nullptr && mDoc->Services().IsAltHeld()) {
        if (WZObject* other = EndObjectAt(view, mEnd)) {
            const WZVector3 vertex = other->NearestVertex(mEnd);
            AttachEndTo(other, vertex, 0);
            const double z = other->GetHighestAt(vertex);
            // kNoDistance or more means there is no elevation to take. Otherwise mEnd and the last
            // vertex are both written, because they hold the same point.
            if (z < kNoDistance) {
                mEnd.z = z;
                mVertices.back().pos.z = z;
            }
        }
    }
    if (dc != nullptr)
        dc->SetROP2(R2_COPYPEN);
    if (mDoc != nullptr) {
        mDoc->SetMovedPoint(mEnd);
        mDoc->SetCurrentObject(this, kCurrentObjectDrag);
    }
    return 0;
}

// During creation a release fixes the current last point and appends a new one to be dragged next.
// After creation it ends the feedback, completes a pending connection and hands the finished
// spline to the document.
void WZSpline::OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (IsBeingCreated()) {
        EraseFeedback(view, dc, flags);
        const int count = GetVertexCount();
        if (count >= 2) {
            SizeControlRecords();
            // Without a usable end tangent the direction is read from the curve at parameter 1.0,
            // its far end. A vector too short to normalise is stored as it is.
            if (mEndTangent.PlanLengthSq() < 1e-9) {
                WZVector3 point;
                WZVector3 tangent;
                mCurve.EvaluateAt(1.0, nullptr, &tangent, nullptr, point);
                if (tangent.LengthSq() >= 1e-32)
                    tangent.Normalize();
                mEndTangent = tangent;
            }
            // Stored before the append: this record is the last one now, but belongs to an inner
            // point afterwards and keeps the direction there.
            SetTangent(mSplineRecords.back(), mEndTangent);
        }
        // The new point lies a tiny step along the end tangent, so it does not coincide with the
        // fixed point and already has a direction from it. The records are then sized again for
        // the extra vertex.
        AppendPoint(mEnd + mEndTangent * 1e-6);
        SizeControlRecords();
        SetColor(mColor);
        Rebuild();
        SetFeedbackDrawn(TRUE);
        return;
    }
    EraseFeedback(view, dc, flags);
    SetFeedbackDrawn(FALSE);
    bool madeAnother = false;
    if (IsConnecting()) {
        mConnectResult = FinishConnection();
        // Only a result that is a different object counts; a connection that returns this spline
        // goes on to be registered below.
        madeAnother = mConnectResult != nullptr && mConnectResult != this;
        SetConnectFrom(nullptr);
        SetConnectTo(nullptr);
    }
    SetEditHighlighted(FALSE);
    SetPicked(FALSE);
    SetToolFeedback(FALSE);
    GetBounds(view);
    SetColor(mColor);
    // A grade connection's scratch spline made a new one: the tool deletes the scratch.
    if (mDoc == nullptr || madeAnother)
        return;
    // A spline that already has a number keeps it.
    if (GetNumber() == 0)
        mDoc->AssignObjectNumber(this, FALSE, nullptr);
    mDoc->SetCurrentObject(this, kCurrentObjectDone);
    Invalidate(view, dc, -1);
}

void WZSpline::CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (dc != nullptr)
        DrawFeedback(view, sFeedbackColour, dc);
    // Must come before Rebuild: it copies the present node directions of a route into its records
    // while the curve still has them.
    TakeNodeTangents();
    SetNeighbour(0, nullptr);
    SetNeighbour(1, nullptr);
    // With Shift both easement factors come from the connection percentage, so 50 gives 0.5. It
    // runs before Rebuild so that the new curve uses them, and again after it so that they hold
    // the setting whatever Rebuild left there.
    auto resetEasements = [&] {
        if ((flags & kShift) == 0)
            return;
        mEntryEasementFactor = mExitEasementFactor = 0.01 * qvx::track::ConnectionSettingsOf(mDoc).percentage;
    };
    resetEasements();
    Rebuild();
    resetEasements();
    if (dc != nullptr)
        DrawFeedback(view, sFeedbackColour, dc);
    PlaceHandles();
    mFreeEndsFromLinks = 1;
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, kCurrentObjectDrag);
}

// This call brings no key flags, so the held keys are asked for. Nothing happens unless the tool
// is dragging one of this spline's own handles.
void WZSpline::DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC* dc, const WZVector3& p)
{
    WZHandle* handle = DraggedOwnHandle(tool);
    if (handle == nullptr)
        return;
    MoveHandle(view, dc, *handle, mDoc != nullptr ? mDoc->Services().HeldKeyFlags() : 0, p);
    handle->GetBounds(view);
}

// A handle on every control point; a direction handle, bound to the point's record, on a free end
// and on a route's inner points. Made anew, so that indices and records never go stale.
void WZSpline::PlaceHandles()
{
    mHandles.clear();
    SizeControlRecords();
    const int count = GetVertexCount();
    for (int i = 0; i < count; ++i) {
        auto handle = std::make_unique<WZHandle>(mDoc);
        handle->mStart = handle->mEnd = ControlPoint(i);
        handle->SetValue(i);
        handle->SetLinkedObject(this);
        // The raw pointer stays valid after the move, since only ownership passes to mHandles; the
        // direction handle links to it.
        WZHandle* point = handle.get();
        mHandles.push_back(std::move(handle));
        const bool freeStart = i == 0 && mStartLink == nullptr;
        const bool freeEnd = i == count - 1 && mEndLink == nullptr;
        const bool routeInner = mSplineType == qvx::spline::kRoute && i > 0 && i < count - 1;
        // A route of four points with both ends free gets eight handles; linking its start leaves
        // seven. Another spline type with four points and free ends gets six.
        if (!freeStart && !freeEnd && !routeInner)
            continue;
        auto direction = std::make_unique<WZHandle>(mDoc);
        direction->mStart = direction->mEnd = ControlPoint(i) + TangentOf(mSplineRecords[static_cast<size_t>(i)]);
        direction->SetValue(i);
        direction->SetLinkedObject(point);
        direction->SetColor(kDirectionHandleColour);
        // The handle keeps a pointer into mSplineRecords, so the records are sized before the
        // loop, and handles must be placed again whenever the records move.
        direction->SetEditedRecord(&mSplineRecords[static_cast<size_t>(i)]);
        mHandles.push_back(std::move(direction));
    }
}

// A point's handle and its direction handle carry the same index; only the latter has an edited
// record. Null means the point has no direction handle, as at a linked end.
WZHandle* WZSpline::DirectionHandleOf(int index) const
{
    for (const auto& h : mHandles) {
        if (h->GetEditedRecord() != nullptr && h->GetValue() == index)
            return h.get();
    }
    return nullptr;
}

// Moves one handle and redraws the feedback around the change. An index outside the vertices is
// ignored before any state is touched.
void WZSpline::MoveHandle(const CDrawContext& view, CDC* dc, WZHandle& handle, UINT flags, WZVector3 p)
{
    const int count = GetVertexCount();
    const int c = handle.GetValue();
    if (c < 0 || c >= count)
        return;
    SizeControlRecords();
    // The highlight is forced on while drawing and then put back, so the caller's mark survives.
    const BOOL dragMark = IsEditHighlighted();
    SetEditHighlighted(TRUE);
    EraseFeedback(view, dc, 0);
    SetFeedbackDrawn(TRUE);
    const bool ctrl = (flags & kCtrl) != 0;
    const bool editMode = mDoc != nullptr && mDoc->mHandleMode == 1;
    // Directions turn only in handle mode 1; in other modes the drag goes to MoveControlPoint.
    if (handle.GetEditedRecord() != nullptr && editMode)
        MoveDirectionHandle(handle, c, ctrl, p);
    else
        MoveControlPoint(view, handle, c, flags, p);
    GetBounds(view);
    if (dc != nullptr)
        DrawFeedback(view, sFeedbackColour, dc);
    SetEditHighlighted(dragMark);
}

void WZSpline::MoveControlPoint(const CDrawContext& view, WZHandle& handle, int c, UINT flags, WZVector3 p)
{
    const int count = GetVertexCount();
    const bool ctrl = (flags & kCtrl) != 0;
    mEditEnd = qvx::spline::kEditNone;
    // In this mode the point's fixed direction is settled before it moves. An end is detached and
    // keeps the curve's current direction, or none with Ctrl.
    if (mDoc != nullptr && mDoc->mHandleMode == 1) {
        if (c == 0 || c == count - 1) {
            const bool start = c == 0;
            mEditEnd = start ? qvx::spline::kEditStart : qvx::spline::kEditEnd;
            SetNeighbour(start ? 0 : 1, nullptr);
            (start ? mStartTangent : mEndTangent) =
                ctrl ? WZVector3() : (start ? mCurve.StartDirection() : mCurve.EndDirection());
            mSplineRecords[static_cast<size_t>(c)] = SplineRecord{};
        } else if (mSplineType == qvx::spline::kRoute) {
            SplineRecord& r = mSplineRecords[static_cast<size_t>(c)];
            // An inner route point without a direction takes the one the curve has there, so it is
            // held while the point moves. Ctrl clears it instead.
            if (TangentOf(r).LengthSq() < 1e-16 && c < mCurve.NodeCount())
                SetTangent(r, mCurve.Node(c).tangent);
            if (TangentOf(r).LengthSq() < 1e-16 || ctrl) {
                r = SplineRecord{};
                // Ctrl with Shift also frees the points on both sides, but not the first and last
                // records. Of five points, dragging 1 clears only record 2 besides its own, while
                // dragging 2 clears 1 and 3.
                if (ctrl && (flags & kShift) != 0) {
                    if (c != 1)
                        mSplineRecords[static_cast<size_t>(c - 1)] = SplineRecord{};
                    if (c != count - 2)
                        mSplineRecords[static_cast<size_t>(c + 1)] = SplineRecord{};
                }
            }
        }
    }
    const bool alt = mDoc != nullptr && mDoc->Services().IsAltHeld();
    if (alt) {
        if (WZObject* other = EndObjectAt(view, p)) {
            p = other->NearestVertex(p);
            AttachEndTo(other, p, 0);
            const double z = other->GetHighestAt(p);
            if (z < kNoDistance)
                p.z = z;
        }
    } else if (count > 2 && (c == 0 || c == count - 1)) {
        p = SnappedOntoOtherEnd(view, c, p);
    }
    mVertices[static_cast<size_t>(c)].pos = p;
    handle.mStart = handle.mEnd = p;
    // The direction handle follows at one unit from the point, using the record's direction or,
    // when that is empty in plan, the curve node's.
    if (WZHandle* direction = DirectionHandleOf(c)) {
        WZVector3 t = TangentOf(mSplineRecords[static_cast<size_t>(c)]);
        if (t.PlanLengthSq() == 0.0 && c < mCurve.NodeCount())
            t = mCurve.Node(c).tangent;
        if (t.LengthSq() >= 1e-16)
            t.Normalize();
        direction->mStart = direction->mEnd = p + t;
    }
}

// The dragged first or last point closes the spline onto the other end once it comes within half a
// pixel of the other end's segment.
WZVector3 WZSpline::SnappedOntoOtherEnd(const CDrawContext& view, int c, const WZVector3& p) const
{
    const int count = GetVertexCount();
    const WZVector3 other = c == 0 ? ControlPoint(count - 1) : ControlPoint(0);
    const WZVector3 neighbour = c == 0 ? ControlPoint(count - 2) : ControlPoint(1);
    const WZVector3 d = neighbour - other;
    const double dd = d.PlanLengthSq();
    double distanceSq = WZVector3::PlanDistanceSq(p, other);
    if (dd >= 1e-15) {
        // t is where p falls along the segment, 0 at the other end and 1 at its neighbour. Outside
        // that range the nearer of the two points counts, and a segment without length leaves the
        // plain distance to the other end.
        const double t = ((p.x - other.x) * d.x + (p.y - other.y) * d.y) / dd;
        if (t >= 0.0 && t <= 1.0)
            distanceSq = WZVector3::PlanDistanceSq(p, other + d * t);
        else
            distanceSq = std::min(distanceSq, WZVector3::PlanDistanceSq(p, neighbour));
    }
    const double halfPixel = 0.5 / view.Zoom();
    // The result is the other end itself, not the nearest place on the segment. With the end at
    // (0, 0), its neighbour at (10, 0) and p at (4, 0.1), the squared distance is 0.01; at zoom 2
    // the limit is 0.25 squared, 0.0625, so p becomes (0, 0).
    return distanceSq < halfPixel * halfPixel ? other : p;
}

void WZSpline::MoveDirectionHandle(WZHandle& handle, int c, bool ctrl, const WZVector3& p)
{
    const int count = GetVertexCount();
    // A linked end takes its direction from the linked object and cannot be turned by hand.
    if ((c == 0 && mStartLinkNumber != 0) || (c == count - 1 && mEndLinkNumber != 0))
        return;
    const WZVector3 node = c < mCurve.NodeCount() ? mCurve.Node(c).position : ControlPoint(c);
    WZVector3 t = p - node;
    if (t.LengthSq() < 1e-32)
        return;
    t.Normalize();
    if (!ctrl)
        t = SnappedTo15Degrees(t);
    SetTangent(mSplineRecords[static_cast<size_t>(c)], t);
    // The end tangents are kept in members as well as in the records, so both have to change
    // together.
    if (c == 0)
        mStartTangent = t;
    if (c == count - 1)
        mEndTangent = t;
    // The handle goes to one unit from the node in the direction used, not to the cursor, so a
    // snapped angle shows.
    handle.mStart = handle.mEnd = node + t;
}

int WZSpline::HandleCommand(const CDrawContext& view, CDC* dc, int code, const WZVector3& p)
{
    // The result is never 0 here, as the code differs from kDeleteVertices; 0 is what a handled
    // command returns.
    if (code != kAddVertex && code != kDeleteVertices)
        return code - kDeleteVertices;
    if (dc != nullptr) {
        // Drawn once with the old shape to remove it and once after Rebuild to show the new one,
        // both in XOR mode.
        dc->SetROP2(R2_XORPEN);
        DrawFeedback(view, sFeedbackColour, dc);
    }
    if (code == kAddVertex) {
        // On the curve where the user pointed: appended, it would pull the spline's end there.
        InsertVertexAt(p, true);
    } else {
        DeleteSelectedVertices();
    }
    Rebuild();
    // Adding or deleting shifts the vertex indices, so visible handles are made again; a spline
    // without handles gets none.
    if (!mHandles.empty())
        PlaceHandles();
    if (dc != nullptr) {
        DrawFeedback(view, sFeedbackColour, dc);
        dc->SetROP2(R2_COPYPEN);
    }
    return 0;
}
