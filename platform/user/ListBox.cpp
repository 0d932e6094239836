// The list box: single, multiple and extended selection, sorted, multi-column and owner-drawn lists.

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/user/ControlImpl.h"
#include "platform/user/Menu.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/State.h"

namespace user::detail {

namespace {

struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0;
};

struct ListBoxState {
    std::vector<Item> items;
    int cur = -1;     // single selection, or the caret in multiple ones
    int anchor = -1;
    int top = 0;
    int itemHeight = 0;
    int columnWidth = 100;
    bool focus = false;
    bool tracking = false;
    // Made with a vertical bar: the bar comes and goes with the need to scroll, which changes the
    // style, so the wish is kept here.
    bool scrolls = false;
};


// Who draws and hears about the items: the combo box a list belongs to, else the parent.
HWND itemOwner(HWND h)
{
    auto combo = static_cast<HWND>(GetProp(h, "qvx.combo"));
    return combo && IsWindow(combo) ? combo : GetParent(h);
}

void notifyOwner(HWND h, UINT code)
{
    if (HWND owner = itemOwner(h))
        SendMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(h)), static_cast<WORD>(code)),
                    reinterpret_cast<LPARAM>(h));
}
bool multi(HWND h) { return styleOf(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool ownerDraw(HWND h) { return styleOf(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
bool hasStrings(HWND h) { return !ownerDraw(h) || (styleOf(h) & LBS_HASSTRINGS); }
bool variable(HWND h) { return (styleOf(h) & LBS_OWNERDRAWVARIABLE) && !(styleOf(h) & LBS_MULTICOLUMN); }

int itemHeight(HWND h, ListBoxState* st)
{
    if (st->itemHeight > 0)
        return st->itemHeight;
    st->itemHeight = std::max(1, fontHeight(h));
    // Variable rows are measured one by one as they are added.
    if (ownerDraw(h) && !variable(h)) {
        MEASUREITEMSTRUCT mi{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(h)), 0, 0, static_cast<UINT>(st->itemHeight), 0};
        SendMessage(itemOwner(h), WM_MEASUREITEM, static_cast<WPARAM>(GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&mi));
        if (mi.itemHeight > 0)
            st->itemHeight = static_cast<int>(mi.itemHeight);
    }
    return st->itemHeight;
}

// The height the owner gives item i of a variable-height list (asked once, when it is added).
int measureItem(HWND h, ListBoxState* st, int i)
{
    const Item& it = st->items[static_cast<size_t>(i)];
    MEASUREITEMSTRUCT mi{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(h)), static_cast<UINT>(i), 0,
                         static_cast<UINT>(itemHeight(h, st)), it.data};
    SendMessage(itemOwner(h), WM_MEASUREITEM, static_cast<WPARAM>(GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&mi));
    return std::clamp(static_cast<int>(mi.itemHeight), 1, 255);
}

int heightOf(HWND h, ListBoxState* st, int i)
{
    return variable(h) ? st->items[static_cast<size_t>(i)].height : itemHeight(h, st);
}

int rowsVisible(HWND h, ListBoxState* st)
{
    RECT rc;
    GetClientRect(h, &rc);
    if (!variable(h))
        return std::max(1, static_cast<int>(rc.bottom / itemHeight(h, st)));
    int rows = 0;
    for (int i = st->top, y = 0; i < static_cast<int>(st->items.size()) && (y += heightOf(h, st, i)) <= rc.bottom; ++i)
        ++rows;
    return std::max(1, rows);
}

int columns(HWND h, ListBoxState* st)
{
    if (!(styleOf(h) & LBS_MULTICOLUMN))
        return 1;
    RECT rc;
    GetClientRect(h, &rc);
    return std::max(1, static_cast<int>(rc.right / std::max(1, st->columnWidth)));
}

RECT itemRect(HWND h, ListBoxState* st, int i)
{
    RECT rc;
    GetClientRect(h, &rc);
    // Far items and wide columns are worked out in 64 bits and held to the coordinate range.
    long long ih = itemHeight(h, st);
    long long width = st->columnWidth;
    auto at = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, -kCoordLimit - 1, kCoordLimit)); };
    long long rel = static_cast<long long>(i) - st->top;
    if (styleOf(h) & LBS_MULTICOLUMN) {
        long long rows = rowsVisible(h, st);
        long long col = rel >= 0 ? rel / rows : -1 - (-rel - 1) / rows;
        long long row = rel - col * rows;
        return {at(col * width), at(row * ih), at((col + 1) * width), at((row + 1) * ih)};
    }
    if (variable(h) && i >= 0 && i < static_cast<int>(st->items.size())) {
        long long y = 0;
        for (int k = std::min(i, st->top); k < std::max(i, st->top); ++k)
            y += heightOf(h, st, k);
        y = i < st->top ? -y : y;
        return {0, at(y), rc.right, at(y + heightOf(h, st, i))};
    }
    return {0, at(rel * ih), rc.right, at((rel + 1) * ih)};
}

void updateScroll(HWND h, ListBoxState* st)
{
    if (!st->scrolls)
        return;
    const UINT keep = (styleOf(h) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | keep, 0, std::max(0, static_cast<int>(st->items.size()) - 1),
                  static_cast<UINT>(rowsVisible(h, st)), st->top, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void setTop(HWND h, ListBoxState* st, int top)
{
    int n = static_cast<int>(st->items.size());
    int maxTop = std::max(0, n - rowsVisible(h, st) * columns(h, st));
    top = std::clamp(top, 0, maxTop);
    if (top != st->top) {
        st->top = top;
        InvalidateRect(h, nullptr, TRUE);
        updateScroll(h, st);
    }
}

void ensureVisible(HWND h, ListBoxState* st, int i)
{
    int page = rowsVisible(h, st) * columns(h, st);
    if (i < st->top)
        setTop(h, st, i);
    else if (i >= st->top + page)
        setTop(h, st, i - page + 1);
}

void drawItem(HWND h, HDC dc, ListBoxState* st, int i)
{
    RECT r = itemRect(h, st, i);
    const Item& it = st->items[static_cast<size_t>(i)];
    bool sel = multi(h) ? it.selected : i == st->cur;
    if (ownerDraw(h)) {
        DRAWITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(h)), static_cast<UINT>(i), ODA_DRAWENTIRE, 0, h, dc, r, it.data};
        if (sel)
            dis.itemState |= ODS_SELECTED;
        if (st->focus && i == st->cur)
            dis.itemState |= ODS_FOCUS;
        if (!IsWindowEnabled(h))
            dis.itemState |= ODS_DISABLED;
        SendMessage(itemOwner(h), WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (sel) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    RECT t = r;
    t.left += 2;
    DrawText(dc, it.text.c_str(), static_cast<int>(it.text.size()), &t,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((styleOf(h) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
    if (st->focus && i == st->cur)
        DrawFocusRect(dc, &r);
}

void paint(HWND h, HDC dc, RECT rc, ListBoxState* st)
{
    FillRect(dc, &rc, controlColours(h, dc, WM_CTLCOLORLISTBOX));
    HGDIOBJ oldFont = SelectObject(dc, fontOf(h));
    SetBkMode(dc, TRANSPARENT);
    int page = rowsVisible(h, st) * columns(h, st) + 1;
    for (int i = st->top; i < static_cast<int>(st->items.size()) && i < st->top + page; ++i)
        drawItem(h, dc, st, i);
    // Variable rows below the last whole one still show their visible part.
    for (int i = st->top + page; variable(h) && i < static_cast<int>(st->items.size()) && itemRect(h, st, i).top < rc.bottom; ++i)
        drawItem(h, dc, st, i);
    SelectObject(dc, oldFont);
}

int insertAt(HWND h, ListBoxState* st, int index, Item it)
{
    int n = static_cast<int>(st->items.size());
    if (index < 0 || index > n)
        index = n;
    st->items.insert(st->items.begin() + index, std::move(it));
    if (variable(h))
        st->items[static_cast<size_t>(index)].height = measureItem(h, st, index);
    if (st->cur >= index)
        ++st->cur;
    InvalidateRect(h, nullptr, TRUE);
    updateScroll(h, st);
    return index;
}

int sortedIndex(HWND h, ListBoxState* st, const Item& it)
{
    for (size_t i = 0; i < st->items.size(); ++i) {
        int c;
        if (hasStrings(h)) {
            c = strcasecmp(it.text.c_str(), st->items[i].text.c_str());
        } else {
            COMPAREITEMSTRUCT cis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(h)), h, static_cast<UINT>(-1), it.data,
                                  static_cast<UINT>(i), st->items[i].data, 0};
            c = static_cast<int>(SendMessage(itemOwner(h), WM_COMPAREITEM, static_cast<WPARAM>(GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&cis)));
        }
        if (c < 0)
            return static_cast<int>(i);
    }
    return static_cast<int>(st->items.size());
}

int findString(ListBoxState* st, int after, const char* s, bool exact)
{
    int n = static_cast<int>(st->items.size());
    if (!s || n == 0)
        return LB_ERR;
    size_t len = std::strlen(s);
    for (int k = 1; k <= n; ++k) {
        // The start index is the caller's and may be any int.
        int i = static_cast<int>((static_cast<long long>(after) + k) % n);
        if (i < 0)
            i += n;
        const std::string& t = st->items[static_cast<size_t>(i)].text;
        if (exact ? strcasecmp(t.c_str(), s) == 0 : strncasecmp(t.c_str(), s, len) == 0)
            return i;
    }
    return LB_ERR;
}

void select(HWND h, ListBoxState* st, int i, bool notify)
{
    if (i < 0 || i >= static_cast<int>(st->items.size()))
        return;
    bool changed = st->cur != i;
    if (!multi(h)) {
        st->cur = i;
    } else {
        st->cur = i;
        for (auto& it : st->items)
            if (it.selected)
                changed = true, it.selected = false;
        st->items[static_cast<size_t>(i)].selected = true;
        st->anchor = i;
    }
    ensureVisible(h, st, i);
    InvalidateRect(h, nullptr, TRUE);
    if (notify && changed && (styleOf(h) & LBS_NOTIFY))
        notifyOwner(h, LBN_SELCHANGE);
}

int hitItem(HWND h, ListBoxState* st, POINT p)
{
    int n = static_cast<int>(st->items.size());
    for (int i = st->top; i < n; ++i) {
        RECT r = itemRect(h, st, i);
        if (PtInRect(&r, p))
            return i;
        if (r.top > 10000)
            break;
    }
    return -1;
}

void clickItem(HWND h, ListBoxState* st, int i, WPARAM keys)
{
    if (i < 0)
        return;
    DWORD s = styleOf(h);
    if (s & LBS_MULTIPLESEL) {
        st->items[static_cast<size_t>(i)].selected = !st->items[static_cast<size_t>(i)].selected;
        st->cur = i;
    } else if (s & LBS_EXTENDEDSEL) {
        if ((keys & MK_SHIFT) && st->anchor >= 0) {
            if (!(keys & MK_CONTROL))
                for (auto& it : st->items)
                    it.selected = false;
            for (int k = std::min(st->anchor, i); k <= std::max(st->anchor, i); ++k)
                st->items[static_cast<size_t>(k)].selected = true;
        } else if (keys & MK_CONTROL) {
            st->items[static_cast<size_t>(i)].selected = !st->items[static_cast<size_t>(i)].selected;
            st->anchor = i;
        } else {
            for (auto& it : st->items)
                it.selected = false;
            st->items[static_cast<size_t>(i)].selected = true;
            st->anchor = i;
        }
        st->cur = i;
    } else {
        st->cur = i;
    }
    ensureVisible(h, st, i);
    InvalidateRect(h, nullptr, TRUE);
    if (s & LBS_NOTIFY)
        notifyOwner(h, LBN_SELCHANGE);
}

}  // namespace

LRESULT ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT fr = 0;
    if (handleFont(h, msg, wp, lp, fr)) {
        if (msg == WM_SETFONT)
            controlState<ListBoxState>(h)->itemHeight = 0;
        return fr;
    }
    auto* st = controlState<ListBoxState>(h);
    int n = static_cast<int>(st->items.size());
    auto valid = [&](WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < n; };
    switch (msg) {
    case WM_CREATE:
        st->scrolls = (styleOf(h) & WS_VSCROLL) != 0;
        updateScroll(h, st);
        return 0;
    case WM_NCDESTROY:
        if (ownerDraw(h))
            for (int i = 0; i < n; ++i) {
                DELETEITEMSTRUCT d{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(h)), static_cast<UINT>(i), h, st->items[static_cast<size_t>(i)].data};
                SendMessage(itemOwner(h), WM_DELETEITEM, static_cast<WPARAM>(GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&d));
            }
        freeControlState<ListBoxState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT rc) { paint(h, dc, rc, st); });
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        // Rows that now fit come back into view: a combo's list, its selection shown while it was
        // small, is dropped tall enough for every item and must not leave the first ones above it.
        setTop(h, st, st->top);
        updateScroll(h, st);
        return 0;
    case WM_SETFOCUS:
        st->focus = true;
        InvalidateRect(h, nullptr, TRUE);
        if (styleOf(h) & LBS_NOTIFY)
            notifyOwner(h, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focus = false;
        InvalidateRect(h, nullptr, TRUE);
        if (styleOf(h) & LBS_NOTIFY)
            notifyOwner(h, LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(h);
        POINT p = pointOf(lp);
        clickItem(h, st, hitItem(h, st, p), wp);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        POINT p = pointOf(lp);
        int i = hitItem(h, st, p);
        if (i >= 0 && (styleOf(h) & LBS_NOTIFY))
            notifyOwner(h, LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEWHEEL:
        setTop(h, st, st->top - static_cast<SHORT>(HIWORD(wp)) / WHEEL_DELTA * 3);
        return 0;
    case WM_VSCROLL: {
        int page = rowsVisible(h, st);
        switch (LOWORD(wp)) {
        case SB_LINEUP: setTop(h, st, st->top - 1); break;
        case SB_LINEDOWN: setTop(h, st, st->top + 1); break;
        case SB_PAGEUP: setTop(h, st, st->top - page); break;
        case SB_PAGEDOWN: setTop(h, st, st->top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: setTop(h, st, static_cast<SHORT>(HIWORD(wp))); break;
        case SB_TOP: setTop(h, st, 0); break;
        case SB_BOTTOM: setTop(h, st, n); break;
        default: break;
        }
        return 0;
    }
    case WM_KEYDOWN: {
        if (styleOf(h) & LBS_WANTKEYBOARDINPUT) {
            LRESULT r = SendMessage(GetParent(h), WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(wp), static_cast<WORD>(st->cur)),
                                    reinterpret_cast<LPARAM>(h));
            if (r == -2)
                return 0;
        }
        if (n == 0)
            return 0;
        int page = rowsVisible(h, st);
        int next = st->cur;
        switch (wp) {
        case VK_UP: next = st->cur - 1; break;
        case VK_DOWN: next = st->cur + 1; break;
        case VK_LEFT: next = st->cur - ((styleOf(h) & LBS_MULTICOLUMN) ? page : 1); break;
        case VK_RIGHT: next = st->cur + ((styleOf(h) & LBS_MULTICOLUMN) ? page : 1); break;
        case VK_PRIOR: next = st->cur - page + 1; break;
        case VK_NEXT: next = st->cur + page - 1; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = n - 1; break;
        case VK_SPACE:
            if (multi(h) && st->cur >= 0)
                clickItem(h, st, st->cur, (styleOf(h) & LBS_EXTENDEDSEL) ? MK_CONTROL : 0);
            return 0;
        default: return 0;
        }
        next = std::clamp(next, 0, n - 1);
        if (styleOf(h) & LBS_MULTIPLESEL) {
            st->cur = next;
            ensureVisible(h, st, next);
            InvalidateRect(h, nullptr, TRUE);
        } else if (styleOf(h) & LBS_EXTENDEDSEL) {
            clickItem(h, st, next, (GetKeyState(VK_SHIFT) & 0x8000) ? MK_SHIFT : 0);
        } else if (next != st->cur) {
            select(h, st, next, true);
        }
        return 0;
    }
    case WM_CHAR: {
        char s[2] = {static_cast<char>(wp), 0};
        int i = findString(st, st->cur, s, false);
        if (i >= 0 && !(styleOf(h) & LBS_MULTIPLESEL))
            select(h, st, i, true);
        return 0;
    }
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        Item it;
        if (hasStrings(h))
            it.text = lp ? reinterpret_cast<LPCSTR>(lp) : "";
        else
            it.data = static_cast<ULONG_PTR>(lp);
        int at = msg == LB_INSERTSTRING ? static_cast<int>(static_cast<LONG>(wp))
                                        : ((styleOf(h) & LBS_SORT) ? sortedIndex(h, st, it) : -1);
        return insertAt(h, st, at, std::move(it));
    }
    case LB_DELETESTRING:
        if (!valid(wp))
            return LB_ERR;
        st->items.erase(st->items.begin() + static_cast<int>(wp));
        if (st->cur == static_cast<int>(wp))
            st->cur = -1;
        else if (st->cur > static_cast<int>(wp))
            --st->cur;
        InvalidateRect(h, nullptr, TRUE);
        updateScroll(h, st);
        return static_cast<LRESULT>(st->items.size());
    case LB_RESETCONTENT:
        st->items.clear();
        st->cur = st->anchor = -1;
        st->top = 0;
        InvalidateRect(h, nullptr, TRUE);
        updateScroll(h, st);
        return 0;
    case LB_GETCOUNT:
        return n;
    case LB_GETTEXT:
        if (!valid(wp) || !lp)
            return LB_ERR;
        if (hasStrings(h)) {
            const std::string& t = st->items[wp].text;
            std::memcpy(reinterpret_cast<char*>(lp), t.c_str(), t.size() + 1);
            return static_cast<LRESULT>(t.size());
        }
        *reinterpret_cast<ULONG_PTR*>(lp) = st->items[wp].data;
        return sizeof(ULONG_PTR);
    case LB_GETTEXTLEN:
        return valid(wp) ? static_cast<LRESULT>(st->items[wp].text.size()) : LB_ERR;
    case LB_GETITEMDATA:
        return valid(wp) ? static_cast<LRESULT>(st->items[wp].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid(wp))
            return LB_ERR;
        st->items[wp].data = static_cast<ULONG_PTR>(lp);
        return TRUE;
    case LB_GETCURSEL:
        if (multi(h))
            return st->cur;
        return st->cur;
    case LB_SETCURSEL:
        if (multi(h))
            return LB_ERR;
        if (static_cast<int>(wp) == -1 || !valid(wp)) {
            st->cur = -1;
            InvalidateRect(h, nullptr, TRUE);
            return static_cast<int>(wp) == -1 ? 0 : LB_ERR;
        }
        select(h, st, static_cast<int>(wp), false);
        return static_cast<LRESULT>(wp);
    case LB_GETSEL:
        if (!valid(wp))
            return LB_ERR;
        return multi(h) ? st->items[wp].selected : static_cast<int>(wp) == st->cur;
    case LB_SETSEL:
        if (!multi(h))
            return LB_ERR;
        if (static_cast<int>(static_cast<LONG>(lp)) == -1) {
            for (auto& it : st->items)
                it.selected = wp != 0;
        } else if (static_cast<size_t>(lp) < st->items.size()) {
            st->items[static_cast<size_t>(lp)].selected = wp != 0;
            st->cur = static_cast<int>(lp);
        } else {
            return LB_ERR;
        }
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (!multi(h))
            return LB_ERR;
        int a = msg == LB_SELITEMRANGE ? LOWORD(lp) : static_cast<int>(wp);
        int b = msg == LB_SELITEMRANGE ? HIWORD(lp) : static_cast<int>(lp);
        bool on = msg == LB_SELITEMRANGE ? wp != 0 : a <= b;
        for (int i = std::min(a, b); i <= std::max(a, b) && i < n; ++i)
            if (i >= 0)
                st->items[static_cast<size_t>(i)].selected = on;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case LB_GETSELCOUNT: {
        if (!multi(h))
            return LB_ERR;
        return std::count_if(st->items.begin(), st->items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
        if (!multi(h))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lp);
        int k = 0;
        for (int i = 0; i < n && k < static_cast<int>(wp); ++i)
            if (st->items[static_cast<size_t>(i)].selected)
                out[k++] = i;
        return k;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return findString(st, static_cast<int>(static_cast<LONG>(wp)), reinterpret_cast<LPCSTR>(lp), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        int i = findString(st, static_cast<int>(static_cast<LONG>(wp)), reinterpret_cast<LPCSTR>(lp), false);
        if (i >= 0)
            select(h, st, i, false);
        return i;
    }
    case LB_GETTOPINDEX:
        return st->top;
    case LB_SETTOPINDEX:
        setTop(h, st, static_cast<int>(wp));
        return 0;
    case LB_GETITEMHEIGHT:
        if (variable(h))
            return valid(wp) ? st->items[wp].height : LB_ERR;
        return itemHeight(h, st);
    case LB_SETITEMHEIGHT:
        if (variable(h)) {
            if (!valid(wp) || LOWORD(lp) == 0 || LOWORD(lp) > 255)
                return LB_ERR;
            st->items[wp].height = LOWORD(lp);
            InvalidateRect(h, nullptr, TRUE);
            return 0;
        }
        st->itemHeight = std::max(1, static_cast<int>(LOWORD(lp)));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case LB_GETITEMRECT: {
        if (!valid(wp) || !lp)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lp) = itemRect(h, st, static_cast<int>(wp));
        return 0;
    }
    case LB_SETCOLUMNWIDTH:
        st->columnWidth = std::max(1, static_cast<int>(wp));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case LB_SETCARETINDEX:
        if (!valid(wp))
            return LB_ERR;
        st->cur = static_cast<int>(wp);
        ensureVisible(h, st, st->cur);
        return 0;
    case LB_GETCARETINDEX:
        return st->cur;
    case LB_SETANCHORINDEX:
        st->anchor = static_cast<int>(wp);
        return 0;
    case LB_GETANCHORINDEX:
        return st->anchor;
    case LB_ITEMFROMPOINT: {
        POINT p = pointOf(lp);
        int i = hitItem(h, st, p);
        return i < 0 ? MAKELONG(static_cast<WORD>(std::max(0, n - 1)), 1) : MAKELONG(static_cast<WORD>(i), 0);
    }
    case LB_SETTABSTOPS:
        return TRUE;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
