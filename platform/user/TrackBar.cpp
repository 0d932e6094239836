// The track bar ("msctls_trackbar32"): a slider with a range, a position, line and page steps.

#include <algorithm>

#include "platform/user/CommonControls.h"
#include "platform/user/ControlImpl.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/TrackBarRects.h"

namespace user::detail {

namespace {

// Keeps a position between min and max and turns mouse and key input into scroll messages for the
// parent. channel is the base of the geometry: thumbCentre turns the position into a pixel along
// it and posAt turns a pixel back, so drawing and input agree. User steps go through move, which
// hands the target and the range to setClampedPos and then reports pos; TB_ENDTRACK follows once
// the step is over. Changes made by message are not reported, and those to the range clamp pos
// afterwards.
struct TrackState {
    int min = 0, max = 100, pos = 0;
    int line = 1, page = 20;
    bool focus = false;
    bool dragging = false;
};

bool vertical(HWND h) { return GetWindowLongPtr(h, GWL_STYLE) & TBS_VERT; }

// A groove 4 pixels thick in the middle, 8 pixels short of each end so that half the thumb, 5
// pixels, still fits. A client area of 116 by 30 gives left 8, top 13, right 108, bottom 17.
RECT channel(HWND h)
{
    RECT r;
    GetClientRect(h, &r);
    if (vertical(h))
        return {r.right / 2 - 2, r.top + 8, r.right / 2 + 2, r.bottom - 8};
    return {r.left + 8, r.bottom / 2 - 2, r.right - 8, r.bottom / 2 + 2};
}

int thumbCentre(HWND h, TrackState* st)
{
    RECT c = channel(h);
    int len = vertical(h) ? c.bottom - c.top : c.right - c.left;
    // At least 1, since an empty range would divide by zero; 64 bits wide, since the distance
    // between two int limits may not fit an int.
    long long range = std::max(1LL, static_cast<long long>(st->max) - st->min);
    // On a channel 100 long with a range of 0 to 200, position 50 lies 25 pixels in.
    int off = static_cast<int>(len * (static_cast<long long>(st->pos) - st->min) / range);
    return (vertical(h) ? c.top : c.left) + off;
}

// Ten pixels along the channel, five each side of the centre, which is the same reach that a press
// on the thumb is tested with.
RECT thumbRect(HWND h, TrackState* st)
{
    RECT r;
    GetClientRect(h, &r);
    const int t = thumbCentre(h, st);
    return vertical(h) ? RECT{r.left + 2, t - 5, r.right - 2, t + 5} : RECT{t - 5, r.top + 2, t + 5, r.bottom - 2};
}

int posAt(HWND h, TrackState* st, POINT p)
{
    RECT c = channel(h);
    // At least 1, because a window too small for the margins would give a zero or negative
    // divisor.
    int len = std::max<int>(1, vertical(h) ? c.bottom - c.top : c.right - c.left);
    int v = vertical(h) ? p.y - c.top : p.x - c.left;
    long long pos = st->min + static_cast<long long>(v) * (static_cast<long long>(st->max) - st->min) / len;
    // While dragging, the mouse may be far outside the window. On a 100 pixel channel with range 0
    // to 200, 25 pixels in gives 50, and 30 pixels before the start gives -60, which becomes 0.
    return static_cast<int>(std::clamp<long long>(pos, st->min, st->max));
}

// The message has only 16 bits for the position; the full value comes from TBM_GETPOS.
void notify(HWND h, UINT code, int pos)
{
    HWND parent = GetParent(h);
    if (parent)
        SendMessage(parent, vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                    reinterpret_cast<LPARAM>(h));
}

// The target is 64 bits wide so that a position plus a page cannot overflow before it is clamped.
// The notice goes out even when the position was already at its limit.
void move(HWND h, TrackState* st, long long to, UINT code)
{
    setClampedPos(h, st->pos, to, st->min, st->max);
    notify(h, code, st->pos);
}

}  // namespace

LRESULT TrackBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* st = controlState<TrackState>(h);
    switch (msg) {
    case WM_NCDESTROY:
        freeControlState<TrackState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move between its controls.
        return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT r) {
            FillRect(dc, &r, controlColours(h, dc, WM_CTLCOLORSTATIC));
            RECT c = channel(h);
            DrawEdge(dc, &c, EDGE_SUNKEN, BF_RECT);
            RECT thumb = thumbRect(h, st);
            DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
            if (st->focus)
                DrawFocusRect(dc, &r);
        });
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        st->focus = msg == WM_SETFOCUS;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    // A quick second click on the channel pages again, as the first did.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(h);
        POINT p = pointOf(lp);
        int t = thumbCentre(h, st);
        int v = vertical(h) ? p.y : p.x;
        // A press on the thumb moves nothing yet; the first mouse move then brings the thumb's
        // centre to the pointer.
        if (std::abs(v - t) <= 5) {
            st->dragging = true;
            SetCapture(h);
        } else {
            long long page = st->page;
            move(h, st, st->pos + (v < t ? -page : page), v < t ? TB_PAGEUP : TB_PAGEDOWN);
            notify(h, TB_ENDTRACK, st->pos);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (st->dragging) {
            POINT p = pointOf(lp);
            move(h, st, posAt(h, st, p), TB_THUMBTRACK);
        }
        return 0;
    case WM_LBUTTONUP:
        // A press that paged has already sent its end notice, so a release without a drag stays
        // silent.
        if (st->dragging) {
            st->dragging = false;
            ReleaseCapture();
            notify(h, TB_THUMBPOSITION, st->pos);
            notify(h, TB_ENDTRACK, st->pos);
        }
        return 0;
    case WM_KEYDOWN: {
        long long pos = st->pos;
        UINT code;
        switch (wp) {
        case VK_LEFT:
        case VK_UP: pos -= st->line; code = TB_LINEUP; break;
        case VK_RIGHT:
        case VK_DOWN: pos += st->line; code = TB_LINEDOWN; break;
        case VK_PRIOR: pos -= st->page; code = TB_PAGEUP; break;
        case VK_NEXT: pos += st->page; code = TB_PAGEDOWN; break;
        case VK_HOME: pos = st->min; code = TB_TOP; break;
        case VK_END: pos = st->max; code = TB_BOTTOM; break;
        // Other keys leave before move, as they have no code to report.
        default: return 0;
        }
        move(h, st, pos, code);
        notify(h, TB_ENDTRACK, st->pos);
        return 0;
    }
    case TBM_GETPOS: return st->pos;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
        if (auto* out = reinterpret_cast<RECT*>(lp))
            *out = msg == TBM_GETTHUMBRECT ? thumbRect(h, st) : channel(h);
        return 0;
    case TBM_GETRANGEMIN: return st->min;
    case TBM_GETRANGEMAX: return st->max;
    case TBM_SETPOS:
        st->pos = std::clamp(static_cast<int>(lp), st->min, st->max);
        if (wp)
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TBM_SETRANGE:
        st->min = static_cast<SHORT>(LOWORD(lp));
        // A maximum below the minimum is raised to it, because std::clamp needs its limits in
        // order.
        st->max = std::max<int>(st->min, static_cast<SHORT>(HIWORD(lp)));
        st->pos = std::clamp(st->pos, st->min, st->max);
        if (wp)
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TBM_SETRANGEMIN:
        // The minimum stops at the present maximum. To go from 0..100 to 150..200 the maximum must
        // be set first; otherwise the minimum stops at 100.
        st->min = std::min(static_cast<int>(lp), st->max);
        st->pos = std::clamp(st->pos, st->min, st->max);
        return 0;
    case TBM_SETRANGEMAX:
        st->max = std::max(static_cast<int>(lp), st->min);
        st->pos = std::clamp(st->pos, st->min, st->max);
        return 0;
    case TBM_SETLINESIZE: {
        int old = st->line;
        // At least 1, so an arrow key always asks for a real step.
        st->line = std::max(1, static_cast<int>(lp));
        return old;
    }
    case TBM_GETLINESIZE: return st->line;
    case TBM_SETPAGESIZE: {
        int old = st->page;
        st->page = std::max(1, static_cast<int>(lp));
        return old;
    }
    case TBM_GETPAGESIZE: return st->page;
    // Tick messages are accepted without effect, as no ticks are drawn.
    case TBM_SETTICFREQ:
    case TBM_CLEARTICS:
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
