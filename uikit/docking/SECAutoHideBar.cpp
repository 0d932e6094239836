/*
 * Shows a strip of tabs, one for each auto-hide bar, and slides a bar out when the mouse moves
 * over its tab. Adding or removing a bar lays the tabs out again and shows or hides the strip by
 * their number. A mouse move records the tab of the slid-out bar in m_nTracking and starts a
 * timer, which slides the bar back in once the pointer has left. Tabs keep window handles, not
 * pointers, and look the bar up at each use.
 */
#include "uikit/docking/SECAutoHideBar.h"

#include <algorithm>

#include "platform/mfc/DC.h"
#include "uikit/controls/XPColors.h"

IMPLEMENT_DYNCREATE(SECAutoHideBar, SECControlBar)

BEGIN_MESSAGE_MAP(SECAutoHideBar, SECControlBar)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kAutoHideBarStyle = CBRS_FLOAT_MULTI | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED;

}  // namespace

BOOL SECAutoHideBar::Create(CWnd* pFrame, DWORD dwBarStyle)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pFrame);
    if (!frame)
        return FALSE;
    m_dwStyle = dwBarStyle;
    // Only the alignment bits of the caller's style reach the window style; the full value is kept
    // in m_dwStyle.
    DWORD style = WS_CHILD | WS_VISIBLE | kAutoHideBarStyle | (dwBarStyle & CBRS_ALIGN_ANY);
    if (frame->GetStyle() & WS_THICKFRAME)
        style |= CBRS_BORDER_LEFT;
    if (!SECControlBar::Create(frame, "", style, 0, FindFreeBarID(frame, 256)))
        return FALSE;
    EnableDocking(CBRS_ALIGN_ANY);
    return TRUE;
}

void SECAutoHideBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    // Made once, so a later call changes the allowed sides without replacing the context.
    if (!m_pDockContext)
        m_pDockContext = new SECAutoHideBarDockContext(this);
    if (!::GetWindow(m_hWnd, GW_OWNER) && GetParent())
        SetOwner(GetParent());
}

CSize SECAutoHideBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    CRect frame;
    if (CWnd* parent = GetParentFrame())
        parent->GetWindowRect(&frame);
    // Spans the whole parent frame along the docked side; only the thickness is the bar's own.
    return bHorz ? CSize(frame.Width(), m_nThickness) : CSize(m_nThickness, frame.Height());
}

CSize SECAutoHideBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    BOOL autoHide = m_bAutoHideEnabled;
    m_bAutoHideEnabled = FALSE;  // an auto-hide bar's own sizes never follow a slide
    SECControlBar::CalcDynamicLayout(nLength, nMode);
    m_bAutoHideEnabled = autoHide;
    if (nMode & (LM_HORZDOCK | LM_VERTDOCK))
        return CalcFixedLayout(nMode & LM_STRETCH, nMode & LM_HORZ);
    return m_szFloat;
}

void SECAutoHideBar::AddBar(CControlBar* pBar)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    Tab tab;
    tab.hWndBar = pBar->m_hWnd;
    pBar->GetWindowText(tab.title);
    // Only the first tab starts active; later ones wait for the mouse.
    tab.active = m_tabs.empty();
    m_tabs.push_back(tab);
    LayoutTabs();
    ShowByCount();
}

void SECAutoHideBar::RemoveBar(CControlBar* pBar)
{
    if (!pBar || m_tabs.empty())
        return;
    std::erase_if(m_tabs, [pBar](const Tab& t) { return t.hWndBar == pBar->m_hWnd; });
    // A lone tab must be active, since OnPaint draws the title of active tabs only.
    if (m_tabs.size() == 1)
        m_tabs.front().active = TRUE;
    LayoutTabs();
    ShowByCount();
}

void SECAutoHideBar::RemoveAllButtons()
{
    m_tabs.clear();
    ShowByCount();
}

int SECAutoHideBar::TabAt(CPoint point) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].rect.PtInRect(point))
            return static_cast<int>(i);
    return -1;
}

void SECAutoHideBar::LayoutTabs()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    HGDIOBJ old = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    int longest = 0;
    // All tabs share the width of the longest title plus 6, whichever one is active.
    for (const Tab& t : m_tabs)
        longest = std::max(longest, static_cast<int>(dc.GetTextExtent(t.title, t.title.GetLength()).cx) + 6);
    dc.SelectObject(old);
    CRect client;
    GetClientRect(&client);
    bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int start = 20;
    for (Tab& t : m_tabs) {
        // Tabs touch without a gap. With longest at 60 the first runs from 24 to 90; start then
        // moves from 20 to 86, and the second runs from 90 to 156.
        int lo = start + 4, hi = start + longest + 10;
        t.rect = horz ? CRect(lo, client.top, hi, client.bottom - 2) : CRect(client.left, lo, client.left + 20, hi);
        start += longest + 6;
    }
    Invalidate();
}

void SECAutoHideBar::ShowByCount()
{
    if (!m_hWnd)
        return;
    bool show = !m_tabs.empty();
    // Leaves the frame alone when the strip is already in the wanted state.
    if (show == ((GetStyle() & WS_VISIBLE) != 0))
        return;
    if (CFrameWnd* frame = GetDockingFrame())
        frame->ShowControlBar(this, show, FALSE);
}

BOOL SECAutoHideBar::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, SECGetXPColor(3));
    return TRUE;
}

void SECAutoHideBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, SECGetXPColor(3));
    HGDIOBJ old = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    for (const Tab& t : m_tabs) {
        CRect r = t.rect;
        dc.FillSolidRect(r, SECGetXPColor(3));
        dc.Draw3dRect(r, SECGetXPColor(30), SECGetXPColor(30));
        if (t.active)
            dc.DrawText(t.title, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    dc.SelectObject(old);
}

namespace {

SECControlBar* barOf(const SECAutoHideBar::Tab& tab)
{
    // Gives null when the handle no longer belongs to a living bar object or the bar is of another
    // class, so callers test the result.
    return dynamic_cast<SECControlBar*>(CWnd::FromHandlePermanent(tab.hWndBar));
}

}  // namespace

void SECAutoHideBar::OnMouseMove(UINT, CPoint point)
{
    int index = TabAt(point);
    // Moves within the tab already tracked must not start the slide again.
    if (index < 0 || m_nTracking == index) {
        Default();
        return;
    }
    for (size_t i = 0; i < m_tabs.size(); ++i)
        m_tabs[i].active = static_cast<int>(i) == index;
    SECControlBar* bar = barOf(m_tabs[static_cast<size_t>(index)]);
    if (bar && bar->IsVisible() && bar->m_bAutoHideEnabled) {
        bar->SlideIn();
    } else if (bar) {
        // Slides the previous bar in first, so that two bars are not out together.
        if (m_nTracking >= 0)
            if (SECControlBar* other = barOf(m_tabs[static_cast<size_t>(m_nTracking)]); other && other->IsVisible())
                other->SlideIn();
        bar->SlideOut();
        m_nTracking = index;
        SetTimer(kLeaveTimer, 500, nullptr);
    }
    Invalidate();
    Default();
}

void SECAutoHideBar::OnTimer(UINT_PTR nIDEvent)
{
    // Tabs can be removed while the timer runs, so the index is checked before it is used.
    if (nIDEvent != kLeaveTimer || m_nTracking < 0 || m_nTracking >= GetButtonCount()) {
        Default();
        return;
    }
    SECControlBar* bar = barOf(m_tabs[static_cast<size_t>(m_nTracking)]);
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect tab = m_tabs[static_cast<size_t>(m_nTracking)].rect, barRect;
    ClientToScreen(&tab);
    if (bar)
        bar->GetWindowRect(&barRect);
    // Over the tab or the bar the timer keeps running, and the test repeats every 500
    // milliseconds.
    if (tab.PtInRect(pt) || barRect.PtInRect(pt))
        return;
    KillTimer(kLeaveTimer);
    // Cleared so that the next move over the same tab slides the bar out again.
    m_nTracking = -1;
    if (bar && bar->IsVisible())
        bar->SlideIn();
    Invalidate();
}
