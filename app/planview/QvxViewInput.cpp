// The plan view's input: mouse buttons and moves go to the document's current tool, right clicks
// open the context menus, keys move the selection and steer the tools, and the view answers its
// private messages.
#include "app/planview/QvxView.h"

#include "app/AppMessages.h"
#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/planview/ObjectPopupRules.h"
#include "app/planview/ResizeTracker.h"
#include "app/planview/RulerCornerView.h"
#include "app/planview/RulerSplitterWnd.h"
#include "commands/CommandTable.h"
#include "document/QvxDoc.h"
#include "foundation/ZelThread.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "objects/tools/WZDrawTool.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZSelectTool.h"
#include "objects/tools/WZTool.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Menu.h"
#include "preferences/CWZPreferences.h"
#include "ui/bars/SectionalDlg.h"

namespace {

// Turns window messages into actions on the document's current tool. OnWndMsg unpacks each message
// and calls a handler, which first asks IsGuarded whether the document can take input, then hands
// the tool a point in logical units and reports the moved point to the main frame's panes.
// mLeftPressed and mRightPressed carry a gesture from press to release, and keys such as Space and
// Escape read them or join in. Right clicks cancel or alter a drag, toggle the Tool Kit or open a
// menu. Handlers call Default themselves when the window procedure should also see the message.
constexpr UINT kMsgRemoveAnimation = 0x8837;
constexpr UINT kMsgPolygonSides = 0x884F;
constexpr UINT kMsgLayoutWizard = 0x8865;
constexpr UINT kMsgIdlePoll = 0x8866;
// To the main frame: a key the plan view passes on (wParam: the key code); the active document
// changed, its data bar and its layer list are due (lParam: the document state).
constexpr UINT kMsgPlanKey = 0x8862;
constexpr UINT kMsgLayersChanged = 0x884E;

constexpr UINT kContextMenus = 7062;
constexpr int kViewPopup = 0;
constexpr int kObjectPopup = 1;
constexpr UINT kEditPopupMenu = 211;

constexpr UINT kCmdDelete = 32789;
constexpr UINT kTextMakeSelection = 5427;
constexpr UINT kTextMoveTitle = 5171;
constexpr UINT kTextMovePrompt = 5172;
// The Edit menu's keys as the characters they type, and their commands.
struct EditKey {
    // With Ctrl held, a letter types its place in the alphabet, so C arrives in WM_CHAR as 3 and Z
    // as 26.
    UINT character;
    UINT command;
};
constexpr EditKey kEditKeys[] = {
    {1, 34235},  // Ctrl+A: Select All
    {3, 57634},  // Ctrl+C: Copy
    {4, 32795},  // Ctrl+D: Modify Layers
    {22, 57637}, // Ctrl+V: Paste
    {24, 57635}, // Ctrl+X: Cut
    {25, 57644}, // Ctrl+Y: Redo
    {26, 57643}, // Ctrl+Z: Undo
};
constexpr UINT kKeyEquals = 61;
constexpr int kShiftNudgeSteps = 10;

CPoint PointOf(LPARAM lParam)
{
    // The cast to SHORT keeps the sign. In a captured drag the pointer can leave the window to the
    // left, and 0xFFFB must then read as -5, not 65531.
    return CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
}

bool IsKind(const WZObject* object, int kind)
{
    return object != nullptr && object->GetKind() == kind;
}

void SendCommandToMainFrame(UINT command)
{
    if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->m_hWnd)
        frame->SendMessage(WM_COMMAND, command);
}

} // namespace

CPoint CQvxView::DocumentLogicalPoint(CPoint device)
{
    // Two steps: device to logical units through the DC's mapping, then logical to plan
    // coordinates through the context, which is brought up to date first.
    const CPoint logical = ToolPoint(device);
    return SyncContext().ToolPointToPlan(logical.x, logical.y);
}

CQvxView::ToolEvent::~ToolEvent()
{
    // The view's tool DC lives as long as one event. Releasing it in the destructor covers the
    // handlers' early returns as well.
    mView.mToolDC.reset();
}

CPoint CQvxView::ToolPoint(CPoint device)
{
    // Without a window there is no DC to convert with, and the point goes back unchanged.
    if (m_hWnd == nullptr)
        return device;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&device);
    return device;
}

WZVector3 CQvxView::ModelPointAt(CPoint device)
{
    return SyncContext().DeviceToWorld(DocumentLogicalPoint(device));
}

bool CQvxView::IsGuarded(unsigned guards) const
{
    CQvxDoc* doc = Document();
    if (doc == nullptr)
        return true;
    // A missing document counts as guarded whatever flags are asked for. That is why handlers may
    // follow Document() without a null test once this has returned false.
    const CDocInfo& info = doc->mDocInfo;
    // The flags are alternatives: one requested condition that holds is enough to refuse the
    // input.
    return ((guards & kGuardLocked) && info.IsLocked()) || ((guards & kGuardTransfer) && doc->IsTransferBusy()) ||
           ((guards & kGuardLoading) && info.mLoading) || ((guards & kGuardSwitching) && Is3DSwitching()) ||
           ((guards & kGuardClosing) && info.mEmptying) || ((guards & kGuard3D) && info.mIn3DMode) ||
           ((guards & kGuardShuttingDown) && IsShuttingDown());
}

WZTool* CQvxView::CurrentTool() const
{
    CQvxDoc* doc = Document();
    return doc != nullptr ? doc->Tools().CurrentTool() : nullptr;
}

bool CQvxView::UpdatePrototypeCursor(bool forDoubleClick)
{
    WZTool* tool = CurrentTool();
    WZPrototypeObject* entry = tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
    // A non-null entry implies a tool and so a document, which is what lets the next line follow
    // Document() unchecked.
    if (entry == nullptr || IsShuttingDown() || Is3DSwitching())
        return false;
    return entry->UpdateCursor(&Document()->Info(), forDoubleClick ? 1 : 0) != 0;
}

void CQvxView::ReportMovedPoint(bool measuring)
{
    CDocInfo& info = Document()->Info();
    WZVector3 point;
    // The moved point is taken from the document, not just read. When no tool has left one, the
    // panes keep what they show.
    if (!info.TakeMovedPoint(point))
        return;
    if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->m_hWnd)
        frame->UpdatePositionPanes(info, point, measuring);
}

void CQvxView::FinishToolAction(WZTool& tool)
{
    CQvxDoc& doc = *Document();
    // Zooming is an interlude: the user goes back to the tool in use before, with the selection
    // left alone.
    if (tool.GetKind() == qvx::kToolZoom) {
        doc.RestorePreviousTool();
        return;
    }
    ReleaseCapture();
    doc.DeselectAll();
    ToolInputState& input = doc.Tools().mInput;
    // The kind is stored before the family changes, as the finished tool is no longer the current
    // one afterwards. A negative returnFamily means stay with this tool.
    input.finishedKind = tool.GetKind();
    if (input.returnFamily >= 0)
        doc.SelectToolFamily(input.returnFamily, true);
}

// ---------------------------------------------------------------- mouse

void CQvxView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsGuarded(kGuardLocked | kGuardTransfer | kGuardLoading | kGuardSwitching))
        return;
    // Kept for the keys: Space acts at this point, since a key message carries no position.
    mLastMouse = point;
    CQvxDoc& doc = *Document();
    if (const CWZPreferences* prefs = CWZPreferences::Instance(); prefs != nullptr && prefs->mRemoveFloatingToolkit != 0)
        doc.Info().Services().HideToolKit();
    WZTool* tool = CurrentTool();
    if (tool == nullptr) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        Default();
        return;
    }
    mLeftPressed = true;
    ToolEvent scope(*this);
    // A press on the selection's frame starts a resize, and the tool does not see it. mLeftPressed
    // stays set, so the drag is still known as one.
    if (StartResizeAt(point))
        return;
    // Reset before the call, so that the test after it sees a finish caused by this press and not
    // one left from an earlier gesture.
    doc.Tools().mInput.finished = false;
    if (tool->OnLButtonDown(*this, nFlags, ToolPoint(point).x, ToolPoint(point).y) == 0)
        Default();
    if (doc.Tools().mInput.finished) {
        // A tool that finished on the press itself has no drag left to end, so the button no
        // longer counts as held for Space, right clicks and the distance panes.
        mLeftPressed = false;
        if (tool->GetKind() == qvx::kToolZoom)
            doc.RestorePreviousTool();
    }
    ReportMovedPoint(false);
}

// Starts a drag without a mouse press in this view, for a part brought in from outside it. The
// part is owned by the parameter, so the refusals before BeginPlacing destroy it. True means the
// select tool now carries it.
bool CQvxView::PlaceDraggedPart(std::unique_ptr<WZObject> part)
{
    if (m_hWnd == nullptr ||
        IsGuarded(kGuardLocked | kGuardTransfer | kGuardLoading | kGuardSwitching | kGuardClosing | kGuard3D))
        return false;
    CQvxDoc& doc = *Document();
    // The select family has to be current before the cast, because BeginPlacing is called on
    // whichever tool is current afterwards.
    doc.SelectToolFamily(qvx::kToolSelect, true);
    auto* tool = dynamic_cast<WZSelectTool*>(CurrentTool());
    if (tool == nullptr)
        return false;
    // Escape reaches the tool through the plan's keys.
    SetFocus();
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // GetCursorPos answers in screen coordinates; they become client coordinates here and logical
    // ones in ToolPoint.
    ScreenToClient(&cursor);
    ToolEvent scope(*this);
    const CPoint at = ToolPoint(CPoint(cursor));
    if (!tool->BeginPlacing(*this, std::move(part), at.x, at.y))
        return false;
    // From here the placing counts as a held left button, so right clicks and Space give the tool
    // its alternate action, as in an ordinary drag.
    mLeftPressed = true;
    return true;
}

void CQvxView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsGuarded(kGuardLocked | kGuardTransfer | kGuard3D | kGuardShuttingDown | kGuardLoading | kGuardSwitching))
        return;
    // Panning takes the move for itself: the tool, the rulers' pointer mark and the position panes
    // are left alone until it ends.
    if (IsPanning()) {
        PanTo(point);
        return;
    }
    mLastMouse = point;
    CQvxDoc& doc = *Document();
    NotifyRulers(3, doc.Info().mScrollOrigin.x, doc.Info().mScrollOrigin.y, &point);
    ToolEvent scope(*this);
    WZTool* tool = CurrentTool();
    if (tool == nullptr || tool->OnMouseMove(*this, nFlags, ToolPoint(point).x, ToolPoint(point).y) == 0)
        Default();
    CDocInfo& info = doc.Info();
    WZVector3 shown;
    // A tool that worked out its own point, such as a snapped one, has it shown. Otherwise the
    // panes get the pointer's position, snapped to the grid.
    if (!info.TakeMovedPoint(shown)) {
        shown = ModelPointAt(point);
        info.SnapToGrid(shown);
    }
    // While the left button drags, the distance panes measure from where it was pressed.
    if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->m_hWnd)
        frame->UpdatePositionPanes(info, shown, mLeftPressed);
}

void CQvxView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (IsGuarded(kGuardLocked | kGuardTransfer | kGuardLoading | kGuardSwitching))
        return;
    mLastMouse = point;
    // Tested apart from the other guards so that the last mouse position is still recorded in 3D
    // mode.
    if (IsGuarded(kGuard3D))
        return;
    CQvxDoc& doc = *Document();
    ToolInputState& input = doc.Tools().mInput;
    // Emptied before the tool runs, so a name found afterwards was set by this release. It is
    // played once and emptied again.
    input.soundFile.Empty();
    ToolEvent scope(*this);
    // Cleared before the tool is called, so anything it triggers already sees the drag as over.
    mLeftPressed = false;
    // A nonzero answer means the tool's action is complete; zero leaves the tool and its state as
    // they are, for tools that need more clicks.
    if (WZTool* tool = CurrentTool(); tool != nullptr && tool->OnLButtonUp(*this, nFlags, ToolPoint(point).x, ToolPoint(point).y) != 0)
        FinishToolAction(*tool);
    if (!input.soundFile.IsEmpty()) {
        doc.Info().PlaySoundFile(input.soundFile, false);
        input.soundFile.Empty();
    }
    ReportMovedPoint(false);
}

void CQvxView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsGuarded(kGuardLocked | kGuardTransfer | kGuardLoading))
        return;
    mLastMouse = point;
    WZTool* tool = CurrentTool();
    if (IsGuarded(kGuard3D) || tool == nullptr)
        return;
    CQvxDoc& doc = *Document();
    UpdatePrototypeCursor(true);
    {
        // The inner block ends the tool event, and with it the tool DC, before the cursor is
        // updated again below.
        ToolEvent scope(*this);
        if (tool->OnLButtonDblClk(*this, nFlags, ToolPoint(point).x, ToolPoint(point).y) != 0) {
            ReleaseCapture();
            doc.DeselectAll();
            ToolInputState& input = doc.Tools().mInput;
            // The select tool is not recorded as finished, so a double click with it leaves the
            // kind of the last finished tool in place.
            if (tool->GetKind() != qvx::kToolSelect)
                input.finishedKind = tool->GetKind();
            // When the return goes to the select tool, its plain select method is chosen first, so
            // it does not come back in whatever method it was last used with.
            if (input.returnFamily == qvx::kToolSelect)
                if (WZTool* select = doc.Tools().ToolOfKind(qvx::kToolSelect))
                    select->SelectPrototype(qvx::kMethodSelect);
            if (input.returnFamily >= 0)
                doc.SelectToolFamily(input.returnFamily, true);
            // Runs only when the double click ended the tool's action. It uses the tool pointer
            // fetched earlier, because the family may have changed by now.
            UndoDoubleClickObject(doc, tool);
        }
    }
    UpdatePrototypeCursor(true);
    // A double click that asks for the 3D view is refused until there is a 3D view to switch to.
    if (doc.Info().mIn3DMode)
        doc.Info().mIn3DMode = false;
}

// The first press of a double click may have finished an object (a point, or any object when every
// click counts as one): the double click only ends the drawing, so that object goes again.
void CQvxView::UndoDoubleClickObject(CQvxDoc& doc, WZTool* tool)
{
    auto* draw = dynamic_cast<WZDrawTool*>(tool);
    if (draw == nullptr || !draw->GetJustCreated())
        return;
    // Cleared before the undo, so the same object cannot be undone a second time by a later double
    // click.
    draw->SetJustCreated(false);
    if (ICommandTarget* commands = doc.CommandTarget())
        commands->RunCommand(cmd::kUndo);
}

void CQvxView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (IsGuarded(kGuardLocked | kGuardTransfer | kGuardLoading | kGuardSwitching) || !Document()->Info().mReady)
        return;
    mLastMouse = point;
    if (IsGuarded(kGuard3D))
        return;
    mRightPressed = true;
    CQvxDoc& doc = *Document();
    CDocInfo& info = doc.Info();
    ToolEvent scope(*this);
    // An object under edit takes precedence: its own menu opens, and neither the tool nor the
    // selection menus get the click.
    if (doc.Tools().mInput.editedObject != nullptr) {
        ShowEditPopup(point);
        return;
    }
    WZTool* tool = CurrentTool();
    // A right press during a left drag belongs to the drag, as the tool's alternate action, and
    // opens no menu. The message's own flag is checked too, in case the press was not seen here.
    if (tool != nullptr && (mLeftPressed || (nFlags & MK_LBUTTON) != 0)) {
        if (tool->OnAlternateAction(*this, nFlags, ToolPoint(point).x, ToolPoint(point).y) == 0)
            Default();
        ReportMovedPoint(false);
        return;
    }
    // Cancelled while it is still current; after RestorePreviousTool the half-done action would
    // belong to a tool that is no longer reachable here.
    if (tool != nullptr && tool->IsBusy())
        tool->Cancel(*this);
    doc.RestorePreviousTool();
    // Kept for the menu commands, which run after this handler and have no mouse position of their
    // own.
    mRightClickPoint = DocumentLogicalPoint(point);
    // As the tools pick: the object lit by the hover highlight stays pickable.
    WZObject* hit = doc.PickObject(Context(), mRightClickPoint, nullptr, false);
    if (hit == nullptr) {
        if (ToggleToolKitByRightClick(point))
            return;
        ShowContextMenu(point);
        return;
    }
    WZVector3 nearest;
    hit->NearestPointOnObjectPixels(Context(), nearest, mRightClickPoint);
    WZObject* inner = hit;
    // Containers answer their member under the point; the innermost member gives the point.
    for (int depth = 0; depth <= CDocInfo::kMaxGroupNesting; ++depth) {
        WZObject* member = inner->HitTest(nearest, nullptr, FALSE);
        if (member == nullptr || member == inner)
            break;
        inner = member;
    }
    inner->NearestPointOnObject(mRightClickNearest, nearest);
    // The select tool gets the same point, so a command that works from its click point acts where
    // the menu was opened.
    if (auto* select = dynamic_cast<WZSelectTool*>(doc.Tools().ToolOfKind(qvx::kToolSelect)))
        select->SetClickPoint(mRightClickNearest);
    // An object already in the selection leaves it untouched, so the menu applies to the whole
    // selection. Any other object replaces the selection.
    if (!hit->IsSelected()) {
        info.DeselectAll(TRUE, &Context(), DeviceContext(), TRUE);
        doc.SelectToolFamily(qvx::kToolSelect, true);
        info.SelectObject(hit, TRUE, FALSE, TRUE);
    }
    // Only a floating kit gives way to the menu: hiding a docked one would move the plan under it.
    if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->IsToolKitFloating() && frame->IsToolKitVisible())
        frame->HideToolKit(true);
    mToolKitHidePending = true;
    ShowContextMenu(point);
}

// Only a floating kit that the user lets the plan remove is hidden: a docked one would swallow the key,
// and the tool (ending a handle edit, say) would never see it.
bool CQvxView::ToolKitHidesOnEscape()
{
    IProgramServices& services = Document()->Info().Services();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mRemoveFloatingToolkit != 0 && services.IsToolKitVisible() &&
           services.IsToolKitFloating();
}

// True means the click was used up by the kit; false lets the menu open. With the kit hidden, a
// first click shows it and a second hides it, both answering true. If the kit was shown by a click
// but a hide is already pending, it is hidden and the answer is false, so the menu follows at
// once.
bool CQvxView::ToggleToolKitByRightClick(CPoint point)
{
    IProgramServices& services = Document()->Info().Services();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // A docked kit stays where the user put it: the right click shows the menu instead.
    if (prefs == nullptr || prefs->mDisplayFloatingToolkit == 0 || !services.HasMainFrame() ||
        !services.IsToolKitFloating())
        return false;
    if (!services.IsToolKitVisible()) {
        if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->m_hWnd)
            frame->ShowToolKitAt(point.x, point.y, this);
        else
            services.ShowToolKit();
        // These two flags remember that the kit came from a right click and that the next one
        // should just put it away.
        mToolKitShownByRightClick = true;
        mToolKitHidePending = false;
        return true;
    }
    if (CMainFrame* frame = QvxMainFrame())
        frame->HideToolKit(true);
    if (!mToolKitHidePending && mToolKitShownByRightClick) {
        mToolKitHidePending = true;
        return true;
    }
    mToolKitHidePending = true;
    // A kit that was opened some other way is only put away by this click, and no menu appears.
    return !mToolKitShownByRightClick;
}

void CQvxView::ShowContextMenu(CPoint point)
{
    mToolKitShownByRightClick = false;
    CDocInfo& info = Document()->Info();
    if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->m_hWnd) {
        // The layout is settled and pending painting done now, because the menu holds the handler
        // until it closes, and areas uncovered by the kit would stay blank behind it.
        frame->RecalcLayout();
        frame->UpdateWindow();
    }
    // The selection decides which menu opens, not the point. OnRButtonDown has selected the object
    // under the pointer by then.
    const bool onObject = !info.mSelection.IsEmpty();
    CPoint screen = point;
    ClientToScreen(&screen);
    TrackPopup(kContextMenus, onObject ? kObjectPopup : kViewPopup, screen);
    Default();
}

void CQvxView::ShowKeyboardContextMenu()
{
    if (IsGuarded(kGuardLocked | kGuardTransfer | kGuardLoading | kGuardSwitching | kGuard3D) || m_hWnd == nullptr ||
        !Document()->Info().mReady)
        return;
    WZTool* tool = CurrentTool();
    // A key must not open a menu in the middle of a drawing or drag; a right click cancels the
    // tool first, but this path does not.
    if (tool != nullptr && tool->IsBusy())
        return;
    CRect client;
    GetClientRect(&client);
    CPoint at = client.CenterPoint();
    const CDocInfo& info = Document()->Info();
    // Over the first selected object while it shows in the window, else in the window's middle.
    if (!info.mSelection.IsEmpty()) {
        WZVector3 centre;
        static_cast<const WZObject*>(info.mSelection.GetHead())->GetCenter(centre);
        const CDrawContext& context = Context();
        const POINT plan = context.WorldToPlan(centre);
        // The scroll origin comes off before LPtoDP, as the DC's mapping knows nothing of it: plan
        // x 1500 with an origin of 1200 is logical 300.
        CPoint device(plan.x - context.mScrollOrigin.x, plan.y - context.mScrollOrigin.y);
        CClientDC dc(this);
        OnPrepareDC(&dc);
        dc.LPtoDP(&device);
        if (client.PtInRect(device))
            at = device;
    }
    ShowContextMenu(at);
}

void CQvxView::ShowEditPopup(CPoint point)
{
    CQvxDoc& doc = *Document();
    CDocInfo& info = doc.Info();
    // The caller has checked that an object is being edited, so the pointer is followed without a
    // test.
    WZObject* edited = doc.Tools().mInput.editedObject;
    const int kind = edited->GetKind();
    if (kind != qvx::kKindPolygon && kind != qvx::kKindTrack && kind != qvx::kKindSpline)
        return;
    const WZVector3 model = ModelPointAt(point);
    WZObject* at = info.FindObjectAt(Context(), model);
    // A handle under the pointer becomes the sole selection and gives the click point, so the
    // menu's commands act on that handle. Elsewhere the point is the nearest one on the edited
    // object.
    if (IsKind(at, qvx::kKindHandle)) {
        info.DeselectAll(TRUE, &Context(), DeviceContext(), TRUE);
        info.SelectObject(at, TRUE, FALSE, TRUE);
        // Painted at once, so the selected handle is visible while the menu is open.
        PaintNow(false);
        at->NearestPointOnObject(mRightClickNearest, model);
    } else {
        edited->NearestPointOnObject(mRightClickNearest, model);
    }
    if (auto* select = dynamic_cast<WZSelectTool*>(doc.Tools().ToolOfKind(qvx::kToolSelect)))
        select->SetClickPoint(mRightClickNearest);
    CPoint screen = point;
    ClientToScreen(&screen);
    TrackPopup(kEditPopupMenu, 0, screen);
}

void CQvxView::TrackPopup(UINT menuId, int subMenu, const CPoint& screen)
{
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    CMenu* popup = menu.GetSubMenu(subMenu);
    if (popup == nullptr)
        return;
    // The rules suit the items of the object menu. The other menus are shown as loaded.
    if (menuId == kContextMenus && subMenu == kObjectPopup)
        planview::ApplyObjectPopupRules(*popup, planview::GatherPopupFacts(Document()->Info()));
    // The owner receives the chosen command, so the main frame is preferred and the view stands in
    // when there is none.
    CWnd* owner = QvxMainFrame() != nullptr && QvxMainFrame()->m_hWnd ? static_cast<CWnd*>(QvxMainFrame()) : this;
    // TrackPopupMenu returns only when the menu closes, while messages are still handled. The flag
    // keeps OnSetCursor from showing resize or tool cursors during that time.
    mMenuShown = true;
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x + 2, screen.y + 2, owner);
    mMenuShown = false;
}

void CQvxView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (IsGuarded(kGuardLocked | kGuardTransfer | kGuardLoading | kGuardSwitching))
        return;
    mLastMouse = point;
    if (IsGuarded(kGuard3D))
        return;
    mRightPressed = false;
    ToolEvent scope(*this);
    WZTool* tool = CurrentTool();
    if (tool == nullptr || tool->OnRButtonUp(*this, nFlags, ToolPoint(point).x, ToolPoint(point).y) == 0)
        Default();
    ReportMovedPoint(false);
}

void CQvxView::OnRButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsGuarded(kGuardLocked | kGuardTransfer | kGuardLoading | kGuardClosing | kGuard3D))
        return;
    mLastMouse = point;
    CQvxDoc& doc = *Document();
    doc.Info().Services().HideToolKit();
    ToolEvent scope(*this);
    WZTool* tool = CurrentTool();
    // The second press of a quick pair during a left drag arrives as a double click and must act
    // as another alternate action, or fast clicking would lose every second one.
    if (mLeftPressed && tool != nullptr) {
        if (tool->OnAlternateAction(*this, nFlags, ToolPoint(point).x, ToolPoint(point).y) == 0)
            Default();
        ReportMovedPoint(false);
        return;
    }
    if (CQvxApp* app = QvxApp())
        app->ShowStatusMessageId(kTextMakeSelection, 0);
    CPoint screen = point;
    ClientToScreen(&screen);
    TrackPopup(kContextMenus, kViewPopup, screen);
    Default();
}

// ---------------------------------------------------------------- keys

void CQvxView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsGuarded(kGuardLoading | kGuardSwitching | kGuardClosing | kGuardTransfer) || mPeriodicWork.IsSaving())
        return;
    CQvxDoc& doc = *Document();
    // Tools act on the view set here, so a key reaching this view makes it the one they work with.
    doc.Tools().SetPlanView(this);
    IProgramServices& services = doc.Info().Services();
    WZTool* tool = CurrentTool();
    switch (nChar) {
    case VK_RETURN:
        // Return opens the properties only when pressed alone and with no tool action under way,
        // so it cannot interrupt a drawing.
        if (!services.IsCtrlHeld() && !services.IsAltHeld() && !doc.Info().mIn3DMode &&
            (tool == nullptr || !tool->IsBusy()))
            SendCommandToMainFrame(CQvxView::kCmdProperties);
        return;
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
        // Shift, Ctrl and Alt can change what the tool would do, so the cursor is refreshed when
        // they go down and, in OnKeyUp, when they come up.
        UpdatePrototypeCursor(false);
        return;
    case VK_ESCAPE: {
        // A grid origin being dragged from the ruler corner is given up first.
        if (CRulerSplitterWnd* rulers = RulerSplitter(); rulers != nullptr && rulers->Corner() != nullptr &&
                                                          rulers->Corner()->IsDragging()) {
            rulers->Corner()->CancelDrag();
            return;
        }
        if (tool == nullptr)
            return;
        // One Escape undoes one thing, the first that applies: a busy tool's action, then an open
        // group, a floating kit, full screen, and last whatever the idle tool makes of it.
        // Pressing it repeatedly works outwards through them.
        ToolEvent scope(*this);
        if (tool->IsBusy()) {
            tool->OnEscape(*this);
            tool->Cancel(*this);
        } else if (tool->GetKind() == qvx::kToolSelect && doc.OpenGroupCount() > 0) {
            tool->OnEscape(*this);
        } else if (ToolKitHidesOnEscape()) {
            services.HideToolKit();
        } else if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->mFullScreen) {
            frame->ToggleFullScreen();
        } else {
            tool->OnEscape(*this);
        }
        return;
    }
    case VK_SPACE: {
        if (tool == nullptr)
            return;
        if (!mLeftPressed) {
            // With no button held, Space stands for the double click that ends a drawing, so it is
            // ignored for tools of other kinds.
            if (tool->GetKind() != qvx::kToolDraw)
                return;
            CPoint cursor;
            ::GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            OnLButtonDblClk(0, cursor);
            return;
        }
        // With the left button held, Space stands for the right button: this is its press, and
        // OnKeyUp sends the matching release. A held key repeats, and each repeat runs the
        // alternate action again.
        mRightPressed = true;
        ToolEvent scope(*this);
        tool->OnAlternateAction(*this, 0, ToolPoint(mLastMouse).x, ToolPoint(mLastMouse).y);
        ReportMovedPoint(false);
        return;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        OnArrowKey(nChar);
        return;
    case VK_DELETE:
        // The Edit menu's keys act on the plan while it has the focus, not as accelerators: in a
        // field of a bar the same keys edit the field.
        SendCommandToMainFrame(kCmdDelete);
        return;
    case kKeyEquals:
    // Both forms of the key end here without Default.
    case VK_OEM_PLUS:
        return;
    default:
        break;
    }
    const bool passedOn = nChar == VK_SNAPSHOT || nChar == VK_INSERT ||
                          (nChar >= '0' && nChar <= '9') || nChar == VK_OEM_COMMA || nChar == VK_OEM_MINUS ||
                          nChar == VK_OEM_PERIOD;
    // The key goes to the main frame as well and not instead: Default below still runs for it.
    if (passedOn)
        if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->m_hWnd)
            frame->PostMessage(kMsgPlanKey, nChar);
    Default();
}

void CQvxView::OnArrowKey(UINT key)
{
    CQvxDoc& doc = *Document();
    // While the sectional builder is open, Left and Right choose the way the next curve bends.
    CSectionalDlg* palette = SectionalPaletteOf(doc.Info());
    if (palette != nullptr && (key == VK_LEFT || key == VK_RIGHT)) {
        if (key == VK_LEFT)
            palette->SetDirectionLeft();
        else
            palette->SetDirectionRight();
        return;
    }
    IProgramServices& services = doc.Info().Services();
    // Signs follow the plan's axes, where up is positive: Up gives sx 0 and sy 1, Left gives sx -1
    // and sy 0.
    const int sx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
    const int sy = key == VK_DOWN ? -1 : key == VK_UP ? 1 : 0;
    if (services.IsCtrlHeld()) {
        const CWZPreferences* prefs = CWZPreferences::Instance();
        // Ctrl moves by a fixed distance in the plan, the same at every zoom; the plain and Shift
        // steps below are pixels and cover less ground the closer the view is zoomed in.
        const double d = prefs != nullptr ? prefs->mMoveDistance : 0.000254;
        doc.MoveSelectionBy(sx * d, sy * d);
        return;
    }
    const int steps = services.IsShiftHeld() ? kShiftNudgeSteps : 1;
    // Nudge steps are pixels; up on the screen is a smaller device y.
    CPoint pixels[2] = {CPoint(0, 0), CPoint(sx * steps, -sy * steps)};
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(pixels, 2);
    doc.NudgeSelection(CPoint(pixels[1].x - pixels[0].x, pixels[1].y - pixels[0].y));
}

void CQvxView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (Document() == nullptr)
        return;
    switch (nChar) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
        UpdatePrototypeCursor(false);
        return;
    case VK_SPACE:
        // The release is sent only during a left drag, which matches the press. Space used as a
        // double click has no release to send.
        if (WZTool* tool = CurrentTool(); tool != nullptr && mLeftPressed) {
            mRightPressed = false;
            ToolEvent scope(*this);
            tool->OnRButtonUp(*this, 0, ToolPoint(mLastMouse).x, ToolPoint(mLastMouse).y);
        }
        return;
    default:
        Default();
    }
}

void CQvxView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (Document() == nullptr || mPeriodicWork.IsSaving())
        return;
    // The cursor is updated for every system key, but only Alt is kept back, and only when the
    // update took effect. Other keys go on to Default so that menu shortcuts work.
    if (UpdatePrototypeCursor(false) && nChar == VK_MENU)
        return;
    Default();
}

void CQvxView::OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (Document() == nullptr) {
        Default();
        return;
    }
    if (nChar == VK_MENU)
        UpdatePrototypeCursor(false);
    if (nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_UP || nChar == VK_DOWN)
        OnAltArrowKey(nChar);
    // Reached for the arrow keys too, after the prompt for the distance has been answered.
    Default();
}

void CQvxView::OnAltArrowKey(UINT key)
{
    CQvxDoc& doc = *Document();
    CDocInfo& info = doc.Info();
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return;
    // The prompt starts with the last distance used, written in the document's own length format,
    // and the answer is read back the same way. Cancelling, or text that is not a length, moves
    // nothing and keeps the stored distance.
    CString text = info.FormatLength(prefs->mAltMoveDistance);
    if (!info.Services().PromptText(kTextMoveTitle, kTextMovePrompt, text))
        return;
    double d = 0.0;
    if (!info.ParseLength(text, d))
        return;
    prefs->SetAltMoveDistance(d);
    const int sx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
    const int sy = key == VK_DOWN ? -1 : key == VK_UP ? 1 : 0;
    doc.MoveSelectionBy(sx * d, sy * d);
}

void CQvxView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CQvxDoc* doc = Document();
    // IsGuarded is first in the chain because it answers true for a null document, which keeps doc
    // from being followed.
    if (IsGuarded(kGuardLoading | kGuardSwitching | kGuardClosing | kGuardTransfer) || doc->HasEditedObject() ||
        doc->IsEditingHandles())
        return;
    for (const EditKey& key : kEditKeys) {
        // Sent, not posted, so the command has run before the character goes on to ZoomKey.
        if (key.character == nChar)
            SendCommandToMainFrame(key.command);
    }
    if (ZoomKey(nChar))
        return;
    Default();
}

// The handles of the selection's frame show the way they resize.
bool CQvxView::IsOverResizeHandle()
{
    if (!mSelectionTracker || !mTrackerShown || mMenuShown)
        return false;
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const int hit = mSelectionTracker->HitTest(point);
    // In CRectTracker's numbering the corners and sides run from hitTopLeft to hitLeft. The inside
    // of the frame comes after them and a miss is negative, so neither counts as a handle.
    return hit >= CRectTracker::hitTopLeft && hit <= CRectTracker::hitLeft;
}

BOOL CQvxView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The order sets which cursor wins: the panning hand, then the base class while shutting down
    // or switching, resize arrows, the wait cursor, and last the tool's own.
    if (mPanning) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    }
    if (IsShuttingDown() || Is3DSwitching())
        return CView::OnSetCursor(pWnd, nHitTest, message);
    // A true answer also guarantees that the selection tracker exists, so the next line may use
    // it.
    if (nHitTest == HTCLIENT && IsOverResizeHandle())
        return mSelectionTracker->SetCursor(this, nHitTest);
    CQvxDoc* doc = Document();
    if (doc != nullptr && (mPeriodicWork.IsSaving() || doc->IsTransferBusy() || doc->mClipboardBusy)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        return TRUE;
    }
    WZTool* tool = CurrentTool();
    const WZPrototypeObject* entry = tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
    if (entry == nullptr || mMenuShown || nHitTest != HTCLIENT || doc->Info().mIn3DMode)
        return static_cast<BOOL>(Default());
    return SetCursor(entry->GetCursor()) ? TRUE : static_cast<BOOL>(Default());
}

// ---------------------------------------------------------------- activation and update hints

void CQvxView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (!bActivate) {
        mActive = false;
        return;
    }
    // MFC passes the same call to views that are not the one being activated, so the plan takes
    // over only when it is named itself.
    if (pActivateView == this && !IsShuttingDown())
        ActivatePlan();
}

void CQvxView::ActivatePlan()
{
    CQvxDoc* doc = Document();
    if (doc == nullptr || doc->Info().mIn3DMode) {
        // In 3D mode the view is marked active but takes neither focus nor tools, so the 3D
        // display keeps them.
        mActive = true;
        return;
    }
    CDocInfo& info = doc->Info();
    doc->Tools().SetPlanView(this);
    if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->m_hWnd && !Is3DSwitching())
        frame->UpdateTitleText();
    // Tested before mActive is set: a repeated activation of a view that is already active skips
    // this heavier refresh.
    if (!mActive)
        OnBecameActive();
    mActive = true;
    if (m_hWnd)
        SetFocus();
    // Set before the messages are posted, so the flag is already up when the main frame handles
    // them.
    info.mDataBarRefresh = true;
    info.Services().PostToMainFrame(appmsg::kDocumentChanged, 0, reinterpret_cast<LPARAM>(&info), 0.0);
    info.Services().PostToMainFrame(qvx::kMsgCurrentObjectChanged, 0, reinterpret_cast<LPARAM>(&info), 0.0);
}

void CQvxView::OnBecameActive()
{
    CDocInfo& info = Document()->Info();
    // Setting the current object to itself announces it again, as the main frame may still show
    // the data of another document.
    info.SetCurrentObject(info.mCurrentObject, info.mCurrentObjectKind);
    info.mDataBarChanged = true;
    info.mDataBarRefresh = true;
    info.Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&info), 0.0);
    info.Services().PostToMainFrame(kMsgLayersChanged, 0, reinterpret_cast<LPARAM>(&info), 0.0);
}

WZObject* CQvxView::DocumentObjectOfHint(CObject* hint) const
{
    const CQvxDoc* doc = Document();
    if (doc == nullptr || hint == nullptr)
        return nullptr;
    auto* object = static_cast<WZObject*>(hint);
    // The hint is an unchecked pointer, and the cast alone proves nothing. Callers get it back
    // only if the document lists it, and must treat null as no object.
    return doc->mDocInfo.ContainsObject(object) ? object : nullptr;
}

// ---------------------------------------------------------------- private messages

LRESULT CQvxView::OnRemoveAnimation(WPARAM, LPARAM lParam)
{
    // Only an animation of the running list is taken off and freed: lParam is compared, never followed.
    if (CDocInfo* info = DocInfo())
        info->DeleteAnimation(reinterpret_cast<CObject*>(lParam));
    return 0;
}

LRESULT CQvxView::OnPolygonSides(WPARAM wParam, LPARAM)
{
    constexpr WPARAM kMinSides = 3;
    constexpr WPARAM kMaxSides = 16384;
    // Values outside 3 to 16384 are dropped without a message, and the old number of sides stays:
    // 2 would not enclose an area.
    if (CWZPreferences* prefs = CWZPreferences::Instance(); prefs != nullptr && wParam >= kMinSides && wParam <= kMaxSides)
        prefs->SetPolygonSides(static_cast<int>(wParam));
    return 0;
}

LRESULT CQvxView::OnLayoutWizardRequest(WPARAM, LPARAM)
{
    if (CQvxDoc* doc = Document())
        doc->RunLayoutWizard();
    return 0;
}

BOOL CQvxView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // wParam holds the button flags for mouse messages and the key code for key messages. Both
    // readings are prepared here, and each case uses the one that fits.
    const UINT flags = static_cast<UINT>(wParam);
    const UINT key = static_cast<UINT>(wParam);
    const UINT repeat = LOWORD(lParam);
    const UINT keyFlags = HIWORD(lParam);
    LRESULT result = 0;
    switch (message) {
    case WM_LBUTTONDOWN: OnLButtonDown(flags, PointOf(lParam)); break;
    case WM_LBUTTONUP: OnLButtonUp(flags, PointOf(lParam)); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, PointOf(lParam)); break;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, PointOf(lParam)); break;
    case WM_RBUTTONUP: OnRButtonUp(flags, PointOf(lParam)); break;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, PointOf(lParam)); break;
    case WM_MOUSEMOVE: OnMouseMove(flags, PointOf(lParam)); break;
    case WM_KEYDOWN: OnKeyDown(key, repeat, keyFlags); break;
    case WM_KEYUP: OnKeyUp(key, repeat, keyFlags); break;
    case WM_SYSKEYDOWN: OnSysKeyDown(key, repeat, keyFlags); break;
    case WM_SYSKEYUP: OnSysKeyUp(key, repeat, keyFlags); break;
    case WM_CHAR: OnChar(key, repeat, keyFlags); break;
    case WM_CONTEXTMENU:
        // An lParam of -1 marks a menu asked for from the keyboard. Those from the mouse go to the
        // base class, because OnRButtonDown has already shown its menu.
        if (lParam != -1)
            return CView::OnWndMsg(message, wParam, lParam, pResult);
        ShowKeyboardContextMenu();
        break;
    case kMsgRemoveAnimation: result = OnRemoveAnimation(wParam, lParam); break;
    case kMsgPolygonSides: result = OnPolygonSides(wParam, lParam); break;
    case kMsgLayoutWizard: result = OnLayoutWizardRequest(wParam, lParam); break;
    case kMsgIdlePoll: result = OnIdlePoll(wParam, lParam); break;
    default: return CView::OnWndMsg(message, wParam, lParam, pResult);
    }
    // The handlers listed above leave a result of 0 unless they return one. TRUE tells MFC that
    // the message is dealt with, so the message map is not searched for it.
    if (pResult != nullptr)
        *pResult = result;
    return TRUE;
}
