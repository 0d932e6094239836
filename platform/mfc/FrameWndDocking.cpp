// CFrameWnd's control bars: dock bars on the four sides, docking, floating, showing, the layout
// they take part in and their idle updates.

#include <algorithm>

#include "platform/mfc/DockBar.h"
#include "platform/mfc/DockContext.h"
#include "platform/mfc/DockState.h"
#include "platform/mfc/MiniFrameWnd.h"
#include "platform/user/Desktop.h"

namespace {

// The dock bars in the order every search takes them, with the alignment each serves.
struct DockSide {
    UINT id;
    DWORD style;
};
// The order settles ties, because CanDock and the default docking side both take the first match.
// A CBRS_TOP style value holds border bits besides its alignment bit, so tests against a dock
// style mask with CBRS_ALIGN_ANY.
constexpr DockSide kDockSides[4] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

// Keeps at least 10 pixels of a window of this size on the desktop.
CPoint keepOnDesktop(CPoint pt, CSize size)
{
    RECT desk = user::GetDesktopRect();
    // With a desktop from 0 to 1920 and a window 200 wide, x = 1915 becomes 1910 and x = -500
    // becomes -190, which leaves the last 10 columns in view.
    pt.x = std::min<LONG>(pt.x, desk.right - 10);
    pt.x = std::max<LONG>(pt.x, desk.left + 10 - size.cx);
    pt.y = std::min<LONG>(pt.y, desk.bottom - 10);
    pt.y = std::max<LONG>(pt.y, desk.top + 10 - size.cy);
    return pt;
}

}  // namespace

// Lays out the child bars around a leftover pane. One rectangle travels through the children by
// WM_SIZEPARENT, each bar takes its share from it, and what remains goes to the pane. Children are
// asked in z-order, so a bar nearer the top claims its edge before the ones below it.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout;
    layout.bStretch = bStretch;
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    bool query = nFlag == CFrameWnd::reposQuery;
    // A query opens no deferred batch: the bars only report sizes and no window is moved.
    if (!query)
        layout.hDWP = ::BeginDeferWindowPos(8);
    HWND leftOver = nullptr;
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        // The leftover id is tested before the range, so the pane is never asked to claim space
        // even when its id lies between nIDFirst and nIDLast.
        if (id == nIDLeftOver)
            leftOver = child;
        else if (id >= nIDFirst && id <= nIDLast && CWnd::FromHandlePermanent(child))
            ::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (query) {
        if (!lpRectParam)
            return;
        // A stretched query answers with the space the bars left over, an unstretched one with the
        // total size they need, placed at the origin.
        if (bStretch)
            *lpRectParam = layout.rect;
        else
            *lpRectParam = CRect(0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        return;
    }
    if (nIDLeftOver && leftOver) {
        // Here lpRectParam holds four margins, not a rectangle: margins of 2 on each side turn (0,
        // 0, 800, 600) into (2, 2, 798, 598).
        if (nFlag == CFrameWnd::reposExtra && lpRectParam) {
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        // The remaining space is meant for the pane's client area, so it is converted to a window
        // rectangle before the pane is placed.
        if (CWnd* pane = CWnd::FromHandle(leftOver))
            pane->CalcWindowRect(&layout.rect);
        AfxRepositionWindow(&layout, leftOver, &layout.rect);
    }
    // The bars' and the pane's moves take effect together here, which avoids painting the steps
    // between.
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
}

// Creates a dock bar for each requested side that has none yet, so a second call with more sides
// only adds the new ones. Call it before docking bars, since DockControlBar does nothing when it
// finds no dock bar.
void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (const DockSide& side : kDockSides) {
        if (!(side.style & dwDockStyle & CBRS_ALIGN_ANY) || GetControlBar(side.id))
            continue;
        auto* dock = new CDockBar;
        dock->m_bAutoDelete = TRUE;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (side.style & CBRS_ALIGN_ANY);
        if (!dock->Create(this, style, side.id)) {
            delete dock;
            AfxThrowResourceException();
        }
    }
}

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // A bar is listed at most once, so RemoveControlBar needs to take out just one entry.
    if (!m_listControlBars.Find(pBar))
        m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    if (POSITION pos = m_listControlBars.Find(pBar))
        m_listControlBars.RemoveAt(pos);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    if (nID == 0)
        return nullptr;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // Listed bars whose window does not exist are passed over, as they have no control id to
        // compare.
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

// Tells which side a bar dropped at rect would dock to, or 0 for none. The test uses window
// rectangles, so rect must be in screen coordinates. A rect touching both the top and the left
// dock bar gets the top one. *ppDockBar is written only on a hit, so callers should initialise it.
DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar)
{
    for (const DockSide& side : kDockSides) {
        if (!(side.style & dwDockStyle & CBRS_ALIGN_ANY))
            continue;
        auto* dock = dynamic_cast<CDockBar*>(GetControlBar(side.id));
        if (!dock || !dock->m_hWnd)
            continue;
        CRect r;
        dock->GetWindowRect(&r);
        // An empty dock bar still catches a bar dropped on its edge.
        if (r.Width() == 0)
            ++r.right;
        if (r.Height() == 0)
            ++r.bottom;
        if (r.IntersectRect(r, rect)) {
            if (ppDockBar)
                *ppDockBar = dock;
            return side.style;
        }
    }
    return 0;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    // Id 0, an unknown id and the id of a bar that is no dock bar all give null, which lets the
    // other overload choose the side.
    auto* dock = nDockBarID ? dynamic_cast<CDockBar*>(GetControlBar(nDockBarID)) : nullptr;
    DockControlBar(pBar, dock, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    if (!pDockBar) {
        for (const DockSide& side : kDockSides) {
            // The first side the bar accepts may have no dock bar in this frame, so the search
            // goes on until an accepted side has one. If none does, the bar stays where it is.
            if (side.style & pBar->m_dwDockStyle & CBRS_ALIGN_ANY) {
                pDockBar = dynamic_cast<CDockBar*>(GetControlBar(side.id));
                if (pDockBar)
                    break;
            }
        }
    }
    if (!pDockBar)
        return;
    pDockBar->DockControlBar(pBar, lpRect);
}

void CFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    if (!pDockBar) {
        // The dock bar that keeps the bar's place, else the first one it may dock to.
        UINT id = static_cast<UINT>(pBar->GetDlgCtrlID());
        for (const DockSide& side : kDockSides) {
            auto* dock = dynamic_cast<CDockBar*>(GetControlBar(side.id));
            // A dock bar remembers an absent bar by a placeholder made from its control id and
            // stored in place of a pointer. It is only compared, never followed. Position 0 does
            // not count as a find.
            if (dock && dock->FindBar(static_cast<CControlBar*>(CDockBar::PlaceHolderOf(id))) > 0) {
                pDockBar = dock;
                break;
            }
        }
    }
    if (!pDockBar) {
        // Without a remembered place this is ordinary docking, and the cast picks the overload
        // that takes a dock bar.
        DockControlBar(pBar, static_cast<CDockBar*>(nullptr), lpRect);
        return;
    }
    pDockBar->ReDockControlBar(pBar, lpRect);
}

// Never returns null: a class that is not a CMiniDockFrameWnd and a failed window creation both
// throw. The default class serves frames on which EnableDocking was not called.
CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle)
{
    CRuntimeClass* cls = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    auto* frame = dynamic_cast<CMiniDockFrameWnd*>(cls->CreateObject());
    if (!frame)
        AfxThrowResourceException();
    if (!frame->Create(this, dwStyle)) {
        delete frame;
        AfxThrowResourceException();
    }
    return frame;
}

// Moves a bar into a floating frame at a screen position, which is first adjusted to keep part of
// the bar reachable. The bar's present frame is reused when possible, otherwise a new one is
// built.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    CRect barRect;
    pBar->GetWindowRect(&barRect);
    point = keepOnDesktop(point, barRect.Size());
    // The existing frame is just moved if the bar is alone in it and the alignments agree. With a
    // second bar docked there, moving the frame would drag that one along, so the bar gets its own
    // frame.
    if (CDockBar* dock = pBar->m_pDockBar; dock && dock->m_bFloating && dock->GetDockedCount() == 1 &&
                                           (dwStyle & dock->m_dwStyle & CBRS_ALIGN_ANY)) {
        CWnd* frame = dock->GetParent();
        frame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        static_cast<CFrameWnd*>(frame)->RecalcLayout(TRUE);
        frame->UpdateWindow();
        return;
    }
    // A dynamically sized bar asked to float vertically gets a top-aligned frame instead, so the
    // vertical alignment bits are replaced.
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT)
            dwStyle = (dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    }
    CMiniDockFrameWnd* frame = CreateFloatingFrame(dwStyle);
    frame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->m_wndDockBar.DockControlBar(pBar);
    // The frame is laid out around its new bar before it is shown, so it does not appear at its
    // initial size.
    frame->RecalcLayout(TRUE);
    if (pBar->GetStyle() & WS_VISIBLE) {
        frame->ShowWindow(SW_SHOWNA);
        frame->UpdateWindow();
    }
    // The bar may have left a dock bar of this frame, whose space must be given back.
    RecalcLayout();
}

// Shows or hides a bar at once, or with bDelay at the next idle update. For a floating bar the
// parent is its floating frame, whose own visibility then has to follow its bars.
void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    CFrameWnd* parent = pBar->GetParentFrame();
    if (!parent)
        return;
    if (bDelay) {
        pBar->DelayShow(bShow);
        parent->DelayRecalcLayout();
    } else {
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                               (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        // The same wish is recorded after the immediate change, so an earlier delayed request for
        // the opposite does not undo it later.
        pBar->DelayShow(bShow);
        if (bShow || !pBar->IsFloating())
            parent->RecalcLayout(FALSE);
    }
    if (!pBar->IsFloating())
        return;
    // A floating frame shows while it has a visible bar.
    int visible = pBar->m_pDockBar ? pBar->m_pDockBar->GetDockedVisibleCount() : (bShow ? 1 : 0);
    // One visible bar after showing means the frame had none before, so the frame itself must
    // appear. With two bars visible, hiding one also gives a count of 1, but bShow is FALSE and
    // only the layout in the last branch runs.
    if (visible == 1 && bShow) {
        // -1 means no show command is waiting. Setting it first cancels an older delayed command
        // that might contradict this one.
        parent->m_nShowDelay = -1;
        if (bDelay) {
            parent->m_nShowDelay = SW_SHOWNA;
            parent->RecalcLayout(FALSE);
        } else {
            parent->ShowWindow(SW_SHOWNA);
        }
    } else if (visible == 0) {
        parent->m_nShowDelay = -1;
        if (bDelay)
            parent->m_nShowDelay = SW_HIDE;
        else
            parent->ShowWindow(SW_HIDE);
    } else if (!bDelay) {
        parent->RecalcLayout(FALSE);
    }
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify)
{
    // Requests only set flags, so many of them before the next idle update cost one layout. Once a
    // caller has asked for notification, later calls without it do not take that back.
    m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0);
}

void CFrameWnd::NotifyFloatingWindows(DWORD dwFlags)
{
    // Floating dock bars are in this frame's list although their windows lie in frames of their
    // own, which makes the list the way to reach those frames.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        auto* dock = dynamic_cast<CDockBar*>(bar);
        if (!dock || !dock->m_bFloating || !dock->m_hWnd)
            continue;
        if (CWnd* frame = dock->GetParent())
            frame->SendMessage(WM_FLOATSTATUS, dwFlags);
    }
}

// Carries out what was put off by DelayRecalcLayout and ShowControlBar, then refreshes the command
// state of the floating bars. The layout comes before the pending show command, so a frame appears
// with its bars in place.
void CFrameWnd::UpdateBarsOnIdle(BOOL bDisableIfNoHndler)
{
    if (m_nIdleFlags & idleLayout) {
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
        UpdateWindow();
    }
    // SW_HIDE is 0, so a waiting command is recognised by not being negative rather than by being
    // nonzero.
    if (m_nShowDelay >= 0) {
        ShowWindow(m_nShowDelay);
        m_nShowDelay = -1;
    }
    // Cleared after the layout, so a request made while it ran does not cause another layout at
    // the next idle update.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    // Floating frames are not descendants of this frame: their bars are updated from here.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* dock = dynamic_cast<CDockBar*>(static_cast<CControlBar*>(m_listControlBars.GetNext(pos)));
        if (!dock || !dock->m_bFloating || !dock->m_hWnd)
            continue;
        CWnd* frame = dock->GetParent();
        if (frame && frame->IsWindowVisible()) {
            frame->SendMessage(WM_IDLEUPDATECMDUI, bDisableIfNoHndler);
            frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, bDisableIfNoHndler, 0, TRUE, TRUE);
        }
    }
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    CFrameWnd* topLevel = (GetStyle() & WS_CHILD) ? this : GetTopLevelFrame();
    if (!topLevel)
        return;
    // The frame stays active when the window taking the activation is one of its floating frames.
    CWnd* active = nState == WA_INACTIVE ? pWndOther : this;
    // The frame counts as active if the window is the top-level frame itself, or belongs to it and
    // answers FS_SYNCACTIVE with a nonzero value. Ordinary windows that do not answer therefore
    // let the frame go inactive.
    const BOOL stay = active && active->m_hWnd &&
                      (active->m_hWnd == topLevel->m_hWnd ||
                       (active->GetTopLevelFrame() == topLevel && active->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE) != 0));
    // Stored before any message goes out, because OnNcActivate reads it when the caption is
    // repainted below.
    topLevel->m_bStayActive = stay;
    NotifyFloatingWindows(stay ? FS_ACTIVATE : FS_DEACTIVATE);
    // The caption was painted before the new owner of the activation was known.
    if (nState == WA_INACTIVE && topLevel->m_hWnd)
        topLevel->SendMessage(WM_NCACTIVATE, stay);
}

BOOL CFrameWnd::OnNcActivate(BOOL bActive)
{
    if (m_bStayActive)
        bActive = TRUE;
    // Tested last so that it wins: a disabled frame is drawn inactive even when m_bStayActive is
    // set.
    if (!IsWindowEnabled())
        bActive = FALSE;
    NotifyFloatingWindows(bActive ? FS_ACTIVATE : FS_DEACTIVATE);
    // DefWindowProc is called directly because the changed bActive must reach it; Default would
    // pass on the value of the original message.
    return static_cast<BOOL>(DefWindowProc(WM_NCACTIVATE, bActive, 0));
}

void CFrameWnd::OnEnable(BOOL bEnable)
{
    // Disabling the frame does not disable its floating frames, which are separate windows, so
    // they are told.
    NotifyFloatingWindows(bEnable ? FS_ENABLE : FS_DISABLE);
    Default();
}

// Records every listed bar that has a window, dock bars included. The entries of floating dock
// bars are what SetDockState later rebuilds the floating frames from.
void CFrameWnd::GetDockState(CDockState& state) const
{
    state.Clear();
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!bar->m_hWnd)
            continue;
        auto* info = new CControlBarInfo;
        bar->GetBarInfo(info);
        state.m_arrBarInfo.Add(info);
    }
}

void CFrameWnd::SetDockState(const CDockState& state)
{
    // First the floating frames the stored layout had, then every bar's place and visibility.
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        // The pointer is resolved afresh on each restore. It stays null for a bar this frame does
        // not have, and the later passes skip such entries.
        info->m_pBar = nullptr;
        if (info->m_bFloating) {
            CMiniDockFrameWnd* frame = CreateFloatingFrame(info->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
            // The stored point is the client origin, so it is converted to a window corner before
            // use. The 10 by 10 size is only provisional, as RecalcLayout sizes the frame later.
            CRect r(info->m_pointPos, CSize(10, 10));
            frame->CalcWindowRect(&r);
            CPoint pt = keepOnDesktop(r.TopLeft(), r.Size());
            frame->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            info->m_pBar = &frame->m_wndDockBar;
        } else {
            info->m_pBar = GetControlBar(info->m_nBarID);
        }
    }
    // Dock bars are restored before the bars they hold, and both passes rely on the first loop
    // having created every floating dock bar.
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (info->m_pBar && info->m_pBar->IsDockBar())
            info->m_pBar->SetBarInfo(info, this);
    }
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (info->m_pBar && !info->m_pBar->IsDockBar())
            info->m_pBar->SetBarInfo(info, this);
    }
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        auto* dock = dynamic_cast<CDockBar*>(info->m_pBar);
        if (!dock || !dock->m_bFloating)
            continue;
        auto* frame = static_cast<CMiniDockFrameWnd*>(dock->GetParent());
        // A floating frame stays empty when none of its stored bars could be placed in it, and it
        // is then removed.
        if (dock->GetDockedCount() == 0) {
            frame->DestroyWindow();
            continue;
        }
        frame->RecalcLayout(TRUE);
        // The frame shows only if it was stored as visible and still has a visible bar.
        frame->ShowWindow(dock->GetDockedVisibleCount() > 0 && info->m_bVisible ? SW_SHOWNA : SW_HIDE);
    }
    RecalcLayout();
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CDockState state;
    GetDockState(state);
    state.SaveState(lpszProfileName);
}

// The bars must already exist and be listed, because SetDockState looks docked ones up by id and
// creates only floating frames.
void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    CDockState state;
    state.LoadState(lpszProfileName);
    SetDockState(state);
}

// Bars can outlive the frame, so each one and its dock context lose their pointer back to it as
// the list is emptied.
void CFrameWnd::ForgetControlBars()
{
    while (!m_listControlBars.IsEmpty()) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.RemoveHead());
        bar->m_pDockSite = nullptr;
        if (bar->m_pDockContext)
            bar->m_pDockContext->m_pDockSite = nullptr;
    }
}
