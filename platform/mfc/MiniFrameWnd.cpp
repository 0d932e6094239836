/*
 * Implements small floating frames that draw their caption in the owner's activation state, and a
 * variant that carries floating control bars. Creation splits the style into real window bits and
 * frame-work bits; the latter stay in m_dwMiniStyle and steer activation and hit testing. Hit
 * testing decides whether an edge counts as caption or as sizing border, and the docking frame
 * turns that answer into a drag or a resize by the bar's dock context. Layout runs from the bars
 * outwards: the dock bar is measured first and the frame is fitted around it.
 */
#include "platform/mfc/MiniFrameWnd.h"

#include <algorithm>

#include "platform/mfc/DockContext.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
    ON_WM_NCACTIVATE()
    ON_WM_NCHITTEST()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

namespace {
// Together these bits are 0x1F00. They share the style word with real window styles, so CreateEx
// must strip them before the window is made.
constexpr DWORD kMiniFrameBits = MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU;
}

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

// m_dwMiniStyle is set only once the window exists. Messages sent during creation therefore still
// see the old value, which is 0 in a new object, and OnNcActivate then uses the flag it was
// passed.
BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!lpClassName)
        lpClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    // The frame-work's bits stay out of the window's style; the thick frames become a sizing border.
    DWORD style = dwStyle & ~(kMiniFrameBits | FWS_SNAPTOBARS | FWS_ADDTOTITLE);
    if (dwStyle & (MFS_THICKFRAME | MFS_4THICKFRAME))
        style |= WS_THICKFRAME;
    // The rectangle's edges become a position and a size here. The id travels in the menu
    // argument, so the default 0 means no menu.
    if (!CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, style, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    // FWS_SNAPTOBARS is remembered although the window never gets it; FWS_ADDTOTITLE is dropped
    // from both.
    m_dwMiniStyle = dwStyle & (kMiniFrameBits | FWS_SNAPTOBARS);
    // A frame made while its owner is active starts with the active caption: no activation change
    // will tell it so.
    if ((dwStyle & MFS_SYNCACTIVE) && pParentWnd && pParentWnd->GetTopLevelParent())
        m_bActive = ::GetActiveWindow() == pParentWnd->GetTopLevelParent()->m_hWnd;
    return TRUE;
}

void CMiniFrameWnd::CalcBorders(LPRECT lpClientRect, DWORD dwStyle, DWORD dwExStyle)
{
    ::AdjustWindowRectEx(lpClientRect, dwStyle & (WS_THICKFRAME | WS_CAPTION | WS_BORDER), FALSE,
                         dwExStyle | WS_EX_TOOLWINDOW);
}

// One message can carry several requests, handled in turn: visibility, enabling, activation. Where
// both bits of a pair are set, the show, enable or activate bit wins. A query with FS_SYNCACTIVE
// returns whether the frame follows its owner; other calls return TRUE.
LRESULT CMiniFrameWnd::OnFloatStatus(WPARAM wParam, LPARAM)
{
    if (wParam & (FS_SHOW | FS_HIDE))
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     ((wParam & FS_SHOW) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOZORDER | SWP_NOMOVE |
                         SWP_NOSIZE | SWP_NOACTIVATE);
    if (wParam & (FS_ENABLE | FS_DISABLE))
        EnableWindow((wParam & FS_ENABLE) != 0);
    if ((wParam & (FS_ACTIVATE | FS_DEACTIVATE)) && (m_dwMiniStyle & MFS_SYNCACTIVE)) {
        // Stored before the message goes out, because OnNcActivate ignores its argument in a
        // synchronised frame and reads this field.
        m_bActive = (wParam & FS_ACTIVATE) != 0;
        SendMessage(WM_NCACTIVATE, m_bActive);
    }
    // The query FS_SYNCACTIVE: does this frame share its owner's activation?
    return (wParam & FS_SYNCACTIVE) ? (m_dwMiniStyle & MFS_SYNCACTIVE) != 0 : TRUE;
}

BOOL CMiniFrameWnd::OnNcActivate(BOOL bActive)
{
    // A floating frame's caption shows its owner's activation, not its own.
    if (m_dwMiniStyle & MFS_SYNCACTIVE)
        bActive = m_bActive;
    // Called with explicit arguments so that the replaced flag reaches the default drawing;
    // Default() would pass on the message's original one.
    return static_cast<BOOL>(DefWindowProc(WM_NCACTIVATE, bActive, 0));
}

void CMiniFrameWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CFrameWnd::OnWindowPosChanged(lpwndpos);
    // Shown without activation, the caption is drawn in the owner's state (activation alone would not).
    if ((lpwndpos->flags & SWP_SHOWWINDOW) && (m_dwMiniStyle & MFS_SYNCACTIVE))
        SendMessage(WM_NCACTIVATE, m_bActive);
}

LRESULT CMiniFrameWnd::OnNcHitTest(CPoint point)
{
    // Default() supplies the system's hit code. Codes outside the range HTLEFT to HTBOTTOMRIGHT,
    // such as the caption or client area, pass through unchanged.
    auto hit = static_cast<UINT>(Default());
    if (hit < HTLEFT || hit > HTBOTTOMRIGHT)
        return hit;
    // A frame that moves by its edges has no sizing border; one sized four ways has no corners.
    if (m_dwMiniStyle & MFS_MOVEFRAME)
        return HTCAPTION;
    // Only corner hits of a four-way frame go on from here; they are turned into the nearer edge.
    if (!(m_dwMiniStyle & MFS_4THICKFRAME) || hit == HTLEFT || hit == HTRIGHT || hit == HTTOP || hit == HTBOTTOM)
        return hit;
    CRect r;
    GetWindowRect(&r);
    // The hit point and the window rectangle are both in screen coordinates, and right and bottom
    // lie one past the last pixel. In a 200 by 100 window at the origin, point (3, 1) gives dx = 3
    // and dy = 1, so a top-left hit becomes HTTOP. A tie goes to the left or right edge.
    int dx = std::min(point.x - r.left, r.right - 1 - point.x);
    int dy = std::min(point.y - r.top, r.bottom - 1 - point.y);
    bool left = hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    bool top = hit == HTTOPLEFT || hit == HTTOPRIGHT;
    if (dy < dx)
        return top ? HTTOP : HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
}

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // Holds off RecalcLayout while the frame and its dock bar are half made; each exit below must
    // clear it again, or the frame would never lay itself out.
    m_bInRecalcLayout = TRUE;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE |
                  MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
    // Without MFS_MOVEFRAME the edges keep their sizing hit codes, so a dynamically sized bar can
    // be resized. For other bars an edge acts as caption and drags the frame.
    if (dwBarStyle & CBRS_SIZE_DYNAMIC)
        style &= ~MFS_MOVEFRAME;
    // The frame starts empty; RecalcLayout gives it its size from the bars.
    CRect r(0, 0, 0, 0);
    if (!CMiniFrameWnd::CreateEx(0, nullptr, "", style, r, pParent)) {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    DWORD barStyle = (dwBarStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI)) | CBRS_BORDER_ANY;
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | barStyle, AFX_IDW_DOCKBAR_FLOAT)) {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    // The border bits serve only the creation call; clearing them leaves later readers of
    // m_dwStyle with a dock bar without borders.
    m_wndDockBar.m_dwStyle &= ~CBRS_BORDER_ANY;
    // The floating dock bar belongs to the docking frame's bar list, as the docked ones do.
    if (auto* site = dynamic_cast<CFrameWnd*>(pParent)) {
        // OnClose needs this link: with no docking frame set, it hides nothing.
        m_wndDockBar.m_pDockSite = site;
        site->AddControlBar(&m_wndDockBar);
    }
    m_bInRecalcLayout = FALSE;
    return TRUE;
}

CControlBar* CMiniDockFrameWnd::FirstBar() const
{
    // Slot 0 is passed over and slots that yield no bar are skipped, so the result is the first
    // real bar in array order, or null.
    for (int i = 1; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = m_wndDockBar.GetDockedControlBar(i))
            return bar;
    return nullptr;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    // Resizing the windows below can lead back here, so the flag stops a nested pass. Both windows
    // must exist before they can be measured and placed.
    if (m_bInRecalcLayout || !m_hWnd || !m_wndDockBar.m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    bool horz = (m_wndDockBar.m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    // The dock bar's size becomes the client area, and the frame is that area grown by its
    // borders. For bars of 200 by 30 the client is exactly 200 by 30 and the window is larger by
    // caption and edges.
    CSize size = m_wndDockBar.CalcFixedLayout(FALSE, horz);
    CRect client(0, 0, size.cx, size.cy);
    CRect window = client;
    ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // SWP_NOMOVE is left out on purpose of placement: the dock bar goes to (0, 0) and fills the
    // client area, while the frame above keeps its position.
    m_wndDockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The caption takes the first bar's title; with no bar the old caption stays.
    if (CControlBar* bar = FirstBar()) {
        CString title;
        bar->GetWindowText(title);
        SetWindowText(title);
    }
    m_bInRecalcLayout = FALSE;
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating frame hides its bars; the frame goes when the last one is shown elsewhere.
    CFrameWnd* site = m_wndDockBar.m_pDockSite;
    // The last argument asks for no delay, so each bar is hidden at once. The default close
    // handling is not called, since it would destroy the frame.
    for (int i = 1; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = m_wndDockBar.GetDockedControlBar(i); bar && site)
            site->ShowControlBar(bar, FALSE, FALSE);
}

// A frame for a single bar hands the press to that bar's dock context and returns, which keeps the
// system's own move or size loop from starting. Frames with CBRS_FLOAT_MULTI, and bars without a
// context, get the default handling. Edge presses on a frame that moves by its edges arrive as
// HTCAPTION and so start a drag.
void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI)) {
        CControlBar* bar = FirstBar();
        if (bar && bar->m_pDockContext) {
            bar->m_pDockContext->StartDrag(point);
            return;
        }
    }
    if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI)) {
        CControlBar* bar = FirstBar();
        if (bar && bar->m_pDockContext) {
            bar->m_pDockContext->StartResize(static_cast<int>(nHitTest), point);
            return;
        }
    }
    Default();
}

// Double-clicking the caption of a single-bar frame toggles docking instead of the system's
// caption action.
void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI)) {
        CControlBar* bar = FirstBar();
        if (bar && bar->m_pDockContext) {
            bar->m_pDockContext->ToggleDocking();
            return;
        }
    }
    (void)point;
    Default();
}

// The click itself is still delivered to the window; only the activation is suppressed.
int CMiniDockFrameWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    // Clicking a floating bar leaves the main frame active.
    return MA_NOACTIVATE;
}
