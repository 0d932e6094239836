#pragma once
// Helpers shared by the drawing, text and printing code of device contexts.

#include "platform/gdi/internal/Objects.h"
#include "platform/gdi/internal/Raster.h"

#include <algorithm>
#include <cmath>

namespace gdi {

// device = logical * scale + offset, per axis.
struct Xform {
    double sx = 1;
    double sy = 1;
    double tx = 0;
    double ty = 0;
    DPoint apply(double x, double y) const { return DPoint{x * sx + tx, y * sy + ty}; }
    DPoint invert(double x, double y) const { return DPoint{(x - tx) / sx, (y - ty) / sy}; }
};

Xform xformOf(const HDC__* dc);

inline int64_t roundDev(double v)
{
    // Nearly every point lies well within the range: floor by truncation, without the library call.
    const double h = v + 0.5;
    if (h > -4.0e15 && h < 4.0e15) {
        const int64_t t = static_cast<int64_t>(h);
        return static_cast<double>(t) > h ? t - 1 : t;
    }
    if (!(v == v))
        return 0;
    v = std::floor(v + 0.5);
    if (v > 4.0e15)
        return 4000000000000000LL;
    if (v < -4.0e15)
        return -4000000000000000LL;
    return static_cast<int64_t>(v);
}
// Device rectangles stay within +-2^30 so that offsets by a window origin cannot overflow.
inline int clampCoord(double v)
{
    constexpr double limit = 1 << 30;
    if (!(v == v))
        return 0;
    return static_cast<int>(v < -limit ? -limit : (v > limit ? limit : v));
}
inline int clampInt(int64_t v)
{
    return static_cast<int>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
}
// A caller's rectangle for layout arithmetic (widths, centres, insets), kept far from the int limits.
inline RECT layoutRect(const RECT& r)
{
    auto limit = [](LONG v) { return std::clamp<LONG>(v, -(1 << 28), 1 << 28); };
    return RECT{limit(r.left), limit(r.top), limit(r.right), limit(r.bottom)};
}

// Device points of logical ones, rounded to whole pixels as the device would.
inline DPoint devicePoint(const Xform& x, double lx, double ly)
{
    const DPoint d = x.apply(lx, ly);
    return DPoint{static_cast<double>(roundDev(d.x)), static_cast<double>(roundDev(d.y))};
}

// The allowed area of the DC in device coordinates (null: the whole surface, when there is one).
const Region* effectiveClip(HDC dc, RECT* box);
// The raster target of a DC (surface pixels); empty for DCs without pixels.
Target makeTarget(HDC dc);

// The paint of a brush on the DC's surface; false for a null brush.
bool makePaint(HDC dc, HBRUSH brush, const Surface* surface, bool hatchTransparency, Paint& out);
HBRUSH resolveBrush(HBRUSH brush);
COLORREF penColor(HDC dc, const HPEN__* pen);
HPEN__* currentPen(HDC dc);

void markClipDirty(HDC dc);

// Point attributes (origins, current position): the old value into `old` when given, then the new one.
BOOL exchangePoint(HDC dc, POINT DCState::*field, POINT value, LPPOINT old);
BOOL readPoint(HDC dc, POINT DCState::*field, LPPOINT out);

// Drawing in device coordinates with the DC's pen and brush (Draw.cpp).
void strokeDevice(HDC dc, const std::vector<DPoint>& pts, bool closed);
void fillDevice(HDC dc, const Polys& polys, int fillMode);
void fillDevicePolygon(HDC dc, const std::vector<DPoint>& pts, int fillMode);
void fillDeviceRect(HDC dc, RECT r, HBRUSH brush, int rop2, bool needsBrush);
RECT deviceRect(HDC dc, double l, double t, double r, double b);
int ropWithoutSource(DWORD rop);
bool isPrinter(HDC dc);

// Printing hooks (Printer.cpp): the same primitives, recorded as vector output.
void pdfStroke(HDC dc, const std::vector<DPoint>& pts, bool closed);
void pdfFill(HDC dc, const Polys& polys, int fillMode, HBRUSH brush);
void pdfImage(HDC dc, const Surface& src, int sx, int sy, int sw, int sh, double x, double y, double w, double h);
void pdfGlyphs(HDC dc, const struct GlyphRun& run);

} // namespace gdi
