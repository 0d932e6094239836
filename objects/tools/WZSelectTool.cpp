// The select tool's press, hover, rubber band, status hints and the end of an action.

#include "objects/tools/WZSelectTool.h"

#include "foundation/HiResClock.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/DragScratch.h"
#include "objects/tools/SelectToolShared.h"
#include "objects/tools/ToolKitBar.h"
#include "objects/tools/WZPrototypeObject.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cstdint>

using namespace qvx;
using namespace qvx::select;

namespace {

// Text numbers: the constructor registers a string under each, and GetStatusTextId returns one of
// them.
constexpr int kSelectActive = 5421;
// While the plan shows the turnouts' routes, a click on a turnout throws its points.
constexpr int kSwitchTurnouts = 5428;
// Command number that OpenPropertiesOfPick posts to the main frame together with kMsgCommand.
constexpr UINT kCmdProperties = 32792;
// The window system's command message (WM_COMMAND), as the menus send it.
constexpr UINT kMsgCommand = 0x0111;
constexpr int kHintNoToolKit = 5420;
constexpr int kHintHideToolKit = 5425;
constexpr int kHintShowToolKit = 5426;
// How far inside the band an object's rectangle must stay, in pixels.
constexpr int kBandMargin = 20;
// How many pick apertures from a track end a press still takes that end as the grab point.
constexpr double kEndGrabApertures = 2.0;

} // namespace

namespace qvx::select {

// Style alone is not enough: the object must also offer the ILumberLine interface. Null gives
// false.
bool IsLumber(const WZObject* object)
{
    return object != nullptr && object->GetKind() == kKindLine && object->GetStyleIndex() >= kFirstLumberStyle &&
           dynamic_cast<const ILumberLine*>(object) != nullptr;
}

// Unlike IsLumber this does not accept null.
bool IsCurveState(const WZObject* object)
{
    const int kind = object->GetKind();
    return (kind == kKindCurve || kind == kKindSpline) && object->IsCurveTrack();
}

// XOR with the shared white feedback pen inverts what it crosses; a second drawing restores it.
void SetXor(CDC* dc, int& oldMode)
{
    // A null device context gives mode 0, and RestoreRop ignores a null context, so callers can
    // pair the two without testing.
    oldMode = dc != nullptr ? dc->SetROP2(R2_XORPEN) : 0;
}

void RestoreRop(CDC* dc, int oldMode)
{
    if (dc != nullptr)
        dc->SetROP2(oldMode);
}

} // namespace qvx::select

WZSelectTool::WZSelectTool(WZToolSet& tools) : WZTool(tools, ToolConstantsOf(qvx::kToolSelect))
{
    mStatusTextId = kSelectActive;
    StringTable::Set({
        {kSelectActive, "The Select Tool is active"},
        {kSwitchTurnouts, "Click a turnout to change its routing"},
        {kHintNoToolKit, "Press the Right Mouse Button to display the document Context Menu"},
        {kHintHideToolKit,
         "Click the Right Mouse Button to hide the ToolKit, or double-click it to display the document Context Menu"},
        {kHintShowToolKit,
         "Click the Right Mouse Button to show the ToolKit, or double-click it to display the document Context Menu"},
        {kNoCrossing, "The objects do not intersect."},
        {kNoParallelGroups, "The parallel tool can not be used with groups"},
        {kParallelTitle, "Parallel offset"},
        {kParallelPrompt, "Enter the distance between parallel objects"},
    });
    SetHandleTexts();
}

WZSelectTool::~WZSelectTool()
{
    DropCopies();
    // Turned copies stand in the document for sources that are nobody's but the tool's.
    for (WZObject* source : mTurnSources)
        delete source;
    // An edit still running: its copy and handles are the document's.
    delete mEditSource;
}

// Ends a handle edit and frees the moving copies before the base class deactivates. The null
// argument stands for the device context, as there is no view at hand here.
void WZSelectTool::Deactivate(bool clearSelection)
{
    DropHandleEditing(Document().PlanContext(), nullptr);
    DropCopies();
    mBusy = false;
    mSubclassFlag = false;
    mBandPending = false;
    mPicked = false;
    WZTool::Deactivate(clearSelection);
}

int WZSelectTool::Method() const
{
    return mCurrentEntry != nullptr ? mCurrentEntry->GetMethodId() : qvx::kMethodSelect;
}

// Slicing is not a method of its own but two variants of the select method, so both the method and
// the variant have to match.
bool WZSelectTool::InSliceMode() const
{
    if (mCurrentEntry == nullptr || mCurrentEntry->GetMethodId() != qvx::kMethodSelect)
        return false;
    const int variant = mCurrentEntry->GetVariant();
    return variant == qvx::kVariantSliceAtEnd || variant == qvx::kVariantSliceAtCrossing;
}

CPoint WZSelectTool::Logical(const IToolView& view, int x, int y) const
{
    return LogicalOf(view.Context(), x, y);
}

WZVector3 WZSelectTool::ModelOf(const IToolView& view, CPoint logical) const
{
    return view.Context().DeviceToWorld(logical);
}

// Picks a hint for an empty drawing, or the routing text or the plain text for one with objects.
// Although const, it counts its calls: each of the three hints is given once, and later calls
// return the plain text. With a floating, visible toolkit the first call returns 5425 and the
// second 5421.
int WZSelectTool::GetStatusTextId() const
{
    const IDocumentModel& doc = Document();
    if (!doc.mCurrentList->IsEmpty())
        return doc.mTurnoutRouting2D ? kSwitchTurnouts : kSelectActive;
    IProgramServices& services = Services();
    IToolKitBar* bar = services.ToolKitBar();
    int slot = 2;
    int hint = kHintNoToolKit;
    if (bar != nullptr && bar->HasWindow() && services.IsToolKitFloating()) {
        const bool shown = services.IsToolKitVisible();
        slot = shown ? 0 : 1;
        hint = shown ? kHintHideToolKit : kHintShowToolKit;
    }
    if (mHintCounts[slot]++ != 0)
        return kSelectActive;
    return hint;
}

// Capture and mBusy go together: OnMouseMove treats a move without capture as hovering and ignores
// a captured one when mBusy is false.
void WZSelectTool::ReleaseMouse(IToolView& view)
{
    view.ReleaseCapture();
    mBusy = false;
}

// Frees the moving copies, which the tool owns. mMoving and mSources run in parallel, entry by
// entry. Nothing is erased from the screen here, so a caller with copies or a rectangle still
// drawn must draw them a second time first.
void WZSelectTool::DropCopies()
{
    for (size_t i = 0; i < mMoving.size(); ++i) {
        // The tool object was the moving copy of its source.
        if (mMoving[i] == mObject)
            mObject = mSources[i];
        delete mMoving[i];
    }
    mMoving.clear();
    mSources.clear();
    mOutline = false;
    mRectangleDrawn = false;
    mCopiesDrawn = false;
    mPlacing = false;
}

// Carries a new part on the pointer by setting up the state of a drag in progress, with the part
// as its single moving copy and null as its source. The part is owned from the call on: when the
// result is false it has been destroyed.
bool WZSelectTool::BeginPlacing(IToolView& view, std::unique_ptr<WZObject> part, int x, int y)
{
    IToolHost& host = mTools.Host();
    if (part == nullptr || host.IsLockedForEditing() || mTurning || mEditedCopy != nullptr ||
        view.Context().mViewDirection != kPlanFromAbove)
        return false;
    DropCopies();
    host.DeselectAll();
    host.ClearHighlight();
    const CPoint logical = Logical(view, x, y);
    const WZVector3 model = ModelOf(view, logical);
    // Track is held by its start point, groups and everything else by their middle.
    const WZVector3 held =
        part->IsTrack() && part->GetKind() != kKindGroup ? part->GetStartPoint() : part->GetMidPoint3();
    if (!IsSanePoint(model) || !IsSanePoint(held))
        return false;
    // Brings the held point under the pointer: held at (10, 5) with the pointer at (100, 50), the
    // part shifts by (90, 45).
    part->Translate2D(model.x - held.x, model.y - held.y);
    part->SetSelected(FALSE);
    part->SetPicked(FALSE);
    part->GetBounds(view.Context());
    // Ownership passes to mMoving, from which DropCopies deletes it. Nothing between here and the
    // push may leave the method.
    mObject = part.release();
    mMoving.push_back(mObject);
    mSources.push_back(nullptr);
    mPlacing = true;
    // Clears modifier keys remembered from an earlier press, which would otherwise affect this
    // placement.
    mKeys = Press{};
    mPicked = true;
    mWasSelected = false;
    mDeselectOthers = false;
    mBandPending = false;
    mSubclassFlag = false;
    mDragVector = WZVector3();
    mGridOffset = WZVector3();
    mPressLogical = logical;
    mPressModel = model;
    mGrab = model;
    mLastModel = model;
    mLastPoint = CPoint(x, y);
    // No waiting time: the part follows the very first movement, unlike a drag that starts with a
    // press.
    mMoveReleaseTime = 0.0;
    mTools.mInput.coordinatesFollowTool = true;
    view.SetCapture();
    mBusy = true;
    DrawMoving(view);
    mCopiesDrawn = true;
    return true;
}

void WZSelectTool::CancelPlacing(IToolView& view)
{
    // The second drawing removes the part from the screen and needs the copy, so it must come
    // before DropCopies.
    if (mCopiesDrawn)
        DrawMoving(view);
    DropCopies();
    mTools.Host().ClearHighlight();
    mPicked = false;
    mObject = nullptr;
    mTools.mInput.coordinatesFollowTool = false;
    ReleaseMouse(view);
    view.PostPaint();
}

// Records where the press happened, finds what was hit and prepares for what may follow: a drag, a
// rubber band, a slice or a handle edit. It moves nothing itself; OnMouseMove starts the drag once
// the waiting time has passed and the pointer has moved.
int WZSelectTool::OnLButtonDown(IToolView& view, UINT flags, int x, int y)
{
    IToolHost& host = mTools.Host();
    if (host.IsLockedForEditing() || mTurning)
        return 1;
    mKeys.shift = (flags & kMouseShift) != 0;
    mKeys.ctrl = (flags & kMouseCtrl) != 0;
    mKeys.alt = Services().IsAltHeld();
    mDragVector = WZVector3();
    mHandleOffset = WZVector3();
    const CPoint logical = Logical(view, x, y);
    const WZVector3 model = ModelOf(view, logical);
    mPressLogical = logical;
    mPressModel = model;
    mClickPoint = model;
    mTools.mInput.anchorPoint = model;
    mTools.mInput.cursorPoint = model;
    mTools.mInput.anchorFactor = 1.0;
    // With this flag set, a press finishes the running action as a release would. The anchor and
    // press points above are already updated by then.
    if (mSubclassFlag)
        return OnLButtonUp(view, flags, x, y);
    const int method = Method();
    // The colour methods form one unbroken range of numbers. They are handled before the test of
    // the view direction, so they work in other views as well.
    if (method >= qvx::kMethodEyedropper && method <= kMethodPaintBack) {
        ColourPress(view, logical);
        return 1;
    }
    if (view.Context().mViewDirection != kPlanFromAbove) {
        Services().Beep();
        return 1;
    }
    mLastPoint = CPoint(x, y);
    mTools.mInput.selectPressMs = mTools.Clock().NowMs();
    mTools.mInput.selectPressPoint = model;
    DropCopies();
    WZObject* hit = host.PickObject(view.Context(), logical, mEditedCopy, false);
    // During a handle edit a press that picks nothing may still fall on a part of the edited copy.
    if (hit == nullptr && mEditedCopy != nullptr)
        hit = EditedPartAt(view, flags, model);
    if (hit != nullptr) {
        WZVector3 near;
        hit->NearestPointOnObjectPixels(view.Context(), near, logical);
        hit->SetMidPoint(near);
    }
    view.SetCapture();
    mBusy = true;
    mGrab = model;
    if (hit != nullptr && hit->GetKind() != kKindText && !host.IsEditingHandles())
        SnapGrabPoint(view, hit);
    // The offset between the true grab point and its grid point is kept for the whole drag, so
    // that SnapDragToGrid can apply it to later pointer positions. Alt or Shift at the press
    // leaves it at zero.
    mGridOffset = WZVector3();
    if (Document().mSnapToGrid && !mKeys.alt && !mKeys.shift) {
        WZVector3 snapped = mGrab;
        Document().SnapToGrid(snapped);
        mGridOffset = snapped - mGrab;
        mGrab = snapped;
    }
    mLastModel = mGrab;
    Document().SetMovedPoint(mGrab);
    // Slicing needs the press points and the capture set above, but none of the selection changes
    // below. Slice releases the capture itself.
    if (InSliceMode()) {
        Slice(view, logical);
        return 1;
    }
    // Moves before this time are ignored, so a small jerk of the hand during a click does not
    // shift the object.
    mMoveReleaseTime = InputTimeMs(view) + kMoveDelayMs;
    mDeselectOthers = false;
    mPicked = hit != nullptr;
    mBandPending = hit == nullptr;
    // A press on empty ground prepares a rubber band. The selection is normally cleared at once,
    // but if something was still highlighted it is left alone here and only mDeselectOthers is
    // set. Shift keeps the selection in either case.
    if (hit == nullptr) {
        const bool anySelected = !Document().mSelection.IsEmpty();
        mDeselectOthers = host.HoverObject() != nullptr && !mKeys.shift && anySelected;
        host.ClearHighlight();
        if (!mDeselectOthers && !mKeys.shift)
            host.DeselectAll();
        mObject = nullptr;
        return 1;
    }
    PickPressed(view, hit);
    // PickPressed may have cleared mObject and mPicked, so this step has to come after it.
    if (mEditedCopy != nullptr)
        PressDuringHandleEditing(view, flags, x, y);
    return 1;
}

// Moves the grab point onto the object, if alignment is wanted: with Alt held, in the align
// method, or automatically for track outside the parallel method and slicing. On all other paths
// mGrab stays at the pointer.
void WZSelectTool::SnapGrabPoint(const IToolView& view, WZObject* hit)
{
    const int method = Method();
    const bool autoAlign = Pref(&CWZPreferences::mAutoAlign, 1) != 0;
    const bool wanted = mKeys.alt || (autoAlign && hit->IsTrack() && method != qvx::kMethodParallel && !InSliceMode()) ||
                        method == kMethodAlign;
    if (!wanted)
        return;
    WZVector3 snapped = mGrab;
    // Track snaps to its nearest vertex; groups and other objects take the nearest place
    // ProjectOntoLine finds.
    if (hit->IsTrack() && hit->GetKind() != kKindGroup)
        snapped = hit->NearestVertex(mGrab);
    else
        hit->ProjectOntoLine(snapped, mGrab);
    if (!IsSanePoint(snapped))
        return;
    // Automatic alignment holds a piece by its end only when the press was at that end: pressed
    // further in, the piece follows the pointer from where it was taken instead of jumping.
    const double reach = kEndGrabApertures * view.Context().PickTolerance(false);
    if (!mKeys.alt && method != kMethodAlign && hit->IsTrack() && hit->GetKind() != kKindGroup &&
        PlanDistanceSq(snapped, mGrab) > reach * reach)
        return;
    mGrab = snapped;
    mPressModel = snapped;
    if (!autoAlign && mKeys.alt)
        Services().ShowShrinkingCircle(snapped, kShrinkingCircleColour);
}

void WZSelectTool::PickPressed(IToolView& view, WZObject* hit)
{
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    // Kept from before the press changes anything; the tests below depend on the earlier state.
    mWasSelected = hit->IsSelected() != FALSE;
    // The anchor is set only when nothing is selected yet, so this has to come before the
    // selection below.
    if (doc.mSelection.IsEmpty() && mKeys.ctrl && Method() != qvx::kMethodParallel)
        doc.mAnchorObjectNumber = hit->GetNumber();
    mTools.mInput.coordinatesFollowTool = true;
    mDeselectOthers = !mKeys.shift && !mWasSelected;
    if (mDeselectOthers)
        host.DeselectAll();
    mObject = hit;
    if (!mWasSelected) {
        doc.SelectObject(hit, TRUE, FALSE, TRUE);
        mTools.mInput.snapObject = hit;
    } else if (doc.mSelection.GetCount() > 1 && mKeys.shift) {
        host.DeselectObject(hit);
        mObject = nullptr;
        mPicked = false;
        return;
    }
    if (mKeys.ctrl && Method() == qvx::kMethodParallel)
        SelectConnected(view, hit);
}

// Follows the start and end links from one object to the next and selects what it reaches. Groups
// and handles can be selected but are not followed further.
void WZSelectTool::SelectConnected(IToolView& view, WZObject* from)
{
    IDocumentModel& doc = Document();
    CDC* dc = view.DeviceContext();
    int oldMode = 0;
    SetXor(dc, oldMode);
    // A list of objects still to follow instead of recursion: a long line of track is deep.
    std::vector<WZObject*> pending{from};
    while (!pending.empty()) {
        WZObject* object = pending.back();
        pending.pop_back();
        if (object->GetKind() == kKindHandle || object->GetKind() == kKindGroup)
            continue;
        for (const int number : {object->GetStartLink(), object->GetEndLink()}) {
            // Number 0 means that this end has no link.
            WZObject* next = number != 0 ? doc.FindObjectByNumber(number) : nullptr;
            // Skipping what is already selected is what ends the walk on a closed loop of track.
            // The starting object must therefore be selected before the call, as PickPressed does.
            if (next == nullptr || next->IsSecondarySelected() || next->IsSelected())
                continue;
            doc.SelectObject(next, TRUE, TRUE, TRUE);
            if (dc != nullptr)
                next->DrawFeedback(view.Context(), doc.mSelectionColour, dc);
            pending.push_back(next);
        }
    }
    RestoreRop(dc, oldMode);
}

void WZSelectTool::Hover(IToolView& view, CPoint logical)
{
    IToolHost& host = mTools.Host();
    if (mBlocked || host.BlocksToolInput() || host.IsEditingHandles())
        return;
    if (Pref(&CWZPreferences::mHighlightSelectObjects, 1) == 0)
        return;
    WZObject* under = host.PickObject(view.Context(), logical, nullptr, false);
    if (under == nullptr) {
        host.ClearHighlight();
        return;
    }
    // Highlights only on a change of object, so moving about over the same one causes no new
    // drawing.
    if (under != host.HoverObject())
        host.HighlightObject(under);
}

// The order of the tests decides who gets the move: colour display, hovering, turning, handles,
// rubber band and only then a drag. Returns 1 when the move was used by a captured action.
int WZSelectTool::OnMouseMove(IToolView& view, UINT flags, int x, int y)
{
    mLastPoint = CPoint(x, y);
    const CPoint logical = Logical(view, x, y);
    const int method = Method();
    if (method == qvx::kMethodEyedropper) {
        ShowPixel(view, x, y);
        return 0;
    }
    if (!view.HasCapture()) {
        mTools.mInput.cursorPoint = ModelOf(view, logical);
        Hover(view, logical);
        return 0;
    }
    if (mTurning) {
        TurnTo(view, ModelOf(view, logical), (flags & kMouseShift) != 0 || Services().IsShiftHeld());
        return 1;
    }
    if (mBlocked || !mBusy)
        return 0;
    if (mEditedCopy == nullptr && mTools.Host().IsEditingHandles())
        mTools.Host().SetHandleEditObject(0);
    if (mEditedCopy != nullptr && !mBandPending) {
        // A handle moves only after the same waiting time and away from the press position, as an
        // ordinary drag does.
        if (!mPicked || mObject == nullptr || mObject->GetKind() != kKindHandle ||
            InputTimeMs(view) < mMoveReleaseTime || logical == mPressLogical)
            return 0;
        MoveHandles(view, ModelOf(view, logical) + mHandleOffset);
        return 1;
    }
    if (mBandPending) {
        RunRubberBand(view);
        return 1;
    }
    if (!mPicked || mObject == nullptr)
        return 0;
    if (InputTimeMs(view) < mMoveReleaseTime)
        return 0;
    if (logical == mPressLogical)
        return 0;
    mTools.mInput.coordinatesFollowTool = true;
    WZVector3 model = ModelOf(view, logical);
    const bool shift = (flags & kMouseShift) != 0 || Services().IsShiftHeld();
    model = SnapDragToGrid(model, shift);
    // With Shift the drag keeps to one axis, measured from the press and not from the last move.
    // Pressed at (10, 10) with the pointer at (40, 15), the result is (40, 10). Equal distances
    // keep the movement along x.
    if (shift && !Services().IsAltHeld()) {
        // Along the axis the mouse has moved furthest on.
        if (std::fabs(model.y - mPressModel.y) > std::fabs(model.x - mPressModel.x))
            model.x = mPressModel.x;
        else
            model.y = mPressModel.y;
        Document().SetMovedPoint(model);
    }
    // Copies are made at the first real movement, so a plain click creates none.
    if (mMoving.empty() && !StartDrag(view, logical))
        return 0;
    // Comes after grid and axis, so a snap to an object under the pointer has the last word.
    model = SnapToObjectUnder(view, logical, model);
    // The copies are moved by the step since the last move, not from the start. mLastModel must
    // therefore be updated after each step; it begins at the grab point.
    MoveCopies(view, model - mLastModel);
    mLastModel = model;
    ScrollWhileDragging(view, x, y);
    return 1;
}

WZVector3 WZSelectTool::SnapDragToGrid(const WZVector3& model, bool shift) const
{
    const IDocumentModel& doc = Document();
    const WZObject* hover = mTools.Host().HoverObject();
    // No grid with Shift or Alt, nor while a track is highlighted.
    if (!doc.mSnapToGrid || shift || Services().IsAltHeld() || (hover != nullptr && hover->IsTrack()))
        return model;
    // Adding the offset keeps the grab point, not the pointer, on the grid. With a grid of 10 that
    // rounds to the nearest line and a grab at 23, the offset is -3; a pointer at 47 gives 44 and
    // then 40, a move of 20 from the grab at 20.
    WZVector3 snapped = model + mGridOffset;
    doc.SnapToGrid(snapped);
    Document().SetMovedPoint(snapped);
    return snapped;
}

void WZSelectTool::ScrollWhileDragging(IToolView& view, int x, int y)
{
    // Cleared first so that the test below sees only a scroll made in this call.
    mScrolled = false;
    // A part carried in from outside the view would scroll the plan on its way in.
    if (mPlacing)
        return;
    if (!ScrollTowards(view, x, y) || !mScrolled)
        return;
    // The fresh paint wipes out the feedback drawing. The flags are reset to say so, and the
    // outline or the copies are drawn once more; without this the next erasing pass would leave
    // marks behind.
    view.PaintNow(false);
    mCopiesDrawn = false;
    mRectangleDrawn = false;
    if (mOutline) {
        DrawFeedbackRectangle(view.DeviceContext(), view.Context());
        mRectangleDrawn = true;
    } else {
        DrawMoving(view);
        mCopiesDrawn = true;
    }
    mScrolled = false;
}

void WZSelectTool::RunRubberBand(IToolView& view)
{
    mBandPending = false;
    // The capture is given up before TrackRubberBand takes over the mouse.
    ReleaseMouse(view);
    const CDrawContext& ctx = view.Context();
    // The press is kept in logical units, while the band is tracked in the view's pixels, so the
    // scroll origin is taken off; it is added back to the band below.
    const CPoint from(ToInt(static_cast<double>(mPressLogical.x) - ctx.mScrollOrigin.x),
                      ToInt(static_cast<double>(mPressLogical.y) - ctx.mScrollOrigin.y));
    CRect band;
    const bool tracked = view.TrackRubberBand(from, band);
    mSubclassFlag = false;
    if (!tracked)
        return;
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    if (!Services().IsShiftHeld())
        host.DeselectAll();
    // In logical units (doubles: the band may reach the ends of the int range); rectangles are kept
    // in the document's plan mapping, the band is in the view's.
    const double scale = ctx.Zoom() / doc.PlanContext().Zoom();
    const double ox = ctx.mScrollOrigin.x, oy = ctx.mScrollOrigin.y;
    // The margin narrows the band on each side: 100 to 300 becomes 120 to 280. A band less than 40
    // pixels wide or high turns inside out, as 100 to 130 becomes 120 to 110, and selects nothing.
    const double left = std::min<double>(band.left, band.right) + ox + kBandMargin;
    const double top = std::min<double>(band.top, band.bottom) + oy + kBandMargin;
    const double right = std::max<double>(band.left, band.right) + ox - kBandMargin;
    const double bottom = std::max<double>(band.top, band.bottom) + oy - kBandMargin;
    const bool handlesOnly = host.IsEditingHandles();
    WZObject* lastSelected = nullptr;
    // Collected first and selected afterwards, so the walk through the list is over before any
    // selection changes.
    std::vector<WZObject*> inside;
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        const WZLayer* layer = object->GetLayer();
        if (layer != nullptr && (!layer->mVisible || layer->IsEditLocked()))
            continue;
        // While handles are being edited the band picks handles only, not the objects around them.
        if (handlesOnly && object->GetKind() != kKindHandle)
            continue;
        const RECT& r = object->GetScreenRect();
        const double l = std::min(r.left, r.right) * scale, rr = std::max(r.left, r.right) * scale;
        const double t = std::min(r.top, r.bottom) * scale, b = std::max(r.top, r.bottom) * scale;
        if (l >= left && rr <= right && t >= top && b <= bottom)
            inside.push_back(object);
    }
    for (WZObject* object : inside) {
        // With Shift the band toggles: objects inside that were selected are dropped and the
        // others added. Without Shift the selection was emptied above.
        if (object->IsSelected()) {
            host.DeselectObject(object);
        } else {
            // Quietly: the last one becomes the current object below.
            doc.SelectObject(object, TRUE, TRUE, TRUE);
            lastSelected = object;
        }
    }
    // The last one chosen becomes the document's current object.
    if (lastSelected != nullptr && lastSelected->GetKind() != kKindHandle) {
        // It is already selected quietly, so it is deselected and then selected again with the
        // quiet argument off. Handles are left out of this.
        host.DeselectObject(lastSelected);
        doc.SelectObject(lastSelected, TRUE, FALSE, TRUE);
    }
    mTools.mInput.finished = true;
    if (IDocWindows* windows = Services().WindowsOf(doc))
        windows->Send(DocWindow::PlanView, qvx::kMsgSelectionChanged, 0, 1);
}

int WZSelectTool::OnLButtonDblClk(IToolView& view, UINT flags, int x, int y)
{
    if (mTurning)
        return 1;
    // The first click of the pair has already gone through the press handling, so whatever it
    // began is cleared before the double click is interpreted.
    mTools.Host().ClearHighlight();
    DropCopies();
    mPicked = false;
    mBandPending = false;
    mSubclassFlag = false;
    ReleaseMouse(view);
    IToolHost& host = mTools.Host();
    // The cases go by priority: Alt starts a rotation, a running handle edit shows its properties,
    // Ctrl opens the properties of the object under the pointer, and only then are groups and
    // handle editing considered.
    if (Services().IsAltHeld() && !host.IsEditingHandles()) {
        StartRotation(view, 0, x, y);
        return 1;
    }
    if (mEditedCopy != nullptr) {
        ShowEditedProperties(view);
        return 1;
    }
    if (host.IsEditingHandles() || host.IsLockedForEditing())
        return 0;
    if ((flags & kMouseCtrl) != 0) {
        OpenPropertiesOfPick(view, x, y);
        return 0;
    }
    // A group opens for editing; a double click beside everything of the open group leaves it.
    WZObject* hit = host.PickObject(view.Context(), Logical(view, x, y), nullptr, false);
    mObject = nullptr;
    if (hit != nullptr && hit->GetKind() == kKindGroup)
        return host.OpenGroup(hit) == 0 ? 1 : 0;
    if (hit == nullptr && host.OpenGroupCount() > 0) {
        host.LeaveGroup(true);
        return 1;
    }
    if (!CanEditWithHandles(hit))
        return 0;
    const bool revert = AskRevertToOriginal(hit);
    return BeginHandleEditing(view, hit, x, y, revert) ? 1 : 0;
}

void WZSelectTool::OpenPropertiesOfPick(IToolView& view, int x, int y)
{
    IToolHost& host = mTools.Host();
    WZObject* hit = host.PickObject(view.Context(), Logical(view, x, y), nullptr, false);
    if (hit == nullptr)
        return;
    // An unselected object becomes the whole selection before the command is posted; one already
    // selected leaves the selection as it is.
    if (!hit->IsSelected()) {
        host.DeselectAll();
        Document().SelectObject(hit, TRUE, FALSE, TRUE);
    }
    // Posted: the sheet runs once the mouse message has ended.
    if (IDocWindows* windows = Services().WindowsOf(Document()))
        windows->Post(DocWindow::MainFrame, kMsgCommand, kCmdProperties, 0);
}

// Replays the last pointer position. The flags are 0, but OnMouseMove also asks for the current
// state of Shift, so a held key still counts.
void WZSelectTool::RepeatMouseMove(IToolView& view)
{
    if (mObject == nullptr || !mBusy)
        return;
    OnMouseMove(view, 0, mLastPoint.x, mLastPoint.y);
}

int WZSelectTool::Cancel(IToolView& view)
{
    if (mPlacing) {
        CancelPlacing(view);
        return 1;
    }
    if (mTurning) {
        EndTurning(view, false);
        return 1;
    }
    // With none of these in progress the cancel is not used and 0 is returned. A selection alone
    // does not count as something to cancel.
    if (mObject == nullptr && !mBusy && mMoving.empty() && !mSubclassFlag && mEditedCopy == nullptr &&
        mTools.Host().OpenGroupCount() == 0)
        return 0;
    // State 1 makes EndAction treat this as a cancel, so open groups are left without keeping
    // their changes.
    SetModifierState(1);
    return EndAction(view);
}

void WZSelectTool::OnEscape(IToolView& view)
{
    if (mPlacing) {
        CancelPlacing(view);
        return;
    }
    if (mTurning) {
        EndTurning(view, false);
        return;
    }
    // Escape keeps what was done in the innermost group; held with Shift it acts like a cancel.
    SetModifierState(Services().IsShiftHeld() ? 1 : 0);
    EndAction(view);
}

// Ends one layer at a time and returns after the first that applies: colour method, handle edit,
// selection, open groups, slice mode. Repeated calls thus work their way back to the plain select
// tool.
int WZSelectTool::EndAction(IToolView& view)
{
    IToolHost& host = mTools.Host();
    if (mObject != nullptr)
        mObject->SetPicked(FALSE);
    // Drawing a second time erases the feedback. Either the rectangle or the copies are on screen,
    // and this must happen before DropCopies frees the copies.
    if (mOutline && mRectangleDrawn)
        DrawFeedbackRectangle(view.DeviceContext(), view.Context());
    else if (mCopiesDrawn)
        DrawMoving(view);
    DropCopies();
    view.PostPaint();
    qvx::FreeDragScratchObjects();
    mSubclassFlag = false;
    mBandPending = false;
    mPicked = false;
    mDragVector = WZVector3();
    mTools.mInput.coordinatesFollowTool = false;
    const int method = Method();
    if (method >= qvx::kMethodEyedropper && method <= kMethodPaintBack) {
        // A double click begins a handle edit in these methods too: it ends here, or its working copy
        // and handles would stay in the document with undo waiting for them.
        if (mEditedCopy != nullptr)
            DropHandleEditing(view.Context(), view.DeviceContext());
        ReleaseMouse(view);
        SelectPrototype(qvx::kMethodSelect);
        host.ShowToolPrototype(mCurrentEntry);
        mObject = nullptr;
        return 0;
    }
    host.PaintAnimations();
    if (mEditedCopy != nullptr) {
        DropHandleEditing(view.Context(), view.DeviceContext());
        mObject = nullptr;
        ReleaseMouse(view);
        return 0;
    }
    // A selection goes first; without one, Escape leaves the innermost open group with what was done in
    // it (one undo step), and a cancel leaves all of them, each put back as it was.
    if (!Document().mSelection.IsEmpty()) {
        // In slice mode the selection is kept and only the variant goes back to plain selecting.
        if (InSliceMode())
            mCurrentEntry->SelectSubItem(1, qvx::kVariantSelectPlain);
        else
            host.DeselectAll();
        mObject = nullptr;
        ReleaseMouse(view);
        // A plain Escape stops here. A cancel with groups still open goes on to leave them as
        // well.
        if (GetModifierState() == 0 || host.OpenGroupCount() == 0)
            return 1;
    }
    mObject = nullptr;
    ReleaseMouse(view);
    if (host.OpenGroupCount() > 0 && !host.IsEditingHandles()) {
        const bool cancel = GetModifierState() != 0;
        // With three groups open, Escape runs the body once and leaves two open; a cancel repeats
        // it until none is left.
        do {
            host.LeaveGroup(!cancel);
        } while (cancel && host.OpenGroupCount() > 0);
        view.PostPaint();
        return 0;
    }
    if (InSliceMode())
        mCurrentEntry->SelectSubItem(1, qvx::kVariantSelectPlain);
    return 1;
}

// Lets other code end a handle edit without a view, using the document's plan context and no
// device context.
void WZSelectTool::DropEdit()
{
    DropHandleEditing(Document().PlanContext(), nullptr);
}
