// The toolbar ("ToolbarWindow32"): buttons laid out in one row; a separator is as wide as its
// image index says, else 8 pixels (6 in the flat look). A click sends WM_COMMAND; a click on a
// drop-down arrow sends TBN_DROPDOWN instead.

#include <vector>

#include "platform/user/CommonControls.h"
#include "platform/user/ControlImpl.h"

namespace user::detail {

namespace {

constexpr int kArrowWidth = 14;

struct ToolBarState {
    std::vector<TBBUTTON> buttons;
    SIZE button{23, 22};
    SIZE bitmap{16, 15};
    DWORD exStyle = 0;
    int pressed = -1;
};

bool hasArrow(const ToolBarState* st, const TBBUTTON& b)
{
    return (b.fsStyle & BTNS_DROPDOWN) && (st->exStyle & TBSTYLE_EX_DRAWDDARROWS);
}

int itemWidth(HWND h, const ToolBarState* st, const TBBUTTON& b)
{
    if (b.fsState & TBSTATE_HIDDEN)
        return 0;
    if (b.fsStyle & BTNS_SEP)
        return b.iBitmap > 0 ? b.iBitmap : ((GetWindowLongPtr(h, GWL_STYLE) & TBSTYLE_FLAT) ? 6 : 8);
    return st->button.cx + (hasArrow(st, b) ? kArrowWidth : 0);
}

RECT itemRect(HWND h, const ToolBarState* st, size_t index)
{
    int x = 0;
    for (size_t i = 0; i < index; ++i)
        x += itemWidth(h, st, st->buttons[i]);
    return {x, 0, x + itemWidth(h, st, st->buttons[index]), st->button.cy};
}

int hitTest(HWND h, const ToolBarState* st, POINT p)
{
    for (size_t i = 0; i < st->buttons.size(); ++i) {
        RECT r = itemRect(h, st, i);
        if (PtInRect(&r, p))
            return (st->buttons[i].fsStyle & BTNS_SEP) ? -static_cast<int>(i) - 1 : static_cast<int>(i);
    }
    return -static_cast<int>(st->buttons.size()) - 1;
}

void paint(HWND h, ToolBarState* st, HDC dc, RECT client)
{
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    for (size_t i = 0; i < st->buttons.size(); ++i) {
        const TBBUTTON& b = st->buttons[i];
        RECT r = itemRect(h, st, i);
        if (b.fsStyle & BTNS_SEP) {
            RECT line{(r.left + r.right) / 2 - 1, 2, (r.left + r.right) / 2 + 1, r.bottom - 2};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
            continue;
        }
        bool down = static_cast<int>(i) == st->pressed || (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED));
        if (down || !(GetWindowLongPtr(h, GWL_STYLE) & TBSTYLE_FLAT))
            DrawEdge(dc, &r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
}

void click(HWND h, ToolBarState* st, POINT p)
{
    int i = hitTest(h, st, p);
    if (i < 0 || !(st->buttons[static_cast<size_t>(i)].fsState & TBSTATE_ENABLED))
        return;
    TBBUTTON& b = st->buttons[static_cast<size_t>(i)];
    RECT r = itemRect(h, st, static_cast<size_t>(i));
    HWND parent = GetParent(h);
    if (hasArrow(st, b) && p.x >= r.right - kArrowWidth) {
        NMTOOLBAR nm{};
        nm.hdr = {h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), TBN_DROPDOWN};
        nm.iItem = b.idCommand;
        nm.tbButton = b;
        nm.rcButton = r;
        SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        return;
    }
    st->pressed = i;
    InvalidateRect(h, &r, TRUE);
}

}  // namespace

LRESULT ToolBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* st = controlState<ToolBarState>(h);
    switch (msg) {
    case WM_NCDESTROY:
        freeControlState<ToolBarState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT r) { paint(h, st, dc, r); });
    case WM_LBUTTONDOWN:
        click(h, st, pointOf(lp));
        if (st->pressed >= 0)
            SetCapture(h);
        return 0;
    case WM_LBUTTONUP: {
        int was = st->pressed;
        st->pressed = -1;
        if (GetCapture() == h)
            ReleaseCapture();
        if (was >= 0 && hitTest(h, st, pointOf(lp)) == was) {
            InvalidateRect(h, nullptr, TRUE);
            const TBBUTTON& b = st->buttons[static_cast<size_t>(was)];
            SendMessage(GetParent(h), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.idCommand), BN_CLICKED),
                        reinterpret_cast<LPARAM>(h));
        }
        return 0;
    }
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBUTTONS: {
        auto* add = reinterpret_cast<const TBBUTTON*>(lp);
        for (WPARAM i = 0; add && i < wp; ++i)
            st->buttons.push_back(add[i]);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TB_DELETEBUTTON:
        if (wp >= st->buttons.size())
            return FALSE;
        st->buttons.erase(st->buttons.begin() + static_cast<std::ptrdiff_t>(wp));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(st->buttons.size());
    case TB_GETBUTTON:
        if (wp >= st->buttons.size() || !lp)
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(lp) = st->buttons[wp];
        return TRUE;
    case TB_COMMANDTOINDEX:
        for (size_t i = 0; i < st->buttons.size(); ++i)
            if (st->buttons[i].idCommand == static_cast<int>(wp) && !(st->buttons[i].fsStyle & BTNS_SEP))
                return static_cast<LRESULT>(i);
        return -1;
    case TB_GETITEMRECT:
        if (wp >= st->buttons.size() || !lp)
            return FALSE;
        *reinterpret_cast<RECT*>(lp) = itemRect(h, st, wp);
        return TRUE;
    case TB_SETBUTTONSIZE:
        st->button = {LOWORD(lp), HIWORD(lp)};
        return TRUE;
    case TB_GETBUTTONSIZE: return MAKELONG(static_cast<WORD>(st->button.cx), static_cast<WORD>(st->button.cy));
    case TB_SETBITMAPSIZE:
        // Buttons are 7 wider and 7 taller than their images.
        st->bitmap = {LOWORD(lp), HIWORD(lp)};
        st->button = {st->bitmap.cx + 7, st->bitmap.cy + 7};
        return TRUE;
    case TB_SETEXTENDEDSTYLE: {
        DWORD old = st->exStyle;
        st->exStyle = static_cast<DWORD>(lp);
        return old;
    }
    case TB_GETEXTENDEDSTYLE: return st->exStyle;
    case TB_SETSTATE:
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON: {
        LRESULT i = SendMessage(h, TB_COMMANDTOINDEX, wp, 0);
        if (i < 0)
            return FALSE;
        BYTE& s = st->buttons[static_cast<size_t>(i)].fsState;
        BYTE bit = msg == TB_ENABLEBUTTON ? TBSTATE_ENABLED : msg == TB_CHECKBUTTON ? TBSTATE_CHECKED : TBSTATE_PRESSED;
        if (msg == TB_SETSTATE)
            s = static_cast<BYTE>(LOWORD(lp));
        else
            s = static_cast<BYTE>(LOWORD(lp) ? (s | bit) : (s & ~bit));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TB_GETSTATE: {
        LRESULT i = SendMessage(h, TB_COMMANDTOINDEX, wp, 0);
        return i < 0 ? -1 : st->buttons[static_cast<size_t>(i)].fsState;
    }
    case TB_HITTEST: return lp ? hitTest(h, st, *reinterpret_cast<POINT*>(lp)) : -1;
    case TB_AUTOSIZE: return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
