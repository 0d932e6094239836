/*
 * Keeps a hosted child window in step with its toolbar button. m_bShown picks the mode: while it
 * is set, the window paints itself and the button's own drawing, invalidation and tooltips are
 * bypassed; otherwise the base class acts as for an image button. Init creates the window through
 * the derived class, SetMode sizes, shows or hides it, and SetPos and AdjustSize follow the
 * toolbar's layout. While customising, clicks on the window either resize it or are passed to the
 * toolbar.
 */
#include "uikit/toolbars/SECWndBtn.h"

#include <cstring>

#include "platform/mfc/DC.h"
#include "platform/user/Paint.h"
#include "uikit/docking/SECDockContext.h"
#include "uikit/toolbars/SECCustomToolBar.h"
#include "uikit/toolbars/SECToolBarCmdPage.h"
#include "uikit/toolbars/ToolBarResources.h"

void SECWndBtn::Init(SECCustomToolBar* pToolBar, const DWORD* pData)
{
    SECStdBtn::Init(pToolBar, pData);
    if (!pData || !pToolBar)
        return;
    const int id = static_cast<int>(pData[0]);
    // One value carries both widths: 0x00320064 gives a width of 100 and a minimum of 50.
    m_nWidth = LOWORD(pData[2]);
    m_nMinWidth = HIWORD(pData[2]);
    m_nCreateHeight = LOWORD(pData[3]);
    CRect empty(0, 0, 0, 0);
    if (!CreateWnd(pToolBar, pData[1] | WS_CHILD, empty, id))
        return;
    // Tells the owner that the window now exists, so it can set it up: the low word of wParam is
    // the control id, lParam the window handle.
    if (CWnd* owner = pToolBar->GetToolBarOwner())
        owner->SendMessage(SECToolBarWndNotifyMessage(), MAKELONG(id, SEC_WNDBTN_CREATED),
                           reinterpret_cast<LPARAM>(GetWnd()->m_hWnd));
}

void SECWndBtn::MoveWnd()
{
    CWnd* wnd = GetWnd();
    if (!wnd || !wnd->m_hWnd || !m_bShown || m_nWndHeight <= 0)
        return;
    // Centres the window in the button's height: a button 22 high with a window 18 high puts it 2
    // pixels down. A zero m_nWndHeight means SetMode has not measured the window yet.
    wnd->SetWindowPos(nullptr, m_x, m_y + (m_cy - m_nWndHeight) / 2, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SECWndBtn::SetMode(BOOL bVertical)
{
    SECStdBtn::SetMode(bVertical);
    CWnd* wnd = GetWnd();
    if (!wnd || !wnd->m_hWnd || !m_pToolBar)
        return;
    if (!bVertical && !m_bShown) {
        m_cx = m_nWidth;
        m_bShown = TRUE;
        // Sizes the window while hidden, then measures it, because it may settle at another height
        // than the one asked for; a combo box's creation height includes its drop-down list. The
        // second call centres it by the measured height and shows it unless the button is hidden.
        wnd->SetWindowPos(nullptr, m_x, m_y, m_nWidth, m_nCreateHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        CRect r;
        wnd->GetWindowRect(&r);
        m_nWndHeight = r.Height();
        wnd->SetWindowPos(nullptr, m_x, m_y + (m_cy - m_nWndHeight) / 2, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (IsHidden() ? 0 : SWP_SHOWWINDOW));
    } else if (bVertical && m_bShown) {
        wnd->ShowWindow(SW_HIDE);
        // Saves the width before m_cx takes the plain button width, so the next horizontal SetMode
        // can restore it.
        m_nWidth = m_cx;
        m_cx = m_pToolBar->GetButtonWidth();
        m_bShown = FALSE;
    }
}

void SECWndBtn::SetStyle(DWORD nStyle)
{
    SECStdBtn::SetStyle(nStyle);
    CWnd* wnd = GetWnd();
    if (!wnd || !wnd->m_hWnd)
        return;
    const BOOL enable = (nStyle & SEC_TBBS_DISABLED) == 0;
    // Negating both sides compares truth values rather than raw BOOL numbers, and EnableWindow is
    // called only on a real change.
    if (!wnd->IsWindowEnabled() != !enable)
        wnd->EnableWindow(enable);
}

void SECWndBtn::SetPos(int x, int y)
{
    SECStdBtn::SetPos(x, y);
    MoveWnd();
}

void SECWndBtn::Invalidate(BOOL bErase) const
{
    if (!m_bShown)
        SECStdBtn::Invalidate(bErase);
}

void SECWndBtn::Draw(CDC& dc, SECBtnDrawContext& ctx)
{
    if (!m_bShown) {
        SECStdBtn::Draw(dc, ctx);
        return;
    }
    if (CWnd* wnd = GetWnd(); wnd && wnd->m_hWnd)
        wnd->UpdateWindow();
}

void SECWndBtn::OnVisibilityChange()
{
    CWnd* wnd = GetWnd();
    // SW_SHOWNA shows the window without activating it, so the focus stays where it was.
    if (m_bShown && wnd && wnd->m_hWnd)
        wnd->ShowWindow(IsHidden() ? SW_HIDE : SW_SHOWNA);
}

int SECWndBtn::GetToolInfo(int x, int y, TOOLINFO* pTI)
{
    if (m_bShown)
        return -1;
    return SECStdBtn::GetToolInfo(x, y, pTI);
}

void SECWndBtn::Inform(int nCode, void* pData)
{
    if (nCode != SEC_INFORM_WNDMSG) {
        SECStdBtn::Inform(nCode, pData);
        return;
    }
    CWnd* wnd = GetWnd();
    if (pData && wnd && wnd->m_hWnd) {
        // For this code pData must point to a SECBtnWndMsg; the cast does not check it.
        const auto* msg = static_cast<const SECBtnWndMsg*>(pData);
        wnd->SendMessage(msg->message, msg->wParam, msg->lParam);
    }
}

void SECWndBtn::AdjustSize()
{
    if (!m_pToolBar)
        return;
    m_cx = m_bShown ? m_nWidth : m_pToolBar->GetButtonWidth();
    m_cy = m_pToolBar->GetButtonHeight();
}

// Stores the width low byte first: 300 (0x012C) becomes 2C, 01. In vertical mode m_cx is the
// button width, so the saved m_nWidth is used instead. The returned pointer refers to a member,
// which the next call overwrites.
void SECWndBtn::GetStateData(int& nSize, BYTE*& pData)
{
    const WORD width = static_cast<WORD>(m_bShown ? m_cx : m_nWidth);
    m_stateData[0] = static_cast<BYTE>(width & 0xFF);
    m_stateData[1] = static_cast<BYTE>(width >> 8);
    nSize = 2;
    pData = m_stateData;
}

void SECWndBtn::SetStateData(int nSize, const BYTE* pData)
{
    if (nSize != 2 || !pData)
        return;
    m_nWidth = pData[0] | pData[1] << 8;
    // In vertical mode storing the width is enough; SetMode applies it when the window is shown
    // again.
    if (!m_bShown)
        return;
    m_cx = m_nWidth;
    if (CWnd* wnd = GetWnd(); wnd && wnd->m_hWnd)
        wnd->SetWindowPos(nullptr, 0, 0, m_nWidth, m_nCreateHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SECWndBtn::IsOnResizeEdge(int x) const
{
    // A minimum width of 0 marks a window of fixed width, and on a SECCustomizeToolBar there is no
    // resizing. With m_cx 100 the edge covers x from 97 to 100.
    const bool palette = m_pToolBar && m_pToolBar->IsKindOf(RUNTIME_CLASS(SECCustomizeToolBar));
    return m_bShown && m_nMinWidth != 0 && (m_nStyle & SEC_TBBS_SELECTED) && !palette && x >= m_cx - 3 &&
           x <= m_cx;
}

// Returns TRUE when the click is taken away from the window, which happens in customise mode or
// with Alt held. Alt skips resizing, so even a click on the edge goes to the toolbar.
BOOL SECWndBtn::OnWindowLButtonDown(UINT, int x, int y)
{
    const bool alt = ::GetKeyState(VK_MENU) < 0;
    if (!m_pToolBar || (!m_pToolBar->InCustomizeMode() && !alt))
        return FALSE;
    CWnd* wnd = GetWnd();
    if (!wnd)
        return FALSE;
    if (!alt && IsOnResizeEdge(x)) {
        SECToolBarRectTracker tracker;
        tracker.m_rect = CRect(0, 0, m_nWidth, m_nWndHeight);
        tracker.m_sizeMin = CSize(m_nMinWidth, m_nWndHeight);
        if (tracker.TrackRightEdge(wnd, CPoint(x, y))) {
            m_nWidth = m_cx = tracker.m_rect.Width();
            if (CFrameWnd* frame = m_pToolBar->GetParentFrame())
                frame->RecalcLayout();
            wnd->SetWindowPos(nullptr, 0, 0, m_nWidth, m_nCreateHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return TRUE;
    }
    // The click arrives in the window's coordinates, so it goes through screen coordinates into
    // the toolbar's before being sent on.
    CPoint pt(x, y);
    wnd->ClientToScreen(&pt);
    m_pToolBar->ScreenToClient(&pt);
    m_pToolBar->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(pt.x, pt.y));
    return TRUE;
}

BOOL SECWndBtn::OnWindowSetCursor(int x)
{
    if (IsOnResizeEdge(x)) {
        // If the edge cursor cannot be loaded, control falls through to the arrow below.
        if (HCURSOR edge = ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SEC_RESIZE_EDGE))) {
            ::SetCursor(edge);
            return TRUE;
        }
    }
    if (m_bShown && m_pToolBar && m_pToolBar->InCustomizeMode()) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    return FALSE;
}

void SECWndBtn::FrameSelection()
{
    CWnd* wnd = GetWnd();
    if (!(m_nStyle & SEC_TBBS_SELECTED) || !wnd || !wnd->m_hWnd)
        return;
    CWindowDC dc(wnd);
    CRect r;
    wnd->GetWindowRect(&r);
    // A window DC has its origin at the window's corner, so the screen rectangle
    // (200,100)-(300,120) becomes (0,0)-(100,20).
    r.OffsetRect(-r.left, -r.top);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawDragRect(&r, CSize(3, 3), nullptr, CSize(0, 0));
}
