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

namespace {

// The control keeps this much around a pane's text.
constexpr int kPaneMargin = 6;

}  // namespace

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

SECStatusBar::~SECStatusBar()
{
    m_panes.clear();
    m_nCount = 0;
}

SECStatusBar::Borders SECStatusBar::ControlBorders() const
{
    int b[3] = {};
    if (m_hWnd)
        ::SendMessage(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(b));
    return {b[0], b[1], b[2]};
}

HFONT SECStatusBar::BarFont() const
{
    auto font = m_hWnd ? reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
    return font ? font : user::GuiFont();
}

BOOL SECStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL SECStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    user::RegisterControlClasses();
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD style = (dwStyle & ~CBRS_ALL) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE | dwCtrlStyle;
    if (pParentWnd && (pParentWnd->GetStyle() & WS_THICKFRAME))
        style |= SBARS_SIZEGRIP;
    return CWnd::Create(STATUSCLASSNAME, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL SECStatusBar::PreCreateWindow(CREATESTRUCT& cs)
{
    if (secSystemData.bIsWin4 && (m_dwStyle & 0xFF00) == CBRS_BOTTOM)
        m_dwStyle &= ~(CBRS_BORDER_ANY | CBRS_BORDER_3D);
    return CControlBar::PreCreateWindow(cs);
}

BOOL SECStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0)
        return FALSE;
    m_panes.assign(static_cast<size_t>(nIDCount), Pane{});
    m_nCount = nIDCount;
    BOOL result = TRUE;
    if (lpIDArray) {
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ oldFont = ::SelectObject(dc, BarFont());
        for (int i = 0; i < nIDCount; ++i) {
            Pane& pane = m_panes[static_cast<size_t>(i)];
            pane.nID = lpIDArray[i];
            pane.bPending = TRUE;
            CString text;
            if (pane.nID != 0) {
                if (!text.LoadString(pane.nID))
                    text = "  ";
                SIZE size{};
                ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
                pane.cxText = size.cx;
            } else {
                pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
                if (i == 0)
                    pane.nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
            }
            if (!SetPaneText(i, text, FALSE)) {
                result = FALSE;
                break;
            }
        }
        ::SelectObject(dc, oldFont);
        ::ReleaseDC(nullptr, dc);
    }
    UpdateAllPanes(TRUE, TRUE);
    return result;
}

int SECStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

UINT SECStatusBar::GetItemID(int nIndex) const { return ValidIndex(nIndex) ? m_panes[static_cast<size_t>(nIndex)].nID : 0; }

void SECStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{};
    if (m_hWnd && !::SendMessage(m_hWnd, SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        *lpRect = RECT{};
}

void SECStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (!ValidIndex(nIndex))
        return;
    const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

void SECStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (!ValidIndex(nIndex))
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.nID = nID;
    bool relayout = false;
    if (pane.nStyle != nStyle) {
        if ((pane.nStyle ^ nStyle) & SBPS_STRETCH) {
            pane.nStyle = nStyle;
            relayout = true;
        } else {
            pane.nStyle = nStyle;
            pane.bPending = TRUE;
            SetPaneText(nIndex, pane.strText, TRUE);
        }
    }
    if (pane.cxText != cxWidth) {
        pane.cxText = cxWidth;
        relayout = true;
    }
    if (relayout)
        UpdateAllPanes(TRUE, FALSE);
}

BOOL SECStatusBar::SetPaneWidth(int nIndex, int cxWidth)
{
    if (!ValidIndex(nIndex))
        return FALSE;
    m_panes[static_cast<size_t>(nIndex)].cxText = cxWidth;
    UpdateAllPanes(TRUE, FALSE);
    return TRUE;
}

UINT SECStatusBar::GetPaneStyle(int nIndex) const
{
    return ValidIndex(nIndex) ? m_panes[static_cast<size_t>(nIndex)].nStyle : 0;
}

void SECStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (!ValidIndex(nIndex))
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    if (pane.nStyle == nStyle)
        return;
    if ((pane.nStyle ^ nStyle) & SBPS_STRETCH) {
        pane.nStyle = nStyle;
        UpdateAllPanes(TRUE, FALSE);
    }
    pane.nStyle = nStyle;
    pane.bPending = TRUE;
    SetPaneText(nIndex, pane.strText, TRUE);
}

CString SECStatusBar::GetPaneText(int nIndex) const
{
    return ValidIndex(nIndex) ? m_panes[static_cast<size_t>(nIndex)].strText : CString();
}

BOOL SECStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (!ValidIndex(nIndex))
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    CString text = lpszNewText ? lpszNewText : "";
    if (!pane.bPending && pane.strText == text)
        return TRUE;
    pane.strText = text;
    if (!bUpdate || !m_hWnd) {
        pane.bPending = TRUE;
        return TRUE;
    }
    pane.bPending = FALSE;
    LPCTSTR sent = (pane.nStyle & SBPS_DISABLED) ? nullptr : static_cast<LPCTSTR>(pane.strText);
    ::SendMessage(m_hWnd, SB_SETTEXT, static_cast<WPARAM>(nIndex) | LOWORD(pane.nStyle), reinterpret_cast<LPARAM>(sent));
    return TRUE;
}

void SECStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (!m_hWnd)
        return;
    if (bUpdateRects && !m_panes.empty()) {
        CRect rect;
        GetWindowRect(&rect);
        rect.OffsetRect(-rect.left, -rect.top);
        CalcInsideRect(rect, TRUE);
        const Borders b = ControlBorders();
        int extra = rect.Width() + b.spacing;
        int stretchCount = 0;
        for (const Pane& pane : m_panes) {
            extra -= pane.cxText + kPaneMargin + b.spacing;
            if (pane.nStyle & SBPS_STRETCH)
                ++stretchCount;
        }
        std::vector<int> edges;
        int right = b.horz;
        for (const Pane& pane : m_panes) {
            right += pane.cxText + kPaneMargin;
            if ((pane.nStyle & SBPS_STRETCH) && extra > 0) {
                const int add = extra / stretchCount;
                right += add;
                extra -= add;
                --stretchCount;
            }
            edges.push_back(right);
            right += b.spacing;
        }
        ::SendMessage(m_hWnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    }
    if (bUpdateText) {
        for (size_t i = 0; i < m_panes.size(); ++i) {
            if (m_panes[i].bPending)
                SetPaneText(static_cast<int>(i), m_panes[i].strText, TRUE);
        }
    }
}

CSize SECStatusBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    if (!bHorz)
        return CSize(0, 0);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ oldFont = ::SelectObject(dc, BarFont());
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(nullptr, dc);
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, TRUE);
    const Borders b = ControlBorders();
    const int height =
        tm.tmHeight - tm.tmInternalLeading - 1 + 2 * b.vert + 2 * ::GetSystemMetrics(SM_CYBORDER) - inside.Height();
    return CSize(32767, std::max(height, m_nMinHeight));
}

void SECStatusBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    SECControlBar::CalcInsideRect(rect, bHorz, FALSE);
    CWnd* parent = GetParent();
    if (m_hWnd && (GetStyle() & SBARS_SIZEGRIP) && !(parent && ::IsZoomed(parent->m_hWnd)))
        rect.right -= ControlBorders().horz + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXBORDER);
}

void SECStatusBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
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
    rect.OffsetRect(-rect.left, -rect.top);
    DrawBorders(&dc, rect);
}

LRESULT SECStatusBar::OnNcHitTest(CPoint) { return Default() == HTBOTTOMRIGHT ? HTBOTTOMRIGHT : HTCLIENT; }

void SECStatusBar::OnPaint()
{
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
    m_dwStyle &= ~CBRS_BORDER_ANY;
    CControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle |= borders;
}

LRESULT SECStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM)
{
    const LRESULT r = Default();
    m_nMinHeight = static_cast<int>(wParam);
    return r;
}

void SECStatusBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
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

int SECStatusBar::TextPane() const { return CommandToIndex(ID_SEPARATOR); }

LRESULT SECStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    const int i = TextPane();
    return i >= 0 && SetPaneText(i, reinterpret_cast<LPCTSTR>(lParam), TRUE) ? 0 : -1;
}

LRESULT SECStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    auto* buffer = reinterpret_cast<LPTSTR>(lParam);
    if (wParam == 0 || !buffer)
        return 0;
    const int i = TextPane();
    const CString text = i >= 0 ? m_panes[static_cast<size_t>(i)].strText : CString();
    const int n = std::min(text.GetLength(), static_cast<int>(wParam) - 1);
    std::copy(static_cast<LPCTSTR>(text), static_cast<LPCTSTR>(text) + n, buffer);
    buffer[n] = '\0';
    return n + 1;
}

LRESULT SECStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    const int i = TextPane();
    return i >= 0 ? m_panes[static_cast<size_t>(i)].strText.GetLength() : 0;
}

void SECStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    SECStatusCmdUI state;
    state.m_pOther = this;
    state.m_pBar = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].nID;
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(pTarget, FALSE);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void SECStatusCmdUI::Enable(BOOL bOn)
{
    m_bEnableChanged = TRUE;
    UINT style = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_DISABLED;
    if (!bOn)
        style |= SBPS_DISABLED;
    m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), style);
}

void SECStatusCmdUI::SetCheck(int nCheck)
{
    UINT style = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_POPOUT;
    if (nCheck != 0)
        style |= SBPS_POPOUT;
    m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), style);
}

void SECStatusCmdUI::SetText(LPCTSTR lpszText) { m_pBar->SetPaneText(static_cast<int>(m_nIndex), lpszText, TRUE); }
