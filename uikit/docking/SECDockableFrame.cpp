/*
 * Runs a document's frame as the child of a control bar and keeps the MDI main window informed of
 * it. Clicks and activation call ActivateDockedFrame on the main window, and OnDestroy hands the
 * active role on when this frame held it. The caption, mouse and text messages handled here are
 * offered to the message filter, before the default handling for mouse input and after it for
 * painting. What the filter leaves alone goes to the hosting bar, the floating frame or the
 * default procedure, depending on whether the bar is docked or floats.
 */
#include "uikit/docking/SECDockableFrame.h"

#include "platform/mfc/DockContext.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/WinApp.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/docking/SECMultiDocTemplate.h"
#include "uikit/docking/SECSysCommandEx.h"
#include "uikit/docking/SECSystemData.h"

IMPLEMENT_DYNCREATE(SECDockableFrame, SECFrameWnd)

BEGIN_MESSAGE_MAP(SECDockableFrame, SECFrameWnd)
    ON_WM_ACTIVATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_PARENTNOTIFY()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_NCRBUTTONUP()
    ON_WM_NCRBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_NCACTIVATE()
    ON_WM_NCPAINT()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

SECDockableFrame::SECDockableFrame() : m_pMsgFilter(std::make_unique<SECMsgFilter>(this, -1))
{
    // SetCaptionButtons later applies its options against this table, so it has to be filled
    // before that method is used.
    nsSysCommandEx::FillDockableFrameTable(m_filterTable);
}

SECDockableFrame::~SECDockableFrame() = default;

// The menu and accelerators come from a SECMultiDocTemplate named in the creation context. With no
// context or another kind of template both handles stay as they were, and PreTranslateMessage
// skips accelerators while the table is null.
BOOL SECDockableFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, void* pContext)
{
    auto* context = static_cast<CCreateContext*>(pContext);
    if (auto* docTemplate = context ? dynamic_cast<SECMultiDocTemplate*>(context->m_pNewDocTemplate) : nullptr) {
        m_hMenuShared = docTemplate->m_hMenuDock;
        m_hAccelTable = docTemplate->m_hAccelDock;
    }
    return SECFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

BOOL SECDockableFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!SECFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // A tool window gets the low caption that suits a docked pane.
    if (secSystemData.bIsWin4)
        cs.dwExStyle |= WS_EX_TOOLWINDOW;
    cs.style &= ~FWS_PREFIXTITLE;
    return TRUE;
}

// The extended command message goes to the filters and their result is returned. Everything else
// goes straight to CWnd's procedure, passing over that of the frame classes between.
LRESULT SECDockableFrame::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != nsSysCommandEx::GetMessageID())
        return CWnd::DefWindowProc(message, wParam, lParam);
    LRESULT result = 0;
    m_pMsgFilter->FilterMessage(message, wParam, lParam, &result);
    return result;
}

BOOL SECDockableFrame::IsFloatingFrame() const
{
    auto* bar = dynamic_cast<CControlBar*>(GetParent());
    return bar && bar->IsFloating();
}

// Windows destroys child windows with their parent, so destroying the bar is enough. Only a frame
// without a window or a parent reaches the plain call at the end.
BOOL SECDockableFrame::DestroyWindow()
{
    // The hosting bar goes, and takes this frame with it.
    if (m_hWnd)
        if (CWnd* bar = GetParent())
            return bar->DestroyWindow();
    return CWnd::DestroyWindow();
}

void SECDockableFrame::SetCaptionButtons(DWORD dwOptions)
{
    nsSysCommandEx::ApplyCaptionOptions(*m_pMsgFilter, m_filterTable, dwOptions);
}

// While docked, the parent frame is the main window itself. While floating it is the small
// floating frame, so the cast fails and the application's main window is tried. The result can be
// null, and callers must check it.
SECMDIFrameWnd* SECDockableFrame::GetMDIFrame() const
{
    if (auto* main = dynamic_cast<SECMDIFrameWnd*>(GetParentFrame()))
        return main;
    return dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd());
}

// Control bars are asked through IsVisible, other windows by their style bit. For a floating frame
// GetParent returns the owner, so the walk continues up to the main window. One hidden ancestor is
// enough for FALSE.
BOOL SECDockableFrame::IsShown() const
{
    for (HWND h = m_hWnd; h; h = ::GetParent(h)) {
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h));
        if (bar ? !bar->IsVisible() : !(::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE))
            return FALSE;
    }
    return TRUE;
}

// The limit is 515 bytes, and the suffix is kept whole at the title's expense. For a 600-byte
// title and window 2, ":2" leaves 513 bytes for the title. A window number of zero or less adds no
// suffix.
std::string SECDockableFrame::MakeTitle(const std::string& docTitle, int nWindow)
{
    const std::string suffix = nWindow > 0 ? ":" + std::to_string(nWindow) : std::string();
    const size_t limit = kTitleBufferSize - 1;
    std::string title = docTitle;
    if (title.size() + suffix.size() > limit) {
        // Cut the document title, never inside a character.
        size_t end = limit > suffix.size() ? limit - suffix.size() : 0;
        // title[end] is the first byte to be dropped. If it is a UTF-8 continuation byte, the cut
        // would split a character, so it moves back to the lead byte: a two-byte character at 512
        // and 513 goes completely, and end becomes 512.
        while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80)
            --end;
        title.resize(end);
    }
    return title + suffix;
}

void SECDockableFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (SECMDIFrameWnd* main = GetMDIFrame())
        main->OnUpdateFrameTitle(bAddToTitle);
    CDocument* doc = GetActiveDocument();
    if (!(GetStyle() & FWS_ADDTOTITLE) || !bAddToTitle || !doc)
        return;
    const std::string title = MakeTitle(std::string(doc->GetTitle()), m_nWindow);
    CString current;
    GetWindowText(current);
    // Setting an unchanged text would still send WM_SETTEXT and redraw the caption, so equal
    // titles are skipped.
    if (std::string(current) != title)
        SetWindowText(title.c_str());
}

// The menu is chosen in the order hMenuAlt, the document's own menu when activating, then the
// template's shared menu. On deactivation the main window's default menu returns only if no other
// window is taking over; otherwise just the window list is refreshed.
void SECDockableFrame::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    SECMDIFrameWnd* main = GetMDIFrame();
    if (!main || !main->m_hWndMDIClient)
        return;
    HMENU menu = hMenuAlt;
    if (!menu && bActivate) {
        // A document may name its own menu; without one the menu bar stands in for the window menu.
        CDocument* doc = GetActiveDocument();
        menu = doc ? doc->GetDefaultMenu() : nullptr;
        if (!menu && main->HasMenuBar()) {
            main->SetMenu(nullptr);
            main->DrawMenuBar();
            main->RefreshWindowMenu();
            return;
        }
    }
    if (!menu)
        menu = m_hMenuShared;
    if (menu && bActivate) {
        ::SendMessage(main->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
                      reinterpret_cast<LPARAM>(CMDIFrameWnd::GetWindowMenuPopup(menu)));
    } else if (menu && !pActivateWnd) {
        ::SendMessage(main->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(main->m_hMenuDefault), 0);
    } else {
        ::SendMessage(main->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
}

// Calls CWnd's version because CFrameWnd's would translate the accelerators against this frame.
// Menu handling comes first, so an open menu sees its keys before the accelerator table does.
BOOL SECDockableFrame::PreTranslateMessage(MSG* pMsg)
{
    if (m_services.PreTranslateMenu(pMsg, m_pToolBarMgr))
        return TRUE;
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_hAccelTable)
        return FALSE;
    // Accelerator commands go to the main window.
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd && ::TranslateAccelerator(main->m_hWnd, m_hAccelTable, pMsg);
}

BOOL SECDockableFrame::Filter()
{
    return (m_pMsgFilter->FilterMessage(static_cast<const MSG*>(nullptr), nullptr) & SECMsgFilter::kHandled) != 0;
}

void SECDockableFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    SECFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE)
        if (SECMDIFrameWnd* main = GetMDIFrame())
            main->ActivateDockedFrame(this, FALSE);
}

// The returned value is the default procedure's, so activating the docked frame does not change
// how Windows treats the click.
int SECDockableFrame::OnMouseActivate(CWnd*, UINT, UINT)
{
    int result = static_cast<int>(Default());
    if (SECMDIFrameWnd* main = GetMDIFrame())
        main->ActivateDockedFrame(this, FALSE);
    return result;
}

// A click inside a child such as the view does not reach this frame as a mouse message; the parent
// notification is how it still becomes active.
void SECDockableFrame::OnParentNotify(UINT message, LPARAM lParam)
{
    SECFrameWnd::OnParentNotify(message, lParam);
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        if (SECMDIFrameWnd* main = GetMDIFrame())
            main->ActivateDockedFrame(this, FALSE);
}

// The frame becomes active even when a filter then takes the click. A floating frame passes the
// click to its floating parent, while a docked one starts dragging the bar from the caption,
// border or a sizing edge.
void SECDockableFrame::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (SECMDIFrameWnd* main = GetMDIFrame())
        main->ActivateDockedFrame(this, FALSE);
    if (Filter())
        return;
    if (IsFloatingFrame()) {
        CFrameWnd* floating = GetParentFrame();
        // The close button stays with this frame, so that Default closes the document's frame and
        // not the floating window around it.
        if (nHitTest != HTCLOSE && floating) {
            floating->SendMessage(WM_NCLBUTTONDOWN, nHitTest, MAKELPARAM(point.x, point.y));
            return;
        }
    } else if (nHitTest == HTCAPTION || nHitTest == HTBORDER || (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT)) {
        auto* bar = dynamic_cast<CControlBar*>(GetParent());
        if (bar && bar->m_pDockContext) {
            bar->m_pDockContext->StartDrag(point);
            return;
        }
    }
    Default();
}

void SECDockableFrame::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest != HTCAPTION) {
        Default();
        return;
    }
    if (IsFloatingFrame()) {
        if (CFrameWnd* floating = GetParentFrame())
            floating->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(point.x, point.y));
    } else if (CWnd* bar = GetParent()) {
        // The docked bar gets a client double-click at (-1, -1), a point outside its client area
        // and so on none of its controls.
        bar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(-1, -1));
    }
}

void SECDockableFrame::OnNcRButtonDown(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECDockableFrame::OnNcRButtonUp(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECDockableFrame::OnNcRButtonDblClk(UINT, CPoint)
{
    if (!Filter())
        Default();
}

// While a window has captured the mouse, moves and releases arrive as client messages even over
// the caption, so the filters are offered these two as well.
void SECDockableFrame::OnLButtonUp(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECDockableFrame::OnMouseMove(UINT, CPoint)
{
    if (!Filter())
        Default();
}

BOOL SECDockableFrame::OnNcActivate(BOOL bActive)
{
    // Default painting comes first because it redraws the caption and would cover whatever the
    // filters draw. The filters' answer does not alter the result. OnNcPaint and OnSetText keep
    // the same order.
    BOOL result = static_cast<BOOL>(CWnd::DefWindowProc(WM_NCACTIVATE, bActive, 0));
    Filter();
    return result;
}

void SECDockableFrame::OnNcPaint()
{
    Default();
    Filter();
}

LRESULT SECDockableFrame::OnSetText(WPARAM, LPARAM)
{
    LRESULT result = Default();
    Filter();
    return result;
}

// Searches every open document's views. Views in ordinary MDI children drop out because the cast
// of their parent frame gives null, and the main window's active docked frame is passed over too.
SECDockableFrame* SECDockableFrame::FindOtherShownFrame(SECMDIFrameWnd* pMain) const
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return nullptr;
    for (POSITION tpos = app->GetFirstDocTemplatePosition(); tpos;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(tpos);
        for (POSITION dpos = docTemplate->GetFirstDocPosition(); dpos;) {
            CDocument* doc = docTemplate->GetNextDoc(dpos);
            for (POSITION vpos = doc->GetFirstViewPosition(); vpos;) {
                CView* view = doc->GetNextView(vpos);
                auto* frame = dynamic_cast<SECDockableFrame*>(view->GetParentFrame());
                if (frame && frame != this && frame != pMain->m_pActiveDockedFrame && frame->IsShown())
                    return frame;
            }
        }
    }
    return nullptr;
}

void SECDockableFrame::OnDestroy()
{
    SECMDIFrameWnd* main = GetMDIFrame();
    // Must run before the base handler, while the parent chain still leads to the main window. A
    // visible MDI child takes precedence: then no other docked frame is looked for, and the main
    // window is told that none is active.
    if (main && main->m_pActiveDockedFrame == this) {
        bool childVisible = false;
        if (main->m_hWndMDIClient)
            for (HWND h = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); h && !childVisible;
                 h = ::GetWindow(h, GW_HWNDNEXT))
                childVisible = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h)) &&
                               (::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE);
        SECDockableFrame* other = childVisible ? nullptr : FindOtherShownFrame(main);
        if (other)
            main->ActivateDockedFrame(other, FALSE);
        else
            main->ActivateDockedFrame(nullptr, FALSE);
    }
    SECFrameWnd::OnDestroy();
}
