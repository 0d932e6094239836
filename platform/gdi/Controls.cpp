// Classic 3-D edges and frame controls.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Text.h"

#include <algorithm>

namespace gdi {
namespace {

// Draws bevelled edges and standard frame controls from solid fills in system colours and scaled
// symbol outlines. DrawEdge paints up to two thin rings on a working rectangle that shrinks with
// each ring, then may fill what is left and hand it back. DrawFrameControl picks a control by type
// and state, lets pushButton draw a button face through DrawEdge, and centres a symbol in the
// rectangle that remains. Edges must come before symbols, because a symbol is sized from the
// shrunken rectangle.
void line(HDC dc, int l, int t, int r, int b, int color)
{
    if (l >= r || t >= b)
        return;
    const RECT rc{l, t, r, b};
    FillRect(dc, &rc, GetSysColorBrush(color));
}

// One ring of an edge: top and left in one colour, bottom and right in another.
void ring(HDC dc, RECT& r, int topLeft, int bottomRight, UINT flags)
{
    // The strips are all cut from the unshrunk rectangle, so later ones win the shared corners. In
    // a 10 by 10 box at 0,0 the pixel (9,0) gets the top colour first and ends in the right-hand
    // one.
    if (flags & BF_TOP)
        line(dc, r.left, r.top, r.right, r.top + 1, topLeft);
    if (flags & BF_LEFT)
        line(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
    if (flags & BF_BOTTOM)
        line(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    if (flags & BF_RIGHT)
        line(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
    // Only sides that were drawn move inwards, so a following ring sits flush against this one and
    // open sides keep their full reach.
    if (flags & BF_TOP)
        ++r.top;
    if (flags & BF_LEFT)
        ++r.left;
    if (flags & BF_BOTTOM)
        --r.bottom;
    if (flags & BF_RIGHT)
        --r.right;
}

// A Marlett symbol centred in a rectangle, filled with a colour.
void symbol(HDC dc, const RECT& r, char32_t c, COLORREF color, int dx = 0, int dy = 0)
{
    const int size = std::min(r.right - r.left, r.bottom - r.top);
    if (size <= 0)
        return;
    const Xform x = xformOf(dc);
    // The spare length is split evenly: a 20 by 10 rectangle gives size 10, so the symbol starts 5
    // in from the left and 0 from the top. The shifts are logical units, added before mapping.
    const DPoint p = devicePoint(x, r.left + (r.right - r.left - size) / 2 + dx, r.top + (r.bottom - r.top - size) / 2 + dy);
    const double s = size * std::fabs(x.sx);
    HBRUSH b = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(dc, b);
    // The caller's raster operation would otherwise mix the symbol with what lies beneath it.
    const int rop = SetROP2(dc, R2_COPYPEN);
    for (const Polys& shape : marlettShape(c, p.x, p.y, s))
        fillDevice(dc, shape, ALTERNATE);
    SetROP2(dc, rop);
    // The brush has to be deselected before it is deleted.
    SelectObject(dc, old);
    DeleteObject(b);
}

void pushButton(HDC dc, RECT& r, UINT state)
{
    UINT edge = (state & DFCS_PUSHED) || (state & DFCS_CHECKED) ? EDGE_SUNKEN : EDGE_RAISED;
    // BF_ADJUST makes DrawEdge write the shrunken interior back into r, which the caller then uses
    // to place its symbol.
    UINT flags = BF_RECT | BF_MIDDLE | BF_ADJUST;
    if (state & DFCS_FLAT)
        flags |= BF_FLAT;
    if (state & DFCS_MONO)
        flags |= BF_MONO;
    DrawEdge(dc, &r, edge, flags);
}

} // namespace
} // namespace gdi

using namespace gdi;

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    if (!validDC(dc) || !rect)
        return FALSE;
    RECT r = layoutRect(*rect);
    const UINT outer = edge & BDR_OUTER;
    const UINT inner = edge & BDR_INNER;
    // Flat and mono edges use one colour on all sides, so raised and sunken look alike here.
    // BF_MONO wins if both flags are set.
    if (flags & (BF_FLAT | BF_MONO)) {
        const int outerColor = (flags & BF_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW;
        const int innerColor = (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE;
        if (outer)
            ring(dc, r, outerColor, outerColor, flags);
        if (inner)
            ring(dc, r, innerColor, innerColor, flags);
    } else {
        if (outer == BDR_RAISEDOUTER)
            ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW, flags);
        else if (outer == BDR_SUNKENOUTER)
            ring(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT, flags);
        if (inner == BDR_RAISEDINNER)
            ring(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW, flags);
        else if (inner == BDR_SUNKENINNER)
            ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT, flags);
    }
    if (flags & BF_MIDDLE)
        FillRect(dc, &r, GetSysColorBrush((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state)
{
    if (!validDC(dc) || !rect)
        return FALSE;
    RECT r = layoutRect(*rect);
    const bool inactive = (state & DFCS_INACTIVE) != 0;
    const int shift = (state & DFCS_PUSHED) ? 1 : 0;
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    auto glyph = [&](char32_t c) {
        // r is captured by reference, so this sees the size left by pushButton. A 16 by 16 button
        // leaves 12 by 12, and the inset makes the symbol 10 by 10.
        RECT g = r;
        InflateRect(&g, -1, -1);
        if (inactive) {
            // The highlight copy goes first, one unit down and right, so the grey copy covers all
            // but its lower-right rim.
            symbol(dc, g, c, GetSysColor(COLOR_BTNHIGHLIGHT), 1 + shift, 1 + shift);
            symbol(dc, g, c, GetSysColor(COLOR_GRAYTEXT), shift, shift);
        } else {
            symbol(dc, g, c, ink, shift, shift);
        }
    };
    switch (type) {
    case DFC_BUTTON:
        if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
            symbol(dc, r, U'l', GetSysColor(COLOR_BTNSHADOW));
            symbol(dc, r, U'm', GetSysColor(inactive || (state & DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW));
            if (state & DFCS_CHECKED)
                symbol(dc, r, U'n', GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        } else if ((state & 0x1F) == DFCS_BUTTONCHECK || (state & DFCS_BUTTON3STATE)) {
            // DFCS_BUTTONCHECK is zero, so it can't be tested as a flag; the low five bits must
            // all be clear.
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0));
            FillRect(dc, &r, GetSysColorBrush(inactive || (state & DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW));
            if (state & DFCS_CHECKED)
                symbol(dc, r, U'a', GetSysColor(inactive || (state & DFCS_BUTTON3STATE) ? int(COLOR_GRAYTEXT) : int(COLOR_WINDOWTEXT)));
        } else {
            pushButton(dc, r, state);
        }
        break;
    case DFC_CAPTION: {
        pushButton(dc, r, state);
        const char32_t codes[] = {U'r', U'0', U'1', U'2', U's'};
        // The table follows the numeric order of the DFCS_CAPTION values. Larger kinds are clamped
        // to the last entry, so 7 also draws 's'.
        glyph(codes[std::min<UINT>(state & 0xFF, 4)]);
        break;
    }
    case DFC_SCROLL: {
        const UINT kind = state & 0xFF;
        if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
            FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            symbol(dc, r, U'o', GetSysColor(COLOR_BTNHIGHLIGHT));
            symbol(dc, r, U'p', GetSysColor(COLOR_BTNSHADOW), 1, 1);
            break;
        }
        pushButton(dc, r, state);
        const char32_t codes[] = {U'5', U'6', U'3', U'4', U'6', U'6'};
        glyph(codes[std::min<UINT>(kind, 5)]);
        break;
    }
    case DFC_MENU:
    case DFC_POPUPMENU: {
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const UINT kind = state & 0xFF;
        const char32_t c = kind == DFCS_MENUCHECK ? U'a' : kind == DFCS_MENUBULLET ? U'h' : U'8';
        symbol(dc, r, c, RGB(0, 0, 0));
        break;
    }
    default: return FALSE;
    }
    // An unknown type has already returned, leaving the caller's rectangle alone.
    if (state & DFCS_ADJUSTRECT)
        *rect = r;
    return TRUE;
}
