// The progress bar ("msctls_progress32"): a range, a position and a step, drawn as a filled bar.

#include <algorithm>

#include "platform/user/CommonControls.h"
#include "platform/user/ControlImpl.h"

namespace user::detail {

namespace {

// The defaults are those of a bar that has had no messages yet; CLR_INVALID means the system
// highlight colour.
struct ProgressState {
    int min = 0, max = 100, pos = 0, step = 10;
    COLORREF bar = CLR_INVALID;
};

// Takes a long long so that sums of two ints reach the clamp without overflow. Returns the
// position before the change, which the position messages give as their answer.
int setPos(HWND h, ProgressState* st, long long pos)
{
    int old = st->pos;
    setClampedPos(h, st->pos, pos, st->min, st->max);
    return old;
}

}  // namespace

LRESULT ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* st = controlState<ProgressState>(h);
    switch (msg) {
    case WM_NCDESTROY:
        freeControlState<ProgressState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_ERASEBKGND:
        // Claims the background is erased, because WM_PAINT fills the whole client area itself.
        return 1;
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT r) {
            FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
            // At least 1, so that an empty range does not divide by zero.
            long long range = std::max(1LL, static_cast<long long>(st->max) - st->min);
            // With range 0 to 100, position 25 and 200 pixels inside the edge, 200 * 25 / 100
            // fills 50 pixels, from the left or, when vertical, from the bottom.
            long long done = static_cast<long long>(st->pos) - st->min;
            bool vert = GetWindowLongPtr(h, GWL_STYLE) & PBS_VERTICAL;
            RECT fill = r;
            if (vert)
                fill.top = r.bottom - static_cast<LONG>((r.bottom - r.top) * done / range);
            else
                fill.right = r.left + static_cast<LONG>((r.right - r.left) * done / range);
            // Only a brush created here is deleted below; the system colour's brush is shared.
            HBRUSH b = st->bar == CLR_INVALID ? GetSysColorBrush(COLOR_HIGHLIGHT) : CreateSolidBrush(st->bar);
            FillRect(dc, &fill, b);
            if (st->bar != CLR_INVALID)
                DeleteObject(b);
        });
    case PBM_SETRANGE: {
        LRESULT old = MAKELONG(static_cast<WORD>(st->min), static_cast<WORD>(st->max));
        st->min = LOWORD(lp);
        // A maximum below the minimum is raised to it, which keeps min <= max for the clamp.
        st->max = std::max<int>(st->min, HIWORD(lp));
        // Puts the old position through the clamp again, as it may lie outside the new range.
        setPos(h, st, st->pos);
        return old;
    }
    case PBM_SETRANGE32: {
        LRESULT old = MAKELONG(static_cast<WORD>(st->min), static_cast<WORD>(st->max));
        st->min = static_cast<int>(wp);
        st->max = std::max(st->min, static_cast<int>(lp));
        setPos(h, st, st->pos);
        return old;
    }
    case PBM_GETRANGE:
        if (lp) {
            auto* r = reinterpret_cast<PBRANGE*>(lp);
            r->iLow = st->min;
            r->iHigh = st->max;
        }
        return wp ? st->min : st->max;
    case PBM_SETPOS: return setPos(h, st, static_cast<int>(wp));
    case PBM_GETPOS: return st->pos;
    // The cast to int lets a negative delta move the bar back.
    case PBM_DELTAPOS: return setPos(h, st, static_cast<long long>(st->pos) + static_cast<int>(wp));
    case PBM_SETSTEP: {
        int old = st->step;
        st->step = static_cast<int>(wp);
        return old;
    }
    case PBM_STEPIT: {
        // Stepping past the end starts again from the beginning, as the control always did.
        long long next = static_cast<long long>(st->pos) + st->step;
        // The overshoot is carried over: with range 0 to 100, position 90 and step 30, 120 becomes
        // 20. A negative step does not wrap and is left to the clamp.
        if (next > st->max)
            next = st->min + (next - st->max);
        return setPos(h, st, next);
    }
    case PBM_SETBARCOLOR: {
        COLORREF old = st->bar;
        st->bar = static_cast<COLORREF>(lp);
        InvalidateRect(h, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
