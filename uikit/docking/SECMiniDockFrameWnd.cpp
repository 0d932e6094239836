/*
 * Runs the pop-up frame around a floating dock bar. Create makes the window and its dock bar and
 * registers that bar with the parent frame; layout does nothing until both windows exist.
 * RecalcLayoutAt sizes the frame from what the bars ask for, and RecalcLayout goes through it when
 * the frame snaps to its bars. Mouse messages on a single-bar frame pass to that bar's dock
 * context, while a multi-bar frame leaves them to default handling. A shared flag stops layout
 * from re-entering itself.
 */
#include "uikit/docking/SECMiniDockFrameWnd.h"

#include <algorithm>

#include "platform/mfc/DockContext.h"
#include "platform/mfc/Menu.h"

IMPLEMENT_DYNCREATE(SECMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(SECMiniDockFrameWnd, CMiniDockFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

SECDockBar* SECFloatingDockBarOf(CWnd* pFrame)
{
    // A null pointer or another kind of window fails the cast, so the answer is null and callers
    // must test it.
    auto* frame = dynamic_cast<SECMiniDockFrameWnd*>(pFrame);
    return frame ? &frame->m_wndSECDockBar : nullptr;
}

SECMiniDockFrameWnd::SECMiniDockFrameWnd() : m_wndSECDockBar(TRUE, FALSE) {}

BOOL SECMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // Creating windows sends messages that can ask for layout before the dock bar is ready. The
    // flag blocks those calls, so every way out of this method must clear it.
    m_bInRecalcLayout = TRUE;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_BLOCKSYSMENU |
                  FWS_SNAPTOBARS;
    // A bar without dynamic sizing gets a frame whose edges move it instead of resizing it.
    if (!(dwBarStyle & CBRS_SIZE_DYNAMIC))
        style |= MFS_MOVEFRAME;
    if (!CMiniFrameWnd::CreateEx(0, nullptr, "", style, CRect(0, 0, 0, 0), pParent)) {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        for (UINT cmd : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
            menu->DeleteMenu(cmd, MF_BYCOMMAND);
    }
    // DockBarSize later reads this alignment to choose between a horizontal and a vertical layout.
    DWORD align = (dwBarStyle & CBRS_ORIENT_VERT) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    BOOL created =
        m_wndSECDockBar.Create(this, WS_CHILD | WS_VISIBLE | align | (dwBarStyle & CBRS_FLOAT_MULTI),
                               AFX_IDW_DOCKBAR_FLOAT);
    if (created) {
        // The floating dock bar belongs to the docking frame's bar list, as the docked ones do.
        if (auto* site = dynamic_cast<CFrameWnd*>(pParent)) {
            // OnClose hides bars through this pointer.
            m_wndSECDockBar.m_pDockSite = site;
            site->AddControlBar(&m_wndSECDockBar);
        }
    }
    m_bInRecalcLayout = FALSE;
    return created;
}

CControlBar* SECMiniDockFrameWnd::FirstBar() const
{
    // Slot 0 is the leading row separator, and later slots can answer null too, so the scan starts
    // at 1 and tests each one.
    for (int i = 1; i < m_wndSECDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = m_wndSECDockBar.GetDockedControlBar(i))
            return bar;
    return nullptr;
}

CSize SECMiniDockFrameWnd::DockBarSize()
{
    bool horz = (m_wndSECDockBar.m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CSize size = m_wndSECDockBar.CalcFixedLayout(FALSE, horz);
    // An empty dock bar measuring 0 by 0 still gives a 1 by 1 client area.
    return CSize(std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1));
}

void SECMiniDockFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || !m_hWnd || !m_wndSECDockBar.m_hWnd)
        return;
    if (m_bSnapToBars) {
        CRect window;
        GetWindowRect(&window);
        RecalcLayoutAt(window.left, window.top);
        return;
    }
    // A sizing frame: the dock bar fills what the frame gives it.
    CRect client;
    GetClientRect(&client);
    m_wndSECDockBar.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void SECMiniDockFrameWnd::RecalcLayoutAt(int x, int y, BOOL)
{
    if (m_bInRecalcLayout || !m_hWnd || !m_wndSECDockBar.m_hWnd)
        return;
    // This pass does the pending layout, so the idle requests for it are dropped.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    m_bInRecalcLayout = TRUE;
    // The frame takes the size its bars ask for.
    CSize size = DockBarSize();
    CRect window(0, 0, size.cx, size.cy);
    ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
    // Only y is clamped: a request for y = -20 puts the top edge at 0, while x may be negative.
    SetWindowPos(nullptr, x, std::max(y, 0), window.Width(), window.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    m_wndSECDockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    CString title;
    m_wndSECDockBar.GetWindowText(title);
    // The dock bar's own text wins; the first bar's title is the fallback.
    if (title.IsEmpty())
        if (CControlBar* bar = FirstBar())
            bar->GetWindowText(title);
    SetWindowText(title.Left(259));
    m_bInRecalcLayout = FALSE;
}

void SECMiniDockFrameWnd::OnClose()
{
    CFrameWnd* site = m_wndSECDockBar.m_pDockSite;
    // Closing hides the bars at once and does not call the base class, so this handler does not
    // itself destroy the frame.
    for (int i = 1; i < m_wndSECDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = m_wndSECDockBar.GetDockedControlBar(i); bar && site)
            site->ShowControlBar(bar, FALSE, FALSE);
}

void SECMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    bool single = !(m_wndSECDockBar.m_dwStyle & CBRS_FLOAT_MULTI);
    CControlBar* bar = FirstBar();
    if (single && bar && bar->m_pDockContext) {
        if (nHitTest == HTCAPTION) {
            if (CWnd* top = GetTopLevelParent())
                top->SetActiveWindow();
            bar->m_pDockContext->StartDrag(point);
            return;
        }
        // The hit codes for edges and corners are contiguous, 10 to 17, so HTTOP (12) starts a
        // resize. Returning here keeps the system's own sizing loop from starting as well.
        if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT) {
            if (CWnd* top = GetTopLevelParent())
                top->SetActiveWindow();
            bar->m_pDockContext->StartResize(static_cast<int>(nHitTest), point);
            return;
        }
    }
    Default();
}

void SECMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint)
{
    CControlBar* bar = FirstBar();
    if (nHitTest == HTCAPTION && !(m_wndSECDockBar.m_dwStyle & CBRS_FLOAT_MULTI) && bar && bar->m_pDockContext) {
        if (CWnd* top = GetTopLevelParent())
            top->SetActiveWindow();
        bar->m_pDockContext->ToggleDocking();
        return;
    }
    Default();
}

void SECMiniDockFrameWnd::OnParentNotify(UINT message, LPARAM)
{
    // The low word holds the child's event, so a click inside a bar raises the frame without
    // activating it.
    if (LOWORD(message) == WM_LBUTTONDOWN || LOWORD(message) == WM_RBUTTONDOWN)
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Default();
}
