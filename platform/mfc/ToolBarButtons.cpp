/*
 * Drives the toolbar control through window messages and works out how its buttons break into
 * rows. A layout starts from a copy of the control's buttons. The wrapping steps set or clear
 * TBSTATE_WRAP in that copy and the size is measured from those bits, so trial widths leave the
 * control untouched until the commit writes the copy back. Item widths still come from the live
 * control by index, so the copy must keep the control's order. The command-update methods at the
 * end work on the combined style word, whose enabled bit is inverted.
 */
#include "platform/mfc/ToolBarButtons.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/ToolBar.h"

// The record is cleared first, so without a window or with a negative index the caller gets zeros
// and FALSE, not stale data.
BOOL CToolBarButtons::GetButton(int nIndex, TBBUTTON* pButton) const
{
    *pButton = TBBUTTON{};
    return m_bar.m_hWnd && nIndex >= 0 &&
           ::SendMessage(m_bar.m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pButton));
}

// The result is a snapshot, empty before the window exists; changing its entries does not change
// the control.
CToolBarButtons::Buttons CToolBarButtons::GetButtons() const
{
    Buttons buttons(static_cast<size_t>(m_bar.m_hWnd ? ::SendMessage(m_bar.m_hWnd, TB_BUTTONCOUNT, 0, 0) : 0));
    for (size_t i = 0; i < buttons.size(); ++i)
        GetButton(static_cast<int>(i), &buttons[i]);
    return buttons;
}

int CToolBarButtons::ItemWidth(const TBBUTTON& button, int nIndex) const
{
    if (button.fsStyle & BTNS_SEP)
        return button.iBitmap;
    // The rectangle stays zero for a negative index or a missing window, and the width then falls
    // back to the button size.
    RECT r{};
    if (nIndex >= 0 && m_bar.m_hWnd)
        ::SendMessage(m_bar.m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&r));
    return std::max(static_cast<int>(r.right - r.left), static_cast<int>(m_sizeButton.cx));
}

// Greedy wrapping that steps back to the chosen break. With widths 23, separator 8, 23, 23 and
// nWidth 60, x reaches 54 and the last button would make 77, so the break goes on the separator
// and the second row starts at the third item. Old wrap bits are cleared as the walk passes, so
// the same vector can be wrapped repeatedly at different widths.
int CToolBarButtons::WrapToolBar(Buttons& buttons, int nWidth) const
{
    int rows = 1;
    int x = 0;
    int rowStart = 0;
    auto isPlaceholder = [](const TBBUTTON& b) { return (b.fsStyle & BTNS_SEP) && b.idCommand != 0; };
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        b.fsState &= static_cast<BYTE>(~TBSTATE_WRAP);
        if (b.fsState & TBSTATE_HIDDEN)
            continue;
        const int dx = ItemWidth(b, i);
        // The first item of a row is accepted whatever its width, so an item wider than nWidth
        // still gets a place.
        if (x + dx <= nWidth || i == rowStart) {
            x += dx;
            continue;
        }
        // Break after the last plain separator of the row, else after the last button before this one.
        int breakAt = -1;
        // The search starts at i itself, because a plain separator that no longer fits can end the
        // row it overflows.
        for (int j = i; j >= rowStart && breakAt < 0; --j) {
            const TBBUTTON& c = buttons[static_cast<size_t>(j)];
            if ((c.fsStyle & BTNS_SEP) && c.idCommand == 0 && !(c.fsState & TBSTATE_HIDDEN))
                breakAt = j;
        }
        for (int j = i - 1; j >= rowStart && breakAt < 0; --j) {
            const TBBUTTON& c = buttons[static_cast<size_t>(j)];
            if (!(c.fsState & TBSTATE_HIDDEN) && !isPlaceholder(c))
                breakAt = j;
        }
        // Just hidden buttons or placeholders precede this item in the row, so there is nothing to
        // break after and the row grows past nWidth.
        if (breakAt < 0) {
            x += dx;
            continue;
        }
        buttons[static_cast<size_t>(breakAt)].fsState |= TBSTATE_WRAP;
        ++rows;
        // Items after the break are measured again for the new row. The break is at or after
        // rowStart, so rowStart moves forward each time and the loop ends.
        i = breakAt;
        rowStart = breakAt + 1;
        x = 0;
    }
    return rows;
}

CSize CToolBarButtons::CalcSize(const Buttons& buttons, bool bSeparatorGaps) const
{
    CPoint cur(0, 0);
    CSize size(0, 0);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const TBBUTTON& b = buttons[i];
        if (b.fsState & TBSTATE_HIDDEN)
            continue;
        const int dx = ItemWidth(b, static_cast<int>(i));
        const bool sep = (b.fsStyle & BTNS_SEP) != 0;
        const bool wrap = (b.fsState & TBSTATE_WRAP) != 0;
        // A separator 8 wide gives a gap of 8 * 2 / 3 = 5, so with buttons 22 high the next row
        // starts 27 lower.
        const int gap = sep && wrap && bSeparatorGaps ? b.iBitmap * 2 / 3 : 0;
        // A separator that ends a row adds height but no width, as nothing follows it there.
        if (sep && wrap) {
            size.cy = std::max(size.cy, cur.y + m_sizeButton.cy + gap);
        } else {
            size.cx = std::max(size.cx, cur.x + dx);
            size.cy = std::max(size.cy, cur.y + m_sizeButton.cy);
        }
        cur.x += dx;
        if (wrap) {
            cur.x = 0;
            cur.y += m_sizeButton.cy + gap;
        }
    }
    return size;
}

// Both directions search by halves between the widest item and the one-row width. For three
// buttons 23 wide and a length of 60, the target is two rows and the search settles on 46, the
// least width that still holds two buttons.
void CToolBarButtons::SizeToolBar(Buttons& buttons, int nLength, BOOL bVert, bool bSeparatorGaps) const
{
    WrapToolBar(buttons, kWidest);
    const int widest = CalcSize(buttons, bSeparatorGaps).cx;  // one row
    int narrowest = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!(buttons[i].fsState & TBSTATE_HIDDEN))
            narrowest = std::max(narrowest, ItemWidth(buttons[i], static_cast<int>(i)));
    }
    if (bVert) {
        // The narrowest rows whose height fits the length.
        int lo = narrowest, hi = widest;
        // The upper bound is not tested itself: if no tried width is low enough, the result is the
        // one-row width.
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            WrapToolBar(buttons, mid);
            if (CalcSize(buttons, bSeparatorGaps).cy <= nLength)
                hi = mid;
            else
                lo = mid + 1;
        }
        WrapToolBar(buttons, lo);
        return;
    }
    // The narrowest rows that are no more than the width gives.
    const int target = WrapToolBar(buttons, nLength);
    // The outer max keeps the range valid when nLength is smaller than the widest item.
    int lo = narrowest, hi = std::max(narrowest, std::min(nLength, widest));
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (WrapToolBar(buttons, mid) <= target)
            hi = mid;
        else
            lo = mid + 1;
    }
    // The last trial may have been a width that failed, so the wrap bits are set once more for the
    // width found.
    WrapToolBar(buttons, lo);
}

void CToolBarButtons::CommitButtons(const Buttons& buttons, const ItemRectFn& itemRect,
                                    const SetButtonFn& setButton) const
{
    // Positions must be taken before any button is written, since the writes shift the items.
    std::vector<std::pair<int, CRect>> placeholders;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if ((buttons[i].fsStyle & BTNS_SEP) && buttons[i].idCommand != 0) {
            CRect r;
            itemRect(static_cast<int>(i), &r);
            placeholders.emplace_back(static_cast<int>(i), r);
        }
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        setButton(static_cast<int>(i), buttons[i]);
    // Children move after all the writes, because a row break on one button shifts those behind
    // it. Each moves by its placeholder's displacement, which keeps its own offset within the
    // placeholder.
    for (const auto& [index, before] : placeholders) {
        CRect after;
        itemRect(index, &after);
        HWND child = ::GetDlgItem(m_bar.m_hWnd, buttons[static_cast<size_t>(index)].idCommand);
        const CSize moved = after.TopLeft() - before.TopLeft();
        if (!child || (moved.cx == 0 && moved.cy == 0))
            continue;
        CRect r;
        ::GetWindowRect(child, &r);
        // SetWindowPos takes a child's position in its parent's client coordinates, while
        // GetWindowRect answers in screen coordinates.
        m_bar.ScreenToClient(&r);
        r.OffsetRect(moved);
        ::SetWindowPos(child, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL CToolBarButtons::SetButtons(const UINT* lpIDArray, int nIDCount, int nSeparatorWidth) const
{
    if (!m_bar.m_hWnd || nIDCount < 0)
        return FALSE;
    while (::SendMessage(m_bar.m_hWnd, TB_BUTTONCOUNT, 0, 0) > 0) {
        if (!::SendMessage(m_bar.m_hWnd, TB_DELETEBUTTON, 0, 0))
            return FALSE;
    }
    Buttons buttons(static_cast<size_t>(nIDCount));
    // Separators use up no image: ids 100, 0, 101 get image 0, a separator, and image 1. A null
    // lpIDArray makes all entries separators.
    int image = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        TBBUTTON& b = buttons[i];
        b.fsState = TBSTATE_ENABLED;
        b.iString = -1;
        b.idCommand = lpIDArray ? static_cast<int>(lpIDArray[i]) : 0;
        if (b.idCommand != 0) {
            b.fsStyle = BTNS_BUTTON;
            b.iBitmap = image++;
        } else {
            b.fsStyle = BTNS_SEP;
            b.iBitmap = nSeparatorWidth;
        }
    }
    // An empty list succeeds without a message, leaving the bar with no buttons.
    return buttons.empty() ||
           ::SendMessage(m_bar.m_hWnd, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
}

// On success hbmImageWell takes over hbmNew; on failure it is unchanged and hbmNew remains the
// caller's to release.
BOOL CToolBarButtons::AddReplaceBitmap(HBITMAP& hbmImageWell, CSize sizeImage, HBITMAP hbmNew) const
{
    BITMAP bm{};
    if (!m_bar.m_hWnd || !hbmNew || !::GetObject(hbmNew, sizeof bm, &bm) || sizeImage.cx <= 0)
        return FALSE;
    // A bitmap 160 wide with images 16 wide counts as 10; a partial image at the right edge is
    // dropped.
    const int count = bm.bmWidth / sizeImage.cx;
    BOOL ok = FALSE;
    if (hbmImageWell) {
        TBREPLACEBITMAP rep{nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell), nullptr,
                            reinterpret_cast<UINT_PTR>(hbmNew), count};
        ok = ::SendMessage(m_bar.m_hWnd, TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&rep)) != 0;
    } else {
        // TB_ADDBITMAP answers the index of the first new image, so 0 is a success and -1 the
        // failure.
        TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(hbmNew)};
        ok = ::SendMessage(m_bar.m_hWnd, TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&add)) !=
             -1;
    }
    if (!ok)
        return FALSE;
    // The old bitmap goes once the control has accepted the new one, unless both are the same
    // handle, which is still in use.
    if (hbmImageWell && hbmImageWell != hbmNew)
        ::DeleteObject(hbmImageWell);
    hbmImageWell = hbmNew;
    return TRUE;
}

// Known texts are answered from m_strings, so setting the same text again does not lengthen the
// control's string list.
INT_PTR CToolBarButtons::AddString(LPCTSTR lpszText)
{
    const CString text = lpszText;
    auto it = m_strings.find(text);
    if (it != m_strings.end())
        return it->second;
    // The control takes a list of strings ended by an empty one.
    std::vector<char> list(static_cast<size_t>(text.GetLength()) + 2, '\0');
    std::memcpy(list.data(), static_cast<LPCTSTR>(text), static_cast<size_t>(text.GetLength()));
    const LRESULT index = ::SendMessage(m_bar.m_hWnd, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.data()));
    if (index < 0)
        return -1;
    m_strings.emplace(text, index);
    return index;
}

// Searches by value, since the map is keyed by text; -1, which SetButtons gives new buttons, is
// not stored and yields an empty text.
CString CToolBarButtons::StringOf(INT_PTR iString) const
{
    for (const auto& [text, index] : m_strings) {
        if (index == iString)
            return text;
    }
    return CString();
}

// Answers the command id, not the button's position, and leaves pTI alone on a miss.
INT_PTR CToolBarButtons::HitTest(CPoint point, TOOLINFO* pTI) const
{
    const Buttons buttons = GetButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const TBBUTTON& b = buttons[i];
        if ((b.fsStyle & BTNS_SEP) || (b.fsState & TBSTATE_HIDDEN))
            continue;
        RECT r{};
        ::SendMessage(m_bar.m_hWnd, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        if (!::PtInRect(&r, point))
            continue;
        if (pTI) {
            pTI->hwnd = m_bar.m_hWnd;
            pTI->uId = static_cast<UINT_PTR>(b.idCommand);
            pTI->rect = r;
            // Makes the tooltip ask for its text by notification when it is about to show.
            pTI->lpszText = LPSTR_TEXTCALLBACK;
        }
        return b.idCommand;
    }
    return -1;
}

// The XOR flips just the enabled bit: a plain enabled button reads as 0, a disabled one as
// TBBS_DISABLED.
UINT CToolBarButtons::StyleOf(const TBBUTTON& button)
{
    return MAKELONG(button.fsStyle, button.fsState) ^ TBBS_DISABLED;
}

// Reverses StyleOf, as a second XOR with the same bit restores the control's own state.
TBBUTTON CToolBarButtons::WithStyle(const TBBUTTON& button, UINT nStyle)
{
    TBBUTTON changed = button;
    changed.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    // The row breaks belong to the layout, not to the caller.
    changed.fsState =
        static_cast<BYTE>((HIWORD(nStyle ^ TBBS_DISABLED) & ~TBSTATE_WRAP) | (button.fsState & TBSTATE_WRAP));
    return changed;
}

void CToolButtonCmdUI::Enable(BOOL bOn)
{
    // Set even if the style turns out unchanged, so the call itself is recorded.
    m_bEnableChanged = TRUE;
    const UINT old = GetButtonStyle();
    UINT style = old & ~TBBS_DISABLED;
    // A disabled button must not stay drawn as pressed.
    if (!bOn)
        style = (style | TBBS_DISABLED) & ~TBBS_PRESSED;
    if (style != old)
        SetButtonStyle(style);
}

// Even 0 turns the button into a check button; values other than 1 and 2 leave it unchecked.
void CToolButtonCmdUI::SetCheck(int nCheck)
{
    const UINT old = GetButtonStyle();
    UINT style = (old & ~(TBBS_CHECKED | TBBS_INDETERMINATE)) | TBBS_CHECKBOX;
    if (nCheck == 1)
        style |= TBBS_CHECKED;
    else if (nCheck == 2)
        style |= TBBS_INDETERMINATE;
    // Idle updates repeat often, so an unchanged style is not written again.
    if (style != old)
        SetButtonStyle(style);
}
