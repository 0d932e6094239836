// The extended system commands: the command handler that converts frames through the template,
// the caption button with its diamond glyph, the right double-click and the caption menu.

#include "uikit/docking/SECSysCommandEx.h"

#include <cmath>
#include <memory>

#include "platform/mfc/DC.h"
#include "platform/mfc/DockContext.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECDockableFrame.h"
#include "uikit/docking/SECMultiDocTemplate.h"

namespace nsSysCommandEx {

IMPLEMENT_DYNCREATE(ScxMsgFilter, SECMsgFilter)
IMPLEMENT_DYNCREATE(ScxButtonMsgFilter, SECCaptionControlMsgFilter)
IMPLEMENT_DYNCREATE(ScxButtonMDIChildMsgFilter, ScxButtonMsgFilter)
IMPLEMENT_DYNCREATE(ScxButtonMDIMaxChildMsgFilter, ScxButtonMsgFilter)
IMPLEMENT_DYNCREATE(ScxCaptionNCRDBLClkFilter, SECCaptionMsgFilter)
IMPLEMENT_DYNCREATE(ScxNCRDBLClkMDIMaxChildMsgFilter, SECNcMsgFilter)
IMPLEMENT_DYNCREATE(ScxContextMenuFilter, SECMsgFilter)

namespace {

constexpr UINT kConsumedAndStop = SECMsgFilter::kConsumed | SECMsgFilter::kStop;

// Menu texts.
enum : UINT {
    kIdsDocked = 21009,
    kIdsFloating = 21076,
    kIdsMDIChild = 21077,
    kIdsTop = 21078,
    kIdsLeft = 21079,
    kIdsBottom = 21080,
    kIdsRight = 21081,
    kIdsDockedTo = 21082,
    kIdsMinimized = 21083,
    kIdsMaximized = 21084,
    kIdsRestored = 21085,
    kIdsMDIChildAs = 21086,
};

// Only the permanent handle map is searched, so a window without a lasting wrapper object, or one
// that is not a frame, gives null. Callers test for that before they convert anything.
CFrameWnd* frameOf(HWND hWnd) { return dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hWnd)); }

CString loadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

void appendItem(HMENU menu, UINT id, UINT textID, bool checked)
{
    ::AppendMenu(menu, MF_STRING | (checked ? MF_CHECKED : 0), id, loadText(textID));
}

// The side's alignment and border bits of a bar docked there.
DWORD sideStyle(UINT nDockBarID)
{
    // The border goes on the edge opposite the alignment: a bar at the top gets
    // CBRS_BORDER_BOTTOM. Any other id, 0 included, adds no bits.
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
    default:
        return 0;
    }
}

// Gives 0 for a command that names no side, such as kDocked. MakeDocked then leaves its place at
// the default and passes the 0 on.
UINT dockBarForCommand(int nCommand)
{
    switch (nCommand) {
    case kLeft:
        return AFX_IDW_DOCKBAR_LEFT;
    case kTop:
        return AFX_IDW_DOCKBAR_TOP;
    case kRight:
        return AFX_IDW_DOCKBAR_RIGHT;
    case kBottom:
        return AFX_IDW_DOCKBAR_BOTTOM;
    default:
        return 0;
    }
}

void moveAndSize(CWnd* wnd, const ScxCommandParams& params)
{
    // Each part the block does not flag is suppressed, so the zero defaults of m_pt and m_size
    // never move or shrink a window.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!(params.m_dwFlags & ScxCommandParams::kHasPoint))
        flags |= SWP_NOMOVE;
    if (!(params.m_dwFlags & ScxCommandParams::kHasSize))
        flags |= SWP_NOSIZE;
    wnd->SetWindowPos(nullptr, params.m_pt.x, params.m_pt.y, params.m_size.cx, params.m_size.cy, flags);
}

bool isMaximizedMDIChild(HWND hWnd)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    return dynamic_cast<CMDIChildWnd*>(wnd) && wnd->IsZoomed();
}

CPoint pointOf(LPARAM lParam)
{
    // The halves are signed, because screen coordinates are negative on a monitor left of or above
    // the primary one: 0xFFF6 must become -10, not 65526.
    return CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
}

}  // namespace

UINT GetMessageID()
{
    static const UINT id = ::RegisterWindowMessage("Varnholt::WM_SYSCOMMANDEX");
    return id;
}

int GetCommandGroup(int nCommand)
{
    // The range tests rest on the numbering of Command, so a new command must be numbered inside
    // the range of its group. kDefault (-1) falls in no group and has to be resolved first, as
    // OnExecute does.
    if (nCommand >= kMDIChild && nCommand <= kRestored)
        return kMDIChild;
    if (nCommand >= kDocked && nCommand <= kBottom)
        return kDocked;
    return nCommand == kFloating ? kFloating : 0;
}

LRESULT SendRequest(UINT nRequest, ScxCommandParams& params)
{
    // The message is sent, not posted, so the block can live on the caller's stack and the handler
    // can write its answer into it. A window that no longer exists gives 0, the same as a request
    // nobody handled.
    if (!params.m_hWnd || !::IsWindow(params.m_hWnd))
        return 0;
    return ::SendMessage(params.m_hWnd, GetMessageID(), nRequest, reinterpret_cast<LPARAM>(&params));
}

// The command handler.

UINT ScxMsgFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != GetMessageID())
        return 0;
    const UINT request = static_cast<UINT>(wParam) & ~0xFu;
    if (!m_bIsClone && NeedsClone(request)) {
        // The copy carries the request out: the conversion may destroy the host and this filter.
        std::unique_ptr<SECMsgFilter> copy(Clone());
        // The mark keeps the copy from cloning itself again when it receives the same message.
        // Once the copy has run, only locals are read here, since this filter may be gone; a
        // handled result also gets kStop.
        static_cast<ScxMsgFilter*>(copy.get())->m_bIsClone = TRUE;
        UINT result = copy->OnMessage(message, wParam, lParam, pResult);
        return (result & kHandled) ? result | kStop : result;
    }
    auto* params = reinterpret_cast<ScxCommandParams*>(lParam);
    if (!params || !params->m_hWnd)
        return 0;
    LRESULT ignored = 0;
    if (!pResult)
        pResult = &ignored;
    // The window to repaint is chosen before the request runs, because the conversion may change
    // the frame's state and MakeFloating may add kHasPoint to the block. For a maximized MDI child
    // it is the parent of the MDI client, whose menu band shows the button. The window may be
    // destroyed meanwhile, hence the IsWindow test below.
    HWND repaint = nullptr;
    if (params->m_dwFlags & ScxCommandParams::kHasPoint)
        repaint = isMaximizedMDIChild(params->m_hWnd) ? ::GetParent(::GetParent(params->m_hWnd)) : params->m_hWnd;
    UINT result = 0;
    switch (request) {
    case kExecute:
        result = OnExecute(*params, pResult);
        break;
    case kGetMenu:
        result = OnGetMenu(*params, pResult);
        break;
    case kShowMenu:
        result = OnShowMenu(*params, pResult);
        break;
    default:
        return 0;
    }
    if (repaint && ::IsWindow(repaint))
        ::SendMessage(repaint, WM_NCPAINT, 0, 0);
    return result;
}

// Asks by message rather than by a direct call, so whatever handles kGetMenu for the frame
// supplies the menu. Clearing kHasPoint spares the nested request the repaint in OnMessage, and
// clearing m_hMenu keeps an old handle from being returned. The caller owns the menu and must
// destroy it.
HMENU ScxMsgFilter::QueryMenu(const ScxCommandParams& params)
{
    ScxCommandParams copy = params;
    copy.m_dwFlags &= ~ScxCommandParams::kHasPoint;
    copy.m_hMenu = nullptr;
    return SendRequest(kGetMenu, copy) ? copy.m_hMenu : nullptr;
}

int ScxMsgFilter::TrackMenu(HMENU hMenu, const ScxCommandParams& params)
{
    CPoint pt = params.m_pt;
    if (pt.x < 0) {
        CRect client;
        ::GetClientRect(params.m_hWnd, &client);
        pt = client.CenterPoint();
        ::ClientToScreen(params.m_hWnd, &pt);
    }
    // With TPM_RETURNCMD the chosen item's id is the return value, and 0 means the menu was
    // dismissed. TPM_NONOTIFY keeps the choice from also reaching the frame as a command message.
    return ::TrackPopupMenu(hMenu, TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, pt.x, pt.y, 0, params.m_hWnd,
                            nullptr);
}

void ScxMsgFilter::SendExecute(int nCommand, const ScxCommandParams& params)
{
    // Zero is a dismissed menu. Otherwise kHasPoint is cleared, because m_pt says where the menu
    // opened; left set, it would be taken as the place for the converted frame.
    if (nCommand == 0)
        return;
    ScxCommandParams copy = params;
    copy.m_dwFlags &= ~ScxCommandParams::kHasPoint;
    copy.m_nCommand = nCommand;
    SendRequest(kExecute, copy);
}

UINT ScxMsgFilter::OnShowMenu(ScxCommandParams& params, LRESULT* pResult)
{
    // The command runs as a nested kExecute request before the menu is destroyed, and the frame
    // may be gone by then, so only the local handle is used afterwards. Destroying the menu also
    // destroys the submenus attached to it.
    if (HMENU menu = QueryMenu(params)) {
        SendExecute(TrackMenu(menu, params), params);
        ::DestroyMenu(menu);
    }
    *pResult = 0;
    return kConsumedAndStop;
}

UINT ScxMsgFilter::OnGetMenu(ScxCommandParams& params, LRESULT* pResult)
{
    params.m_hMenu = GetCommandMenu(params);
    *pResult = params.m_hMenu ? 1 : 0;
    return kConsumedAndStop;
}

HMENU ScxMsgFilter::GetCommandMenu(const ScxCommandParams& params)
{
    // The static cast relies on FindDocTemplate returning only templates of the class passed to
    // it, or null.
    auto* docTemplate = static_cast<SECMultiDocTemplate*>(FindDocTemplate(params, RUNTIME_CLASS(SECMultiDocTemplate)));
    CFrameWnd* frame = frameOf(params.m_hWnd);
    if (!docTemplate || !frame)
        return nullptr;
    return BuildMenu(frame, GetFrameState(frame, docTemplate));
}

HMENU ScxMsgFilter::BuildMenu(CFrameWnd*, int nState)
{
    // Item ids are the command numbers themselves, so TrackMenu's result can go straight to
    // SendExecute. The three top items are checked by group and the submenu items by exact state:
    // a frame docked at the left has both Docked and Left checked, a maximized child both the MDI
    // child item and Maximized.
    const int group = GetCommandGroup(nState);
    HMENU menu = ::CreatePopupMenu();
    appendItem(menu, kDocked, kIdsDocked, group == kDocked);
    appendItem(menu, kFloating, kIdsFloating, group == kFloating);
    appendItem(menu, kMDIChild, kIdsMDIChild, group == kMDIChild);
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    HMENU docked = ::CreatePopupMenu();
    appendItem(docked, kTop, kIdsTop, nState == kTop);
    appendItem(docked, kLeft, kIdsLeft, nState == kLeft);
    appendItem(docked, kBottom, kIdsBottom, nState == kBottom);
    appendItem(docked, kRight, kIdsRight, nState == kRight);
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(docked), loadText(kIdsDockedTo));
    HMENU child = ::CreatePopupMenu();
    appendItem(child, kMinimized, kIdsMinimized, nState == kMinimized);
    appendItem(child, kMaximized, kIdsMaximized, nState == kMaximized);
    appendItem(child, kRestored, kIdsRestored, nState == kRestored);
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(child), loadText(kIdsMDIChildAs));
    return menu;
}

UINT ScxMsgFilter::OnExecute(ScxCommandParams& params, LRESULT* pResult)
{
    *pResult = 0;
    auto* docTemplate = static_cast<SECMultiDocTemplate*>(FindDocTemplate(params, RUNTIME_CLASS(SECMultiDocTemplate)));
    CFrameWnd* frame = frameOf(params.m_hWnd);
    if (!docTemplate || !frame)
        return 0;
    const int state = GetFrameState(frame, docTemplate);
    // The default depends on the present form: an MDI child in any of its states gets kDocked, and
    // every other state gets kMDIChild. So the same click or double-click moves a frame back and
    // forth.
    const int command = params.m_nCommand == kDefault ? GetDefaultCommand(state) : params.m_nCommand;
    CFrameWnd* result = nullptr;
    // The makers return the resulting frame, and only that sets *pResult to 1. MakeDocked returns
    // null after moving a bar that was already docked or floating, so a result of 0 does not prove
    // that nothing changed.
    switch (GetCommandGroup(command)) {
    case kMDIChild:
        result = MakeMDIChild(frame, state, command, docTemplate, params);
        break;
    case kDocked:
        result = MakeDocked(frame, state, command, docTemplate, params);
        break;
    case kFloating:
        result = MakeFloating(frame, state, command, docTemplate, params);
        break;
    default:
        return 0;
    }
    *pResult = result ? 1 : 0;
    return kConsumedAndStop;
}

CDocTemplate* ScxMsgFilter::FindDocTemplate(const ScxCommandParams& params, CRuntimeClass* pClass) const
{
    // The template is found through the document of the frame's active view, by searching the open
    // documents of each template. A frame without an active view therefore has no template, and
    // its commands are refused. A null pClass accepts templates of any class.
    CFrameWnd* frame = frameOf(params.m_hWnd);
    CView* view = frame ? frame->GetActiveView() : nullptr;
    CDocument* doc = view ? view->GetDocument() : nullptr;
    CWinApp* app = AfxGetApp();
    if (!doc || !app)
        return nullptr;
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
        if (pClass && !docTemplate->IsKindOf(pClass))
            continue;
        for (POSITION docPos = docTemplate->GetFirstDocPosition(); docPos;)
            if (docTemplate->GetNextDoc(docPos) == doc)
                return docTemplate;
    }
    return nullptr;
}

int ScxMsgFilter::GetFrameState(CFrameWnd* pFrame, SECMultiDocTemplate* pTemplate) const
{
    // MDI children are told apart by their show state, dockable frames by the side their template
    // reports. Any other frame has state 0, which belongs to no group.
    if (dynamic_cast<CMDIChildWnd*>(pFrame)) {
        if (pFrame->IsZoomed())
            return kMaximized;
        return pFrame->IsIconic() ? kMinimized : kRestored;
    }
    if (!dynamic_cast<SECDockableFrame*>(pFrame) || !pTemplate)
        return 0;
    // Indexed by GetDockSide's result, whose order differs from that of Command: side 2 gives
    // kBottom (9), although kRight (8) comes before it in the enum. Results outside 0 to 4 give 0.
    static const int kBySide[] = {kTop, kLeft, kBottom, kRight, kFloating};
    int side = pTemplate->GetDockSide(pFrame);
    return side >= 0 && side <= 4 ? kBySide[side] : 0;
}

CFrameWnd* ScxMsgFilter::ToggleMDIChildDocked(CFrameWnd* pFrame, SECMultiDocTemplate* pTemplate)
{
    return pTemplate->ToggleDockState(pFrame);
}

CFrameWnd* ScxMsgFilter::DockMDIChild(CFrameWnd* pFrame, SECMultiDocTemplate* pTemplate, UINT nDockBarID,
                                      const SECDockPos* pPos, const SECDockSize* pSize)
{
    return pTemplate->DockMDIChild(pFrame, nDockBarID, pPos, pSize);
}

BOOL ScxMsgFilter::ToggleBarFloating(CFrameWnd* pFrame, SECMultiDocTemplate*, const ScxCommandParams& params)
{
    // A docked or floating document frame is a child of its control bar, so the bar is the frame's
    // parent. Without a dock context there is nothing to toggle.
    auto* bar = dynamic_cast<SECControlBar*>(pFrame->GetParent());
    if (!bar || !bar->m_pDockContext)
        return FALSE;
    CDockContext* context = bar->m_pDockContext;
    // ToggleDocking floats a docked bar at m_ptMRUFloatPos, so the requested point is put there
    // just for the call and the user's remembered position is restored afterwards. The size is
    // different: m_szFloat keeps the requested value.
    const CPoint remembered = context->m_ptMRUFloatPos;
    if (params.m_dwFlags & ScxCommandParams::kHasPoint)
        context->m_ptMRUFloatPos = params.m_pt;
    if (params.m_dwFlags & ScxCommandParams::kHasSize)
        bar->m_szFloat = params.m_size;
    context->ToggleDocking();
    if (params.m_dwFlags & ScxCommandParams::kHasPoint)
        context->m_ptMRUFloatPos = remembered;
    return TRUE;
}

CFrameWnd* ScxMsgFilter::MakeMDIChild(CFrameWnd* pFrame, int nState, int nCommand, SECMultiDocTemplate* pTemplate,
                                      ScxCommandParams& params)
{
    // The view is fetched first because the conversion may destroy pFrame. Afterwards the view is
    // asked for its parent frame, which gives whichever frame holds it now.
    CView* view = pFrame->GetActiveView();
    if (!view)
        return nullptr;
    // Command 0 is the bare conversion, without a show state, point or size. The other commands
    // call this method again with 0 and then adjust the child they get; a frame that is already an
    // MDI child passes through unchanged.
    if (nCommand == 0) {
        int group = GetCommandGroup(nState);
        if (group == kDocked || group == kFloating)
            ToggleMDIChildDocked(pFrame, pTemplate);
        return view->GetParentFrame();
    }
    CFrameWnd* child = MakeMDIChild(pFrame, nState, 0, pTemplate, params);
    const int newState = child ? GetFrameState(child, pTemplate) : 0;
    if (GetCommandGroup(newState) != kMDIChild)
        return nullptr;  // the conversion did not give an MDI child: abandoned
    if (newState != nCommand) {
        // Indexed by command, with two unused entries in front: kRestored (4) gives SW_SHOWNORMAL.
        // Plain kMDIChild accepts whatever show state the conversion produced.
        static const int kShow[] = {0, 0, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_SHOWNORMAL};
        if (nCommand != kMDIChild)
            child->ShowWindow(kShow[nCommand]);
    }
    if (nCommand != kMaximized && (params.m_dwFlags & (ScxCommandParams::kHasPoint | ScxCommandParams::kHasSize)))
        moveAndSize(child, params);
    if (child->IsZoomed()) {
        // The MDI client is sent a size of 0 by 0 and then its real size, so it sees a change and
        // lays out the maximized child again. Both are posted, so they are handled in that order
        // after the present request.
        if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); main && main->m_hWndMDIClient) {
            CRect client;
            ::GetClientRect(main->m_hWndMDIClient, &client);
            ::PostMessage(main->m_hWndMDIClient, WM_SIZE, 0, 0);
            ::PostMessage(main->m_hWndMDIClient, WM_SIZE, 0, MAKELPARAM(client.Width(), client.Height()));
        }
    }
    return view->GetParentFrame();
}

CFrameWnd* ScxMsgFilter::MakeDocked(CFrameWnd* pFrame, int nState, int nCommand, SECMultiDocTemplate* pTemplate,
                                    ScxCommandParams& params)
{
    if (!pFrame->GetActiveView())
        return nullptr;
    const int group = GetCommandGroup(nState);
    const bool given = (params.m_dwFlags & (ScxCommandParams::kHasPoint | ScxCommandParams::kHasSize)) != 0;
    // Without a side, point or size, the place is left to the toggles: an MDI child is docked by
    // its template, and a floating bar goes back to its dock. A frame already docked stays where
    // it is. Null is returned for bars because their frame is moved, not replaced.
    if ((nCommand == 0 || nCommand == kDocked) && !given) {
        if (group == kMDIChild)
            return ToggleMDIChildDocked(pFrame, pTemplate);
        if (group == kFloating)
            ToggleBarFloating(pFrame, pTemplate, params);
        return nullptr;
    }
    // A position or size counts only when both its flag and its pointer are present. A flag alone
    // still skips the toggle path above, and the defaults below are then used.
    const SECDockPos* pos = (params.m_dwFlags & ScxCommandParams::kHasPoint) ? params.m_pDockPos : nullptr;
    const SECDockSize* size = (params.m_dwFlags & ScxCommandParams::kHasSize) ? params.m_pDockSize : nullptr;
    const UINT dockBar = dockBarForCommand(nCommand);
    if (group == kMDIChild)
        return DockMDIChild(pFrame, pTemplate, dockBar, pos, size);
    if (group != kDocked && group != kFloating)
        return nullptr;
    auto* bar = dynamic_cast<CControlBar*>(pFrame->GetParent());
    auto* main = dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd());
    if (!bar || !main)
        return nullptr;
    // Top and left share one default place, right and bottom ask for a new row, and without a side
    // the place stays as constructed. A position from the caller replaces any of these. Both place
    // and extent are local copies, so the caller's structures are not the ones handed to
    // DockControlBarEx.
    SECDockPos place;
    if (dockBar == AFX_IDW_DOCKBAR_TOP || dockBar == AFX_IDW_DOCKBAR_LEFT)
        place = SECDockPos{1, 0, SECDockPos::kRowFromEnd | SECDockPos::kColFromEnd};
    else if (dockBar)
        place = SECDockPos{0, 0, SECDockPos::kNewRow};
    if (pos)
        place = *pos;
    SECDockSize extent = size ? *size : SECDockSize{};
    // The old alignment has to be removed before the new side's bits are added, or a bar moved
    // from left to top would carry both alignments. The layout is recalculated only once the bar
    // is in its new place.
    bar->SetBarStyle((bar->GetBarStyle() & ~CBRS_ALIGN_ANY) | sideStyle(dockBar));
    main->DockControlBarEx(bar, &place, dockBar, &extent);
    main->RecalcLayout();
    return nullptr;
}

CFrameWnd* ScxMsgFilter::MakeFloating(CFrameWnd* pFrame, int nState, int nCommand, SECMultiDocTemplate* pTemplate,
                                      ScxCommandParams& params)
{
    if (nCommand != 0 && GetCommandGroup(nCommand) != kFloating)
        return nullptr;
    CView* view = pFrame->GetActiveView();
    if (!view)
        return nullptr;
    switch (GetCommandGroup(nState)) {
    // An MDI child is floated in two steps: it is docked first, and the docked frame is then
    // floated by the recursive call. If docking does not give a docked frame, the attempt ends
    // there.
    case kMDIChild: {
        // A minimized child is restored before it is measured; otherwise the floating frame would
        // take over the size of the minimized window.
        if (pFrame->IsIconic())
            pFrame->ShowWindow(SW_SHOWNORMAL);
        CRect was;
        pFrame->GetWindowRect(&was);
        CFrameWnd* docked = MakeDocked(pFrame, nState, 0, pTemplate, params);
        const int dockedState = docked ? GetFrameState(docked, pTemplate) : 0;
        if (GetCommandGroup(dockedState) != kDocked)
            return nullptr;
        // Missing values come from the old window, so a child at (200, 150) measuring 400 by 300
        // floats at that place and size. They are filled in only after docking, because either
        // flag would have taken MakeDocked off its toggle path. The caller's block is changed by
        // this.
        if (!(params.m_dwFlags & ScxCommandParams::kHasPoint)) {
            params.m_dwFlags |= ScxCommandParams::kHasPoint;
            params.m_pt = was.TopLeft();
        }
        if (!(params.m_dwFlags & ScxCommandParams::kHasSize)) {
            params.m_dwFlags |= ScxCommandParams::kHasSize;
            params.m_size = was.Size();
        }
        if (!MakeFloating(docked, dockedState, 0, pTemplate, params))
            return nullptr;
        return view->GetParentFrame();
    }
    case kDocked:
        ToggleBarFloating(pFrame, pTemplate, params);
        return view->GetParentFrame();
    case kFloating:
        // The frame already floats, so only the outer frame that holds its bar is moved or sized,
        // and nothing is converted.
        if (params.m_dwFlags & (ScxCommandParams::kHasPoint | ScxCommandParams::kHasSize))
            if (CFrameWnd* floating = pFrame->GetParentFrame())
                moveAndSize(floating, params);
        return view->GetParentFrame();
    default:
        return nullptr;
    }
}

// The caption button.

ScxButtonMsgFilter::ScxButtonMsgFilter()
{
    m_nID = 0x1400;
    m_nHoldDelay = 400;
}

UINT ScxButtonMsgFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The base class decides first whether the event belongs to the button. A press or release it
    // handled also gets kStop; results for other messages are returned as they are.
    UINT result = SECCaptionControlMsgFilter::OnMessage(message, wParam, lParam, pResult);
    if ((message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN || message == WM_LBUTTONUP) &&
        (result & kHandled))
        result |= kStop;
    return result;
}

BOOL ScxButtonMsgFilter::QueryButtonState(BOOL* pDisabled)
{
    if (pDisabled)
        *pDisabled = FALSE;
    return TRUE;
}

BOOL ScxButtonMsgFilter::GetRequest(int nCode, CPoint pt, CWnd*& pTarget, UINT& nRequest, ScxCommandParams& params)
{
    CWnd* host = GetWnd();
    if (!host || !host->m_hWnd)
        return FALSE;
    params = ScxCommandParams{};
    pTarget = host;
    params.m_hWnd = host->m_hWnd;
    CRect window;
    host->GetWindowRect(&window);
    // m_rect is relative to the window's top left corner, and the block needs screen coordinates:
    // a button at (60, 4) in a window at (300, 200) starts at (360, 204).
    params.m_rectButton = m_rect;
    params.m_rectButton.OffsetRect(window.TopLeft());
    if (nCode == 0) {
        nRequest = kExecute;
        // The click point travels without kHasPoint, so it does not become the position of the
        // converted frame.
        params.m_pt = pt;
        params.m_nCommand = kDefault;
        return TRUE;
    }
    if (nCode != 1 && nCode != 2)
        return FALSE;
    nRequest = kShowMenu;
    // The menu opens at the button's lower left corner. After a hold, kHasPoint makes OnMessage
    // repaint the non-client area once the menu is done; QueryMenu and SendExecute strip the flag
    // from their copies, so it never moves the frame.
    params.m_pt = CPoint(params.m_rectButton.left, params.m_rectButton.bottom);
    if (nCode == 2)
        params.m_dwFlags |= ScxCommandParams::kHasPoint;
    return TRUE;
}

void ScxButtonMsgFilter::SendCommand(int nCode, CPoint pt)
{
    // The block lives on this stack frame, so the request has to be sent synchronously. The
    // conversion may destroy the host and this button during the call, and no member is read after
    // it.
    ScxCommandParams params;
    CWnd* target = nullptr;
    UINT request = 0;
    if (GetRequest(nCode, pt, target, request, params) && target && target->m_hWnd)
        target->SendMessage(GetMessageID(), request, reinterpret_cast<LPARAM>(&params));
}

void ScxButtonMsgFilter::Draw()
{
    CWnd* host = GetWnd();
    if (!host || !host->m_hWnd || m_rect.IsRectEmpty())
        return;
    const bool pushed = (m_nState & DFCS_PUSHED) != 0;
    const bool dockable = dynamic_cast<SECDockableFrame*>(host) != nullptr;
    // A window DC has its origin at the window's top left corner, the same origin m_rect uses, so
    // the rectangle needs no offset here.
    CWindowDC dc(host);
    CRect r = m_rect;
    const int w = r.Width(), h = r.Height();
    // Each call draws one line and shrinks the rectangle by a pixel, so the second call lands
    // inside the first and the face fills what is left. Pushed swaps the dark and light edges.
    auto edge = [&dc](CRect& rect, int topLeft, int bottomRight) {
        dc.Draw3dRect(&rect, ::GetSysColor(topLeft), ::GetSysColor(bottomRight));
        rect.DeflateRect(1, 1);
    };
    CRect inner = r;
    if (pushed) {
        edge(inner, COLOR_3DDKSHADOW, COLOR_3DHILIGHT);
        edge(inner, COLOR_3DSHADOW, COLOR_3DFACE);
    } else {
        edge(inner, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
        edge(inner, COLOR_3DLIGHT, COLOR_3DSHADOW);
    }
    dc.FillSolidRect(&inner, ::GetSysColor(COLOR_3DFACE));

    // The stroke scales with the button but stays at least 2 wide and 1 high. A 16 by 14 button
    // gives tx 2, ty 1 and gh 8, hence n 4 and gw 8.
    const int tx = std::max(2, static_cast<int>(std::lround(9.0 * w / 98.0)));
    const int ty = std::max(1, static_cast<int>(std::lround(9.0 * h / 96.0)));
    int gh = static_cast<int>(0.6 * h);
    // gh - ty must be odd so that the halves match: at height 20, ty is 2 and gh starts at 12, so
    // it becomes 13 and n is exactly 6.
    if ((gh - ty) % 2 == 0)
        ++gh;
    const int n = (gh - ty + 1) / 2;
    const int gw = tx + 2 * n - 2;
    int x0 = r.left + (w - gw) / 2, y0 = r.top + (h - gh) / 2;
    if (ty == 1) {
        --x0;
        --y0;
    }
    if (pushed) {
        ++x0;
        ++y0;
    }
    if (dockable)
        ++y0;
    // The diamond is two caps at y0 and yb joined by four stepped strokes. On a dockable frame y0
    // was moved down a pixel, while yb ends on the same row for both kinds, so the glyph of other
    // hosts is one row taller.
    const int xc = x0 + n - 1;
    const int yb = y0 + gh - ty + (dockable ? 0 : 1);
    const COLORREF ink = ::GetSysColor(COLOR_BTNTEXT);
    dc.FillSolidRect(xc, y0, tx + 1, ty, ink);
    dc.FillSolidRect(xc, yb, tx + 1, ty, ink);
    CPoint cells[4] = {{xc - 1, y0 + 1}, {xc + 2, y0 + 1}, {xc - 1, yb - 1}, {xc + 2, yb - 1}};
    const CPoint steps[4] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    // The strokes start beside the caps and run outwards to the middle. In the 16 by 14 example,
    // unpushed and not dockable, y0 is 2 and yb is 10, so the upper strokes fill rows 3 to 5 and
    // the lower ones rows 9 to 7.
    for (int i = 0; i < n - 1; ++i)
        for (int c = 0; c < 4; ++c) {
            dc.FillSolidRect(cells[c].x, cells[c].y, tx, ty, ink);
            cells[c] += steps[c];
        }
    // The taller glyph has one row left open in the middle, row 6 in the example. The loop has
    // already stepped the lower cells past the widest column, so they are pulled back by one pixel
    // to close the sides.
    if (!dockable) {
        dc.FillSolidRect(cells[2].x + 1, cells[2].y, tx, ty, ink);
        dc.FillSolidRect(cells[3].x - 1, cells[3].y, tx, ty, ink);
    }
}

UINT ScxButtonMDIChildMsgFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // While the child is maximized its button is neither reported by QueryButtonState nor given
    // messages; ScxButtonMDIMaxChildMsgFilter in the main frame takes its place.
    CWnd* host = GetWnd();
    if (host && host->m_hWnd && host->IsZoomed())
        return 0;
    return ScxButtonMsgFilter::OnMessage(message, wParam, lParam, pResult);
}

BOOL ScxButtonMDIChildMsgFilter::QueryButtonState(BOOL* pDisabled)
{
    if (pDisabled)
        *pDisabled = FALSE;
    CWnd* host = GetWnd();
    return !(host && host->m_hWnd && host->IsZoomed());
}

CMDIChildWnd* ScxButtonMDIMaxChildMsgFilter::GetMaximizedChild() const
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(GetWnd());
    if (!frame || !frame->m_hWnd || !frame->m_hWndMDIClient)
        return nullptr;
    // MDIGetActive returns the active child in any state, so the flag decides: a child that is not
    // maximized counts as none.
    BOOL maximized = FALSE;
    CMDIChildWnd* child = frame->MDIGetActive(&maximized);
    return maximized ? child : nullptr;
}

BOOL ScxButtonMDIMaxChildMsgFilter::QueryButtonState(BOOL* pDisabled)
{
    if (pDisabled)
        *pDisabled = FALSE;
    return GetMaximizedChild() != nullptr;
}

UINT ScxButtonMDIMaxChildMsgFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The button in the main frame follows the child's own settings: it reacts only if the filter
    // kButtonID in the child's tree exists and is enabled.
    auto* child = dynamic_cast<SECMDIChildWnd*>(GetMaximizedChild());
    SECMsgFilter* button = child && child->m_pMsgFilter ? child->m_pMsgFilter->FindOrCreateFilter(kButtonID, nullptr, -1)
                                                        : nullptr;
    if (!button || !button->m_bEnabled)
        return 0;
    // The button sits in the menu band: a press there counts as one on a caption button.
    if ((message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN) && wParam == HTMENU) {
        // This goes directly to SECCaptionControlMsgFilter, past ScxButtonMsgFilter, so no kStop
        // is added to a press in the menu band.
        UINT result = SECCaptionControlMsgFilter::OnMessage(message, HTCAPTION, lParam, pResult);
        return result == kConsumed ? kConsumed : result;
    }
    return ScxButtonMsgFilter::OnMessage(message, wParam, lParam, pResult);
}

BOOL ScxButtonMDIMaxChildMsgFilter::GetRequest(int nCode, CPoint pt, CWnd*& pTarget, UINT& nRequest,
                                               ScxCommandParams& params)
{
    // The base class fills the block for the main frame, where the button is drawn, so the button
    // rectangle and menu point stay right. Only the target and m_hWnd are then switched to the
    // child, which is the frame to convert.
    CMDIChildWnd* child = GetMaximizedChild();
    if (!child || !ScxButtonMsgFilter::GetRequest(nCode, pt, pTarget, nRequest, params))
        return FALSE;
    pTarget = child;
    params.m_hWnd = child->m_hWnd;
    return TRUE;
}

// The right double-click and the caption menu.

UINT ScxCaptionNCRDBLClkFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* host = GetWnd();
    if (message != WM_NCRBUTTONDBLCLK || wParam != HTCAPTION || !host || !host->m_hWnd)
        return DispatchToChildren(message, wParam, lParam, pResult);
    // The request may destroy the host and this filter, so nothing of either is used after it. The
    // double-click counts as consumed even if the command was refused.
    ScxCommandParams params;
    params.m_hWnd = host->m_hWnd;
    params.m_nCommand = kDefault;
    SendRequest(kExecute, params);
    return kConsumedAndStop;
}

UINT ScxNCRDBLClkMDIMaxChildMsgFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_NCRBUTTONDBLCLK)
        return 0;
    auto* frame = dynamic_cast<CMDIFrameWnd*>(GetWnd());
    if (!frame || !frame->m_hWnd || !frame->m_hWndMDIClient)
        return 0;
    BOOL maximized = FALSE;
    auto* child = dynamic_cast<SECMDIChildWnd*>(frame->MDIGetActive(&maximized));
    // As with the button, the child's own kDblClkID filter decides whether the double-click works
    // here. It must hit the menu band, and the request goes to the child, not to the main frame
    // that received the message.
    SECMsgFilter* dblClk = maximized && child && child->m_pMsgFilter
                               ? child->m_pMsgFilter->FindOrCreateFilter(kDblClkID, nullptr, -1)
                               : nullptr;
    if (!dblClk || !dblClk->m_bEnabled)
        return 0;
    if (wParam != HTMENU)
        return DispatchToChildren(message, wParam, lParam, pResult);
    ScxCommandParams params;
    params.m_hWnd = child->m_hWnd;
    params.m_nCommand = kDefault;
    SendRequest(kExecute, params);
    return kConsumedAndStop;
}

UINT ScxContextMenuFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* host = GetWnd();
    if (message != WM_NCRBUTTONUP || wParam != HTCAPTION || !host || !host->m_hWnd)
        return DispatchToChildren(message, wParam, lParam, pResult);
    // The point only places the menu, so kHasPoint stays clear. kDefault is not run from here:
    // SendExecute overwrites it with the item chosen.
    ScxCommandParams params;
    params.m_hWnd = host->m_hWnd;
    params.m_nCommand = kDefault;
    params.m_pt = pointOf(lParam);
    SendRequest(kShowMenu, params);
    return kConsumedAndStop;
}

// Host tables.

void FillMDIFrameTable(SECMsgFilter::DescriptorTable& table)
{
    SECMsgFilter::AddDescriptor(table, kHandlerID, -1, RUNTIME_CLASS(ScxMsgFilter), 0);
    SECMsgFilter::AddDescriptor(table, kRowID, -1, RUNTIME_CLASS(SECCapConLstMDIMaxChildMsgFilter), 0);
    SECMsgFilter::AddDescriptor(table, kMaxChildButtonID, kRowID, RUNTIME_CLASS(ScxButtonMDIMaxChildMsgFilter), 0);
    SECMsgFilter::AddDescriptor(table, kMaxChildDblClkID, -1, RUNTIME_CLASS(ScxNCRDBLClkMDIMaxChildMsgFilter), 0);
}

namespace {

void fillFrameTable(SECMsgFilter::DescriptorTable& table, CRuntimeClass* buttonClass)
{
    // The order of these five rows matters, because ApplyCaptionOptions passes its switches as a
    // plain list in the same order.
    SECMsgFilter::AddDescriptor(table, kHandlerID, -1, RUNTIME_CLASS(ScxMsgFilter), 0);
    SECMsgFilter::AddDescriptor(table, kRowID, -1, RUNTIME_CLASS(SECCaptionControlListMsgFilter),
                                SECMsgFilter::Descriptor::kAlwaysOn);
    SECMsgFilter::AddDescriptor(table, kButtonID, kRowID, buttonClass, 0);
    SECMsgFilter::AddDescriptor(table, kDblClkID, -1, RUNTIME_CLASS(ScxCaptionNCRDBLClkFilter), 0);
    SECMsgFilter::AddDescriptor(table, kContextMenuID, -1, RUNTIME_CLASS(ScxContextMenuFilter), 0);
}

}  // namespace

void FillMDIChildTable(SECMsgFilter::DescriptorTable& table)
{
    fillFrameTable(table, RUNTIME_CLASS(ScxButtonMDIChildMsgFilter));
}

void FillDockableFrameTable(SECMsgFilter::DescriptorTable& table)
{
    fillFrameTable(table, RUNTIME_CLASS(ScxButtonMsgFilter));
}

void DisableStandardButtons(SECMsgFilter& root)
{
    // If the tree has no caption row of this class under kRowID, nothing is changed.
    if (auto* row = dynamic_cast<SECCaptionControlListMsgFilter*>(root.FindOrCreateFilter(kRowID, nullptr, -1)))
        row->ApplyDescriptorTable(row->m_tableButtons, FALSE);
}

void ApplyCaptionOptions(SECMsgFilter& root, const SECMsgFilter::DescriptorTable& table, DWORD dwOptions)
{
    // Without kOptionOn every entry is off, whatever the other bits say. kOptionNoButton switches
    // off both the row and the button in it: together with kOptionOn it gives on, off, off, on,
    // on, so the double-click and the menu still work.
    const BOOL on = (dwOptions & SECMultiDocTemplate::kOptionOn) != 0;
    const BOOL button = on && !(dwOptions & SECMultiDocTemplate::kOptionNoButton);
    root.ApplyDescriptorTable(table, std::vector<BOOL>{on, button, button,
                                                       on && !(dwOptions & SECMultiDocTemplate::kOptionNoDblClk),
                                                       on && !(dwOptions & SECMultiDocTemplate::kOptionNoMenu)});
    DisableStandardButtons(root);
}

}  // namespace nsSysCommandEx
