// The select tool's drag, drop, colour methods and second action.

#include "objects/DocumentModel.h"
#include "objects/GroupAnimationOperations.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/DrawingHooks.h"
#include "objects/tools/SelectToolShared.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZSelectTool.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace qvx;
using namespace qvx::select;

// Turns a press on a selected object into a drag of copies, then puts the result into the document
// as undoable changes. StartDrag fills mMoving with copies and mSources with their originals;
// MoveCopies shifts either the copies or one rectangle, and Drop aligns what was let go and hands
// it to Commit. Originals stay in the document until Commit, so a drag can be dropped without
// restoring them. Feedback is XOR-drawn: drawing it a second time at the same place erases it, and
// mCopiesDrawn and mRectangleDrawn tell whether it is on screen. The paint methods and the route
// switch also replace an object by a changed copy.
bool WZSelectTool::StartDrag(IToolView& view, CPoint logical)
{
    const double dx = static_cast<double>(logical.x) - mPressLogical.x;
    const double dy = static_cast<double>(logical.y) - mPressLogical.y;
    const double pointerFactor = mTools.mInput.anchorFactor > 0.0 ? mTools.mInput.anchorFactor : 1.0;
    // Both sides are squared distances, so no root is taken. With the default of 20 and a factor
    // of 1, a move of (4, 2) gives 20 and is still a click, while (4, 3) gives 25 and starts the
    // drag.
    if (dx * dx + dy * dy <= Pref(&CWZPreferences::mMouseSensitivity, 20) * pointerFactor)
        return false;
    IDocumentModel& doc = Document();
    const int method = Method();
    if (method == qvx::kMethodParallel)
        mTools.Host().RelinkSelection();
    int pieces = 0;
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(doc.mSelection.GetNext(pos));
        const WZLayer* layer = object->GetLayer();
        // One object on a locked layer refuses the drag for the whole selection. This loop runs
        // before the first copy is made, so leaving here has nothing to free.
        if (layer != nullptr && layer->IsEditLocked()) {
            ReleaseMouse(view);
            return false;
        }
        if (method == qvx::kMethodParallel && object->GetKind() == kKindGroup) {
            ReleaseMouse(view);
            Services().MessageBoxOf(kNoParallelGroups, MB_OK);
            return false;
        }
        pieces += object->CountPieces();
    }
    const int limit = mTools.Host().FullRepaintMode() ? Pref(&CWZPreferences::mMovingOrthoObjectLimit, 50)
                                                       : Pref(&CWZPreferences::mMovingObjectLimit, 50);
    // The limit counts pieces, not selected objects. With a limit of 50, a selection of 50 pieces
    // is still drawn as copies and one of 51 is shown as a single rectangle.
    mOutline = pieces > limit;
    // The bounds start inside out, so the first point replaces all four. Only start and end points
    // are counted, which means the rectangle spans the objects' ends rather than their full
    // outlines.
    double minX = 99999999.9, minY = 99999999.9, maxX = -99999999.9, maxY = -99999999.9;
    WZObject* toolCopy = nullptr;
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mSelection.GetNext(pos));
        WZObject* copy = object->CreateSame();
        if (copy == nullptr)
            continue;
        copy->SetSelected(FALSE);
        copy->SetPicked(FALSE);
        copy->GetBounds(view.Context());
        // These two lists are filled in step: mSources[i] is the original of mMoving[i], and
        // Commit relies on it. An object that gives no copy must therefore be missing from both.
        mMoving.push_back(copy);
        mSources.push_back(object);
        if (object == mObject)
            toolCopy = copy;
        if (mOutline) {
            for (const WZVector3& p : {copy->GetStartPoint(), copy->GetEndPoint()}) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        }
    }
    // The rest of the drag works through the copy of the pressed object. If that one could not be
    // made, the other copies are dropped too.
    if (mMoving.empty() || toolCopy == nullptr) {
        DropCopies();
        return false;
    }
    // From here mObject is a moving copy, no longer the object in the document that was pressed.
    mObject = toolCopy;
    mObject->SetMidPoint(mGrab);
    if (mOutline) {
        mFeedbackRect[0] = WZVector3(minX, minY, 0.0);
        mFeedbackRect[1] = WZVector3(maxX, minY, 0.0);
        mFeedbackRect[2] = WZVector3(maxX, maxY, 0.0);
        mFeedbackRect[3] = WZVector3(minX, maxY, 0.0);
    }
    return true;
}

namespace {

// The kind is tested before the cast, so null and objects of other kinds give false.
bool IsRollingStockGroup(const WZObject* object)
{
    return object != nullptr && object->GetKind() == kKindGroup && static_cast<const WZGroup*>(object)->IsRollingStock();
}

} // namespace

// Returns the point the dragged object should go to: the given one, or one with x and y taken from
// the object under the cursor. On the way it updates the highlighted object, which Drop later
// reads as the drop target, and it may turn a dragged turnout.
WZVector3 WZSelectTool::SnapToObjectUnder(IToolView& view, CPoint logical, const WZVector3& model)
{
    IToolHost& host = mTools.Host();
    const int method = Method();
    const bool alt = Services().IsAltHeld();
    const bool autoAlign = Pref(&CWZPreferences::mAutoAlign, 1) != 0;
    // Lumber over lumber is aligned at the drop, against the lumber under the cursor.
    if (mMoving.size() == 1 && method != kMethodAlign && IsLumber(mObject)) {
        WZObject* under = host.PickObject(view.Context(), logical, mObject, false);
        if (IsLumber(under)) {
            host.HighlightObject(under);
            return model;
        }
    }
    // A car runs along the track under it: highlighted, never snapped to an end.
    const bool car = IsRollingStockGroup(mObject);
    // Without Alt, the align method, a car or automatically aligned track there is nothing to
    // snap, and the second pick is spared.
    if (!(alt || (mObject->IsTrack() && autoAlign) || method == kMethodAlign || car))
        return model;
    const bool copyMode = mCurrentEntry != nullptr && mCurrentEntry->IsCopyMode();
    WZObject* under = host.PickObject(view.Context(), logical, mObject, copyMode);
    if (under == nullptr) {
        host.ClearHighlight();
        return model;
    }
    if (under->GetKind() == kKindHandle)
        return model;
    if (!((under->IsTrack() && mObject->IsTrack()) || method == kMethodAlign || alt || car))
        return model;
    // An object with the same number as a moving copy counts as part of the drag itself and is no
    // target. In copy mode the original stays where it is, so it may be snapped to.
    if (!copyMode) {
        for (const WZObject* copy : mMoving) {
            if (copy->GetNumber() == under->GetNumber())
                return model;
        }
    }
    // The candidate point depends on what is dragged: the nearest point on the object for a car,
    // the nearest vertex for track, and the projection onto the line for anything else.
    WZVector3 q = model;
    if (car)
        under->NearestPointOnObject(q, model);
    else if (mObject->IsTrack())
        q = under->NearestVertex(model);
    else
        under->ProjectOntoLine(q, model);
    WZVector3 snapped = model;
    // The candidate is used only near an end of the object under the cursor. Height is kept: model
    // (10, 5, 2) with q (11, 5, 7) snaps to (11, 5, 2).
    if (!car && IsSanePoint(q) && mObject->GetEditMode() == 0 && under->IsNearEnd(mObject, q, copyMode))
        snapped = WZVector3(q.x, q.y, model.z);
    // Highlighting is done only when the target changes, so moving along the same object does not
    // repeat it.
    if (under != host.HoverObject() && !(under->IsSecondarySelected() && !copyMode)) {
        host.PaintAnimations();
        host.HighlightObject(under);
    }
    if (alt && mMoving.size() == 1 && under->GetKind() == kKindLine)
        TurnTurnoutOnto(view, *under, model);
    return snapped;
}

// Gives the dragged turnout the direction of the line, from its start to its end: a line from (0,
// 0) to (0, 5) gives a quarter turn. Nothing is drawn again here; mCopiesDrawn is left false so
// that the next MoveCopies draws without first erasing.
void WZSelectTool::TurnTurnoutOnto(IToolView& view, const WZObject& line, const WZVector3& cursor)
{
    auto* turnout = dynamic_cast<IDraggedTurnout*>(mObject);
    if (turnout == nullptr || mOutline)
        return;
    const WZVector3 a = line.GetStartPoint();
    const WZVector3 b = line.GetEndPoint();
    // Erased before it turns: the XOR picture of the old direction would stay behind.
    if (mCopiesDrawn) {
        DrawMoving(view);
        mCopiesDrawn = false;
    }
    turnout->TurnOntoLine(std::atan2(b.y - a.y, b.x - a.x), cursor);
    mObject->GetBounds(view.Context());
}

void WZSelectTool::DrawFeedbackRectangle(CDC* dc, const CDrawContext& ctx)
{
    if (dc == nullptr)
        return;
    CPen pen(PS_SOLID, 0, static_cast<COLORREF>(WZObject::sFeedbackColour));
    CPen* oldPen = dc->SelectObject(&pen);
    int oldMode = 0;
    SetXor(dc, oldMode);
    const POINT first = ctx.WorldToPlan(mFeedbackRect[0]);
    dc->MoveTo(first.x - ctx.mScrollOrigin.x, first.y - ctx.mScrollOrigin.y);
    // Each corner once, so that drawing it again restores every pixel.
    for (int i = 1; i <= 4; ++i) {
        // The index wraps, so i runs over corners 1, 2, 3 and then 0, which closes the rectangle
        // at the point where MoveTo began.
        const POINT p = ctx.WorldToPlan(mFeedbackRect[i % 4]);
        dc->LineTo(p.x - ctx.mScrollOrigin.x, p.y - ctx.mScrollOrigin.y);
    }
    RestoreRop(dc, oldMode);
    // The old pen goes back before the local one is destroyed, because GDI must not delete a pen
    // that is still selected into a device context.
    dc->SelectObject(oldPen);
}

void WZSelectTool::DrawMoving(IToolView& view)
{
    DrawMovingOn(view.DeviceContext(), view.Context());
}

// Toggles the picture of the copies: the same call draws and erases, as long as neither the copies
// nor the view changed in between. Textured copies are left out, since DrawTexturedCopies paints
// those normally.
void WZSelectTool::DrawMovingOn(CDC* dc, const CDrawContext& ctx)
{
    if (dc == nullptr)
        return;
    int oldMode = 0;
    SetXor(dc, oldMode);
    for (WZObject* copy : mMoving) {
        if (!copy->HasTexture())
            copy->DrawFeedback(ctx, static_cast<COLORREF>(WZObject::sFeedbackColour), dc);
    }
    RestoreRop(dc, oldMode);
    if (mPlacing)
        DrawPlacingOutline(dc, ctx);
}

// Toggles whichever feedback is on screen and leaves the flags alone, so a caller that erases with
// it must call it again to bring the feedback back.
void WZSelectTool::DrawDragFeedback(CDC* dc, const CDrawContext& ctx)
{
    if (mOutline && mRectangleDrawn)
        DrawFeedbackRectangle(dc, ctx);
    else if (!mOutline && mCopiesDrawn)
        DrawMovingOn(dc, ctx);
}

void WZSelectTool::DrawTexturedCopies(IToolView& view)
{
    view.PaintNow(false);
    CDC* dc = view.DeviceContext();
    if (dc == nullptr)
        return;
    for (WZObject* copy : mMoving) {
        if (copy->HasTexture())
            copy->Draw2D(view.Context(), nullptr, dc);
    }
}

void WZSelectTool::DrawPlacingOutline(CDC* dc, const CDrawContext& ctx)
{
    // At the zoom a plan opens with, a part is a few pixels long, and a textured one draws no
    // feedback at all: its box is never smaller than this many pixels each way from its middle.
    constexpr int kLeastHalfPixels = 8;
    if (mObject == nullptr)
        return;
    WZVector3 high;
    WZVector3 low;
    mObject->GetCorners(high, low);
    const POINT a = ctx.WorldToPlan(low);
    const POINT b = ctx.WorldToPlan(high);
    // World and plan axes may run in opposite directions, so the mapped corners are sorted again
    // to keep left below right and top below bottom.
    CRect box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    const CPoint middle = box.CenterPoint();
    RECT least{};
    LONG half = kLeastHalfPixels;
    // Converts the pixel minimum into logical units at the present zoom: a marker from -40 to 40
    // gives a half width of 40. It never falls below 1, and if the conversion fails the number of
    // pixels is used as it is.
    if (ctx.MarkerRectToLogical(middle, kLeastHalfPixels, least))
        half = std::max<LONG>(1, std::abs(least.right - least.left) / 2);
    // Each side is only ever pushed outwards. With the middle at 100 and half at 40, a box from 98
    // to 102 becomes 60 to 140, while one from 0 to 200 stays as it is.
    box.left = std::min(box.left, middle.x - half);
    box.top = std::min(box.top, middle.y - half);
    box.right = std::max(box.right, middle.x + half);
    box.bottom = std::max(box.bottom, middle.y + half);
    box.OffsetRect(-ctx.mScrollOrigin.x, -ctx.mScrollOrigin.y);
    CPen pen(PS_SOLID, 0, static_cast<COLORREF>(WZObject::sFeedbackColour));
    CPen* oldPen = dc->SelectObject(&pen);
    int oldMode = 0;
    SetXor(dc, oldMode);
    // Each corner once, so that drawing it again restores every pixel.
    dc->MoveTo(box.left, box.top);
    dc->LineTo(box.right, box.top);
    dc->LineTo(box.right, box.bottom);
    dc->LineTo(box.left, box.bottom);
    dc->LineTo(box.left, box.top);
    RestoreRop(dc, oldMode);
    dc->SelectObject(oldPen);
}

// The offset is the step since the last call, not the distance from the start. An unusable offset
// is refused before anything is erased, so picture and position stay in agreement.
void WZSelectTool::MoveCopies(IToolView& view, const WZVector3& offset)
{
    if (!IsSanePoint(offset))
        return;
    // In outline mode the copies themselves stand still during the drag, and this sum is what Drop
    // applies to them. Steps of (3, 0) and (2, 1) become one move by (5, 1).
    mDragVector += offset;
    const CDrawContext& ctx = view.Context();
    if (mOutline) {
        if (mRectangleDrawn)
            DrawFeedbackRectangle(view.DeviceContext(), ctx);
        for (WZVector3& corner : mFeedbackRect) {
            corner.x += offset.x;
            corner.y += offset.y;
        }
        DrawFeedbackRectangle(view.DeviceContext(), ctx);
        mRectangleDrawn = true;
        return;
    }
    // The old picture must be erased before the copies move. Afterwards the XOR pass would miss it
    // and leave a trail.
    if (mCopiesDrawn)
        DrawMoving(view);
    bool textured = false;
    for (WZObject* copy : mMoving) {
        textured = textured || copy->HasTexture();
        if (copy->GetKind() == kKindTunnelOpening)
            continue;
        copy->Translate2D(offset.x, offset.y);
        copy->GetBounds(ctx);
    }
    // A textured copy has no XOR picture: the plan is painted again without its last place, and the
    // copy drawn over it as it is.
    if (textured)
        DrawTexturedCopies(view);
    DrawMoving(view);
    mCopiesDrawn = true;
    Document().SetCurrentObject(mMoving.front(), kDataBarObject);
}

// Ends a press in one of several ways, tested in order: turning, nothing to end, slice mode,
// placing outside the window, a handle edit, and last a click or drop. OnAlternateAction also
// calls it to finish a drag from code.
int WZSelectTool::OnLButtonUp(IToolView& view, UINT flags, int x, int y)
{
    if (mTurning) {
        if (mTurnMoved)
            EndTurning(view, true);
        return 0;
    }
    if (!view.HasCapture() || mBlocked || !mBusy) {
        mSubclassFlag = false;
        return 0;
    }
    if (InSliceMode()) {
        mSubclassFlag = false;
        return 0;
    }
    // A part being placed can be given up by letting go outside the client area; inside it, the
    // release goes on towards the drop.
    if (mPlacing && !view.ClientRect().PtInRect(CPoint(x, y))) {
        CancelPlacing(view);
        return 0;
    }
    if (mEditedCopy != nullptr) {
        // A handle was moved (or chosen): the edit goes on, drawn anew without the drag's feedback.
        if (!mMoving.empty() || (mObject != nullptr && mObject->GetKind() == kKindHandle))
            Document().UpdateAllViews(0, nullptr);
        mSubclassFlag = false;
        mBandPending = false;
        mPicked = false;
        mObject = nullptr;
        mTools.mInput.coordinatesFollowTool = false;
        ReleaseMouse(view);
        return 0;
    }
    const int option = Pref(&CWZPreferences::mCMCOption, 0);
    const bool dragged = !mMoving.empty();
    if (!dragged && !mSubclassFlag)
        SwitchRouteAt(view, x, y);
    // This release can leave the object attached to the pointer, with the mouse still captured.
    // Option 1 allows it even after a drag, other non-zero values only after a click, and 0 turns
    // it off. mSubclassFlag marks that it has happened, so the next release fails this test and
    // goes on to the drop.
    if ((!dragged || option == 1) && (mWasSelected || !mPicked) && !mDeselectOthers && !mSubclassFlag &&
        option != 0 && !Document().mSelection.IsEmpty()) {
        mSubclassFlag = true;
        return 0;
    }
    mSubclassFlag = false;
    mBandPending = false;
    if (dragged) {
        Drop(view, flags, x, y);
        mTools.Host().UpdateLinkedTexts();
    }
    mPicked = false;
    mObject = nullptr;
    mTools.mInput.coordinatesFollowTool = false;
    ReleaseMouse(view);
    return 0;
}

// A click on a turnout while the plan shows routes throws its points, as one undo step: a copy
// with the points thrown takes the turnout's place.
void WZSelectTool::SwitchRouteAt(IToolView& view, int x, int y)
{
    if (dynamic_cast<IRouteSwitch*>(mObject) == nullptr || !mPicked || !Document().mTurnoutRouting2D)
        return;
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    // The smart pointer owns the copy through the early returns. Only once ReplaceObject has
    // accepted it does release() leave it to the document.
    std::unique_ptr<WZObject> copy(mObject->CreateSame());
    auto* routes = dynamic_cast<IRouteSwitch*>(copy.get());
    if (routes == nullptr)
        return;
    routes->ToggleRouteAt(ModelOf(view, Logical(view, x, y)));
    copy->GetBounds(doc.PlanContext());
    const bool selected = mObject->IsSelected() != FALSE;
    // The selection is cleared before the exchange and given back to whichever object ends up in
    // the document: the thrown copy, or the old turnout if the exchange failed.
    if (selected)
        host.DeselectAll();
    if (host.ReplaceObject(copy.get(), mObject) != copy.get()) {
        if (selected)
            doc.SelectObject(mObject, TRUE, FALSE, TRUE);
        return;
    }
    WZObject* thrown = copy.release();
    doc.RecordChange(mObject, thrown, FALSE);
    mObject = thrown;
    if (selected)
        doc.SelectObject(thrown, TRUE, FALSE, TRUE);
    doc.UpdateAllViews(1, thrown);
    view.PostPaint();
}

// Decides from the keys, preferences and kind whether a single dropped object is aligned. noTurn
// is written only past the first test, so the caller must set it beforehand, as Drop does.
bool WZSelectTool::RunsAutoAlign(bool& noTurn, UINT flags) const
{
    const IToolHost& host = mTools.Host();
    const bool copyMode = mCurrentEntry != nullptr && mCurrentEntry->IsCopyMode();
    const WZObject* hover = host.HoverObject();
    if (!copyMode && hover != nullptr && hover->IsSecondarySelected())
        return false;
    const bool alt = Services().IsAltHeld();
    const bool autoAlign = Pref(&CWZPreferences::mAutoAlign, 1) != 0;
    const int kind = mObject->GetKind();
    noTurn = false;
    // Alt reverses the preference for plain track. With automatic alignment on, holding Alt fails
    // here and also below, where the preference must be off, so the track stays where it was
    // dropped.
    if (mObject->IsTrack() && autoAlign && !alt)
        return true;
    if (Method() == kMethodAlign)
        return true;
    if (alt && ((!autoAlign && (mObject->IsTrack() || kind == kKindCurve || kind == kKindSpline)) ||
                kind == kKindTurnout || kind == kKindText))
        return true;
    // Shift with Alt is the one case that aligns without turning, and it is for objects that are
    // not track.
    if (alt && !mObject->IsTrack() && (flags & kMouseShift) != 0) {
        noTurn = true;
        return true;
    }
    return false;
}

// Brings the copies to their final place, then tries at most one kind of settling: lumber against
// lumber, a car on track or near another car, or the general alignment. All three need a single
// moving object; a larger selection goes straight to Commit.
void WZSelectTool::Drop(IToolView& view, UINT flags, int x, int y)
{
    IToolHost& host = mTools.Host();
    if (mOutline) {
        if (mRectangleDrawn)
            DrawFeedbackRectangle(view.DeviceContext(), view.Context());
        mRectangleDrawn = false;
        for (WZObject* copy : mMoving) {
            copy->Translate2D(mDragVector.x, mDragVector.y);
            copy->GetBounds(view.Context());
        }
    } else if (mCopiesDrawn) {
        DrawMoving(view);
        mCopiesDrawn = false;
    }
    bool aligned = false;
    // Taken before ClearHighlight below, because the highlighted object is the target of the drop.
    WZObject* hover = host.HoverObject();
    if (mMoving.size() == 1 && Method() != kMethodAlign && IsLumber(mObject) && IsLumber(hover)) {
        aligned = AlignDroppedObject(view, hover, x, y);
        mTools.mInput.snapObject = hover;
    }
    // A car set down on track forgets its couplings (they are found again where it stands); one
    // set down onto another car is not turned onto it.
    bool carDropped = false;
    if (mMoving.size() == 1 && IsRollingStockGroup(mMoving.front()) && hover != nullptr) {
        if (hover->IsTrack()) {
            auto* car = static_cast<WZGroup*>(mMoving.front());
            car->ResetCouplers();
            // The track operations are optional. Without them the car still loses its couplings
            // and is still kept from being aligned.
            if (qvx::IGroupAnimationOperations* operations = qvx::GroupAnimationOperations())
                operations->PutCarOnTrack(*car, *hover);
            carDropped = true;
        } else if (IsRollingStockGroup(hover) && hover->GetNumber() != mMoving.front()->GetNumber()) {
            carDropped = true;
        }
    }
    bool noTurn = false;
    const bool singleDrop = mMoving.size() == 1;
    if (!aligned && !carDropped && singleDrop && RunsAutoAlign(noTurn, flags))
        AutoAlignOnDrop(view, noTurn, x, y);
    host.ClearHighlight();
    Commit();
}

// Moves the copies from the tool to the document. Each pair ends as an addition (no source, or a
// copying mode) or a replacement, and the pairs are recorded together afterwards so that one undo
// takes back the whole drop.
void WZSelectTool::Commit()
{
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    const bool adding = mCurrentEntry != nullptr && mCurrentEntry->IsCopyOrParallelMode();
    host.DeselectAll();
    std::vector<WZObject*> placed;
    std::vector<std::pair<WZObject*, WZObject*>> changes;
    for (size_t i = 0; i < mMoving.size(); ++i) {
        WZObject* source = mSources[i];
        WZObject* copy = mMoving[i];
        copy->SetPicked(FALSE);
        copy->SetSelected(FALSE);
        copy->GetBounds(doc.PlanContext());
        // The place the object leaves is painted again without it.
        if (!adding && source != nullptr)
            doc.UpdateAllViews(1, source);
        if (source == nullptr) {
            // A part placed from outside the document comes with its numbers.
            doc.AddObject(copy, TRUE, TRUE);
            changes.emplace_back(nullptr, copy);
        } else if (adding) {
            // The copy needs a number of its own because its original stays in the document beside
            // it.
            doc.AssignObjectNumber(copy, TRUE, nullptr);
            doc.AddObject(copy, TRUE, TRUE);
            changes.emplace_back(nullptr, copy);
        } else if (host.ReplaceObject(copy, source) == copy) {
            source->SetPicked(FALSE);
            changes.emplace_back(source, copy);
        } else {
            // The source left the document meanwhile: its copy has no place.
            delete copy;
            continue;
        }
        doc.UpdateAllViews(1, copy);
        placed.push_back(copy);
    }
    // A piece of track dropped with an end on another's end joins it; the other piece is replaced by
    // a copy so that the joint is part of the drop's undo step.
    WZObject* joined = placed.size() == 1 && placed.front()->IsTrack() ? JoinedPiece(placed.front()) : nullptr;
    WZObject* replacement = joined != nullptr ? joined->CreateSame() : nullptr;
    // ReplaceObject returns the new object on success. On any other result the replacement was not
    // taken over, so it is freed here and left out of the undo step.
    if (replacement != nullptr && host.ReplaceObject(replacement, joined) != replacement) {
        delete replacement;
        replacement = nullptr;
    }
    // The last argument says that more changes of the same step follow. Two moved objects are
    // recorded with TRUE and FALSE; if a joined piece is replaced too, both get TRUE and its own
    // record below closes the step.
    for (size_t i = 0; i < changes.size(); ++i)
        doc.RecordChange(changes[i].first, changes[i].second, i + 1 < changes.size() || replacement != nullptr);
    if (replacement != nullptr) {
        replacement->GetBounds(doc.PlanContext());
        doc.RecordChange(joined, replacement, FALSE);
        doc.UpdateAllViews(1, replacement);
    }
    if (joined != nullptr)
        host.ConnectTrackEnds();
    // Only the pointers are dropped. The copies that were placed now belong to the document, and
    // the others were deleted in the loop.
    mMoving.clear();
    mSources.clear();
    mPlacing = false;
    mObject = nullptr;
    // Quietly but for the last, which becomes the current object.
    for (size_t i = 0; i < placed.size(); ++i)
        doc.SelectObject(placed[i], TRUE, i + 1 < placed.size(), TRUE);
}

// Compares both ends of the moved piece with both ends of every other track piece and returns the
// first match in list order, or null when no ends meet.
WZObject* WZSelectTool::JoinedPiece(WZObject* moved) const
{
    const IDocumentModel& doc = Document();
    const WZVector3 ends[2] = {moved->GetStartPoint(), moved->GetEndPoint()};
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* other = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        // The moved piece is already in the list by now and would otherwise match itself.
        if (other == moved || !other->IsTrack())
            continue;
        for (const WZVector3& end : ends) {
            if (WZVector3::DistanceSq(end, other->GetStartPoint()) < kSamePointSq ||
                WZVector3::DistanceSq(end, other->GetEndPoint()) < kSamePointSq)
                return other;
        }
    }
    return nullptr;
}

void WZSelectTool::ShowPixel(IToolView& view, int x, int y)
{
    const COLORREF pixel = view.ReadPixel(CPoint(x, y));
    CString text;
    text.Format("R: %d   G: %d   B: %d", static_cast<int>(GetRValue(pixel)), static_cast<int>(GetGValue(pixel)),
                static_cast<int>(GetBValue(pixel)));
    Services().ShowStatusText(text, 0);
}

// The eyedropper only reads a colour; the other methods paint the object under the cursor with it.
// Painting changes a copy that takes the object's place, so the old object keeps its colours for
// undo.
void WZSelectTool::ColourPress(IToolView& view, CPoint logical)
{
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    const int method = Method();
    if (method == qvx::kMethodEyedropper) {
        const CDrawContext& ctx = view.Context();
        // ReadPixel counts from the corner of the view, so the scroll origin comes off first:
        // logical 1200 with an origin of 1000 reads pixel 200.
        const COLORREF pixel = view.ReadPixel(CPoint(ToInt(static_cast<double>(logical.x) - ctx.mScrollOrigin.x),
                                                     ToInt(static_cast<double>(logical.y) - ctx.mScrollOrigin.y)));
        host.SetPaintColour(pixel);
        if (CWZPreferences* prefs = CWZPreferences::Instance())
            prefs->SetEyedropperColor(pixel);
        Services().ShowShrinkingCircle(ModelOf(view, logical), kShrinkingCircleColour);
        // Picking a colour is a single action: the tool goes straight back to the select method.
        SelectPrototype(qvx::kMethodSelect);
        host.ShowToolPrototype(mCurrentEntry);
        return;
    }
    // The working copy of a handle edit and its handles are not the document's to record: a painted
    // one would outlive the edit, and undo could not take it back.
    WZObject* object = mEditedCopy == nullptr ? host.PickObject(view.Context(), logical, nullptr, false) : nullptr;
    if (object == nullptr) {
        Services().Beep();
        return;
    }
    host.DeselectAll();
    WZObject* copy = object->CreateSame();
    if (copy == nullptr) {
        Services().Beep();
        return;
    }
    const COLORREF colour = host.PaintColour();
    if (method == kMethodPaint)
        copy->SetColor(colour);
    else if (method == kMethodPaintFill)
        copy->SetFillColor(colour);
    else
        copy->SetBackColor(colour);
    copy->GetBounds(doc.PlanContext());
    if (host.ReplaceObject(copy, object) != copy) {
        delete copy;
        return;
    }
    doc.RecordChange(object, copy, FALSE);
    doc.SelectObject(copy, TRUE, FALSE, TRUE);
    doc.UpdateAllViews(1, copy);
}

// Does the second action for whatever is in hand: the handle edit, the parallel offset, an
// alignment, a turnout flip or lumber. It returns 0 only when there is no edit and no drag, and 1
// otherwise, even if it merely beeped.
int WZSelectTool::OnAlternateAction(IToolView& view, UINT flags, int x, int y)
{
    if (mEditedCopy != nullptr) {
        mEditedCopy->OnHandleAlternate(view.Context(), 0, view.DeviceContext(), flags, x, y);
        return 1;
    }
    if (!view.HasCapture() || !mBusy || mObject == nullptr || mMoving.empty())
        return 0;
    IToolHost& host = mTools.Host();
    const int method = Method();
    if (method == qvx::kMethodParallel) {
        // While the prompt is open, OnLButtonUp returns early on this flag, so a mouse release
        // cannot drop the copies behind it.
        mBlocked = true;
        CString text = Document().FormatLength(host.ParallelOffset());
        const bool ok = Services().PromptText(kParallelTitle, kParallelPrompt, text);
        mBlocked = false;
        if (!ok) {
            Cancel(view);
            return 1;
        }
        double metres = host.ParallelOffset();
        if (!Document().ParseLength(text, metres) || !std::isfinite(metres)) {
            // Not a length: the offset stays as it was.
            Services().MessageBoxOf(kParallelPrompt, MB_OK);
            return 1;
        }
        host.SetParallelOffset(metres);
        // The accepted offset ends the drag through the ordinary release path instead of a
        // separate commit.
        OnLButtonUp(view, flags, x, y);
        return 1;
    }
    // The drag ends only if the alignment succeeded; otherwise the copies stay on the pointer.
    if (mObject->GetKind() != kKindTurnout && method != qvx::kMethodSelect) {
        if (AutoAlignOnDrop(view, false, x, y))
            OnLButtonUp(view, flags, x, y);
        return 1;
    }
    // A flip needs one turnout drawn as itself. In outline mode only the rectangle is on screen,
    // so there would be no picture to erase and draw again.
    auto* turnout = mMoving.size() == 1 && !mOutline ? dynamic_cast<IDraggedTurnout*>(mObject) : nullptr;
    if (turnout != nullptr) {
        if (mCopiesDrawn)
            DrawMoving(view);
        turnout->FlipInPlace();
        mObject->GetBounds(view.Context());
        DrawMoving(view);
        mCopiesDrawn = true;
        return 1;
    }
    WZObject* hover = host.HoverObject();
    if (mMoving.size() == 1 && IsLumber(mObject) && IsLumber(hover)) {
        AlignDroppedObject(view, hover, x, y);
        return 1;
    }
    Services().Beep();
    return 1;
}
