/*
 * Runs the mouse-driven behaviour of an icon list: window messages enter through one dispatcher,
 * which handles presses, moves, releases, wheel turns and timer ticks here and passes the rest to
 * the base list. The mouse steps all ask the hit test what lies under the point, then change an
 * item's look, press an arrow button, start a drag or notify the owner. Scrolling goes through
 * WM_VSCROLL messages the list sends to itself, and a one-shot timer repeats it while an arrow is
 * held. The same timer removes the hover frame once the mouse has left. The arrow buttons and the
 * drop target exist only after WM_CREATE, so code that can run earlier checks them for null.
 */
#include "uikit/controls/SECShortcutListCtrl.h"

#include <algorithm>

#include "platform/gdi/SysColors.h"
#include "platform/user/Menu.h"
#include "uikit/controls/ShortcutListResources.h"
#include "uikit/controls/Theme.h"
#include "uikit/controls/XPColors.h"

IMPLEMENT_DYNCREATE(SECShortcutListCtrl, SECListCtrl)

namespace {

// Scroll bars are turned off because the two arrow buttons do the scrolling.
constexpr DWORD kCreatedListStyle = treelist::kNoScroll | treelist::kShareImageLists;
constexpr UINT kOnItem = treelist::kHitIcon | treelist::kHitLabel;

// The index test matters: for an arrow button the hit test returns a negative code and leaves the
// flags as the caller set them.
bool OnIconOrLabel(int index, UINT flags)
{
    return index >= 0 && (flags & kOnItem) != 0;
}

}  // namespace

SECShortcutListCtrl::SECShortcutListCtrl()
{
    uikit::LoadShortcutListResources();
}

SECShortcutListCtrl::~SECShortcutListCtrl()
{
    // The target is a member and is destroyed after this body has run, so its pointer back to the
    // list is cleared first.
    if (m_pDropTarget)
        m_pDropTarget->m_pOwner = nullptr;
}

BOOL SECShortcutListCtrl::DispatchListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The casts through short keep negative coordinates, as on a monitor left of the primary one.
    // Mouse button and move messages carry client coordinates; WM_CONTEXTMENU and WM_MOUSEWHEEL
    // carry screen coordinates, which their handlers expect.
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    switch (message) {
    case WM_CREATE:
        // The base list must be set up before this class adds its styles and colours. A result of
        // -1 means creation failed, and is passed on untouched.
        SECListCtrl::DispatchListMessage(message, wParam, lParam, result);
        if (*result != -1)
            *result = OnShortcutCreate();
        return TRUE;
    case WM_DESTROY:
        // Runs before the base handler, while the window handle is still valid for killing the
        // timer and revoking the drop target.
        OnShortcutDestroy();
        return SECListCtrl::DispatchListMessage(message, wParam, lParam, result);
    case WM_LBUTTONDOWN:
        OnPress(point);
        return TRUE;
    case WM_LBUTTONDBLCLK:
        // The second press of a quick pair arrives as a double click. Treating it as a press keeps
        // rapid clicks on an arrow scrolling one line each.
        if (wParam & MK_LBUTTON)
            OnPress(point);
        return TRUE;
    case WM_LBUTTONUP:
        OnRelease(point);
        return TRUE;
    case WM_MOUSEMOVE:
        OnMove(static_cast<UINT>(wParam), point);
        return TRUE;
    case WM_TIMER:
        if (wParam != kScrollTimer)
            return SECListCtrl::DispatchListMessage(message, wParam, lParam, result);
        OnScrollTimer();
        return TRUE;
    case WM_KILLFOCUS:
        SECListCtrl::DispatchListMessage(message, wParam, lParam, result);
        ClearHover();
        Invalidate();
        return FALSE;
    case WM_CONTEXTMENU:
        OnContextMenu(point);
        return TRUE;
    case WM_MOUSEWHEEL:
        OnWheel(static_cast<short>(HIWORD(wParam)), point);
        *result = TRUE;
        return TRUE;
    case WM_MBUTTONDOWN:
        SetFocus();
        return TRUE;
    case WM_SYSCOLORCHANGE:
        SECListCtrl::DispatchListMessage(message, wParam, lParam, result);
        LoadColors();
        return FALSE;
    case WM_VSCROLL:
        // Only single-line steps are handled here; page, thumb and end requests go to the base
        // list.
        if (LOWORD(wParam) != SB_LINEUP && LOWORD(wParam) != SB_LINEDOWN)
            return SECListCtrl::DispatchListMessage(message, wParam, lParam, result);
        LineScroll(LOWORD(wParam) == SB_LINEDOWN);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == uikit::kLargeIconCommand || LOWORD(wParam) == uikit::kSmallIconCommand) {
            SetView(LOWORD(wParam) == uikit::kLargeIconCommand ? 0 : treelist::kReportView);
            return TRUE;
        }
        return SECListCtrl::DispatchListMessage(message, wParam, lParam, result);
    default:
        return SECListCtrl::DispatchListMessage(message, wParam, lParam, result);
    }
}

int SECShortcutListCtrl::OnShortcutCreate()
{
    // These factories are virtual and are called here, not in the constructor, so that overrides
    // in derived classes take effect.
    m_pDropTarget = CreateDropTarget();
    m_pUpButton = CreateUpButton();
    m_pDownButton = CreateDownButton();
    LoadColors();
    // Without a registered drag format the list cannot take drops, so the target stays
    // unregistered. The owner is set before registering, so that no drag callback finds it null.
    if (DragFormat() != 0 && m_pDropTarget) {
        m_pDropTarget->m_pOwner = this;
        m_pDropTarget->Register(this);
        ProcessId();
    }
    ModifyListStyle(0, kCreatedListStyle, false);
    ModifyListExStyle(0, treelist::kExFitColumns, false);
    return 0;
}

void SECShortcutListCtrl::OnShortcutDestroy()
{
    StopScrollTimer();
    if (m_pDropTarget) {
        m_pDropTarget->m_pOwner = nullptr;
        m_pDropTarget->Revoke();
    }
}

std::unique_ptr<SECShortcutListCtrl::ListDropTarget> SECShortcutListCtrl::CreateDropTarget()
{
    return std::make_unique<ListDropTarget>();
}

std::unique_ptr<SECShortcutListCtrl::ScrollButton> SECShortcutListCtrl::CreateUpButton()
{
    return std::make_unique<ScrollButton>(true);
}

std::unique_ptr<SECShortcutListCtrl::ScrollButton> SECShortcutListCtrl::CreateDownButton()
{
    return std::make_unique<ScrollButton>(false);
}

// Colours.
void SECShortcutListCtrl::LoadColors()
{
    const COLORREF white = RGB(255, 255, 255);
    if (!m_bFlatLook) {
        SetBkColor(::GetSysColor(COLOR_BTNSHADOW));
        SetTextColor(white);
        SetTextBkColor(::GetSysColor(COLOR_INACTIVECAPTION));
        SetSelTextColor(white);
        SetSelTextBkColor(::GetSysColor(COLOR_INACTIVECAPTION));
        return;
    }
    // The background comes from the theme only when visual styles are active and the XP look is
    // enabled; otherwise it comes from the XP colour table. The text background matches it, so
    // unselected labels show no box.
    const bool flatThemed = SECThemeVisualStylesActive() && SECIsXPLookEnabled();
    const COLORREF back = flatThemed ? SECGetThemeBandColor(2) : SECGetXPColor(0);
    SetBkColor(back);
    SetTextColor(SECGetXPColor(2));
    SetTextBkColor(back);
    SetSelTextColor(SECGetXPColor(2));
    SetSelTextBkColor(RGB(255, 0, 0));
}

void SECShortcutListCtrl::SetFlatLook(BOOL flat)
{
    m_bFlatLook = flat;
    LoadColors();
    // The look may be chosen before the window exists: the colours are stored at once and loaded
    // again on creation, and only the repaint needs a window.
    if (m_hWnd == nullptr)
        return;
    Invalidate();
    UpdateWindow();
}

// Sets the selected text colour too, so a different one must be set after this call, not before.
BOOL SECShortcutListCtrl::SetTextColor(COLORREF c)
{
    SECListCtrl::SetTextColor(c);
    return SetSelTextColor(c);
}

// Deleting forgets the hovered item first.
BOOL SECShortcutListCtrl::DeleteItemByRecord(SECListItem* row)
{
    // Deleting shifts the indexes: with item 3 hovered, removing item 1 makes it item 2, and the
    // old index would then clear the look of another row.
    m_nHoverIndex = -1;
    return SECListCtrl::DeleteItemByRecord(row);
}

BOOL SECShortcutListCtrl::DeleteItems(int first, int count)
{
    m_nHoverIndex = -1;
    return SECListCtrl::DeleteItems(first, count);
}

BOOL SECShortcutListCtrl::DeleteAllItems()
{
    m_nHoverIndex = -1;
    return SECListCtrl::DeleteAllItems();
}

// Layout and hit testing.
void SECShortcutListCtrl::RecalcLayout()
{
    SECListCtrl::RecalcLayout();
    RecalcScrollButtons();
}

void SECShortcutListCtrl::RecalcScrollButtons()
{
    if (!m_pUpButton || !m_pDownButton)
        return;
    RECT area{};
    GetListArea(&area);
    const int w = ::GetSystemMetrics(SM_CXVSCROLL);
    const int h = ::GetSystemMetrics(SM_CYVSCROLL);
    // Both buttons sit 5 pixels inside the right edge. With an area from 0 to 200 across and 0 to
    // 300 down and 17-pixel metrics, both span x 178 to 195; the upper spans y 5 to 22 and the
    // lower 278 to 295.
    m_pUpButton->m_rect = RECT{area.right - w - 5, area.top + 5, area.right - 5, area.top + h + 5};
    m_pDownButton->m_rect = RECT{area.right - w - 5, area.bottom - h - 5, area.right - 5, area.bottom - 5};
}

int SECShortcutListCtrl::HitTest(int x, int y, UINT* flags, int* column)
{
    const POINT p{x, y};
    // The buttons lie over the items, so they are tested first, in either view.
    if (m_pUpButton && ::PtInRect(&m_pUpButton->m_rect, p))
        return kHitUpButton;
    if (m_pDownButton && ::PtInRect(&m_pDownButton->m_rect, p))
        return kHitDownButton;
    if (!IsLargeView())
        return SECListCtrl::HitTest(x, y, flags, column);
    UINT hit = 0;
    RECT client{};
    GetClientRect(&client);
    if (x >= client.right)
        hit = treelist::kHitRight;
    else if (x < client.left)
        hit = treelist::kHitLeft;
    else if (y >= client.bottom)
        hit = treelist::kHitBelow;
    else if (y < client.top)
        hit = treelist::kHitAbove;
    if (hit) {
        if (flags)
            *flags = hit;
        return -1;
    }
    if (column)
        *column = 0;
    RECT area{};
    GetListArea(&area);
    const int middle = (area.left + area.right) / 2 - m_ptScrollOrigin.x;
    int answer = -1;
    int end = area.top;
    // Walks down from the first visible row, adding a 12-pixel gap before each. With the area
    // starting at 0 and rows 50 high, row 0 covers y 12 to 61 and row 1 starts at 74. A point in a
    // gap matches no row and gives -1.
    for (int i = m_nTopIndex; i < GetItemCount() && end < area.bottom; ++i) {
        const int top = end + kItemSpacing;
        end = top + MeasuredHeight(i);
        if (y < top || y >= end || x < area.left - m_ptScrollOrigin.x || x >= area.right)
            continue;
        const SECListItem* row = GetRow(i);
        // The stored rectangles supply sizes and the icon's vertical offset; the horizontal place
        // is worked out from the middle of the area, with the label directly below the icon.
        const RECT icon{middle - 16, top + row->m_rcIcon.top, middle - 16 + (row->m_rcIcon.right - row->m_rcIcon.left),
                        top + row->m_rcIcon.bottom};
        const int labelWidth = row->m_rcLabel.right - row->m_rcLabel.left;
        const int labelTop = icon.bottom;
        const RECT label{middle - labelWidth / 2, labelTop, middle - labelWidth / 2 + labelWidth,
                         labelTop + (row->m_rcLabel.bottom - row->m_rcLabel.top)};
        if (::PtInRect(&label, p))
            hit = treelist::kHitLabel;
        else if (::PtInRect(&icon, p))
            hit = treelist::kHitIcon;
        else if (x < label.left)
            hit = treelist::kHitLeftOfLabel;
        else if (x >= label.right)
            hit = treelist::kHitRightOfLabel;
        answer = i;
        break;
    }
    // A row can be returned together with the nowhere flag: a point beside the icon but within the
    // label's width is in the row, yet on neither part. Callers must check the flags before
    // treating it as a hit on the item.
    if (flags)
        *flags = hit ? hit : treelist::kHitNowhere;
    return answer;
}

// Item looks.
UINT SECShortcutListCtrl::GetItemLook(int index)
{
    return GetItemState(index, kLookMask);
}

void SECShortcutListCtrl::SetItemLook(int index, UINT bits)
{
    // Callers pass the hover index without checking it, so -1 must be harmless here.
    if (index < 0 || index >= GetItemCount())
        return;
    const UINT current = GetItemLook(index);
    // An unchanged look returns early; otherwise every mouse move over an item would repaint the
    // whole list.
    if (bits ? current == bits : current == 0)
        return;
    SetItemState(index, bits, kLookMask);
    Invalidate();
}

void SECShortcutListCtrl::ClearAllLooks()
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemLook(i) != 0)
            SetItemState(i, 0, kLookMask);
    Invalidate();
}

void SECShortcutListCtrl::ClearHover()
{
    SetItemLook(m_nHoverIndex, 0);
    m_nHoverIndex = -1;
}

void SECShortcutListCtrl::RedrawItem(int index)
{
    UpdateRows(index, false, true, false, false);
}

// Scrolling.
bool SECShortcutListCtrl::LineScroll(bool down)
{
    const int top = GetTopIndex();
    // The target is held between 0 and the largest top index, so at either end it equals the
    // current top and nothing moves.
    const int target = down ? (top < GetMaxTopIndex() ? top + 1 : top) : std::max(0, top - 1);
    if (target == top)
        return false;
    SetTopIndex(target);
    return true;
}

void SECShortcutListCtrl::ScrollUp()
{
    CScrollBar* bar = GetScrollBarCtrl(SB_VERT);
    // Sent as a message, not called directly, so the step passes through the dispatcher, which
    // turns it into a one-line scroll.
    SendMessage(WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(bar ? bar->m_hWnd : nullptr));
    Invalidate();
    // Arms the next repeat. The tick scrolls again only if the arrow is still pressed and under
    // the cursor, so holding it moves one line at once and then about four a second.
    StartScrollTimer();
}

void SECShortcutListCtrl::ScrollDown()
{
    CScrollBar* bar = GetScrollBarCtrl(SB_VERT);
    SendMessage(WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar ? bar->m_hWnd : nullptr));
    Invalidate();
    StartScrollTimer();
}

void SECShortcutListCtrl::StartScrollTimer()
{
    StopScrollTimer();
    if (m_hWnd != nullptr)
        m_nTimer = SetTimer(kScrollTimer, kScrollPeriod, nullptr);
}

void SECShortcutListCtrl::StopScrollTimer()
{
    if (m_nTimer != 0 && m_hWnd != nullptr)
        KillTimer(kScrollTimer);
    // Cleared even without a window, so a later start does not rely on a timer that went with the
    // old window.
    m_nTimer = 0;
}

void SECShortcutListCtrl::OnScrollTimer()
{
    // Each tick ends the timer; it runs on only if a scroll below starts it again.
    StopScrollTimer();
    const DWORD pos = ::GetMessagePos();
    CPoint cursor(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
    CRect window;
    GetWindowRect(&window);
    // No more mouse moves arrive once the cursor is outside, so the hot look is taken off here,
    // about 250 ms after the last move.
    if (!window.PtInRect(cursor))
        SetItemLook(m_nHoverIndex, 0);
    ScreenToClient(&cursor);
    const int hit = HitTest(cursor.x, cursor.y, nullptr, nullptr);
    if (hit == kHitUpButton && m_pUpButton->IsPressed())
        ScrollUp();
    else if (hit == kHitDownButton && m_pDownButton->IsPressed())
        ScrollDown();
}

void SECShortcutListCtrl::OnWheel(short delta, CPoint screen)
{
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(screen))
        return;
    // Only the sign of the delta counts: a turn of 240 scrolls one line, just like 120.
    if (delta < 0)
        ScrollDown();
    else
        ScrollUp();
    m_nLastWheelDelta = delta;
}

// Mouse.
void SECShortcutListCtrl::OnPress(CPoint point)
{
    m_nPressX = point.x;
    m_nPressY = point.y;
    UINT flags = 0;
    const int hit = HitTest(point.x, point.y, &flags, nullptr);
    if (hit == kHitUpButton || hit == kHitDownButton) {
        ScrollButton& button = hit == kHitUpButton ? *m_pUpButton : *m_pDownButton;
        button.SetPressed(true);
        InvalidateRect(&button.m_rect);
        if (hit == kHitUpButton)
            ScrollUp();
        else
            ScrollDown();
        return;
    }
    if (hit < 0)
        return;
    if (GetItemLook(hit) & kLookHot)
        SetItemLook(hit, 0);
    SetItemLook(hit, OnIconOrLabel(hit, flags) ? kLookPressed : 0);
}

void SECShortcutListCtrl::OnRelease(CPoint point)
{
    // A release without a remembered press is ignored, such as one following a drag, which resets
    // the press point.
    if (m_nPressX == -1 && m_nPressY == -1)
        return;
    m_nPressX = m_nPressY = -1;
    UINT flags = 0;
    const int hit = HitTest(point.x, point.y, &flags, nullptr);
    if (hit == kHitUpButton || hit == kHitDownButton) {
        ScrollButton& button = hit == kHitUpButton ? *m_pUpButton : *m_pDownButton;
        button.SetPressed(false);
        InvalidateRect(&button.m_rect);
        return;
    }
    if (hit < 0)
        return;
    if (GetItemLook(hit) & kLookPressed)
        SetItemLook(hit, 0);
    const bool onItem = OnIconOrLabel(hit, flags);
    SetItemLook(hit, onItem ? kLookHot : 0);
    // A release anywhere in a row sends NM_CLICK; the item-click code follows only on the icon or
    // label. The row under the release is reported, without comparing it with the pressed one.
    SECListCtrl::SendNotify(NM_CLICK);
    if (onItem)
        SendNotify(WM_SHORTCUT_ITEMCLICK, hit);
}

void SECShortcutListCtrl::OnMove(UINT keys, CPoint point)
{
    UINT flags = 0;
    const int hit = HitTest(point.x, point.y, &flags, nullptr);
    const bool onItem = OnIconOrLabel(hit, flags);
    const bool leftDown = (keys & MK_LBUTTON) != 0;
    if (!onItem)
        ClearAllLooks();
    if (leftDown) {
        bool released = false;
        // An arrow pops up as soon as the held mouse leaves it, and this also ends its repeat at
        // the next tick.
        for (ScrollButton* button : {m_pUpButton.get(), m_pDownButton.get()}) {
            const int code = button == m_pUpButton.get() ? kHitUpButton : kHitDownButton;
            if (button && button->IsPressed() && hit != code) {
                button->SetPressed(false);
                released = true;
            }
        }
        if (released) {
            InvalidateRect(&m_pUpButton->m_rect);
            InvalidateRect(&m_pDownButton->m_rect);
        }
    }
    if (hit < 0) {
        ClearHover();
        return;
    }
    if (leftDown && onItem && m_nPressX != -1) {
        // The rectangle excludes its right and bottom edges: after a press at x 100, positions 95
        // to 104 are still a click, while 94 or 105 starts a drag. Within it the function returns
        // early, so the pressed look stays.
        const CRect slop(m_nPressX - kDragSlop, m_nPressY - kDragSlop, m_nPressX + kDragSlop, m_nPressY + kDragSlop);
        if (!slop.PtInRect(point))
            StartDrag(hit);
        return;
    }
    SetItemLook(hit, onItem ? kLookHot : 0);
    if (m_nHoverIndex != hit)
        SetItemLook(m_nHoverIndex, 0);
    m_nHoverIndex = hit;
    // Restarted by each such move, so that a tick follows the last one and can notice that the
    // mouse has left the window.
    StartScrollTimer();
}

void SECShortcutListCtrl::StartDrag(int index)
{
    // The row is found again by its record: a drop into this list may have moved it.
    SECListItem* row = GetRow(index);
    // Reset before the drag loop, so that later moves cannot start a second drag.
    m_nPressX = m_nPressY = -1;
    COleDataSource source;
    PrepareDragData(&source, index);
    const DROPEFFECT effect = source.DoDragDrop(DROPEFFECT_MOVE);
    ClearAllLooks();
    // Only a completed move removes the source row; a cancelled drag leaves it. If the drop put a
    // copy at the start of this list, source row 2 is now row 3, which is why an index would not
    // do.
    if (!(effect & DROPEFFECT_MOVE))
        return;
    m_nHoverIndex = -1;
    DeleteItemByRecord(row);
    UpdateWindow();
    Invalidate();
}

// Commands and the context menu.
void SECShortcutListCtrl::SetView(DWORD view)
{
    ModifyListStyle(treelist::kViewMask, view, true);
    RecalcLayout();
    Invalidate();
}

void SECShortcutListCtrl::OnContextMenu(CPoint screen)
{
    CMenu menu;
    if (!menu.LoadMenu(uikit::kShortcutListMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr)
        return;
    // The check marks are set before the hook runs, so an override receives the finished popup and
    // can change it. The choice comes back as WM_COMMAND and ends in SetView.
    const DWORD view = m_dwListStyle & treelist::kViewMask;
    popup->CheckMenuItem(uikit::kLargeIconCommand, MF_BYCOMMAND | (view == 0 ? MF_CHECKED : MF_UNCHECKED));
    popup->CheckMenuItem(uikit::kSmallIconCommand, MF_BYCOMMAND | (view == 1 ? MF_CHECKED : MF_UNCHECKED));
    OnContextMenuHook(popup);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void SECShortcutListCtrl::SendNotify(UINT code, int item)
{
    if (GetNotifyWnd() == nullptr)
        return;
    // The record lives on the stack for this call only. With no window to notify, nothing is sent
    // and the previous result is kept.
    SECShortcutListNotify record{};
    record.iItem = item;
    m_nNotifyResult = Notify(&record.hdr, code);
}
