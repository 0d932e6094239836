#pragma once
// The raster engine: spans, lines, polygons and blits on surfaces, clipped to a region.

#include "platform/gdi/internal/Objects.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace gdi {

inline uint32_t applyRop2(int rop2, uint32_t p, uint32_t d)
{
    switch (rop2) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d);
    case R2_MASKNOTPEN: return ~p & d;
    case R2_NOTCOPYPEN: return ~p;
    case R2_MASKPENNOT: return p & ~d;
    case R2_NOT: return ~d;
    case R2_XORPEN: return p ^ d;
    case R2_NOTMASKPEN: return ~(p & d);
    case R2_MASKPEN: return p & d;
    case R2_NOTXORPEN: return ~(p ^ d);
    case R2_NOP: return d;
    case R2_MERGENOTPEN: return ~p | d;
    case R2_MERGEPEN: return p | d;
    case R2_MERGEPENNOT: return p | ~d;
    case R2_WHITE: return 0xFFFFFFFFu;
    default: return p; // R2_COPYPEN
    }
}

// The truth table byte r holds the result for index (pattern << 2 | source << 1 | destination).
inline uint32_t applyRop3(uint8_t r, uint32_t p, uint32_t s, uint32_t d)
{
    switch (r) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return ~d;
    case 0x33: return ~s;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x5A: return p ^ d;
    default: break;
    }
    uint32_t out = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(r & (1 << i)))
            continue;
        out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return out;
}

// What a fill writes at each pixel: one colour, or a tiled pattern anchored at the brush origin.
struct Paint {
    bool pattern = false;
    uint32_t color = 0;
    int width = 8; // pattern size
    int height = 8;
    std::vector<uint32_t> cells;
    std::vector<BYTE> transparent; // empty when every cell is drawn
    int orgX = 0;
    int orgY = 0;

    void setPattern(int w, int h)
    {
        pattern = true;
        width = w;
        height = h;
        cells.assign(static_cast<size_t>(w) * h, 0);
    }
    static int wrap(int v, int n) { return ((v % n) + n) % n; }
    int cell(int x, int y) const { return wrap(y - orgY, height) * width + wrap(x - orgX, width); }
    bool skip(int c) const { return !transparent.empty() && transparent[c]; }
    uint32_t at(int x, int y) const { return pattern ? cells[cell(x, y)] : color; }
};

// A surface with the area drawing may touch, in surface pixels.
struct Target {
    Surface* surface = nullptr;
    RECT box{0, 0, 0, 0};        // bounding box of the allowed area
    const Region* rgn = nullptr; // null when the whole box is allowed

    bool empty() const { return !surface || box.left >= box.right || box.top >= box.bottom; }
    bool inside(int x, int y) const
    {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
            return false;
        return !rgn || rgn->contains(x, y);
    }
    // Calls f(x0, x1) for each allowed piece of row y within [x0, x1).
    template <class F>
    void forSpan(int y, int x0, int x1, F&& f, size_t* hint = nullptr) const
    {
        if (y < box.top || y >= box.bottom)
            return;
        x0 = x0 < box.left ? box.left : x0;
        x1 = x1 > box.right ? box.right : x1;
        if (x0 >= x1)
            return;
        if (!rgn) {
            f(x0, x1);
            return;
        }
        const Region::Band* b = rgn->bandAt(y, hint);
        if (!b)
            return;
        for (size_t k = 0; k + 1 < b->xs.size(); k += 2) {
            const int a = b->xs[k] > x0 ? b->xs[k] : x0;
            const int e = b->xs[k + 1] < x1 ? b->xs[k + 1] : x1;
            if (a < e)
                f(a, e);
        }
    }
};

void fillSpan(const Target& t, int y, int x0, int x1, const Paint& paint, int rop2, size_t* hint = nullptr);
void fillRect(const Target& t, const RECT& r, const Paint& paint, int rop2);

// Cosmetic line style: a pattern of on/off run lengths in pixels (empty: solid).
struct LineStyle {
    std::vector<int> runs;
    bool opaqueGaps = false;
    uint32_t gapColor = 0;
    int position = 0; // carried along a polyline
};

// One-pixel line in surface coordinates; the end point is drawn only when drawLast is set.
void drawLine(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t color, int rop2,
              LineStyle* style, bool drawLast);

struct DPoint {
    double x;
    double y;
};
using Polys = std::vector<std::vector<DPoint>>;

// Pixel centres inside the polygons by the fill rule, row by row: f(y, xs) with xs pairs [x0, x1).
void scanPolygons(const Polys& polys, int fillMode, int yMin, int yMax,
                  const std::function<void(int, const std::vector<int>&)>& f);
void fillPolygons(const Target& t, const Polys& polys, int fillMode, const Paint& paint, int rop2);
// fillPolygons for one polygon moved by offset; quicker for the small ones.
void fillPolygon(const Target& t, const DPoint* poly, size_t n, DPoint offset, int fillMode, const Paint& paint,
                 int rop2);
Region polygonRegion(const Polys& polys, int fillMode);

// Outline of a wide line as polygons whose union (nonzero rule) is the stroke.
Polys strokeOutline(const std::vector<DPoint>& pts, bool closed, double width, DWORD style);
// Fills the stroke of a wide line: the pixels of fillPolygons over strokeOutline, sooner.
void strokeWide(const Target& t, const std::vector<DPoint>& pts, bool closed, double width, DWORD style,
                const Paint& paint, int rop2);

// Points of an ellipse arc in the box, from angle a0 sweeping by sweep (radians, counter-clockwise on screen).
std::vector<DPoint> ellipseArc(double cx, double cy, double rx, double ry, double a0, double sweep);
// Outline of the box [l, r] x [t, b] with elliptic corners of radii rx, ry, counter-clockwise from the top right.
std::vector<DPoint> roundedOutline(double l, double t, double r, double b, double rx, double ry);

// Source pixels for a blit, converted to the destination's colour model.
struct BlitSource {
    const Surface* surface = nullptr;
    uint32_t monoFg = 0;    // destination text colour: source black on a monochrome source
    uint32_t monoBg = 0;    // destination background colour: source white
    uint32_t colorBkey = 0; // source background: becomes white on a monochrome destination
};

// Blit with a ternary raster operation; dst rect and src rect in surface pixels (src may be mirrored by
// negative sizes); pattern may be null when the operation does not use it.
void blit(const Target& t, int x, int y, int w, int h, const BlitSource* src, int sx, int sy, int sw, int sh,
          uint8_t rop, const Paint* pattern);

// Scaled copy that averages the source pixels under each destination pixel (positive sizes only).
void blitAveraged(const Target& t, int x, int y, int w, int h, const Surface& src, int sx, int sy, int sw, int sh);

} // namespace gdi
