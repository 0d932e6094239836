// Scroll bars: the frame bars of windows and the scroll-bar control.

#include <algorithm>
#include <climits>
#include <map>

#include "platform/user/ControlImpl.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/State.h"

using namespace user::detail;

namespace {

// State of one bar. Positions run from min to max inclusive; page is how many of them are visible
// at once, 0 meaning no page size was given. pos stays where clampPos puts it.
struct BarInfo {
    int min = 0, max = 100;
    UINT page = 0;
    int pos = 0;
    // The last position a thumb drag reported. It is kept apart from pos, which a drag does not
    // change.
    int track = 0;
    bool disabled = false;
};

// Indexed by barIndex: 0 horizontal, 1 vertical, 2 the scroll-bar control itself.
struct Bars {
    BarInfo bar[3];
};

// Creates the record with its defaults on first use and hangs it on the window as a property. The
// window owns it from then on, and freeScrollState deletes it.
Bars* barsOf(HWND h)
{
    auto* b = static_cast<Bars*>(GetProp(h, "qvx.bars"));
    if (!b) {
        b = new Bars;
        SetProp(h, "qvx.bars", b);
    }
    return b;
}

// The last page must end at max, so the highest position is max - (page - 1): with max 99 and page
// 10 it is 90. A page of 0 or 1 allows max itself.
int clampPos(const BarInfo& b, int pos)
{
    int top = b.max - std::max(0, static_cast<int>(b.page) - 1);
    // The upper bound is raised to min when the page is larger than the range, because std::clamp
    // needs its bounds in order.
    return std::clamp(pos, b.min, std::max(b.min, top));
}

int barIndex(HWND h, int bar)
{
    if (bar == SB_CTL)
        return 2;
    return bar == SB_VERT ? 1 : 0;
}

// The bar's rectangle: in window coordinates for frame bars, client for the control.
RECT barRect(HWND h, int bar)
{
    if (bar == SB_CTL) {
        RECT r;
        GetClientRect(h, &r);
        return r;
    }
    Window* w = find(h);
    if (!w)
        return {};
    // client is relative to the window's corner, so the bars lie just outside its right and bottom
    // edges. The square where both would meet belongs to neither.
    RECT c = w->client;
    if (bar == SB_VERT)
        return {c.right, c.top, c.right + metricScroll, c.bottom};
    return {c.left, c.bottom, c.right, c.bottom + metricScroll};
}

bool vertical(HWND h, int bar)
{
    if (bar == SB_CTL)
        return GetWindowLongPtr(h, GWL_STYLE) & SBS_VERT;
    return bar == SB_VERT;
}

// The thumb of a bar, in the bar's coordinates; empty when there is nothing to scroll.
RECT thumbRect(HWND h, int bar)
{
    RECT r = barRect(h, bar);
    const BarInfo& b = barsOf(h)->bar[barIndex(h, bar)];
    bool vert = vertical(h, bar);
    // Two arrows must fit even in a short bar, so each takes at most half its length.
    int arrow = vert ? std::min<LONG>(metricScroll, (r.bottom - r.top) / 2) : std::min<LONG>(metricScroll, (r.right - r.left) / 2);
    int range = b.max - b.min + 1;
    int track = (vert ? r.bottom - r.top : r.right - r.left) - 2 * arrow;
    // No thumb when the page covers the whole range, when the bar is disabled, or when the track
    // is too short for the smallest thumb to move.
    if (range <= 0 || track <= 8 || b.disabled || (b.page && static_cast<int>(b.page) >= range))
        return {};
    // The thumb takes the page's share of the track, at least 8 pixels. A bar 200 long has a track
    // of 168; with range 0 to 99 and page 10 the thumb is 168 * 10 / 100 = 16. The product is
    // taken in 64 bits because ranges may be huge.
    int thumb = b.page ? std::max(8, static_cast<int>(static_cast<long long>(track) * b.page / range)) : metricScroll;
    thumb = std::min(thumb, track);
    int movable = range - std::max(0, static_cast<int>(b.page) - 1) - 1;
    // Spreads the reachable positions over the free track. In the same bar movable is 90, so
    // position 45 gives (168 - 16) * 45 / 90 = 76, and the thumb starts at 16 + 76 = 92.
    int at = movable > 0 ? static_cast<int>(static_cast<long long>(track - thumb) * (b.pos - b.min) / movable) : 0;
    return vert ? RECT{r.left, r.top + arrow + at, r.right, r.top + arrow + at + thumb}
                : RECT{r.left + arrow + at, r.top, r.left + arrow + at + thumb, r.bottom};
}

// The position a thumb whose leading edge is at `lead` (bar coordinates) stands for.
int positionForThumb(HWND h, int bar, int lead)
{
    RECT r = barRect(h, bar);
    RECT t = thumbRect(h, bar);
    const BarInfo& b = barsOf(h)->bar[barIndex(h, bar)];
    bool vert = vertical(h, bar);
    // The full arrow size is right here: a bar short enough to shrink its arrows has no thumb, and
    // its track comes out too small below, which answers min.
    int arrow = metricScroll;
    int thumb = vert ? t.bottom - t.top : t.right - t.left;
    int track = (vert ? r.bottom - r.top : r.right - r.left) - 2 * arrow - thumb;
    int movable = b.max - b.min - std::max(0, static_cast<int>(b.page) - 1);
    if (track <= 0 || movable <= 0)
        return b.min;
    int off = lead - ((vert ? r.top : r.left) + arrow);
    // A lead of 92 in the 200-pixel bar gives off 76, and 76 * 90 / 152 = 45. Dragging past either
    // end stops at the first or last reachable position.
    return std::clamp(b.min + static_cast<int>(static_cast<long long>(off) * movable / track), b.min, b.min + movable);
}

// Paints the whole rectangle from the track up, so it needs no erased background. A disabled bar
// gets inactive arrows and, through thumbRect, no thumb.
void drawBar(HWND h, HDC dc, int bar)
{
    RECT r = barRect(h, bar);
    if (IsRectEmpty(&r))
        return;
    const BarInfo& b = barsOf(h)->bar[barIndex(h, bar)];
    bool vert = vertical(h, bar);
    int arrow = vert ? std::min<LONG>(metricScroll, (r.bottom - r.top) / 2) : std::min<LONG>(metricScroll, (r.right - r.left) / 2);
    FillRect(dc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
    RECT a1 = vert ? RECT{r.left, r.top, r.right, r.top + arrow} : RECT{r.left, r.top, r.left + arrow, r.bottom};
    RECT a2 = vert ? RECT{r.left, r.bottom - arrow, r.right, r.bottom} : RECT{r.right - arrow, r.top, r.right, r.bottom};
    UINT off = b.disabled ? static_cast<UINT>(DFCS_INACTIVE) : 0u;
    DrawFrameControl(dc, &a1, DFC_SCROLL, (vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | off);
    DrawFrameControl(dc, &a2, DFC_SCROLL, (vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | off);
    RECT t = thumbRect(h, bar);
    if (!IsRectEmpty(&t))
        DrawFrameControl(dc, &t, DFC_BUTTON, DFCS_BUTTONPUSH);
}

// Draws nothing at once: the control is invalidated, while a frame bar only marks its window's
// frame for the next non-client paint.
void redrawBar(HWND h, int bar)
{
    if (bar == SB_CTL)
        InvalidateRect(h, nullptr, TRUE);
    else if (Window* w = find(h))
        w->needNcPaint = true;
}

}  // namespace

// Changes only the parts named in fMask and returns the position after clamping, which may differ
// from the one asked for.
int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO si, BOOL redraw)
{
    if (!find(h) || !si)
        return 0;
    BarInfo& b = barsOf(h)->bar[barIndex(h, bar)];
    if (si->fMask & SIF_RANGE) {
        // At most INT_MAX positions, so that max - min + 1 never overflows.
        b.min = si->nMin;
        // A maximum below the minimum becomes the minimum, leaving a single position.
        b.max = static_cast<int>(std::clamp<long long>(si->nMax, si->nMin, static_cast<long long>(si->nMin) + INT_MAX - 1));
    }
    // Comes after the range, since the page is cut to the number of positions in the new range.
    if (si->fMask & SIF_PAGE)
        b.page = std::min<UINT>(si->nPage, static_cast<UINT>(b.max - b.min + 1));
    if (si->fMask & SIF_POS)
        b.pos = si->nPos;
    // Done whatever the mask says, because a new range or page alone can put the old position out
    // of reach.
    b.pos = clampPos(b, b.pos);
    // Frame bars come and go with the need to scroll.
    if (bar != SB_CTL && (si->fMask & (SIF_RANGE | SIF_PAGE)) && !(si->fMask & SIF_DISABLENOSCROLL)) {
        // There is something to scroll only if the page is smaller than the range: for 0 to 99 a
        // page of 99 needs the bar, a page of 100 does not. SIF_DISABLENOSCROLL leaves the bar's
        // visibility alone.
        bool need = b.max > b.min && (b.page == 0 || static_cast<int>(b.page) <= b.max - b.min);
        ShowScrollBar(h, bar, need);
    }
    if (redraw)
        redrawBar(h, bar);
    return b.pos;
}

// Fills only the fields that fMask asks for; the others keep what the caller had in them.
BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO si)
{
    if (!find(h) || !si)
        return FALSE;
    const BarInfo& b = barsOf(h)->bar[barIndex(h, bar)];
    if (si->fMask & SIF_RANGE) {
        si->nMin = b.min;
        si->nMax = b.max;
    }
    if (si->fMask & SIF_PAGE)
        si->nPage = b.page;
    if (si->fMask & SIF_POS)
        si->nPos = b.pos;
    if (si->fMask & SIF_TRACKPOS)
        si->nTrackPos = b.track;
    return TRUE;
}

// Returns the position before the change, unlike SetScrollInfo, which returns the new one.
int SetScrollPos(HWND h, int bar, int pos, BOOL redraw)
{
    if (!find(h))
        return 0;
    BarInfo& b = barsOf(h)->bar[barIndex(h, bar)];
    int old = b.pos;
    b.pos = clampPos(b, pos);
    if (redraw)
        redrawBar(h, bar);
    return old;
}

int GetScrollPos(HWND h, int bar) { return find(h) ? barsOf(h)->bar[barIndex(h, bar)].pos : 0; }

// Goes through SetScrollInfo, so the position is clamped again and a frame bar may appear or
// vanish.
BOOL SetScrollRange(HWND h, int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(h, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND h, int bar, LPINT minPos, LPINT maxPos)
{
    if (!find(h))
        return FALSE;
    const BarInfo& b = barsOf(h)->bar[barIndex(h, bar)];
    if (minPos)
        *minPos = b.min;
    if (maxPos)
        *maxPos = b.max;
    return TRUE;
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show)
{
    // The control is a window of its own, so it is shown or hidden as one.
    if (bar == SB_CTL)
        return ShowWindow(h, show ? SW_SHOW : SW_HIDE), TRUE;
    Window* w = find(h);
    if (!w)
        return FALSE;
    DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    // Nothing to do when the style already fits; this spares a frame change on each SetScrollInfo
    // call.
    if (style == w->style)
        return TRUE;
    w->style = style;
    // The new style takes or gives back client space, so the frame must be worked out again. The
    // other flags keep size, place, z-order and activation.
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows)
{
    if (!find(h))
        return FALSE;
    BarInfo& b = barsOf(h)->bar[barIndex(h, static_cast<int>(bar))];
    // Only ESB_DISABLE_BOTH disables; another value enables the bar again.
    b.disabled = arrows == ESB_DISABLE_BOTH;
    redrawBar(h, static_cast<int>(bar));
    return TRUE;
}

namespace user {

void DrawWindowScrollBars(HWND h, HDC dc)
{
    Window* w = find(h);
    if (!w)
        return;
    if (w->style & WS_VSCROLL)
        drawBar(h, dc, SB_VERT);
    if (w->style & WS_HSCROLL)
        drawBar(h, dc, SB_HORZ);
    // With both bars shown, the square between their ends is covered by neither, so it is filled
    // here.
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
        RECT c = w->client;
        RECT corner{c.right, c.bottom, c.right + metricScroll, c.bottom + metricScroll};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

// A press on a frame bar or the control: the arrow, page or thumb it hit, as a scroll code
// (SB_THUMBTRACK for the thumb); -1 for none. The point is in the bar's coordinates.
int ScrollCodeAt(HWND h, int bar, POINT p)
{
    RECT r = barRect(h, bar);
    if (!PtInRect(&r, p))
        return -1;
    bool vert = vertical(h, bar);
    int v = vert ? p.y - r.top : p.x - r.left;
    int len = vert ? r.bottom - r.top : r.right - r.left;
    // The codes for up and left, and for down and right, are equal, so one test serves both
    // directions.
    if (v < metricScroll)
        return SB_LINEUP;
    if (v >= len - metricScroll)
        return SB_LINEDOWN;
    RECT t = thumbRect(h, bar);
    // Without a thumb there are no page areas to hit, though the arrows above have already
    // answered.
    if (IsRectEmpty(&t))
        return -1;
    if (PtInRect(&t, p))
        return SB_THUMBTRACK;
    // With the thumb at 92 to 108 in a 200-pixel bar, a press at 50 pages up and one at 150 pages
    // down.
    return (vert ? p.y < t.top : p.x < t.left) ? SB_PAGEUP : SB_PAGEDOWN;
}

// Holds the mouse on a scroll bar until the button is released, telling the owner each step.
void TrackScrollBar(HWND h, int bar, POINT start)
{
    int code = ScrollCodeAt(h, bar, start);
    if (code < 0 || barsOf(h)->bar[barIndex(h, bar)].disabled)
        return;
    bool vert = vertical(h, bar);
    UINT msg = vert ? WM_VSCROLL : WM_HSCROLL;
    // A control reports to its parent and names itself in lParam; a frame bar reports to its own
    // window with lParam 0.
    HWND to = bar == SB_CTL ? GetParent(h) : h;
    LPARAM from = bar == SB_CTL ? reinterpret_cast<LPARAM>(h) : 0;
    auto tell = [&](UINT c, int pos) {
        // The message has only 16 bits for the position, so 70000 arrives as 4464. The full value
        // of a drag can be read with SIF_TRACKPOS.
        if (IsWindow(to))
            SendMessage(to, msg, MAKEWPARAM(static_cast<WORD>(c), static_cast<WORD>(pos)), from);
    };
    // Points of the loop in the bar's coordinates: client for the control, window for frame bars.
    auto toBar = [&](POINT screen) {
        if (bar == SB_CTL) {
            ScreenToClient(h, &screen);
            return screen;
        }
        RECT wr;
        GetWindowRect(h, &wr);
        return POINT{screen.x - wr.left, screen.y - wr.top};
    };
    RECT t0 = thumbRect(h, bar);
    // Where in the thumb the press fell. Taking it off each later point keeps the thumb from
    // jumping: pressed at 97 on a thumb starting at 92, grab is 5.
    int grab = vert ? start.y - t0.top : start.x - t0.left;
    // An arrow or page press is told once, before the loop; the loop then only waits for the
    // release.
    if (code != SB_THUMBTRACK)
        tell(static_cast<UINT>(code), 0);
    SetCapture(h);
    int pos = barsOf(h)->bar[barIndex(h, bar)].pos;
    MSG m;
    for (;;) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // The quit message was taken by this inner loop, so it is posted again for the loop
            // outside.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // The hold also ends when a handler or another window takes the capture, or when the
        // window is gone.
        if (GetCapture() != h || !IsWindow(h))
            break;
        if (m.message == WM_MOUSEMOVE && code == SB_THUMBTRACK) {
            POINT p;
            GetCursorPos(&p);
            p = toBar(p);
            int lead = (vert ? p.y : p.x) - grab;
            int next = positionForThumb(h, bar, lead);
            if (next != pos) {
                pos = next;
                // Stored before the owner is told, so that its handler can already fetch the full
                // position.
                barsOf(h)->bar[barIndex(h, bar)].track = pos;
                tell(SB_THUMBTRACK, pos);
            }
            continue;
        }
        if (m.message == WM_LBUTTONUP)
            break;
        // Other mouse input is swallowed during the hold; what remains, such as timers and paints,
        // is dispatched as usual.
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (GetCapture() == h)
        ReleaseCapture();
    // A drag closes with its final position, then each kind of press closes with SB_ENDSCROLL.
    if (code == SB_THUMBTRACK)
        tell(SB_THUMBPOSITION, pos);
    tell(SB_ENDSCROLL, 0);
}

}  // namespace user

namespace user::detail {

// Counterpart of barsOf. A window that never had a record yields null, which delete accepts.
void freeScrollState(HWND h) { delete static_cast<Bars*>(RemoveProp(h, "qvx.bars")); }

LRESULT ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT) { drawBar(h, dc, SB_CTL); });
    case WM_ERASEBKGND:
        // Reports the background as erased, since drawBar fills the whole client area.
        return 1;
    case WM_LBUTTONDOWN:
    // The second press of a double click counts as a plain press, so quick clicking loses no step.
    case WM_LBUTTONDBLCLK:
        user::TrackScrollBar(h, SB_CTL, pointOf(lp));
        return 0;
    // Arrow keys of both directions work whatever the bar's orientation. The parent gets the code
    // and then SB_ENDSCROLL, and it is the parent that sets the new position.
    case WM_KEYDOWN: {
        UINT m = vertical(h, SB_CTL) ? WM_VSCROLL : WM_HSCROLL;
        int code = -1;
        switch (wp) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
        }
        if (code >= 0) {
            SendMessage(GetParent(h), m, MAKEWPARAM(static_cast<WORD>(code), 0), reinterpret_cast<LPARAM>(h));
            SendMessage(GetParent(h), m, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(h));
        }
        return 0;
    }
    case WM_GETDLGCODE:
        // Asks the dialog to leave the arrow keys to the bar instead of moving the focus with
        // them.
        return DLGC_WANTARROWS;
    case SBM_SETPOS: return SetScrollPos(h, SB_CTL, static_cast<int>(wp), static_cast<BOOL>(lp));
    case SBM_GETPOS: return GetScrollPos(h, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
        SetScrollRange(h, SB_CTL, static_cast<int>(wp), static_cast<int>(lp), msg == SBM_SETRANGEREDRAW);
        return 0;
    case SBM_GETRANGE:
        GetScrollRange(h, SB_CTL, reinterpret_cast<LPINT>(wp), reinterpret_cast<LPINT>(lp));
        return 0;
    // Here wParam is the redraw flag and lParam the data, the reverse of SBM_SETPOS.
    case SBM_SETSCROLLINFO: return SetScrollInfo(h, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lp), static_cast<BOOL>(wp));
    case SBM_GETSCROLLINFO: return GetScrollInfo(h, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lp));
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
