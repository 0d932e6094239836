// Region handles: creation, combination, hit tests and painting.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/internal/Dc.h"

#include <cmath>

namespace gdi {
namespace {

// Last step shared by the creation functions: moves the region into a new HRGN__ and hands its
// ownership to registerObject, whose result is the handle the caller gets.
HRGN newRegion(Region r)
{
    auto h = std::make_unique<HRGN__>();
    h->region = std::move(r);
    return registerObject(std::move(h));
}

// The functions below test this result for null and report failure before they touch the region.
HRGN__* regionOf(HRGN h) { return lookupAs<HRGN__>(h, OBJ_REGION); }

// Elliptic areas use the pixel-centre rule on the ellipse inscribed in the box.
Polys roundedBox(int l, int t, int r, int b, double rx, double ry)
{
    // The corners may come in either order; sorting them first keeps the half extents below from
    // going negative.
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    // Each radius is capped at half the box. A 10 by 6 box asked for radii of 1e9 gets 5 and 3, so
    // the corners meet and the outline is the whole ellipse.
    rx = std::min(rx, (r - l) / 2.0);
    ry = std::min(ry, (b - t) / 2.0);
    return Polys{roundedOutline(l, t, r, b, rx, ry)};
}

} // namespace
} // namespace gdi

using namespace gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) { return newRegion(Region::fromRect(left, top, right, bottom)); }

HRGN CreateRectRgnIndirect(const RECT* r)
{
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return newRegion(polygonRegion(roundedBox(left, top, right, bottom, 1e9, 1e9), ALTERNATE));
}

HRGN CreateEllipticRgnIndirect(const RECT* r)
{
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h)
{
    // w and h are the full axes of the corner ellipse, so they are halved to radii, and their sign
    // is dropped: w = -8 gives a radius of 4.
    return newRegion(polygonRegion(roundedBox(left, top, right, bottom, std::fabs(w) / 2.0, std::fabs(h) / 2.0), ALTERNATE));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 0)
        return nullptr;
    const INT counts[1] = {count};
    return CreatePolyPolygonRgn(points, counts, 1, fillMode);
}

// points is one flat array for all polygons, and counts tells how many entries belong to each. The
// handle is registered last, so an early return leaves nothing to clean up.
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode)
{
    if (!points || !counts || polygons < 0 || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    Polys polys;
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 0)
            return nullptr;
        std::vector<DPoint> poly;
        for (int k = 0; k < counts[i]; ++k)
            poly.push_back(DPoint{double(points[at + k].x), double(points[at + k].y)});
        // With counts {3, 4} the second polygon starts at points[3].
        at += static_cast<size_t>(counts[i]);
        polys.push_back(std::move(poly));
    }
    return newRegion(polygonRegion(polys, fillMode));
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode)
{
    HRGN__* d = regionOf(dst);
    HRGN__* ra = regionOf(a);
    HRGN__* rb = regionOf(b);
    // b is needed only by the modes that read it; RGN_COPY takes a alone, so b may be null there.
    if (!d || !ra || mode < RGN_AND || mode > RGN_COPY || (mode != RGN_COPY && !rb))
        return ERROR;
    // The result is worked out before it is assigned, so dst may be the same handle as a or b.
    d->region = mode == RGN_COPY ? ra->region : Region::combine(ra->region, rb->region, mode);
    return d->region.kind();
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    HRGN__* ra = regionOf(a);
    HRGN__* rb = regionOf(b);
    // An invalid handle compares as unequal, even to another invalid one.
    return ra && rb && ra->region == rb->region;
}

int OffsetRgn(HRGN rgn, int dx, int dy)
{
    HRGN__* r = regionOf(rgn);
    if (!r)
        return ERROR;
    r->region.offset(dx, dy);
    return r->region.kind();
}

int GetRgnBox(HRGN rgn, LPRECT out)
{
    HRGN__* r = regionOf(rgn);
    if (!r || !out)
        return ERROR;
    *out = r->region.bounds();
    return r->region.kind();
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom)
{
    HRGN__* r = regionOf(rgn);
    if (!r)
        return FALSE;
    // Only the contents are replaced; the handle stays the same for whoever holds it.
    r->region = Region::fromRect(left, top, right, bottom);
    return TRUE;
}

BOOL PtInRegion(HRGN rgn, int x, int y)
{
    HRGN__* r = regionOf(rgn);
    return r && r->region.contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rc)
{
    HRGN__* r = regionOf(rgn);
    if (!r || !rc)
        return FALSE;
    // The corners are sorted in a copy, because the caller's rectangle is const and may be
    // reversed.
    RECT n = *rc;
    if (n.left > n.right)
        std::swap(n.left, n.right);
    if (n.top > n.bottom)
        std::swap(n.top, n.bottom);
    return r->region.intersects(n);
}

namespace {

// Regions are in logical units of MM_TEXT-like DCs; each rectangle is filled through the DC.
BOOL paintRegion(HDC dc, HRGN rgn, HBRUSH brush, int rop2, bool needsBrush)
{
    HRGN__* r = regionOf(rgn);
    if (!validDC(dc) || !r)
        return FALSE;
    for (const RECT& rc : r->region.rects())
        fillDeviceRect(dc, deviceRect(dc, rc.left, rc.top, rc.right, rc.bottom), brush, rop2, needsBrush);
    return TRUE;
}

} // namespace

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush)
{
    if (!resolveBrush(brush))
        return FALSE;
    return paintRegion(dc, rgn, brush, R2_COPYPEN, true);
}

// dc->st is read before paintRegion makes its own check, so the DC has to be checked here first.
BOOL PaintRgn(HDC dc, HRGN rgn) { return validDC(dc) ? paintRegion(dc, rgn, dc->st.brush, R2_COPYPEN, true) : FALSE; }

// R2_NOT depends on the destination alone, hence the null brush and needsBrush = false.
BOOL InvertRgn(HDC dc, HRGN rgn) { return paintRegion(dc, rgn, nullptr, R2_NOT, false); }

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h)
{
    HRGN__* r = regionOf(rgn);
    if (!validDC(dc) || !r || !resolveBrush(brush) || w < 0 || h < 0)
        return FALSE;
    // The frame is the region minus the region shrunk by (w, h) from every side.
    Region inner = r->region;
    // A pixel stays in inner only if the pixels w to its left and right are in the region too. For
    // a span 0..10 and w = 2, the copies at -2..8 and 2..12 leave 2..8, so the frame gets 0..2 and
    // 8..10.
    for (int dx : {-w, w}) {
        Region moved = r->region;
        moved.offset(dx, 0);
        inner = Region::combine(inner, moved, RGN_AND);
    }
    // The copies start from the full region again, not from inner. With h = 0 they equal the
    // region and add no top or bottom band.
    for (int dy : {-h, h}) {
        Region moved = r->region;
        moved.offset(0, dy);
        inner = Region::combine(inner, moved, RGN_AND);
    }
    const Region frame = Region::combine(r->region, inner, RGN_DIFF);
    for (const RECT& rc : frame.rects())
        fillDeviceRect(dc, deviceRect(dc, rc.left, rc.top, rc.right, rc.bottom), brush, R2_COPYPEN, true);
    return TRUE;
}
