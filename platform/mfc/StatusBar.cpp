/*
 * Makes a status-bar control behave as a docked control bar: it works out the bar's size, draws
 * its borders and answers the control's messages, while m_panes keeps the panes and their texts.
 * Text messages go to that cache instead of straight to the control, so the two stay in step. A
 * resize shares the width out again, painting first sends the texts still pending, and idle
 * updates pass one command object over the panes.
 */
#include "platform/mfc/StatusBar.h"

#include <algorithm>

#include "platform/mfc/DC.h"
#include "platform/user/Controls.h"
#include "platform/user/NonClient.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeight)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::CStatusBar()
{
    m_cyTopBorder = 2;
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar()
{
    // The window goes while m_panes and this class's handlers still exist, because destroying it
    // sends messages that may reach them.
    DestroyWindow();
    m_nCount = 0;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    return m_panes.Create(pParentWnd, dwCtrlStyle, dwStyle, nID);
}

BOOL CStatusBar::PreCreateWindow(CREATESTRUCT& cs)
{
    // Along the bottom the frame's edge is the border: none of the bar's own.
    if ((m_dwStyle & 0xFF00) == CBRS_BOTTOM)
        m_dwStyle &= ~(CBRS_BORDER_ANY | CBRS_BORDER_3D);
    return CControlBar::PreCreateWindow(cs);
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    if (!bHorz)
        return CSize(0, 0);
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, TRUE);
    // FixedHeight subtracts the inside height, which is negative for an empty rectangle taken in
    // by borders: top 2 and bottom 0 give -2, so the bar gets 2 pixels higher. The minimum height
    // is a floor, not an addition.
    return CSize(32767, std::max(m_panes.FixedHeight(inside), m_nMinHeight));
}

void CStatusBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    CControlBar::CalcInsideRect(rect, bHorz);
    // The size grip takes the right end unless the frame is maximised.
    CWnd* parent = GetParent();
    if (m_hWnd && (GetStyle() & SBARS_SIZEGRIP) && !(parent && ::IsZoomed(parent->m_hWnd)))
        rect.right -= m_panes.ControlBorders().horz + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXBORDER);
}

void CStatusBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect inside(0, 0, 0, 0);
    // The base version makes no allowance for the size grip, so the grip stays in the client area,
    // where the control draws it.
    CControlBar::CalcInsideRect(inside, TRUE);
    RECT& client = lpncsp->rgrc[0];
    client.left += inside.left;
    client.top += inside.top - 2;
    client.right += inside.right;
    client.bottom += inside.bottom;
}

void CStatusBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    rect.OffsetRect(-rect.left, -rect.top);
    DrawBorders(&dc, rect);
}

LRESULT CStatusBar::OnNcHitTest(CPoint)
{
    // The grip's answer must pass through or the frame could not be sized from it; all other spots
    // count as client area.
    return Default() == HTBOTTOMRIGHT ? HTBOTTOMRIGHT : HTCLIENT;
}

void CStatusBar::OnPaint()
{
    // Texts set without bUpdate reach the control here, before it paints.
    UpdateAllPanes(FALSE, TRUE);
    Default();
}

void CStatusBar::OnSize(UINT, int, int)
{
    Default();
    // The control must have its new size first, because the panes' shares come from the window's
    // width.
    UpdateAllPanes(TRUE, FALSE);
}

LRESULT CStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM)
{
    LRESULT r = Default();
    m_nMinHeight = static_cast<int>(wParam);
    return r;
}

void CStatusBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    if (m_hWnd && ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY))
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

BOOL CStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CControlBar::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) { return m_panes.OnSetText(lParam); }

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) { return m_panes.OnGetText(wParam, lParam); }

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) { return m_panes.OnGetTextLength(); }

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_pBar = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes.GetItemID(static_cast<int>(state.m_nIndex));
        // The bar's own update handlers come first, then the frame's.
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        // FALSE keeps panes whose id has no handler from being disabled, which would blank their
        // text.
        state.DoUpdate(pTarget, FALSE);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
