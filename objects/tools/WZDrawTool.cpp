/*
 * Turns mouse input in the plan view into new document objects. A press builds an object from the
 * current entry's template, and later moves and releases go to that object, which draws its own
 * band. The release then decides whether to collect more clicks, wait for a second click, cancel
 * or finish. Mouse capture marks an action under way: moves and releases without it shape nothing.
 * The tool-feedback mark decides ownership: while it is set the tool deletes the object, and
 * JoinDocument clears it just before the document takes the object over.
 */
#include "objects/tools/WZDrawTool.h"

#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/DragScratch.h"
#include "objects/tools/DrawingHooks.h"
#include "objects/tools/ToolShared.h"
#include "objects/tools/WZPrototypeObject.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Stands in for the kind when no object is held, so that OnLButtonUp need not call GetKind on
// null.
constexpr int kNoObjectKind = 72;
// In device pixels, compared squared and strictly: with 2, an offset of (2, 0) gives 4 and is
// still at the press point, while (2, 1) gives 5 and counts as away.
constexpr int kDoubleClickSlack = 2;
constexpr int kSubItemVertical = 6;
constexpr int kSubItemMultiSegment = 5;
constexpr int kSubItemRectangle = 4;
constexpr int kSubItemTerrainSheet = 26;
constexpr int kSubItemSphere = 27;

int Colour()
{
    return static_cast<int>(WZObject::sFeedbackColour);
}

bool IsMultiClickKind(int kind)
{
    return kind == qvx::kKindPolygon || kind == qvx::kKindSpline || kind == qvx::kKindTrack ||
           kind == qvx::kKindMesh;
}

// An object whose class does not implement IFixedValueClass counts as having no fixed value, and
// so does null, because the cast then gives null.
bool HasFixedValue(const WZObject* object)
{
    const auto* fixed = dynamic_cast<const IFixedValueClass*>(object);
    return fixed != nullptr && fixed->HasFixedValue();
}

// (method, sub-item) pairs whose moves snap to the object under the cursor.
bool WantsHoverSnap(int method, int subItem)
{
    switch (method) {
    case qvx::kKindLine: return subItem == 2 || subItem == 3 || subItem == 49 || subItem == 50;
    case qvx::kKindCircle: return subItem == 3 || subItem == 49 || subItem == 50;
    case qvx::kKindPoint: return subItem == 9;
    case qvx::kKindHelix: return subItem == 3;
    case qvx::kKindText: return subItem == 2 || subItem == 3 || subItem == 7 || subItem == 9 || subItem == 16;
    case qvx::kKindTunnelOpening: return subItem == 2;
    case qvx::kKindTurnout: return subItem != 13;
    default: return false;
    }
}

// In doubles: device points may lie anywhere in the int range.
double SquaredDistance(CPoint from, int x, int y)
{
    const double dx = static_cast<double>(x) - from.x;
    const double dy = static_cast<double>(y) - from.y;
    return dx * dx + dy * dy;
}

} // namespace

WZDrawTool::WZDrawTool(WZToolSet& tools) : WZTool(tools, ToolConstantsOf(qvx::kToolDraw))
{
    // In this tool the inherited flag means that a first click has been taken and the next press
    // is to end the object.
    mSubclassFlag = false;
}

WZDrawTool::~WZDrawTool()
{
    DropObject();
}

// The object goes first, then the flags, so that the next activation begins with a fresh press and
// not in the middle of a chain, a multi-click or a wait for the second click.
void WZDrawTool::Deactivate(bool clearSelection)
{
    DropObject();
    mBusy = false;
    mSubclassFlag = false;
    mChainedStart = false;
    mMultiClick = false;
    WZTool::Deactivate(clearSelection);
}

void WZDrawTool::DropObject()
{
    // Only an object that still has the feedback mark is deleted. One that has joined the document
    // has lost the mark, so for it just the pointer is forgotten.
    if (mObject != nullptr && mObject->IsToolFeedback()) {
        if (mObject->GetHoverObject() == mObject)
            mObject->SetHoverObject(nullptr);
        // The shared input state may point at the same object and must not keep the address once
        // it is deleted.
        if (mTools.mInput.objectInCreation == mObject)
            mTools.mInput.objectInCreation = nullptr;
        delete mObject;
    }
    mObject = nullptr;
}

int WZDrawTool::OnLButtonDown(IToolView& view, UINT flags, int x, int y)
{
    if (mTools.Host().IsLockedForEditing())
        return 1;
    // This press is the second click, so it is handled as the release: with mSubclassFlag set,
    // OnLButtonUp no longer waits and goes on to Finish. ShowMade sets mJustCreated on that path,
    // and it is cleared again here.
    if (mSubclassFlag) {
        const int result = OnLButtonUp(view, flags, x, y);
        mJustCreated = false;
        return result;
    }
    mTools.mInput.repaintRequest = false;
    mLastPoint = CPoint(x, y);
    // Chain has already started this object at the end of the previous piece. The press must not
    // start another; its release ends the piece.
    if (mChainedStart)
        return 1;
    if (mMultiClick) {
        if (mObject == nullptr) {
            mMultiClick = false;
            return 0;
        }
        const CDrawContext& ctx = view.Context();
        // The vertex goes where the click is, even when the moves before it were passed over.
        mObject->OnPlanDrag(ctx, Colour(), view.DeviceContext(), flags, x, y);
        // The release and the new press both come at the clicked point, in the order two separate
        // drags would bring them.
        mObject->OnPlanRelease(ctx, Colour(), view.DeviceContext(), flags, x, y);
        mObject->OnPlanButton(ctx, Colour(), view.DeviceContext(), flags, x, y);
        return 1;
    }
    mJustCreated = false;
    mScrolled = false;
    StartObject(view, flags, x, y);
    return 1;
}

// Makes the new object and gives it the press. Returns false, with no object held by a new action,
// when there is no entry, the layer is locked, the view is not the plan from above, the template
// yields nothing, or capture is lost during the press. Having no current layer does not refuse the
// start.
bool WZDrawTool::StartObject(IToolView& view, UINT flags, int x, int y)
{
    IDocumentModel& doc = Document();
    const CDrawContext& ctx = view.Context();
    WZLayer* layer = doc.GetCurrentLayer();
    if (mCurrentEntry == nullptr || (layer != nullptr && layer->IsEditLocked()) ||
        ctx.mViewDirection != qvx::kPlanFromAbove) {
        Services().Beep();
        return false;
    }
    // Capture is taken before the object sees the press, because losing it during OnPlanButton is
    // how a failed start is recognised below.
    view.SetCapture();
    mPressPoint = CPoint(x, y);
    const WZVector3 anchor = ctx.ToolPointToWorld(x, y);
    mTools.mInput.anchorPoint = anchor;
    mTools.mInput.anchorFactor = 1.0;
    doc.SetMovedPoint(anchor);
    mTools.Host().DeselectAll();
    // The hover mark shares its bit with the dragging mark, and picking passes over dragged objects:
    // an object the press starts from must not be left marked.
    mTools.Host().ClearHighlight();
    const bool ctrl = Services().IsCtrlHeld();
    mCurrentEntry->UpdateCursor(&doc, 0);
    // An object left from an earlier action has to go before mObject is overwritten, or nothing
    // would delete it.
    DropObject();
    mObject = mCurrentEntry->CreateFromTemplate(&doc);
    if (mObject == nullptr) {
        view.ReleaseCapture();
        Services().Beep();
        return false;
    }
    // Simple drawing lasts only while the object is being shaped; JoinDocument switches it off.
    if (qvx::Pref(&CWZPreferences::mDrawAndConnectDetail, 0) == 0)
        mObject->SetSimpleDrawing(TRUE);
    mObject->SetLayer(layer, TRUE);
    // A cut and fill that came with the template is kept; the document's current one only fills
    // the gap.
    if (mObject->GetCutAndFill() == nullptr)
        mObject->SetCutAndFill(mTools.Host().CurrentCutAndFill());
    // With Ctrl held the layer's setting is ignored and only an object of the track kind becomes
    // track. Without Ctrl the layer decides, and no layer means no track. A line drawn with Ctrl
    // on a layer that makes new objects track is therefore not track.
    const bool track = ctrl ? mObject->GetKind() == qvx::kKindTrack : layer != nullptr && layer->mNewObjectsAsTrack;
    mObject->SetTrack(track, TRUE);
    mObject->SetHoverObject(nullptr);
    mObject->SetEditedObject(nullptr);
    // From here on DropObject deletes the object, which the exit for lost capture below relies on.
    mObject->SetToolFeedback(TRUE);
    mObject->SetPicked(TRUE);
    mObject->OnPlanButton(ctx, Colour(), view.DeviceContext(), flags, x, y);
    if (!view.HasCapture()) {
        DropObject();
        return false;
    }
    // The hover object was emptied before the press, so what is read here was set while the press
    // was handled.
    mTools.mInput.snapObject = mObject->GetHoverObject();
    mTools.mInput.objectInCreation = mObject;
    mTools.mInput.coordinatesFollowTool = true;
    mBusy = true;
    doc.SetCurrentObject(mObject, qvx::kDataBarObject);
    Services().RefreshDataBar(qvx::kReasonForcedRefresh, CString());
    return true;
}

// Keeps the highlight and the snap object in step with the cursor before an action starts. While
// the tool is busy, with Alt held, or for an entry that does not snap, both are cleared.
void WZDrawTool::UpdateHover(IToolView& view, int method, int subItem, CPoint device)
{
    ToolInputState& input = mTools.mInput;
    IToolHost& host = mTools.Host();
    const bool wanted = WantsHoverSnap(method, subItem) && !Services().IsAltHeld();
    if (!wanted || mBusy) {
        host.ClearHighlight();
        input.snapObject = nullptr;
        return;
    }
    const CDrawContext& ctx = view.Context();
    WZObject* hit = Document().FindObjectAt(ctx, ctx.DeviceToWorld(device));
    // A turnout takes only lines and splines, but while the mouse is captured it takes track of
    // other kinds too. A circle that is track is passed over without capture and accepted with it.
    if (hit != nullptr && method == qvx::kKindTurnout && hit->GetKind() != qvx::kKindLine &&
        hit->GetKind() != qvx::kKindSpline && !(view.HasCapture() && hit->IsTrack()))
        hit = nullptr;
    WZObject* anyObject = GetFeedbackLine1();
    if (hit == nullptr) {
        anyObject->SetEditedObject(nullptr);
        host.ClearHighlight();
        return;
    }
    // Still over the same object: its highlight is left alone instead of being cleared and set
    // again on each move.
    if (hit == host.HoverObject())
        return;
    input.snapObject = nullptr;
    host.ClearHighlight();
    host.HighlightObject(hit);
    if (method == qvx::kKindTurnout && view.HasCapture())
        anyObject->SetEditedObject(hit);
}

int WZDrawTool::OnMouseMove(IToolView& view, UINT flags, int x, int y)
{
    mLastPoint = CPoint(x, y);
    const int method = mCurrentEntry != nullptr ? mCurrentEntry->GetMethodId() : 0;
    const int subItem = mCurrentEntry != nullptr ? mCurrentEntry->GetSubItem() : 0;
    const CDrawContext& ctx = view.Context();
    const CPoint logical = ctx.ToolPointToPlan(x, y);
    UpdateHover(view, method, subItem, logical);
    // Without capture there is no band to shape, so only the cursor position, snapped to the grid,
    // is passed on.
    if (!view.HasCapture()) {
        WZVector3 cursor = ctx.DeviceToWorld(logical);
        Document().SnapToGrid(cursor);
        mTools.mInput.cursorPoint = cursor;
        return 0;
    }
    if (ScrollTowards(view, x, y))
        return 1;
    const bool fullRepaint = mTools.Host().FullRepaintMode();
    // After a scroll the window is painted first, and the flag then goes with the drag so that the
    // object draws its band again on the fresh picture.
    if (mScrolled) {
        view.PaintNow(false);
        flags |= qvx::kFlagRedrawBand;
    }
    if (fullRepaint && mTools.mInput.repaintRequest)
        flags |= qvx::kFlagRedrawBand;
    mTools.mInput.coordinatesFollowTool = true;
    if (mObject != nullptr)
        mObject->OnPlanDrag(ctx, Colour(), view.DeviceContext(), flags, x, y);
    if (fullRepaint)
        view.PostPaint();
    // Both requests hold for one move; left set, they would force the redraw on later moves as
    // well.
    mTools.mInput.repaintRequest = false;
    mScrolled = false;
    return 1;
}

// Tells a click from a drag by the distance from the press. Option 0 accepts only the very same
// point and option 1 accepts any release. Otherwise the limit is strict: with distance 3, an
// offset of (2, 2) gives 8, below 9, and is a click, while (3, 0) gives 9 and is a drag.
bool WZDrawTool::IsClick(int x, int y) const
{
    const double moved = SquaredDistance(mPressPoint, x, y);
    const int option = qvx::Pref(&CWZPreferences::mCMCOption, 0);
    if (option == 0)
        return moved == 0.0;
    if (option == 1)
        return true;
    const double distance = qvx::Pref(&CWZPreferences::mCMCDistance, 3);
    return moved < distance * distance;
}

// Needs mObject, which the caller tests first. False means that a release finishes the object even
// when the mouse has not moved, as for a line with a fixed value, whose kind would otherwise go by
// the click rules.
bool WZDrawTool::ClickPathApplies(int subItem) const
{
    switch (mObject->GetKind()) {
    case qvx::kKindLine: return !HasFixedValue(mObject) && subItem != kSubItemVertical;
    case qvx::kKindText: return !HasFixedValue(mObject) && subItem != 2 && subItem != 16;
    case qvx::kKindHelix:
    case qvx::kKindCircle: return !HasFixedValue(mObject);
    case qvx::kKindPolygon:
    case qvx::kKindSpline:
    case qvx::kKindTrack:
    case qvx::kKindMesh:
    case qvx::kKindTunnelOpening: return true;
    default: return false;
    }
}

void WZDrawTool::ReturnToSelection()
{
    // The kind is noted before the switch, so that it names this tool and not the selection tool.
    mTools.mInput.finishedKind = mKind;
    if (WZTool* select = mTools.ToolOfKind(qvx::kToolSelect))
        select->SelectPrototype(qvx::kMethodSelect);
    mTools.Host().SelectToolFamily(qvx::kToolSelect, false);
}

int WZDrawTool::OnLButtonUp(IToolView& view, UINT flags, int x, int y)
{
    mTools.mInput.lastRelease = CPoint(x, y);
    if (!view.HasCapture())
        return 0;
    const int kind = mObject != nullptr ? mObject->GetKind() : kNoObjectKind;
    // A release between vertices ends nothing: capture and object stay, and mMultiClick sends the
    // next press to the branch that adds a vertex.
    if (IsMultiClickKind(kind)) {
        const auto* multi = dynamic_cast<const IMultiClickObject*>(mObject);
        if (multi != nullptr && multi->WantsMoreClicks()) {
            mMultiClick = true;
            return 0;
        }
    }
    mMultiClick = false;
    mTools.Host().ClearHighlight();
    mChainedStart = false;
    const int subItem = mCurrentEntry != nullptr ? mCurrentEntry->GetSubItem() : 0;
    const bool clickPath = mObject == nullptr || (IsClick(x, y) && ClickPathApplies(subItem));
    if (clickPath) {
        // With option 0 a mere click abandons the object. Cancel empties the data bar's current
        // object, so the template can be shown there only afterwards.
        if (qvx::Pref(&CWZPreferences::mCMCOption, 0) == 0) {
            Cancel(view);
            view.ReleaseCapture();
            if (mCurrentEntry != nullptr)
                Document().SetCurrentObject(mCurrentEntry->GetTemplate(), qvx::kDataBarObject);
            mTools.mInput.returnFamily = qvx::kToolSelect;
            return 0;
        }
        // The first click leaves object and capture in place, so moves go on shaping the band
        // until the next press ends it. On that second pass the flag is already set and control
        // falls through to Finish.
        if (!mSubclassFlag) {
            mSubclassFlag = true;
            return 0;
        }
    }
    return Finish(view, flags, x, y);
}

int WZDrawTool::Finish(IToolView& view, UINT flags, int x, int y)
{
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    const bool fullRepaint = host.FullRepaintMode();
    const CDrawContext& ctx = view.Context();
    mTools.mInput.coordinatesFollowTool = false;
    mBusy = false;
    mSubclassFlag = false;
    mTools.mInput.objectInCreation = nullptr;
    host.HideAnimations();
    // Cleared just before the release is handed on, so a value other than 0 afterwards was set
    // during the calls in between and means that the object is rejected.
    mStateByte5 = 0;
    if (mObject != nullptr) {
        mBusy = mObject->GetKind() == qvx::kKindMesh;
        mObject->SetPicked(FALSE);
        mObject->OnPlanRelease(ctx, Colour(), view.DeviceContext(), flags, x, y);
        if (fullRepaint)
            mObject->PrepareFor3D();
    }
    if (mObject == nullptr || mStateByte5 != 0) {
        // A rejected object never joined the document.
        if (mObject != nullptr)
            mObject->SetToolFeedback(TRUE);
        // Cancel does nothing when there is neither an object nor a busy tool; setting the flag
        // makes it clean up even if mObject is null.
        mBusy = true;
        Cancel(view);
        view.ReleaseCapture();
        ReturnToSelection();
        host.ShowAnimations();
        return 0;
    }
    mBusy = false;
    WZObject* object = mObject;
    const int subItem = mCurrentEntry != nullptr ? mCurrentEntry->GetSubItem() : 0;
    const bool sheetOrSphere =
        object->GetKind() == qvx::kKindPolygon && (subItem == kSubItemTerrainSheet || subItem == kSubItemSphere);
    // Sheets and spheres are grouped whatever the preferences say, a rectangle only while
    // mGroupRectangles is on, which is the default.
    if (sheetOrSphere || (object->GetKind() == qvx::kKindLine && subItem == kSubItemRectangle &&
                          qvx::Pref(&CWZPreferences::mGroupRectangles, 1) != 0))
        return FinishAsGroup(view, sheetOrSphere, subItem == kSubItemSphere);
    JoinDocument(*object);
    if (qvx::Pref(&CWZPreferences::mSelectAfterDraw, 0) != 0)
        doc.SelectObject(object, TRUE, FALSE, TRUE);
    // In full repaint mode EndFinish posts the one paint instead.
    if (!fullRepaint) {
        doc.UpdateAllViews(2, object);
        view.PaintNow(false);
    }
    doc.RecordChange(nullptr, object, FALSE);
    ShowMade(view, *object);
    // Chaining comes after ShowMade, which releases the capture: the other way round, the next
    // piece would lose the capture it has just taken.
    if (mCurrentEntry != nullptr && mCurrentEntry->GetSubItem() == kSubItemMultiSegment &&
        object->GetKind() == qvx::kKindLine)
        Chain(view, flags);
    else
        mObject = nullptr;
    EndFinish(view);
    return 0;
}

void WZDrawTool::JoinDocument(WZObject& object)
{
    IDocumentModel& doc = Document();
    object.SetSimpleDrawing(FALSE);
    // Ownership passes here: without the mark DropObject no longer deletes the object.
    object.SetToolFeedback(FALSE);
    object.SetCurveState(0);
    // Bounded before it joins: the document's plan index keeps the rectangle it has then, and a
    // rectangle from the rubber band would hide the finished object from picking.
    object.GetBounds(doc.PlanContext());
    doc.AddObject(&object, TRUE, TRUE);
}

// The data bar shows the new piece, not the template it was made from.
void WZDrawTool::ShowMade(IToolView& view, WZObject& made)
{
    IDocumentModel& doc = Document();
    mTools.mInput.lastCreated = &made;
    mJustCreated = true;
    doc.SetCurrentObject(&made, qvx::kReasonForcedRefresh);
    Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&doc), 0.0);
    view.ReleaseCapture();
}

void WZDrawTool::EndFinish(IToolView& view)
{
    // Finish hid the animations, so its successful ways out and the failed grouping come through
    // here to show them again.
    if (mTools.Host().FullRepaintMode())
        view.PostPaint();
    mTools.Host().ShowAnimations();
}

// A rectangle's four sides, a terrain sheet's cells or a sphere's strips become one group, which is
// the drawing's one undo step. A sheet's or sphere's own outline only shaped the pieces: it goes.
int WZDrawTool::FinishAsGroup(IToolView& view, bool outlineGoes, bool sphere)
{
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    // RegroupSelection works on the selection, so a rectangle's own object must join the document
    // and be selected first. StartObject emptied the selection, which keeps objects selected
    // earlier out of the group.
    if (outlineGoes) {
        DropObject();
    } else {
        JoinDocument(*mObject);
        doc.SelectObject(mObject, TRUE, FALSE, TRUE);
        mObject = nullptr;
    }
    auto* group = dynamic_cast<WZGroup*>(host.RegroupSelection());
    if (group == nullptr) {
        // What was made stays, as one step, so that the document and its undo ring agree.
        RecordSelectionAsAdded();
        // mObject is null on this path, so without the flag Cancel would return at once and leave
        // the data bar and the main frame untold.
        mBusy = true;
        Cancel(view);
        view.ReleaseCapture();
        mTools.mInput.returnFamily = qvx::kToolSelect;
        EndFinish(view);
        return 0;
    }
    if (sphere)
        ShapeSphere(*group);
    // Taken after ShapeSphere, which moves the group, so that the bounds fit its final place.
    group->GetBounds(doc.PlanContext());
    doc.RecordChange(nullptr, group, FALSE);
    if (!host.FullRepaintMode()) {
        doc.UpdateAllViews(2, group);
        view.PaintNow(false);
    }
    ShowMade(view, *group);
    EndFinish(view);
    return 0;
}

void WZDrawTool::RecordSelectionAsAdded()
{
    IDocumentModel& doc = Document();
    // The pointers are copied first, so that recording does not depend on the selection list
    // staying unchanged during the walk.
    std::vector<WZObject*> made;
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;)
        made.push_back(static_cast<WZObject*>(doc.mSelection.GetNext(pos)));
    for (WZObject* piece : made)
        doc.RecordChange(nullptr, piece, TRUE);
    // Closes the step: three pieces give three calls with TRUE and then this one with FALSE. With
    // nothing selected no step is recorded.
    if (!made.empty())
        doc.RecordChange(nullptr, nullptr, FALSE);
}

// The sphere stands with its middle at elevation 0, shaded smoothly, its back faces culled, and
// these switches reaching its strips.
void WZDrawTool::ShapeSphere(WZGroup& group)
{
    // A sphere between elevations 2 and 8 has its middle at 5 and is moved by -5, to lie between
    // -3 and 3.
    const double middle = (group.GetMinElevation() + group.GetMaxElevation()) / 2.0;
    group.Translate(WZVector3(0.0, 0.0, -middle));
    group.SetName(CString("Sphere"));
    group.SetGroupSwitchC(TRUE);
    group.SetGroupSwitchB(TRUE);
    group.SetGroupSwitchD(TRUE);
}

// Starts the next piece of a multi-segment line where the last one ended, by a press made up at
// that point. The finished piece must already belong to the document, since its pointer is given
// up here.
void WZDrawTool::Chain(IToolView& view, UINT flags)
{
    const CDrawContext& ctx = view.Context();
    const POINT end = ctx.WorldToPlan(mObject->GetEndPoint());
    // Cleared first, so that a refused start leaves it null and mChainedStart false.
    mObject = nullptr;
    const auto clamp = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // The plan point less the scroll origin gives the window point a mouse press would carry. The
    // subtraction is done in 64 bits: 2000000000 less -500000000 is 2500000000, which is clamped
    // to 2147483647 instead of overflowing.
    OnLButtonDown(view, flags, clamp(static_cast<std::int64_t>(end.x) - ctx.mScrollOrigin.x),
                  clamp(static_cast<std::int64_t>(end.y) - ctx.mScrollOrigin.y));
    mChainedStart = mObject != nullptr;
}

// Ends a multi-click object that has more than two vertices, if the double click lies away from
// the point where the object was started. Otherwise the action is cancelled.
int WZDrawTool::OnLButtonDblClk(IToolView& view, UINT flags, int x, int y)
{
    const bool away = SquaredDistance(mPressPoint, x, y) > kDoubleClickSlack * kDoubleClickSlack;
    if (mMultiClick && mObject != nullptr && mObject->GetVertexCount() > 2 && away) {
        mTools.mInput.coordinatesFollowTool = false;
        mBusy = false;
        mObject->EndCreation(view.Context(), Colour(), view.DeviceContext(), x, y, flags);
        // No vertices left means that EndCreation kept nothing usable; the tool is then marked
        // busy again and the object cancelled below.
        if (mObject->GetVertexCount() > 0) {
            mMultiClick = false;
            return OnLButtonUp(view, flags, x, y);
        }
        mBusy = true;
    }
    Cancel(view);
    view.ReleaseCapture();
    mTools.mInput.returnFamily = qvx::kToolSelect;
    // Cancel has already dropped an unfinished object, so one still held here has no feedback mark
    // and is only forgotten, not deleted.
    if (mObject != nullptr) {
        DropObject();
        mTools.mInput.lastCreated = nullptr;
        view.PostPaint();
    }
    return 1;
}

int WZDrawTool::OnAlternateAction(IToolView& view, UINT flags, int x, int y)
{
    if (!view.HasCapture() || mObject == nullptr)
        return 0;
    if (auto* alternate = dynamic_cast<IPlanAlternate*>(mObject))
        alternate->OnPlanAlternate(view.Context(), Colour(), view.DeviceContext(), flags, x, y);
    return 0;
}

void WZDrawTool::RepeatMouseMove(IToolView& view)
{
    if (mObject == nullptr || !mBusy)
        return;
    // Plays the last known position again without a real mouse move, asking for a redraw of the
    // band only when one is on screen.
    OnMouseMove(view, mObject->IsFeedbackDrawn() ? qvx::kFlagRedrawBand : 0, mLastPoint.x, mLastPoint.y);
}

int WZDrawTool::Cancel(IToolView& view)
{
    mTools.mInput.objectInCreation = nullptr;
    mMultiClick = false;
    // Freed after the object in creation is dropped below, in case it still draws with them.
    struct FreeScratch {
        ~FreeScratch() { qvx::FreeDragScratchObjects(); }
    } freeScratch;
    // An unfinished object is dropped even when the tool is no longer busy (a double click that
    // ended creation and then found only a click).
    const bool unfinished = mObject != nullptr && mObject->IsToolFeedback();
    // A held object is cancelled only while it is unfinished, whatever mBusy says; with no object,
    // mBusy alone decides. Even on this early return the scratch objects are freed.
    if (mObject != nullptr ? !unfinished : !mBusy)
        return 0;
    mTools.Host().PaintAnimations();
    mChainedStart = false;
    mSubclassFlag = false;
    mTools.mInput.coordinatesFollowTool = false;
    mBusy = false;
    if (mObject != nullptr) {
        IDocumentModel& doc = Document();
        // The mark is off while the bounds are taken and the views are told, and the object still
        // exists at that point. It must be set again before DropObject, which would otherwise
        // forget the object without deleting it.
        mObject->SetToolFeedback(FALSE);
        mObject->GetBounds(doc.PlanContext());
        doc.UpdateAllViews(1, mObject);
        mObject->SetToolFeedback(TRUE);
        DropObject();
        mTools.mInput.lastCreated = nullptr;
    }
    view.ReleaseCapture();
    Document().SetCurrentObject(nullptr, qvx::kDataBarObject);
    Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&Document()), 0.0);
    return 1;
}
