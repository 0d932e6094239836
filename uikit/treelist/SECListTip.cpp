/*
 * Shows a popup over a list cell whose label is cut off, painted with the owner's font and
 * colours. Show decides from the hit flags and the owner's rectangles, records the cell, places
 * the window and starts a timer; PaintTip then asks the owner again for font and selection. Hide
 * undoes this and has the cell beneath repainted, and it runs before a new cell is recorded. Mouse
 * messages that land on the popup are sent on to the owner's window in the owner's coordinates.
 */
#include "uikit/treelist/SECListTip.h"

#include <algorithm>

#include "platform/mfc/DC.h"
#include "uikit/treelist/ListText.h"

IMPLEMENT_DYNAMIC(SECListTip, CWnd)

SECListTip::~SECListTip()
{
    // The window goes while this class's OnWndMsg can still take its WM_DESTROY; from a base
    // destructor the call would no longer reach it.
    if (m_hWnd)
        DestroyWindow();
}

bool SECListTip::EnsureWindow()
{
    if (m_hWnd)
        return true;
    const HWND owner = m_pOwner ? m_pOwner->GetOwnerHwnd() : nullptr;
    if (!owner)
        return false;
    const CString cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS, ::LoadCursor(nullptr, IDC_ARROW));
    return CreateEx(0, cls, nullptr, WS_POPUP | WS_BORDER, 0, 0, 1, 1, owner, nullptr) != FALSE;
}

void SECListTip::Hide()
{
    if (m_hWnd && IsWindowVisible()) {
        // The popup is hidden before the owner repaints, and m_rcCell is cleared only afterwards,
        // as it names the area to repaint.
        ShowWindow(SW_HIDE);
        if (m_pOwner && m_pOwner->GetOwnerHwnd())
            ::RedrawWindow(m_pOwner->GetOwnerHwnd(), &m_rcCell, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
        KillTimer(kTimerId);
    }
    m_nItem = -1;
    m_nSubItem = -1;
    m_rcCell = RECT{};
}

BOOL SECListTip::Show(UINT hitFlags, int item, int column, int /*x*/, int /*y*/)
{
    if (!m_pOwner || !EnsureWindow()) {
        Hide();
        return FALSE;
    }
    const int subItem = column < 0 ? -1 : m_pOwner->GetColumnSubItem(column);
    const bool onLabel = (hitFlags & 0x0004) || ((hitFlags & 0x2000) && subItem > 0);
    RECT cell{};
    RECT label{};
    RECT area{};
    if (!onLabel || item < 0 || column < 0 || !::GetActiveWindow() || !m_pOwner->GetCellRect(item, column, &cell, 0) ||
        !m_pOwner->GetCellRect(item, column, &label, 2)) {
        Hide();
        return FALSE;
    }
    m_pOwner->GetListArea(&area);
    cell.right -= 5;
    // With an area from 0 to 200 and a cell ending at 120, the limit is 115 after the 5 pixels
    // taken off: a label ending at 130 is cut, one ending at 110 is not. The second test catches a
    // label that starts left of the area but reaches into it.
    const bool cut = label.right > std::min(area.right - area.left, cell.right) || (label.left < area.left && label.right > area.left);
    if (!cut) {
        Hide();
        return FALSE;
    }
    // A repeated call for the same cell leaves the popup and its timer as they are.
    if (m_nItem == item && m_nSubItem == subItem)
        return TRUE;
    Hide();
    const CString text = m_pOwner->GetCellText(item, std::max(0, subItem));
    if (text.IsEmpty())
        return FALSE;
    m_nItem = item;
    m_nSubItem = subItem;
    m_rcCell = cell;
    m_strText = text;
    ::InflateRect(&label, 2, 0);
    label.bottom += 2;
    m_pOwner->ClientToScreenRect(&label);
    SetWindowPos(nullptr, label.left - 1, label.top, (label.right - label.left) + 3, cell.bottom - cell.top,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
    SetTimer(kTimerId, 500, nullptr);
    Refresh();
    return TRUE;
}

void SECListTip::Refresh()
{
    if (m_hWnd && IsWindowVisible()) {
        Invalidate();
        UpdateWindow();
    }
}

void SECListTip::PaintTip()
{
    // The paint DC is made before the early return, since it is what validates the window; without
    // it WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_nItem < 0 || !m_pOwner)
        return;
    CRect client;
    CWnd::GetClientRect(&client);
    const bool selected = m_pOwner->IsItemSelected(m_nItem) != FALSE;
    dc.FillSolidRect(&client, selected ? m_pOwner->GetSelTextBkColor() : m_pOwner->GetTipBkColor());
    dc.SetTextColor(selected ? m_pOwner->GetSelTextColor() : m_pOwner->GetTipTextColor());
    dc.SetBkMode(TRANSPARENT);
    // Declared outside the block so that it outlives its selection into the DC; the old font goes
    // back before this one is destroyed.
    CFont bold;
    CFont* font = m_pOwner->GetTextFont();
    if (font && (m_pOwner->GetRowState(m_nItem, 0x18) & 0x10)) {
        LOGFONT lf{};
        font->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        if (bold.CreateFontIndirect(&lf))
            font = &bold;
    }
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const std::string line = treelist::FirstLine(std::string_view(m_strText.GetString(), static_cast<size_t>(m_strText.GetLength())), kMaxChars);
    client.left += 2;
    dc.DrawText(line.c_str(), static_cast<int>(line.size()), &client, DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER);
    if (old)
        dc.SelectObject(old);
}

BOOL SECListTip::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_PAINT:
        PaintTip();
        return TRUE;
    case WM_TIMER:
        if (wParam == kTimerId && m_pOwner && m_pOwner->GetOwnerHwnd()) {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            ::ScreenToClient(m_pOwner->GetOwnerHwnd(), &cursor);
            RECT client{};
            ::GetClientRect(m_pOwner->GetOwnerHwnd(), &client);
            if (!::PtInRect(&client, cursor))
                Hide();
        }
        return TRUE;
    case WM_DESTROY:
        CWnd::OnWndMsg(message, wParam, lParam, pResult);
        m_nItem = -1;
        return TRUE;
    default:
        break;
    }
    if (((message >= WM_MOUSEMOVE && message <= 0x209) || (message >= 0xA1 && message <= 0xA9)) && m_pOwner && m_pOwner->GetOwnerHwnd()) {
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        UINT forwarded = message;
        WPARAM keys = wParam;
        if (message >= 0xA1 && message <= 0xA9) {
            // Non-client codes lie 0x160 below the client ones: WM_NCLBUTTONDOWN, 0xA1, becomes
            // 0x201, WM_LBUTTONDOWN. Their point is in screen coordinates already, so only the
            // other branch converts it.
            forwarded = message + 0x160;
            keys = message == WM_NCLBUTTONDOWN ? 1 : 2;
        } else {
            ClientToScreen(&point);
        }
        ::ScreenToClient(m_pOwner->GetOwnerHwnd(), &point);
        *pResult = ::SendMessage(m_pOwner->GetOwnerHwnd(), forwarded, keys, MAKELPARAM(point.x, point.y));
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}
