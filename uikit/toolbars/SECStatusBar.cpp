/*
 * Fits the native status-bar control into the control-bar framework. Creation and text messages
 * are passed to m_panes, while layout, borders and hit testing are handled here. CalcInsideRect is
 * the common base of the fixed layout and the non-client size, so a change to it affects both the
 * bar's height and its client area. Where Default is called, the native control does its own part
 * of the work.
 */
#include "uikit/toolbars/SECStatusBar.h"

#include <algorithm>

#include "platform/gdi/SysColors.h"
#include "platform/mfc/DC.h"
#include "platform/user/Controls.h"
#include "platform/user/NonClient.h"
#include "uikit/docking/SECSystemData.h"

IMPLEMENT_DYNAMIC(SECStatusBar, SECControlBar)

BEGIN_MESSAGE_MAP(SECStatusBar, SECControlBar)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeight)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

SECStatusBar::SECStatusBar()
{
    m_cyTopBorder = 2;
    if (secSystemData.bIsWin4) {
        m_cxLeftBorder = m_cxRightBorder = m_cyBottomBorder = 0;
    } else {
        m_cxLeftBorder = m_cxRightBorder = 2;
        m_cyBottomBorder = 1;
    }
}

SECStatusBar::~SECStatusBar() { m_nCount = 0; }

BOOL SECStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL SECStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    return m_panes.Create(pParentWnd, dwCtrlStyle, dwStyle, nID);
}

BOOL SECStatusBar::PreCreateWindow(CREATESTRUCT& cs)
{
    // The comparison takes in the border bits as well as the alignment, so only a bar with exactly
    // the CBRS_BOTTOM combination loses its border styles.
    if (secSystemData.bIsWin4 && (m_dwStyle & 0xFF00) == CBRS_BOTTOM)
        m_dwStyle &= ~(CBRS_BORDER_ANY | CBRS_BORDER_3D);
    return CControlBar::PreCreateWindow(cs);
}

CSize SECStatusBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    if (!bHorz)
        return CSize(0, 0);
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, TRUE);
    // The minimum height acts as a floor: if the panes need 18 and the minimum is 22, the bar is
    // 22 high.
    return CSize(32767, std::max(m_panes.FixedHeight(inside), m_nMinHeight));
}

void SECStatusBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    SECControlBar::CalcInsideRect(rect, bHorz, FALSE);
    CWnd* parent = GetParent();
    // Room for the size grip is taken only while the parent is not maximized. The window handle is
    // tested first because GetStyle needs an existing window.
    if (m_hWnd && (GetStyle() & SBARS_SIZEGRIP) && !(parent && ::IsZoomed(parent->m_hWnd)))
        rect.right -= ControlBorders().horz + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXBORDER);
}

void SECStatusBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // The rectangle starts at zero, so what comes back are offsets that can be added to the client
    // edges.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, TRUE);
    RECT& client = lpncsp->rgrc[0];
    client.left += inside.left;
    client.top += inside.top - 2;
    client.right += inside.right;
    client.bottom += inside.bottom;
}

void SECStatusBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    // A window DC has its origin at the window's corner, so the screen rectangle is moved there: a
    // 300 by 20 bar at (100, 500) becomes (0, 0, 300, 20).
    rect.OffsetRect(-rect.left, -rect.top);
    DrawBorders(&dc, rect);
}

// The grip corner keeps its code so that dragging it still resizes the frame; every other point,
// borders included, counts as client area.
LRESULT SECStatusBar::OnNcHitTest(CPoint) { return Default() == HTBOTTOMRIGHT ? HTBOTTOMRIGHT : HTCLIENT; }

void SECStatusBar::OnPaint()
{
    // The panes are brought up to date before the control draws, so that this paint already shows
    // their current state.
    UpdateAllPanes(FALSE, TRUE);
    Default();
}

void SECStatusBar::OnSize(UINT nType, int cx, int cy)
{
    SECControlBar::OnSize(nType, cx, cy);
    UpdateAllPanes(TRUE, FALSE);
}

void SECStatusBar::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    const DWORD borders = m_dwStyle & CBRS_BORDER_ANY;
    // The base call has to see a bar without borders. Only the saved border bits are put back
    // afterwards, so other style changes made during the call survive.
    m_dwStyle &= ~CBRS_BORDER_ANY;
    CControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle |= borders;
}

LRESULT SECStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM)
{
    // The control handles the message first; the kept value then takes effect at the next
    // CalcFixedLayout.
    const LRESULT r = Default();
    m_nMinHeight = static_cast<int>(wParam);
    return r;
}

void SECStatusBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    // The exclusive-or picks out the bits that changed. SWP_FRAMECHANGED makes Windows send
    // WM_NCCALCSIZE again, so the client area follows the new borders while size and position
    // stay.
    if (m_hWnd && ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY))
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

BOOL SECStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
}

LRESULT SECStatusBar::OnSetText(WPARAM, LPARAM lParam) { return m_panes.OnSetText(lParam); }

LRESULT SECStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) { return m_panes.OnGetText(wParam, lParam); }

LRESULT SECStatusBar::OnGetTextLength(WPARAM, LPARAM) { return m_panes.OnGetTextLength(); }

void SECStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    SECStatusCmdUI state;
    state.m_pOther = this;
    state.m_pBar = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes.GetItemID(static_cast<int>(state.m_nIndex));
        // The bar's own handlers get the first chance at a pane; only when none takes it does
        // DoUpdate ask the target. Its FALSE argument keeps a pane without a handler from being
        // disabled.
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(pTarget, FALSE);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
