// The tab control ("SysTabControl32"): a row of tabs above a display area; changing the tab asks
// the parent first (TCN_SELCHANGING may refuse) and tells it after (TCN_SELCHANGE).

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/CommonControls.h"
#include "platform/user/ControlImpl.h"
#include "platform/user/State.h"

namespace user::detail {

namespace {

// Shared by the layout, the painted body and TCM_ADJUSTRECT; these must agree, or the page would
// overlap the tabs.
constexpr int kTabHeight = 20;

// image and param are only stored and handed back to the caller; the layout and the painting use
// text alone.
struct TabItem {
    std::string text;
    int image = -1;
    LPARAM param = 0;
};

// Takes the fields the mask names from a caller's item.
void applyItem(TabItem& t, const TCITEM& item)
{
    // A null text pointer leaves the old text in place, as does a mask without TCIF_TEXT.
    if ((item.mask & TCIF_TEXT) && item.pszText)
        t.text = item.pszText;
    if (item.mask & TCIF_IMAGE)
        t.image = item.iImage;
    if (item.mask & TCIF_PARAM)
        t.param = item.lParam;
}

struct TabState {
    std::vector<TabItem> items;
    // -1 stands for no selection; inserting the first tab moves it to 0.
    int cur = -1;
    bool focus = false;
};

// Measures the tabs anew at each call, so no stored layout has to be refreshed when a text or the
// font changes. Texts 30 and 40 pixels wide give tabs from 2 to 44 and from 44 to 96. Painting,
// clicks and the item messages all use these rectangles, in client coordinates.
std::vector<RECT> tabRects(HWND h, TabState* st)
{
    std::vector<RECT> out;
    HDC dc = GetDC(h);
    // The text must be measured in the font that WM_PAINT draws with, or it would not fit its tab.
    // The old font goes back before the context is released.
    HGDIOBJ old = SelectObject(dc, fontOf(h));
    int x = 2;
    for (const TabItem& it : st->items) {
        SIZE sz{};
        GetTextExtentPoint32(dc, it.text.c_str(), static_cast<int>(it.text.size()), &sz);
        int w = sz.cx + 12;
        out.push_back({x, 2, x + w, kTabHeight});
        x += w;
    }
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return out;
}

// SendMessage waits for the parent, so the header can live on the stack. The result is the
// parent's answer, which select reads as a refusal for TCN_SELCHANGING.
LRESULT notify(HWND h, UINT code)
{
    NMHDR hdr{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), code};
    return SendMessage(GetParent(h), WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

// The path for the user's changes, by mouse or arrow key. A request for the current tab ends
// early, so the parent hears of real changes only.
void select(HWND h, TabState* st, int i)
{
    if (i < 0 || i >= static_cast<int>(st->items.size()) || i == st->cur)
        return;
    if (notify(h, TCN_SELCHANGING))
        return;
    // Set between the two notifications: a parent that asks TCM_GETCURSEL gets the old tab during
    // TCN_SELCHANGING and the new one during TCN_SELCHANGE.
    st->cur = i;
    InvalidateRect(h, nullptr, TRUE);
    notify(h, TCN_SELCHANGE);
}

}  // namespace

LRESULT TabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT fr = 0;
    if (handleFont(h, msg, wp, lp, fr))
        return fr;
    auto* st = controlState<TabState>(h);
    switch (msg) {
    case WM_NCDESTROY:
        freeControlState<TabState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move the focus, and WM_KEYDOWN below
        // would not see them.
        return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT r) {
            FillRect(dc, &r, controlColours(h, dc, WM_CTLCOLORSTATIC));
            // The body begins where the tabs end and is drawn first, so that the selected tab can
            // cover part of its upper edge.
            RECT body{r.left, kTabHeight, r.right, r.bottom};
            DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
            HGDIOBJ old = SelectObject(dc, fontOf(h));
            SetBkMode(dc, TRANSPARENT);
            auto rects = tabRects(h, st);
            for (size_t i = 0; i < rects.size(); ++i) {
                RECT t = rects[i];
                bool sel = static_cast<int>(i) == st->cur;
                // The selected tab grows by 2 pixels on each side, less one at the bottom: {44, 2,
                // 96, 20} becomes {42, 0, 98, 21}. It thus reaches one pixel into the body and
                // looks joined to it.
                if (sel)
                    InflateRect(&t, 2, 2), t.bottom -= 1;
                FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
                // The bottom edge is left out, so no line separates a tab from the body.
                DrawEdge(dc, &t, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
                SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
                DrawText(dc, st->items[i].text.c_str(), static_cast<int>(st->items[i].text.size()), &t,
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                if (sel && st->focus) {
                    RECT f = t;
                    InflateRect(&f, -3, -3);
                    DrawFocusRect(dc, &f);
                }
            }
            SelectObject(dc, old);
        });
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        st->focus = msg == WM_SETFOCUS;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN: {
        POINT p = pointOf(lp);
        auto rects = tabRects(h, st);
        for (size_t i = 0; i < rects.size(); ++i)
            if (PtInRect(&rects[i], p)) {
                // Selecting comes before the focus change, so the parent's handlers run first. A
                // click on the current tab changes nothing but still takes the focus, if the
                // control is a tab stop.
                select(h, st, static_cast<int>(i));
                if (GetWindowLongPtr(h, GWL_STYLE) & WS_TABSTOP)
                    SetFocus(h);
                break;
            }
        return 0;
    }
    case WM_KEYDOWN:
        if (wp == VK_LEFT || wp == VK_RIGHT) {
            int n = static_cast<int>(st->items.size());
            // An empty row must be skipped, since std::clamp needs an upper limit not below the
            // lower one. At either end the clamped index equals the current one and select ignores
            // it.
            if (n > 0)
                select(h, st, std::clamp(st->cur + (wp == VK_LEFT ? -1 : 1), 0, n - 1));
        }
        return 0;
    case TCM_GETITEMCOUNT:
        return static_cast<LRESULT>(st->items.size());
    case TCM_INSERTITEM: {
        auto* item = reinterpret_cast<const TCITEM*>(lp);
        if (!item)
            return -1;
        TabItem t;
        applyItem(t, *item);
        // A position beyond the end appends and a negative one inserts at the front; the position
        // actually used is returned.
        int at = std::clamp(static_cast<int>(wp), 0, static_cast<int>(st->items.size()));
        st->items.insert(st->items.begin() + at, t);
        // The first tab becomes current without a notification. Later, a tab inserted at or before
        // the current one shifts the index so that the same tab stays selected: with cur 1, an
        // insert at 0 makes it 2.
        if (st->cur < 0)
            st->cur = 0;
        else if (at <= st->cur && st->items.size() > 1)
            ++st->cur;
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case TCM_GETITEM:
    case TCM_SETITEM: {
        auto* item = reinterpret_cast<TCITEM*>(lp);
        int i = static_cast<int>(wp);
        if (!item || i < 0 || i >= static_cast<int>(st->items.size()))
            return FALSE;
        TabItem& t = st->items[static_cast<size_t>(i)];
        if (msg == TCM_SETITEM) {
            applyItem(t, *item);
            InvalidateRect(h, nullptr, TRUE);
            return TRUE;
        }
        // Only the fields named in the mask are written; the rest of the caller's record keeps its
        // values.
        if (item->mask & TCIF_TEXT)
            copyText(t.text, item->pszText, item->cchTextMax);
        if (item->mask & TCIF_IMAGE)
            item->iImage = t.image;
        if (item->mask & TCIF_PARAM)
            item->lParam = t.param;
        return TRUE;
    }
    case TCM_DELETEITEM: {
        int i = static_cast<int>(wp);
        if (i < 0 || i >= static_cast<int>(st->items.size()))
            return FALSE;
        st->items.erase(st->items.begin() + i);
        // Deleting the last tab while it is current selects the new last one: with three tabs and
        // cur 2, cur becomes 1. When no tab is left this yields -1.
        if (st->cur >= static_cast<int>(st->items.size()))
            st->cur = static_cast<int>(st->items.size()) - 1;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        st->items.clear();
        st->cur = -1;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL:
        return st->cur;
    // Selection by the program: unlike select it sends no notification, so the parent can neither
    // refuse it nor hear of it. The result is the previous index.
    case TCM_SETCURSEL: {
        int i = static_cast<int>(wp);
        if (i < 0 || i >= static_cast<int>(st->items.size()))
            return -1;
        int old = st->cur;
        st->cur = i;
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case TCM_GETITEMRECT: {
        // These are the plain rectangles, without the enlargement that painting gives the selected
        // tab.
        auto rects = tabRects(h, st);
        int i = static_cast<int>(wp);
        if (!lp || i < 0 || i >= static_cast<int>(rects.size()))
            return FALSE;
        *reinterpret_cast<RECT*>(lp) = rects[static_cast<size_t>(i)];
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lp);
        if (!info)
            return -1;
        auto rects = tabRects(h, st);
        // PtInRect excludes the right edge, so an x shared by two tabs belongs to the right-hand
        // one and no point matches twice.
        for (size_t i = 0; i < rects.size(); ++i)
            if (PtInRect(&rects[i], info->pt))
                return static_cast<LRESULT>(i);
        return -1;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r)
            return 0;
        // The two branches undo each other. A window rectangle {0, 0, 200, 100} gives the display
        // area {4, 24, 196, 96}, and that gives the window rectangle back.
        if (wp) {  // display rectangle -> window rectangle
            InflateRect(r, 4, 4);
            r->top -= kTabHeight;
        } else {   // window rectangle -> display rectangle
            r->top += kTabHeight;
            InflateRect(r, -4, -4);
        }
        return 0;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
