/*
 * Implements the rectangle arithmetic behind the free functions and part of CRect. Rectangles are
 * half-open: left and top belong to them, right and bottom do not. A null pointer makes these
 * functions return FALSE, except that IsRectEmpty counts null as empty. SubtractRect builds on
 * IntersectRect, and UnionRect on IsRectEmpty.
 */
#include "platform/gdi/Geometry.h"

#include <algorithm>

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom)
{
    if (!r)
        return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, LPCRECT src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(LPCRECT r) { return !r || r->left >= r->right || r->top >= r->bottom; }

BOOL EqualRect(LPCRECT a, LPCRECT b)
{
    if (!a || !b)
        return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(LPCRECT r, POINT pt)
{
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

BOOL OffsetRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b)
{
    if (!dst || !a || !b)
        return FALSE;
    // Built in a local, so dst may be the same rectangle as a or b, as in CRect's &= operator.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that only touch do not overlap: 0 to 10 and 10 to 20 give left 10 and right 10.
    if (r.left >= r.right || r.top >= r.bottom) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b)
{
    if (!dst || !a || !b)
        return FALSE;
    const bool ea = IsRectEmpty(a);
    const bool eb = IsRectEmpty(b);
    if (ea && eb) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    // An empty rectangle must not take part in the min and max below, or its position would
    // stretch the result.
    if (ea) {
        *dst = *b;
        return TRUE;
    }
    if (eb) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(LPRECT dst, LPCRECT a, LPCRECT b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT r = *a;
    RECT cut;
    if (IntersectRect(&cut, a, b)) {
        // The remainder is a single rectangle only if the cut spans a full width or height and
        // reaches an edge. Taking (0, 0, 10, 4) from (0, 0, 10, 10) leaves (0, 4, 10, 10).
        const bool fullWidth = cut.left == a->left && cut.right == a->right;
        const bool fullHeight = cut.top == a->top && cut.bottom == a->bottom;
        if (fullWidth && fullHeight) {
            *dst = RECT{0, 0, 0, 0};
            return FALSE;
        }
        if (fullWidth && cut.top == a->top)
            r.top = cut.bottom;
        else if (fullWidth && cut.bottom == a->bottom)
            r.bottom = cut.top;
        else if (fullHeight && cut.left == a->left)
            r.left = cut.right;
        else if (fullHeight && cut.right == a->right)
            r.right = cut.left;
    }
    *dst = r;
    return !IsRectEmpty(&r);
}

// Width and Height are nonnegative afterwards, as the emptiness and hit tests expect.
void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}
