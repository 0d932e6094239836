/*
 * Keeps the panes of a status bar and passes changes on to the control. SetPaneText is the one
 * place where a text is sent: it stores the text, and sends it at once or leaves it pending for
 * UpdateAllPanes. Style changes take the same path, since the control receives a pane's style
 * together with its text. UpdateAllPanes also turns the stored widths into the right edges the
 * control expects, and the command object's calls end in these same setters.
 */
#include "platform/mfc/StatusBarPanes.h"

#include <algorithm>

#include "platform/mfc/StatusBar.h"
#include "platform/user/Controls.h"
#include "platform/user/NonClient.h"

namespace {

// The gap the control keeps around a pane's text.
constexpr int kPaneMargin = 6;

}  // namespace

HFONT CStatusBarPanes::BarFont() const
{
    HWND h = m_bar.m_hWnd;
    auto font = h ? reinterpret_cast<HFONT>(::SendMessage(h, WM_GETFONT, 0, 0)) : nullptr;
    // A control that uses the system font answers WM_GETFONT with null, so the GUI font stands in
    // then, as it does before the window exists.
    return font ? font : user::GuiFont();
}

CStatusBarPanes::Borders CStatusBarPanes::ControlBorders() const
{
    int b[3] = {};
    if (m_bar.m_hWnd)
        ::SendMessage(m_bar.m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(b));
    return {b[0], b[1], b[2]};
}

BOOL CStatusBarPanes::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    user::RegisterControlClasses();
    // The CBRS bits are for the bar alone and are stripped from the window style below. They are
    // stored before the window is made because PreCreateWindow reads m_dwStyle during creation.
    m_bar.m_dwStyle = dwStyle & CBRS_ALL;
    // The CCS flags stop the control from placing and sizing itself against its parent, which
    // would fight the frame's layout.
    DWORD style = (dwStyle & ~CBRS_ALL) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE | dwCtrlStyle;
    if (pParentWnd && (pParentWnd->GetStyle() & WS_THICKFRAME))
        style |= SBARS_SIZEGRIP;
    return m_bar.CWnd::Create(STATUSCLASSNAME, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CStatusBarPanes::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0)
        return FALSE;
    // Old panes are dropped with their texts and styles. With a null array the new ones keep width
    // 0, no style and no pending text.
    m_panes.assign(static_cast<size_t>(nIDCount), Pane{});
    m_bar.m_nCount = nIDCount;
    BOOL result = TRUE;
    if (lpIDArray) {
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ oldFont = ::SelectObject(dc, BarFont());
        for (int i = 0; i < nIDCount; ++i) {
            Pane& pane = m_panes[static_cast<size_t>(i)];
            pane.nID = lpIDArray[i];
            // A new pane's text is empty, so without this mark SetPaneText would take an empty
            // first text as already shown and never send it.
            pane.bPending = TRUE;
            CString text;
            if (pane.nID != 0) {
                if (!text.LoadString(pane.nID))
                    text = "  ";
                SIZE size{};
                ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
                pane.cxText = size.cx;
            } else {
                // A pane without an id has no string to measure and starts at a quarter of the
                // screen, 480 on one 1920 wide. Only the first pane also stretches and loses its
                // borders.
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
    // The control is given its parts before the texts that go into them.
    UpdateAllPanes(TRUE, TRUE);
    return result;
}

int CStatusBarPanes::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

void CStatusBarPanes::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{};
    HWND h = m_bar.m_hWnd;
    if (h && !::SendMessage(h, SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        *lpRect = RECT{};
}

void CStatusBarPanes::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    // A bad index leaves the caller's variables untouched.
    if (!ValidIndex(nIndex))
        return;
    const Pane& pane = At(nIndex);
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

void CStatusBarPanes::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (!ValidIndex(nIndex))
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.nID = nID;
    bool relayout = false;
    if (pane.nStyle != nStyle) {
        // The stretch bit lies in the high word, which the control is never sent; it matters only
        // to the sharing out of the width.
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

void CStatusBarPanes::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (!ValidIndex(nIndex))
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    // Command updates set the style again at each idle pass, so an unchanged style must cost
    // nothing.
    if (pane.nStyle == nStyle)
        return;
    if ((pane.nStyle ^ nStyle) & SBPS_STRETCH) {
        pane.nStyle = nStyle;
        UpdateAllPanes(TRUE, FALSE);
    }
    pane.nStyle = nStyle;
    // The text itself has not changed, so only the pending mark gets it past the equality check in
    // SetPaneText, and the new style with it.
    pane.bPending = TRUE;
    SetPaneText(nIndex, pane.strText, TRUE);
}

BOOL CStatusBarPanes::SetPaneWidth(int nIndex, int cxWidth)
{
    if (!ValidIndex(nIndex))
        return FALSE;
    m_panes[static_cast<size_t>(nIndex)].cxText = cxWidth;
    UpdateAllPanes(TRUE, FALSE);
    return TRUE;
}

BOOL CStatusBarPanes::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (!ValidIndex(nIndex))
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    const CString text = lpszNewText ? lpszNewText : "";
    if (!pane.bPending && pane.strText == text)
        return TRUE;
    pane.strText = text;
    if (!bUpdate || !m_bar.m_hWnd) {
        pane.bPending = TRUE;
        return TRUE;
    }
    pane.bPending = FALSE;
    // A disabled pane shows nothing but keeps strText, so enabling it brings the text back. The
    // pane index and the style's low word share one parameter: pane 2 with SBPS_POPOUT is sent as
    // 0x0202.
    LPCTSTR sent = (pane.nStyle & SBPS_DISABLED) ? nullptr : static_cast<LPCTSTR>(pane.strText);
    ::SendMessage(m_bar.m_hWnd, SB_SETTEXT, static_cast<WPARAM>(nIndex) | LOWORD(pane.nStyle),
                  reinterpret_cast<LPARAM>(sent));
    return TRUE;
}

void CStatusBarPanes::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    HWND h = m_bar.m_hWnd;
    if (!h)
        return;
    if (bUpdateRects && !m_panes.empty()) {
        CRect rect;
        m_bar.GetWindowRect(&rect);
        rect.OffsetRect(-rect.left, -rect.top);
        m_bar.CalcInsideRect(rect, TRUE);
        const Borders b = ControlBorders();
        // One spacing is added because n panes have n - 1 gaps but the loop takes off n. With
        // width 400, spacing 2, no side border and panes of 100 (stretching) and 50, extra is 402
        // - 108 - 58 = 236. The edges become 342 and 400, so the last pane ends at the inside
        // width.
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
                // Dividing what is left by the panes still to come loses no pixel: 5 over two
                // panes gives 2, then 3. When the panes are too wide already, extra is not
                // positive and they keep their own widths.
                const int add = extra / stretchCount;
                right += add;
                extra -= add;
                --stretchCount;
            }
            edges.push_back(right);
            right += b.spacing;
        }
        ::SendMessage(h, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    }
    if (bUpdateText) {
        for (size_t i = 0; i < m_panes.size(); ++i) {
            if (m_panes[i].bPending)
                SetPaneText(static_cast<int>(i), m_panes[i].strText, TRUE);
        }
    }
}

int CStatusBarPanes::FixedHeight(const CRect& inside) const
{
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ oldFont = ::SelectObject(dc, BarFont());
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(nullptr, dc);
    // For a font height of 16 with leading 3, vertical border 2, window border 1 and inside height
    // -2, this is 16 - 3 - 1 + 4 + 2 + 2 = 20.
    return tm.tmHeight - tm.tmInternalLeading - 1 + 2 * ControlBorders().vert + 2 * ::GetSystemMetrics(SM_CYBORDER) -
           inside.Height();
}

int CStatusBarPanes::TextPane() const { return CommandToIndex(ID_SEPARATOR); }

LRESULT CStatusBarPanes::OnSetText(LPARAM lParam)
{
    const int i = TextPane();
    return i >= 0 && SetPaneText(i, reinterpret_cast<LPCTSTR>(lParam), TRUE) ? 0 : -1;
}

LRESULT CStatusBarPanes::OnGetText(WPARAM wParam, LPARAM lParam) const
{
    auto* buffer = reinterpret_cast<LPTSTR>(lParam);
    if (wParam == 0 || !buffer)
        return 0;
    const CString text = GetPaneText(TextPane());
    // One place of the buffer is kept for the terminator: a buffer of 4 gets "Rea" from "Ready".
    // Without a text pane the index is -1, the text is empty and only the terminator is written.
    const int n = std::min(text.GetLength(), static_cast<int>(wParam) - 1);
    std::copy(static_cast<LPCTSTR>(text), static_cast<LPCTSTR>(text) + n, buffer);
    buffer[n] = '\0';
    return n + 1;
}

LRESULT CStatusBarPanes::OnGetTextLength() const { return GetPaneText(TextPane()).GetLength(); }

void CPaneCmdUI::Enable(BOOL bOn)
{
    // Tells DoUpdate that a handler has decided the state, so it does not disable the pane itself.
    m_bEnableChanged = TRUE;
    CStatusBarPanes& panes = GetPanes();
    UINT style = panes.GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_DISABLED;
    if (!bOn)
        style |= SBPS_DISABLED;
    panes.SetPaneStyle(static_cast<int>(m_nIndex), style);
}

void CPaneCmdUI::SetCheck(int nCheck)
{
    CStatusBarPanes& panes = GetPanes();
    UINT style = panes.GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_POPOUT;
    if (nCheck != 0)
        style |= SBPS_POPOUT;
    panes.SetPaneStyle(static_cast<int>(m_nIndex), style);
}
