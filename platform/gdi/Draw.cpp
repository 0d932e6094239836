// Lines, shapes, rectangle fills and pixels.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/internal/Dc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gdi {

namespace {

// The current pen as one call uses it, with its width already in device pixels. The defaults
// describe a null pen. The line member is filled only for pens that are not wide.
struct PenSetup {
    bool null = true;
    bool wide = false;
    double width = 1;
    DWORD style = PS_SOLID;
    COLORREF color = 0;
    LineStyle line;
};

// Resolves the DC's pen against the transform. It returns early with null still set when there is
// no pen or its style is PS_NULL, so the other fields mean nothing until null has been checked.
PenSetup setupPen(HDC dc, const Surface* surface, const Xform& x)
{
    PenSetup p;
    HPEN__* pen = currentPen(dc);
    if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL)
        return p;
    p.null = false;
    p.style = pen->style;
    p.color = penColor(dc, pen);
    // The type bits are consulted only for extended pens. A cosmetic pen stays one pixel wide
    // whatever the scale.
    const bool cosmetic = pen->extended && (pen->style & PS_TYPE_MASK) == PS_COSMETIC;
    // Only the horizontal scale counts, and its sign is dropped for mirrored axes. A pen of width
    // 2 gives 1.0 at sx = 0.5, which is thin, and 3.0 at sx = -1.5, which is wide.
    const double w = cosmetic ? 1.0 : std::fabs(pen->width * x.sx);
    p.width = w;
    p.wide = w >= 1.5; // rounds to more than one pixel
    // Only one-pixel pens get dash runs here. A wide pen hands its style bits to strokeWide
    // instead.
    if (!p.wide) {
        switch (pen->style & PS_STYLE_MASK) {
        case PS_DASH: p.line.runs = {18, 6}; break;
        case PS_DOT: p.line.runs = {3, 3}; break;
        case PS_DASHDOT: p.line.runs = {9, 6, 3, 6}; break;
        case PS_DASHDOTDOT: p.line.runs = {9, 3, 3, 3, 3, 3}; break;
        case PS_ALTERNATE: p.line.runs = {1, 1}; break;
        case PS_USERSTYLE: p.line.runs = pen->userStyle; break;
        default: break;
        }
        // In OPAQUE background mode the gaps between dashes are painted in the background colour.
        // Otherwise they leave the surface as it was.
        p.line.opaqueGaps = dc->st.bkMode == OPAQUE;
        p.line.gapColor = surface ? surface->devicePixel(dc->st.bkColor) : 0;
    }
    return p;
}

// Logical points on the device, into out.
void toDevice(HDC dc, const POINT* pts, int count, std::vector<DPoint>& out)
{
    const Xform x = xformOf(dc);
    // Clearing keeps the vector's capacity, so a caller that passes the same buffer again, as
    // Polygon does, rarely allocates.
    out.clear();
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back(devicePoint(x, pts[i].x, pts[i].y));
}

std::vector<DPoint> toDevice(HDC dc, const POINT* pts, int count)
{
    std::vector<DPoint> out;
    toDevice(dc, pts, count, out);
    return out;
}

// What every open figure of one call strokes with: set up once, however many figures follow.
struct Stroke {
    Target target;
    PenSetup pen;
    uint32_t color = 0;
    bool pixels = false; // one-pixel lines straight onto the surface
};

// Null when the call draws nothing at all (a null pen, nothing to draw on).
bool beginStroke(HDC dc, const Xform& x, Stroke& s)
{
    s.target = makeTarget(dc);
    // This test has to come before the pen is set up, because the surface is dereferenced below to
    // convert the pen colour.
    if (s.target.empty())
        return false;
    s.pen = setupPen(dc, s.target.surface, x);
    if (s.pen.null)
        return false;
    s.color = s.target.surface->devicePixel(s.pen.color);
    s.pixels = !s.pen.wide;
    return true;
}

// One segment between device points with a one-pixel pen; its last pixel is left out.
inline void strokeSegment(HDC dc, Stroke& s, LineStyle* style, const DPoint& a, const DPoint& b)
{
    // A segment within one pixel draws nothing (its last pixel is left out) and moves no dash: the
    // many of a small circle's outline skip the call.
    if (a.x == b.x && a.y == b.y)
        return;
    // The origin is added in 64 bits, so a coordinate near the int limits cannot wrap round and
    // land back in view.
    const int64_t ax = static_cast<int64_t>(a.x) + dc->origin.x, ay = static_cast<int64_t>(a.y) + dc->origin.y;
    const int64_t bx = static_cast<int64_t>(b.x) + dc->origin.x, by = static_cast<int64_t>(b.y) + dc->origin.y;
    // A solid segment wholly beyond one side of the allowed box draws nothing: the parts of a large
    // outline far outside the view skip the call.
    const RECT& box = s.target.box;
    // Right and bottom are exclusive, so x = 100 is already outside a box whose right is 100.
    // Dashed segments are not skipped, since their length still has to advance the dash position
    // for the next segment. A diagonal past a corner, with its ends beyond different sides, goes
    // on to drawLine.
    if (style == nullptr && ((ax < box.left && bx < box.left) || (ax >= box.right && bx >= box.right) ||
                             (ay < box.top && by < box.top) || (ay >= box.bottom && by >= box.bottom)))
        return;
    // Leaving out the end pixel means a joint shared by two segments is drawn once. With an
    // operation such as R2_NOT, a second visit would undo the first.
    drawLine(s.target, ax, ay, bx, by, s.color, dc->st.rop2, style, false);
}

// One open figure of device points with a one-pixel pen; its last pixel is left out.
void strokeThin(HDC dc, Stroke& s, const DPoint* pts, size_t n, bool closed)
{
    LineStyle* style = s.pen.line.runs.empty() ? nullptr : &s.pen.line;
    // Needs n of at least 1, as n - 1 is unsigned. Four points make three segments when open and
    // four when closed, the last running from pts[3] back to pts[0] through the modulo below.
    const size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i)
        strokeSegment(dc, s, style, pts[i], pts[(i + 1) % n]);
}

// Logical polylines, each of counts[i] points, as a surface DC strokes them with a one-pixel pen:
// the points go to the device without a copy. False when the pen or the DC needs the general path.
bool strokeThinPolylines(HDC dc, const POINT* points, const DWORD* counts, size_t polylines)
{
    if (dc->kind == DCKind::Printer)
        return false;
    const Xform x = xformOf(dc);
    Stroke s;
    // A null pen or an empty target counts as done. Returning false would send the caller through
    // the general path for nothing.
    if (!beginStroke(dc, x, s))
        return true;
    // Nothing has been drawn yet, so the caller can safely draw all the figures again by the
    // general path.
    if (!s.pixels)
        return false;
    constexpr size_t kChunk = 64;
    DPoint chunk[kChunk];
    // Whole logical units map to whole pixels one to one in the plain mapping: no rounding needed.
    const bool plain = x.sx == 1 && x.sy == 1 && x.tx == std::trunc(x.tx) && x.ty == std::trunc(x.ty);
    LineStyle* style = s.pen.line.runs.empty() ? nullptr : &s.pen.line;
    // In the plain mapping the point is only shifted. A fractional offset such as tx = 0.5, or a
    // scale other than 1, goes through devicePoint.
    const auto device = [&](const POINT& p) { return plain ? DPoint{p.x + x.tx, p.y + x.ty} : devicePoint(x, p.x, p.y); };
    for (size_t k = 0; k < polylines; ++k) {
        const size_t n = counts[k];
        // The dashes start afresh for each polyline but run on across its segments and chunks.
        // This matches strokeDevice, which builds a new Stroke for each figure.
        s.pen.line.position = 0;
        // Most figures of a plan are single lines: drawn at once.
        if (n == 2) {
            strokeSegment(dc, s, style, device(points[0]), device(points[1]));
            points += n;
            continue;
        }
        // A long figure is taken in chunks that share their joining point.
        for (size_t at = 0; at + 1 < n; at += kChunk - 1) {
            // With n = 100 the first chunk holds points 0 to 63 and the second starts at 63 and
            // takes the remaining 37. The loop stops when fewer than two points remain, so m is at
            // least 2.
            const size_t m = std::min(kChunk, n - at);
            for (size_t i = 0; i < m; ++i)
                chunk[i] = device(points[at + i]);
            // Each chunk is drawn as an open figure. The pixel it leaves out at its end is the
            // first pixel of the next chunk, so only the end of the whole polyline stays undrawn.
            strokeThin(dc, s, chunk, m, false);
        }
        points += n;
    }
    return true;
}

// The surface of a raster DC and the paint of its current brush; false when there is nothing to
// fill on.
bool brushTarget(HDC dc, Target& t, Paint& paint)
{
    t = makeTarget(dc);
    // The paint is made only once the target is known to have a surface, because makePaint is
    // given that surface.
    return !t.empty() && makePaint(dc, dc->st.brush, t.surface, true, paint);
}

} // namespace

// Strokes device points with the current pen; an open figure leaves out its last pixel.
void strokeDevice(HDC dc, const std::vector<DPoint>& pts, bool closed)
{
    if (pts.empty())
        return;
    // Printer DCs go to the PDF writer in device coordinates, without the DC origin that the
    // raster path adds.
    if (dc->kind == DCKind::Printer) {
        if (isPrinter(dc))
            pdfStroke(dc, pts, closed);
        return;
    }
    Stroke s;
    if (!beginStroke(dc, xformOf(dc), s))
        return;
    if (s.pen.wide) {
        // Kept for the thread: the plan strokes thousands of small outlines a paint.
        thread_local std::vector<DPoint> shifted;
        // The buffer still holds the previous call's points, so it has to be emptied before it is
        // filled again.
        shifted.clear();
        shifted.reserve(pts.size());
        // The half pixel moves each point from a pixel's corner to its centre. With a zero origin,
        // (10, 20) becomes (10.5, 20.5), so the wide stroke is centred on the pixels a thin line
        // would cover.
        for (const DPoint& p : pts)
            shifted.push_back(DPoint{p.x + dc->origin.x + 0.5, p.y + dc->origin.y + 0.5});
        Paint paint;
        paint.color = s.color;
        strokeWide(s.target, shifted, closed, s.pen.width, s.pen.style, paint, dc->st.rop2);
        return;
    }
    // A single point has no segment to draw with a one-pixel pen.
    if (pts.size() > 1)
        strokeThin(dc, s, pts.data(), pts.size(), closed);
}

// Fills device polygons with the current brush.
void fillDevice(HDC dc, const Polys& polys, int fillMode)
{
    if (dc->kind == DCKind::Printer) {
        if (isPrinter(dc))
            pdfFill(dc, polys, fillMode, dc->st.brush);
        return;
    }
    Target t;
    Paint paint;
    if (!brushTarget(dc, t, paint))
        return;
    // The copy leaves the caller's points unshifted, since callers go on to stroke the same points
    // and strokeDevice adds the origin itself.
    Polys shifted = polys;
    for (auto& poly : shifted)
        for (DPoint& p : poly) {
            p.x += dc->origin.x;
            p.y += dc->origin.y;
        }
    fillPolygons(t, shifted, fillMode, paint, dc->st.rop2);
}

// Fills one device polygon with the current brush, as fillDevice does.
void fillDevicePolygon(HDC dc, const std::vector<DPoint>& pts, int fillMode)
{
    if (dc->kind == DCKind::Printer) {
        // The printer path needs the points wrapped as Polys. On a raster DC the origin is passed
        // alongside the points instead, which avoids the shifted copy made by fillDevice.
        fillDevice(dc, Polys{pts}, fillMode);
        return;
    }
    Target t;
    Paint paint;
    if (!brushTarget(dc, t, paint))
        return;
    const DPoint origin{static_cast<double>(dc->origin.x), static_cast<double>(dc->origin.y)};
    fillPolygon(t, pts.data(), pts.size(), origin, fillMode, paint, dc->st.rop2);
}

// Fills a device rectangle with a brush and a binary raster operation.
void fillDeviceRect(HDC dc, RECT r, HBRUSH brush, int rop2, bool needsBrush)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    if (dc->kind == DCKind::Printer) {
        if (!isPrinter(dc))
            return;
        const Polys poly{{{double(r.left), double(r.top)}, {double(r.right), double(r.top)},
                          {double(r.right), double(r.bottom)}, {double(r.left), double(r.bottom)}}};
        // On a printer only black, white and plain brush fills have an effect. Other operations,
        // such as the R2_NOT used by InvertRect, leave the page unchanged.
        if (rop2 == R2_BLACK || rop2 == R2_WHITE) {
            HBRUSH b = static_cast<HBRUSH>(stockObject(rop2 == R2_BLACK ? BLACK_BRUSH : WHITE_BRUSH));
            pdfFill(dc, poly, ALTERNATE, b);
        } else if (rop2 == R2_COPYPEN) {
            pdfFill(dc, poly, ALTERNATE, brush);
        }
        return;
    }
    const Target t = makeTarget(dc);
    if (t.empty())
        return;
    Paint paint;
    // Without needsBrush the default paint is passed on and brush may be null, so the operation
    // must be one whose result does not depend on the brush.
    if (needsBrush && !makePaint(dc, brush, t.surface, false, paint))
        return;
    OffsetRect(&r, dc->origin.x, dc->origin.y);
    fillRect(t, r, paint, rop2);
}

// Maps two opposite corners and sorts them, so left <= right and top <= bottom even with a
// mirrored axis or swapped corners. The parameters are double so that callers can add a width to a
// position without int overflow.
RECT deviceRect(HDC dc, double l, double t, double r, double b)
{
    const Xform x = xformOf(dc);
    const DPoint p0 = devicePoint(x, l, t);
    const DPoint p1 = devicePoint(x, r, b);
    return RECT{clampCoord(std::min(p0.x, p1.x)), clampCoord(std::min(p0.y, p1.y)),
                clampCoord(std::max(p0.x, p1.x)), clampCoord(std::max(p0.y, p1.y))};
}

// A ternary raster operation that ignores the source, as a binary one.
int ropWithoutSource(DWORD rop)
{
    // Bits 16 to 23 are the operation's truth table, indexed by pattern * 4 + source * 2 +
    // destination. The loops read only the entries where the source is 0.
    const int r = static_cast<int>((rop >> 16) & 0xFF);
    int code = 0;
    for (int p = 0; p < 2; ++p)
        for (int d = 0; d < 2; ++d)
            if (r & (1 << (p * 4 + d)))
                code |= 1 << (p * 2 + d);
    // The R2 codes start at 1, hence the added one. PATCOPY has the table 0xF0, which yields 12
    // and so 13, R2_COPYPEN. DSTINVERT has 0x55, which yields 5 and so 6, R2_NOT.
    return code + 1;
}

namespace {

// The inner box of a shape whose outline is drawn with an inside-frame pen.
void insideFrame(HDC dc, double& l, double& t, double& r, double& b)
{
    HPEN__* pen = currentPen(dc);
    if (!pen || (pen->style & PS_STYLE_MASK) != PS_INSIDEFRAME)
        return;
    const double w = std::fabs(pen->width * xformOf(dc).sx);
    if (w <= 1)
        return;
    // Moving the outline in by half the pen's width keeps the stroke within the original box. A
    // pen 5 pixels wide moves each side by 2. A box smaller than the pen can come out inverted, so
    // Rectangle and Ellipse test the size afterwards.
    const double h = std::floor(w / 2);
    l += h;
    t += h;
    r -= h;
    b -= h;
}

// A shape's bounds in device pixels. Right and bottom are exclusive, so the shapes draw their last
// column at r - 1 and their last row at b - 1.
struct Box {
    double l, t, r, b;
};

Box deviceBox(HDC dc, int l, int t, int r, int b)
{
    const RECT d = deviceRect(dc, l, t, r, b);
    Box box{double(d.left), double(d.top), double(d.right), double(d.bottom)};
    insideFrame(dc, box.l, box.t, box.r, box.b);
    return box;
}

bool hasPen(HDC dc)
{
    HPEN__* pen = currentPen(dc);
    return pen && (pen->style & PS_STYLE_MASK) != PS_NULL;
}

// Angle of a point seen from the centre of an ellipse, on the ellipse's own axes.
double ellipseAngle(double cx, double cy, double rx, double ry, double x, double y)
{
    // Dividing by the radii maps the ellipse to a unit circle, and a zero radius contributes 0
    // rather than dividing by zero. The y difference is reversed because device y grows downwards,
    // so angles grow counterclockwise. With centre (50, 50) and radii 40 and 20, the point (90,
    // 30) gives (1, 1), an angle of pi / 4.
    const double dx = rx > 0 ? (x - cx) / rx : 0;
    const double dy = ry > 0 ? (cy - y) / ry : 0;
    if (dx == 0 && dy == 0)
        return 0;
    return std::atan2(dy, dx);
}

enum class ArcKind { Arc, Chord, Pie };

// Shared body of Arc, ArcTo, Chord and Pie. The start and end points only give directions from the
// centre and need not lie on the ellipse. endOut receives the last point of the arc, rounded to a
// pixel.
bool arcShape(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind, DPoint* endOut = nullptr)
{
    if (!validDC(dc))
        return FALSE;
    const Box box = deviceBox(dc, l, t, r, b);
    // The last column inside the box is r - 1. A box from 0 to 11 gets centre 5 and radius 5, and
    // so spans pixels 0 to 10.
    const double cx = (box.l + box.r - 1) / 2;
    const double cy = (box.t + box.b - 1) / 2;
    const double rx = (box.r - box.l - 1) / 2;
    const double ry = (box.b - box.t - 1) / 2;
    const Xform x = xformOf(dc);
    const DPoint s = devicePoint(x, xs, ys);
    const DPoint e = devicePoint(x, xe, ye);
    const double a0 = ellipseAngle(cx, cy, rx, ry, s.x, s.y);
    const double a1 = ellipseAngle(cx, cy, rx, ry, e.x, e.y);
    // Directions are meant in logical space: a flipped axis turns them on the device.
    bool ccw = dc->st.arcDirection == AD_COUNTERCLOCKWISE;
    // Flipping one axis mirrors the picture and reverses the turn. Flipping both is a half turn,
    // which keeps the direction.
    if ((x.sx < 0) != (x.sy < 0))
        ccw = !ccw;
    // The sweep is brought to the sign of the direction. Going counterclockwise from pi / 2 to 0
    // gives -pi / 2, which becomes 3 * pi / 2. Equal angles give a full turn, because zero is also
    // moved on by 2 * pi.
    double sweep = a1 - a0;
    if (ccw) {
        while (sweep <= 0)
            sweep += 2 * std::numbers::pi;
    } else {
        while (sweep >= 0)
            sweep -= 2 * std::numbers::pi;
    }
    std::vector<DPoint> pts = ellipseArc(cx, cy, rx, ry, a0, sweep);
    for (DPoint& p : pts)
        p = DPoint{std::floor(p.x + 0.5), std::floor(p.y + 0.5)};
    // Taken before the pie's centre is appended, so it is the end of the arc itself.
    if (endOut)
        *endOut = pts.back();
    // With the centre as the last point, closing the figure draws both radii. A chord has no such
    // point and closes straight from the arc's end to its start.
    if (kind == ArcKind::Pie)
        pts.push_back(DPoint{std::floor(cx + 0.5), std::floor(cy + 0.5)});
    if (kind != ArcKind::Arc)
        fillDevice(dc, Polys{pts}, ALTERNATE);
    strokeDevice(dc, pts, kind != ArcKind::Arc);
    return TRUE;
}

} // namespace

} // namespace gdi

using namespace gdi;

// Works on the same DCState::pos from which LineTo and PolylineTo start.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) { return exchangePoint(dc, &DCState::pos, POINT{x, y}, old); }

BOOL GetCurrentPositionEx(HDC dc, LPPOINT out) { return readPoint(dc, &DCState::pos, out); }

BOOL LineTo(HDC dc, int x, int y)
{
    if (!validDC(dc))
        return FALSE;
    const POINT pts[2] = {dc->st.pos, POINT{x, y}};
    const DWORD two = 2;
    // Wide pens and printer DCs are refused by the thin path and take the general one.
    if (!strokeThinPolylines(dc, pts, &two, 1))
        strokeDevice(dc, toDevice(dc, pts, 2), false);
    // The position moves in logical units, even when a null pen or an empty target meant nothing
    // was drawn.
    dc->st.pos = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    if (!validDC(dc) || !points || count < 2)
        return FALSE;
    const DWORD n = static_cast<DWORD>(count);
    if (!strokeThinPolylines(dc, points, &n, 1))
        strokeDevice(dc, toDevice(dc, points, count), false);
    return TRUE;
}

BOOL PolylineTo(HDC dc, const POINT* points, DWORD count)
{
    // The upper limit of 16777216 points keeps count + 1 well within the int that toDevice takes.
    if (!validDC(dc) || !points || count == 0 || count > (1u << 24))
        return FALSE;
    std::vector<POINT> pts;
    pts.reserve(count + 1);
    // The current position becomes the first point, so a single given point already makes a line.
    pts.push_back(dc->st.pos);
    pts.insert(pts.end(), points, points + count);
    strokeDevice(dc, toDevice(dc, pts.data(), static_cast<int>(pts.size())), false);
    dc->st.pos = points[count - 1];
    return TRUE;
}

BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines)
{
    if (!validDC(dc) || !points || !counts)
        return FALSE;
    // The figures before a bad count are drawn, as they would be one by one.
    DWORD good = 0;
    // Stops at the first count that is below 2 or would not fit the int cast below. Later figures
    // are not drawn even if their own counts are good, and the result is then FALSE.
    while (good < polylines && counts[good] >= 2 && counts[good] <= static_cast<DWORD>(INT32_MAX))
        ++good;
    if (!strokeThinPolylines(dc, points, counts, good)) {
        size_t at = 0;
        for (DWORD i = 0; i < good; ++i) {
            strokeDevice(dc, toDevice(dc, points + at, static_cast<int>(counts[i])), false);
            at += counts[i];
        }
    }
    return good == polylines;
}

BOOL PolyBezier(HDC dc, const POINT* points, DWORD count)
{
    // A valid count is one start point plus three for each curve: 4, 7, 10 and so on.
    if (!validDC(dc) || !points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    const Xform x = xformOf(dc);
    std::vector<DPoint> pts;
    pts.push_back(devicePoint(x, points[0].x, points[0].y));
    for (DWORD i = 1; i + 2 < count; i += 3) {
        // Each curve starts at the end point of the one before, which is why the index is i - 1.
        // The control points stay unrounded here, and only the points computed on the curve are
        // snapped to pixels.
        const DPoint p0 = x.apply(points[i - 1].x, points[i - 1].y);
        const DPoint p1 = x.apply(points[i].x, points[i].y);
        const DPoint p2 = x.apply(points[i + 1].x, points[i + 1].y);
        const DPoint p3 = x.apply(points[i + 2].x, points[i + 2].y);
        const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                           std::hypot(p3.x - p2.x, p3.y - p2.y);
        // The length of the control polygon is never less than that of the curve, so a step covers
        // about 4 pixels or less until the upper limit applies. A length of 100 gives 25 steps, 10
        // is raised to 4 and 2000 is held at 256.
        const int n = std::clamp(static_cast<int>(len / 4), 4, 256);
        // Starts at 1 because the curve's first point is already in the list. At k = n, t is
        // exactly 1 and the curve ends on p3.
        for (int k = 1; k <= n; ++k) {
            const double t = static_cast<double>(k) / n;
            const double u = 1 - t;
            const double bx = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
            const double by = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
            pts.push_back(DPoint{std::floor(bx + 0.5), std::floor(by + 0.5)});
        }
    }
    strokeDevice(dc, pts, false);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    if (!validDC(dc) || !points || count < 2)
        return FALSE;
    // Kept for the thread: the plan fills thousands of small polygons a paint.
    thread_local std::vector<DPoint> pts;
    toDevice(dc, points, count, pts);
    // The fill goes first so that the outline lies on top of it. strokeDevice keeps its own
    // buffer, so this one stays intact between the two calls.
    fillDevicePolygon(dc, pts, dc->st.polyFillMode);
    strokeDevice(dc, pts, true);
    return TRUE;
}

BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons)
{
    if (!validDC(dc) || !points || !counts || polygons <= 0)
        return FALSE;
    Polys polys;
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        // A bad count fails the whole call before anything is drawn, unlike PolyPolyline, which
        // draws the figures before it.
        if (counts[i] < 2)
            return FALSE;
        polys.push_back(toDevice(dc, points + at, counts[i]));
        at += static_cast<size_t>(counts[i]);
    }
    // All polygons are filled in one call so the fill mode applies across them. Under ALTERNATE, a
    // polygon inside another cuts a hole, which separate fills would paint over.
    fillDevice(dc, polys, dc->st.polyFillMode);
    for (const auto& poly : polys)
        strokeDevice(dc, poly, true);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (!validDC(dc))
        return FALSE;
    const Box b = deviceBox(dc, left, top, right, bottom);
    if (b.r - b.l < 1 || b.b - b.t < 1)
        return TRUE;
    // The outline runs through the last row and column inside the box; the fill stays inside it.
    const std::vector<DPoint> outline{{b.l, b.t}, {b.r - 1, b.t}, {b.r - 1, b.b - 1}, {b.l, b.b - 1}};
    const bool pen = hasPen(dc);
    HPEN__* p = currentPen(dc);
    // p is dereferenced only when hasPen has found a pen. A scaled width of 1.4 rounds to 1 and is
    // thin, while 1.5 rounds to 2, the same split that setupPen makes.
    const bool thin = pen && std::lround(std::fabs(p->width * xformOf(dc).sx)) <= 1;
    const double inset = thin ? 1 : 0;
    // A thin outline covers the left column and top row itself, so the fill starts one pixel in.
    // For a box from 0 to 10 the fill runs from 1 to 9, or from 0 to 9 with a wide pen or none.
    const Polys fill{{{b.l + inset, b.t + inset}, {b.r - 1, b.t + inset}, {b.r - 1, b.b - 1}, {b.l + inset, b.b - 1}}};
    fillDevice(dc, fill, ALTERNATE);
    strokeDevice(dc, outline, true);
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h)
{
    if (!validDC(dc))
        return FALSE;
    const Box b = deviceBox(dc, left, top, right, bottom);
    const Xform x = xformOf(dc);
    // w and h are the full width and height of the corner ellipse, so the radii are half of them,
    // limited to half the box. With a box 21 pixels wide, w = 30 asks for 15 and gets 10.
    const double rx = std::min(std::fabs(w * x.sx) / 2, (b.r - b.l - 1) / 2);
    const double ry = std::min(std::fabs(h * x.sy) / 2, (b.b - b.t - 1) / 2);
    const double l = b.l;
    const double t = b.t;
    const double r = b.r - 1;
    const double bt = b.b - 1;
    std::vector<DPoint> pts = roundedOutline(l, t, r, bt, rx, ry);
    for (DPoint& p : pts)
        p = DPoint{std::floor(p.x + 0.5), std::floor(p.y + 0.5)};
    fillDevice(dc, Polys{pts}, ALTERNATE);
    strokeDevice(dc, pts, true);
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    if (!validDC(dc))
        return FALSE;
    const Box b = deviceBox(dc, left, top, right, bottom);
    const double cx = (b.l + b.r - 1) / 2;
    const double cy = (b.t + b.b - 1) / 2;
    const double rx = (b.r - b.l - 1) / 2;
    const double ry = (b.b - b.t - 1) / 2;
    // Negative radii mean an empty box, or one used up by an inside-frame pen. That counts as
    // success with nothing drawn. A zero radius, one pixel across, still goes on.
    if (rx < 0 || ry < 0)
        return TRUE;
    std::vector<DPoint> pts = ellipseArc(cx, cy, rx, ry, 0, 2 * std::numbers::pi);
    // After a full turn the last point repeats the first. It is dropped because the closed stroke
    // already joins the ends.
    pts.pop_back();
    // The fill uses the exact curve and must come before the loop below, which rounds the same
    // points to whole pixels for the outline.
    fillDevice(dc, Polys{pts}, ALTERNATE);
    for (DPoint& p : pts)
        p = DPoint{std::floor(p.x + 0.5), std::floor(p.y + 0.5)};
    strokeDevice(dc, pts, true);
    return TRUE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}

BOOL ArcTo(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    if (!validDC(dc))
        return FALSE;
    DPoint end{};
    arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc, &end);
    // The new position comes from the arc's rounded end pixel, mapped back to logical units. It is
    // not (xe, ye), which may lie well off the ellipse.
    const DPoint logical = xformOf(dc).invert(end.x, end.y);
    dc->st.pos = POINT{clampInt(roundDev(logical.x)), clampInt(roundDev(logical.y))};
    return TRUE;
}

BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}

int FillRect(HDC dc, const RECT* r, HBRUSH brush)
{
    // The brush is resolved first because fillDeviceRect returns nothing, so a brush that cannot
    // be resolved has to be reported here.
    if (!validDC(dc) || !r || !resolveBrush(brush))
        return FALSE;
    fillDeviceRect(dc, deviceRect(dc, r->left, r->top, r->right, r->bottom), brush, R2_COPYPEN, true);
    return TRUE;
}

int FrameRect(HDC dc, const RECT* r, HBRUSH brush)
{
    if (!validDC(dc) || !r || !resolveBrush(brush))
        return FALSE;
    const RECT d = deviceRect(dc, r->left, r->top, r->right, r->bottom);
    if (d.left >= d.right || d.top >= d.bottom)
        return TRUE;
    // The sides are one device pixel thick at any scale. The top and bottom strips take the
    // corners, and the two upright strips run only between them.
    fillDeviceRect(dc, RECT{d.left, d.top, d.right, d.top + 1}, brush, R2_COPYPEN, true);
    fillDeviceRect(dc, RECT{d.left, d.bottom - 1, d.right, d.bottom}, brush, R2_COPYPEN, true);
    fillDeviceRect(dc, RECT{d.left, d.top + 1, d.left + 1, d.bottom - 1}, brush, R2_COPYPEN, true);
    fillDeviceRect(dc, RECT{d.right - 1, d.top + 1, d.right, d.bottom - 1}, brush, R2_COPYPEN, true);
    return TRUE;
}

BOOL InvertRect(HDC dc, const RECT* r)
{
    if (!validDC(dc) || !r)
        return FALSE;
    // R2_NOT ignores the brush, so a null one is passed. Inverting the same rectangle a second
    // time restores it.
    fillDeviceRect(dc, deviceRect(dc, r->left, r->top, r->right, r->bottom), nullptr, R2_NOT, false);
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    if (!validDC(dc))
        return FALSE;
    const int rop2 = ropWithoutSource(rop);
    // The high half of the table is for pattern 1 and the low half for pattern 0, so equal halves
    // mean the brush does not matter. PATCOPY's 0xF0 needs a brush, while DSTINVERT's 0x55 does
    // not.
    const bool needsBrush = ((rop >> 20) & 0x0F) != ((rop >> 16) & 0x0F);
    if (needsBrush) {
        auto* b = lookupAs<HBRUSH__>(resolveBrush(dc->st.brush), OBJ_BRUSH);
        if (!b || b->style == BS_NULL)
            return TRUE;
    }
    // Adding in double avoids int overflow at x + width. A negative width or height is fine,
    // because deviceRect sorts the corners.
    fillDeviceRect(dc, deviceRect(dc, x, y, double(x) + width, double(y) + height), dc->st.brush, rop2, needsBrush);
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* r)
{
    if (!validDC(dc) || !r)
        return FALSE;
    const RECT d = deviceRect(dc, r->left, r->top, r->right, r->bottom);
    if (d.left >= d.right || d.top >= d.bottom || dc->kind == DCKind::Printer)
        return TRUE;
    const Target t = makeTarget(dc);
    if (t.empty())
        return TRUE;
    // Every other pixel of the frame is inverted, so drawing it twice restores it.
    Paint paint;
    paint.setPattern(2, 2);
    // A two by two checkerboard: XOR with 0xFFFFFF inverts a pixel's colour and XOR with 0 leaves
    // it alone.
    paint.cells = {0xFFFFFFu, 0u, 0u, 0xFFFFFFu};
    RECT s = d;
    OffsetRect(&s, dc->origin.x, dc->origin.y);
    fillRect(t, RECT{s.left, s.top, s.right, s.top + 1}, paint, R2_XORPEN);
    // In a frame one pixel high the bottom row is the top row, and a second XOR would erase it.
    // The check on the right column below does the same for a frame one pixel wide.
    if (s.bottom - 1 > s.top)
        fillRect(t, RECT{s.left, s.bottom - 1, s.right, s.bottom}, paint, R2_XORPEN);
    fillRect(t, RECT{s.left, s.top + 1, s.left + 1, s.bottom - 1}, paint, R2_XORPEN);
    if (s.right - 1 > s.left)
        fillRect(t, RECT{s.right - 1, s.top + 1, s.right, s.bottom - 1}, paint, R2_XORPEN);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    if (!SetPixelV(dc, x, y, color))
        return CLR_INVALID;
    Surface* s = dc->surface();
    // Returns the colour as the surface can hold it, by converting to a device pixel and back, so
    // it may differ from the one asked for.
    return s ? toColor(s->devicePixel(color)) : plainColor(color);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color)
{
    if (!validDC(dc))
        return FALSE;
    const DPoint d = devicePoint(xformOf(dc), x, y);
    if (dc->kind == DCKind::Printer) {
        if (isPrinter(dc)) {
            // On a printer the pixel becomes a filled square of one device unit. The brush exists
            // only for this fill.
            HBRUSH b = CreateSolidBrush(color);
            pdfFill(dc, Polys{{{d.x, d.y}, {d.x + 1, d.y}, {d.x + 1, d.y + 1}, {d.x, d.y + 1}}}, ALTERNATE, b);
            DeleteObject(b);
        }
        return TRUE;
    }
    const Target t = makeTarget(dc);
    const int64_t sx = static_cast<int64_t>(d.x) + dc->origin.x;
    const int64_t sy = static_cast<int64_t>(d.y) + dc->origin.y;
    // The box test comes first and also keeps the casts to int below in range. Inside the box,
    // t.inside makes the final decision for each pixel.
    if (t.empty() || sx < t.box.left || sx >= t.box.right || sy < t.box.top || sy >= t.box.bottom)
        return FALSE;
    if (!t.inside(static_cast<int>(sx), static_cast<int>(sy)))
        return FALSE;
    t.surface->put(static_cast<int>(sx), static_cast<int>(sy), t.surface->devicePixel(color));
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    if (!validDC(dc))
        return CLR_INVALID;
    Surface* s = dc->surface();
    if (!s)
        return CLR_INVALID;
    const DPoint d = devicePoint(xformOf(dc), x, y);
    const int64_t sx = static_cast<int64_t>(d.x) + dc->origin.x;
    const int64_t sy = static_cast<int64_t>(d.y) + dc->origin.y;
    // Checked against the surface in its own coordinates before anything is read, since the clip
    // test below works in the DC's coordinates.
    if (sx < 0 || sy < 0 || sx >= s->width || sy >= s->height)
        return CLR_INVALID;
    RECT box;
    const Region* r = effectiveClip(dc, &box);
    const int dx = static_cast<int>(sx - dc->origin.x);
    const int dy = static_cast<int>(sy - dc->origin.y);
    // The clip box is compared without the DC origin, which was subtracted again above. A null
    // region means the box alone decides.
    if (dx < box.left || dx >= box.right || dy < box.top || dy >= box.bottom || (r && !r->contains(dx, dy)))
        return CLR_INVALID;
    // The mask drops the top byte of the stored pixel, which is not part of the colour.
    return toColor(s->get(static_cast<int>(sx), static_cast<int>(sy)) & 0xFFFFFFu);
}
