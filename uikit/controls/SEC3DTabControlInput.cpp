// Mouse, keyboard, focus and tooltips of the 3D tab control, and dragging the active tab elsewhere.

#include <cstring>
#include <memory>
#include <utility>

#include "uikit/controls/SEC3DTabControl.h"

// Returns an index, or -1 when no tab qualifies. The active tab is tried first and the rest in
// index order, so where two rectangles overlap the active one wins.
int SEC3DTabControl::HitTab(CPoint point, bool enabledOnly) const
{
    // The active tab lies on top of its neighbours where it grows over them.
    auto hit = [&](int i) { return enabledOnly ? HitTestTab(i, point) : GetTab3D(i).m_rect.PtInRect(point); };
    if (m_hasActive && IsValidTab(m_activeIndex) && hit(m_activeIndex))
        return m_activeIndex;
    for (int i = 0; i < GetTabCount(); ++i)
        if (hit(i))
            return i;
    return -1;
}

INT_PTR SEC3DTabControl::OnToolHitTest(CPoint point, TOOLINFO* info) const
{
    for (int i = 0; i < GetTabCount(); ++i) {
        const SEC3DTab& tab = GetTab3D(i);
        if (!tab.m_rect.PtInRect(point))
            continue;
        // A label that fits needs no tip. It gets one only when labels are hidden and shortening
        // is off as well.
        if (!tab.m_shortened && (m_labelsShown || m_shortenLabels))
            continue;
        if (info) {
            info->cbSize = 48;
            info->hwnd = m_hWnd;
            info->uId = static_cast<UINT_PTR>(i + 1);
            info->rect = tab.m_rect;
            const int length = tab.m_fullLabel.GetLength();
            // The text belongs to the caller, who must release it with delete[], as UpdateToolTip
            // does. The extra byte takes the terminator, so a label of 5 characters copies 6.
            info->lpszText = new char[static_cast<size_t>(length) + 1];
            std::memcpy(info->lpszText, tab.m_fullLabel.GetString(), static_cast<size_t>(length) + 1);
        }
        // The same value as uId, so tab 0 is tool 1 and a hit is never 0.
        return i + 1;
    }
    return -1;
}

void SEC3DTabControl::UpdateToolTip(CPoint point)
{
    if (!m_toolTip.m_hWnd)
        return;
    // Zeroed so that lpszText stays null when nothing is hit, which the delete[] at the end
    // accepts.
    TOOLINFO info{};
    const INT_PTR hit = OnToolHitTest(point, &info);
    // The tool is swapped only when the hit changes. m_lastToolHit holds the id that is registered
    // now, which is what DelTool needs.
    if (hit != m_lastToolHit) {
        if (m_lastToolHit != -1)
            m_toolTip.DelTool(this, static_cast<UINT_PTR>(m_lastToolHit));
        if (hit != -1)
            m_toolTip.AddTool(this, info.lpszText, &info.rect, static_cast<UINT_PTR>(hit));
        m_lastToolHit = hit;
    }
    delete[] info.lpszText;
}

void SEC3DTabControl::RelayToToolTip(UINT message, UINT flags, CPoint point)
{
    if (!m_toolTip.m_hWnd)
        return;
    MSG msg{m_hWnd, message, flags, MAKELPARAM(point.x, point.y), 0, {}};
    m_toolTip.RelayEvent(&msg);
}

BOOL SEC3DTabControl::PreTranslateMessage(MSG* msg)
{
    // The handlers relay these to the tooltip themselves.
    switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // FALSE lets the message go on to normal dispatch, without the base class seeing it here.
        return FALSE;
    default:
        return SECTabControlBase::PreTranslateMessage(msg);
    }
}

void SEC3DTabControl::OnLButtonDown(UINT flags, CPoint point)
{
    RelayToToolTip(WM_LBUTTONDOWN, flags, point);
    if (const int hit = HitTab(point, true); hit >= 0) {
        // A click on the tab that is already active is only reported. Any other enabled tab gets
        // selected.
        if (m_hasActive && hit == m_activeIndex)
            NotifyActiveTabClicked();
        else
            SelectTab(hit);
    }
    Default();
    // The capture marks a possible drag: OnMouseMove moves tabs only while this window holds it,
    // and OnLButtonUp gives it back.
    if (TabStyle() & TAB_DRAG_REORDER)
        SetCapture();
    if (ParentHasTabStop() && CWnd::GetFocus() != this)
        SetFocus();
}

void SEC3DTabControl::OnLButtonUp(UINT flags, CPoint point)
{
    RelayToToolTip(WM_LBUTTONUP, flags, point);
    if ((TabStyle() & TAB_DRAG_REORDER) && CWnd::GetCapture() == this)
        ::ReleaseCapture();
    Default();
}

void SEC3DTabControl::OnLButtonDblClk(UINT, CPoint point)
{
    if (const int hit = HitTab(point, true); hit >= 0)
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_SECTAB_DBLCLK, static_cast<WPARAM>(hit), 0);
    Default();
}

void SEC3DTabControl::OnMouseMove(UINT flags, CPoint point)
{
    RelayToToolTip(WM_MOUSEMOVE, flags, point);
    UpdateToolTip(point);
    if ((TabStyle() & TAB_DRAG_REORDER) && CWnd::GetCapture() == this && m_hasActive && IsValidTab(m_activeIndex))
        DragActiveTab(point);
    Default();
}

void SEC3DTabControl::DragActiveTab(CPoint point)
{
    const CRect a = GetTab3D(m_activeIndex).m_rect;
    // Inside its own rectangle the tab has nowhere to go.
    if (a.PtInRect(point))
        return;
    const bool vertical = IsVertical(LayoutStrip(TabStyle()));
    for (int i = 0; i < GetTabCount(); ++i) {
        if (i == m_activeIndex)
            continue;
        const CRect t = GetTab3D(i).m_rect;
        if (!t.PtInRect(point))
            continue;
        // Far enough into the neighbour that the moved tab will not flip straight back.
        const int p = vertical ? point.y : point.x;
        const int aStart = vertical ? a.top : a.left;
        const int aEnd = vertical ? a.bottom : a.right;
        const int aLength = aEnd - aStart;
        const int tStart = vertical ? t.top : t.left;
        const int tLength = vertical ? t.Height() : t.Width();
        // The test asks whether the moved tab would lie under the pointer afterwards. With the
        // active tab at 0 to 60 and a neighbour at 60 to 160, the pointer must be between 100 and
        // 160, where the moved tab will then lie.
        const bool far = i > m_activeIndex ? aStart + tLength < p && p < aEnd + tLength
                                           : tStart < p && p < tStart + aLength;
        if (!far)
            return;
        std::unique_ptr<SECTab> moved = std::move(m_tabs[static_cast<size_t>(m_activeIndex)]);
        m_tabs.erase(m_tabs.begin() + m_activeIndex);
        // Index i is right in both directions because the tab was erased first: moving tab 1 to 3
        // among four gives 0, 2, 3, 1.
        m_tabs.insert(m_tabs.begin() + i, std::move(moved));
        // m_activeIndex still names the old position, so the active state is dropped before
        // SelectTab takes up the tab at its new index.
        m_hasActive = FALSE;
        HWND focus = ::GetFocus();
        SelectTab(i);
        if (focus && ::IsWindow(focus))
            ::SetFocus(focus);
        Invalidate(FALSE);
        return;
    }
}

void SEC3DTabControl::NudgeSelection(int direction)
{
    if (!m_hasActive)
        return;
    // Steps over disabled tabs and stops at either end without wrapping round.
    for (int i = m_activeIndex + direction; IsValidTab(i); i += direction)
        if (GetTab3D(i).m_enabled) {
            SelectTab(i);
            SetFocus();
            return;
        }
}

void SEC3DTabControl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_LEFT || key == VK_UP)
        NudgeSelection(-1);
    else if (key == VK_RIGHT || key == VK_DOWN)
        NudgeSelection(1);
    SECTabControlBase::OnKeyDown(key, repeat, flags);
}

void SEC3DTabControl::OnSetFocus(CWnd* old)
{
    SECTabControlBase::OnSetFocus(old);
    // DrawTabContent shows the focus rectangle only under this same condition, so other parents
    // need no repaint.
    if (ParentHasTabStop())
        Invalidate(FALSE);
}

void SEC3DTabControl::OnKillFocus(CWnd* next)
{
    SECTabControlBase::OnKillFocus(next);
    if (ParentHasTabStop())
        Invalidate(FALSE);
}
