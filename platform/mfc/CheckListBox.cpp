/*
 * A list box that draws a check box before each item and keeps a state and an enabled flag for it.
 * These records live in m_checks, parallel to the items, and WindowProc keeps the two in step by
 * watching the messages that add, delete or clear items. A click on a box or the space bar leads
 * to toggle, which changes the state and tells the parent, while DrawItem paints from the same
 * records. Items must therefore be changed through window messages, or the records no longer
 * match.
 */
#include "platform/mfc/CheckListBox.h"

#include <algorithm>
#include <string>

#include "platform/user/Menu.h"

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

BOOL CCheckListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // DrawItem is only called for an owner-drawn list, and LBS_HASSTRINGS makes the list keep the
    // text that GetText reads there.
    if (!(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)))
        style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    return CListBox::Create(style, rect, parent, id);
}

void CCheckListBox::SetCheckStyle(UINT nStyle)
{
    if (nStyle == BS_CHECKBOX || nStyle == BS_AUTOCHECKBOX || nStyle == BS_3STATE || nStyle == BS_AUTO3STATE)
        m_checkStyle = nStyle;
}

void CCheckListBox::SetCheck(int nIndex, int nCheck)
{
    // The states are 0 unchecked, 1 checked and 2 undetermined; others are ignored.
    if (!validIndex(nIndex) || nCheck < 0 || nCheck > 2)
        return;
    m_checks[static_cast<size_t>(nIndex)].state = nCheck;
    Invalidate();
}

int CCheckListBox::GetCheck(int nIndex) const { return validIndex(nIndex) ? m_checks[static_cast<size_t>(nIndex)].state : -1; }

void CCheckListBox::Enable(int nIndex, BOOL bEnabled)
{
    if (!validIndex(nIndex))
        return;
    m_checks[static_cast<size_t>(nIndex)].enabled = bEnabled != FALSE;
    Invalidate();
}

BOOL CCheckListBox::IsEnabled(int nIndex) const { return validIndex(nIndex) && m_checks[static_cast<size_t>(nIndex)].enabled; }

// Serves both drawing and hit testing, so the area that takes clicks ends where the text area
// begins. A row 16 high gives 18.
int CCheckListBox::boxWidth() const { return std::max(13, GetItemHeight(0)) + 2; }

void CCheckListBox::toggle(int i)
{
    if (!validIndex(i) || !m_checks[static_cast<size_t>(i)].enabled)
        return;
    bool threeState = m_checkStyle == BS_AUTO3STATE || m_checkStyle == BS_3STATE;
    bool automatic = m_checkStyle == BS_AUTOCHECKBOX || m_checkStyle == BS_AUTO3STATE;
    if (automatic) {
        int& state = m_checks[static_cast<size_t>(i)].state;
        // Two states go 0, 1, 0; three go 0, 1, 2, 0. A state of 2 in a two-state list goes to 1.
        state = (state + 1) % (threeState ? 3 : 2);
        Invalidate();
    }
    // Sent after the change, so a handler calling GetCheck sees the new state. With a
    // non-automatic style the state is untouched and the parent has to set it.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(CLBN_CHKCHANGE)),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

int CCheckListBox::minimumItemHeight() const
{
    HDC dc = ::GetDC(m_hWnd);
    const auto font = reinterpret_cast<HGDIOBJ>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    // Metrics come from the font selected in the DC, so the list's own font goes in first; without
    // one the DC's default is measured.
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return std::max(kMinimumItemHeight, static_cast<int>(tm.tmHeight));
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (mis && mis->itemHeight < kMinimumItemHeight)
        mis->itemHeight = kMinimumItemHeight;
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // An item id of -1 stands for no item, as when an empty list shows its focus.
    if (!dis || static_cast<int>(dis->itemID) < 0)
        return;
    int i = static_cast<int>(dis->itemID);
    RECT r = dis->rcItem;
    int mid = (r.top + r.bottom) / 2;
    // A 13 by 13 square centred in the row: for a row from 0 to 20, mid is 10 and the box runs
    // from 4 to 17.
    RECT box{r.left + 1, mid - 6, r.left + 14, mid + 7};
    FillRect(dis->hDC, &r, GetSysColorBrush(COLOR_WINDOW));
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
    int check = GetCheck(i);
    if (check == 1)
        state |= DFCS_CHECKED;
    // The undetermined state is shown as a greyed check mark.
    if (check == 2)
        state |= DFCS_CHECKED | DFCS_INACTIVE;
    if (!IsEnabled(i))
        state |= DFCS_INACTIVE;
    DrawFrameControl(dis->hDC, &box, DFC_BUTTON, state);
    RECT text{r.left + boxWidth(), r.top, r.right, r.bottom};
    bool selected = dis->itemState & ODS_SELECTED;
    // Only the text part takes the highlight; the check box keeps the window background.
    FillRect(dis->hDC, &text, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CString s;
    GetText(i, s);
    SetBkMode(dis->hDC, TRANSPARENT);
    SetTextColor(dis->hDC, GetSysColor(!IsEnabled(i) ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT t = text;
    t.left += 2;
    DrawText(dis->hDC, s, s.GetLength(), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (dis->itemState & ODS_FOCUS)
        DrawFocusRect(dis->hDC, &text);
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        BOOL outside = TRUE;
        CPoint pt(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
        int i = static_cast<int>(ItemFromPoint(pt, outside));
        if (!outside && pt.x < boxWidth())
            toggle(i);
        // The click still goes on to the base class, which selects the row.
        break;
    }
    case LB_SETITEMHEIGHT:
        // A row is never lower than its check box and a line of text (0 asks for just that).
        if (!(GetStyle() & LBS_OWNERDRAWVARIABLE))
            lParam = MAKELPARAM(std::max(static_cast<int>(LOWORD(lParam)), minimumItemHeight()), 0);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            toggle(GetCaretIndex());
            // The key stops here, so the base class does not also act on the space bar.
            return 0;
        }
        break;
    default: break;
    }
    // The base class runs first because its result tells where an item went and whether the change
    // succeeded.
    LRESULT r = CListBox::WindowProc(message, wParam, lParam);
    // Keep one check record per item, in the list's order.
    switch (message) {
    // The result is the new item's index, which in a sorted list may lie in the middle. Inserting
    // there moves the later records along with their items; a negative result is an error and adds
    // none.
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        if (r >= 0 && r <= static_cast<LRESULT>(m_checks.size()))
            m_checks.insert(m_checks.begin() + r, Check{});
        break;
    case LB_DELETESTRING:
        // A successful delete returns the number of items left, so the index comes from wParam and
        // not from the result.
        if (r >= 0 && validIndex(static_cast<int>(wParam)))
            m_checks.erase(m_checks.begin() + static_cast<int>(wParam));
        break;
    case LB_RESETCONTENT: m_checks.clear(); break;
    default: break;
    }
    return r;
}
