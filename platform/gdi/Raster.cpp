#include "platform/gdi/internal/Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace gdi {

namespace {

template <int Bytes>
inline uint32_t readPx(const BYTE* p)
{
    if constexpr (Bytes == 4)
        return *reinterpret_cast<const uint32_t*>(p);
    else
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
}

template <int Bytes>
inline void writePx(BYTE* p, uint32_t v)
{
    if constexpr (Bytes == 4) {
        *reinterpret_cast<uint32_t*>(p) = v;
    } else {
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
        p[2] = static_cast<BYTE>(v >> 16);
    }
}

// Results on monochrome surfaces stay black or white.
inline uint32_t monoClamp(const Surface& s, uint32_t v) { return s.mono ? ((v & 0xFFFFFF) ? 0xFFFFFFu : 0u) : v & 0xFFFFFFu; }

// Calls f with the binary raster operation rop2 as a function object (pen or brush, destination),
// so that a pixel loop is compiled for each operation instead of choosing it at every pixel.
template <class F>
void withRop2(int rop2, F&& f)
{
    switch (rop2) {
    case R2_BLACK: f([](uint32_t, uint32_t) { return 0u; }); break;
    case R2_NOTMERGEPEN: f([](uint32_t p, uint32_t d) { return ~(p | d); }); break;
    case R2_MASKNOTPEN: f([](uint32_t p, uint32_t d) { return ~p & d; }); break;
    case R2_NOTCOPYPEN: f([](uint32_t p, uint32_t) { return ~p; }); break;
    case R2_MASKPENNOT: f([](uint32_t p, uint32_t d) { return p & ~d; }); break;
    case R2_NOT: f([](uint32_t, uint32_t d) { return ~d; }); break;
    case R2_XORPEN: f([](uint32_t p, uint32_t d) { return p ^ d; }); break;
    case R2_NOTMASKPEN: f([](uint32_t p, uint32_t d) { return ~(p & d); }); break;
    case R2_MASKPEN: f([](uint32_t p, uint32_t d) { return p & d; }); break;
    case R2_NOTXORPEN: f([](uint32_t p, uint32_t d) { return ~(p ^ d); }); break;
    case R2_NOP: f([](uint32_t, uint32_t d) { return d; }); break;
    case R2_MERGENOTPEN: f([](uint32_t p, uint32_t d) { return ~p | d; }); break;
    case R2_MERGEPEN: f([](uint32_t p, uint32_t d) { return p | d; }); break;
    case R2_MERGEPENNOT: f([](uint32_t p, uint32_t d) { return p | ~d; }); break;
    case R2_WHITE: f([](uint32_t, uint32_t) { return 0xFFFFFFFFu; }); break;
    default: f([](uint32_t p, uint32_t) { return p; }); break; // R2_COPYPEN
    }
}

// One colour combined with a run of 32-bit pixels.
template <class Op>
void solidRun(uint32_t* p, int n, uint32_t c, bool mono, Op op)
{
    if (mono) {
        for (int i = 0; i < n; ++i)
            p[i] = (op(c, p[i]) & 0xFFFFFFu) ? 0xFFFFFFu : 0u;
        return;
    }
    for (int i = 0; i < n; ++i)
        p[i] = op(c, p[i]) & 0xFFFFFFu;
}

template <int Bytes>
void spanImpl(const Surface& s, int y, int x0, int x1, const Paint& paint, int rop2)
{
    BYTE* row = s.row(y);
    if (!paint.pattern) {
        const uint32_t c = paint.color;
        if (rop2 == R2_COPYPEN && Bytes == 4) {
            uint32_t* p = reinterpret_cast<uint32_t*>(row) + x0;
            std::fill(p, p + (x1 - x0), c);
            return;
        }
        if constexpr (Bytes == 4) {
            withRop2(rop2, [&](auto op) { solidRun(reinterpret_cast<uint32_t*>(row) + x0, x1 - x0, c, s.mono, op); });
            return;
        }
        for (int x = x0; x < x1; ++x) {
            BYTE* p = row + x * Bytes;
            writePx<Bytes>(p, monoClamp(s, applyRop2(rop2, c, readPx<Bytes>(p))));
        }
        return;
    }
    for (int x = x0; x < x1; ++x) {
        const int c = paint.cell(x, y);
        if (paint.skip(c))
            continue;
        BYTE* p = row + x * Bytes;
        writePx<Bytes>(p, monoClamp(s, applyRop2(rop2, paint.cells[c], readPx<Bytes>(p))));
    }
}

inline void plot(const Target& t, int x, int y, uint32_t c, int rop2)
{
    const Surface& s = *t.surface;
    if (rop2 == R2_COPYPEN) {
        s.put(x, y, c);
        return;
    }
    s.put(x, y, monoClamp(s, applyRop2(rop2, c, s.get(x, y))));
}

// Index range [lo, hi) of steps i (coordinate c0 + dir * i) that stay within [a, b).
void clipSteps(int64_t c0, int dir, int64_t a, int64_t b, int64_t& lo, int64_t& hi)
{
    if (dir > 0) {
        lo = std::max(lo, a - c0);
        hi = std::min(hi, b - c0);
    } else {
        lo = std::max(lo, c0 - b + 1);
        hi = std::min(hi, c0 - a + 1);
    }
}

// Calls f with the source-and-destination operation of rop as a function object: the common codes
// get a loop of their own, the others the general truth table.
template <class F>
void withSourceOp(uint8_t rop, F&& f)
{
    switch (rop) {
    case 0x66: f([](uint32_t s, uint32_t d) { return s ^ d; }); break;    // SRCINVERT
    case 0x88: f([](uint32_t s, uint32_t d) { return s & d; }); break;    // SRCAND
    case 0xEE: f([](uint32_t s, uint32_t d) { return s | d; }); break;    // SRCPAINT
    case 0x44: f([](uint32_t s, uint32_t d) { return s & ~d; }); break;   // SRCERASE
    case 0x33: f([](uint32_t s, uint32_t) { return ~s; }); break;         // NOTSRCCOPY
    case 0x11: f([](uint32_t s, uint32_t d) { return ~(s | d); }); break; // NOTSRCERASE
    case 0xBB: f([](uint32_t s, uint32_t d) { return ~s | d; }); break;   // MERGEPAINT
    default: f([rop](uint32_t s, uint32_t d) { return applyRop3(rop, 0, s, d); }); break;
    }
}

// A run of source pixels combined with a run of destination pixels (distinct surfaces).
template <class Op>
void sourceRun(uint32_t* dst, const uint32_t* src, int n, bool mono, Op op)
{
    if (mono) {
        for (int i = 0; i < n; ++i)
            dst[i] = (op(src[i], dst[i]) & 0xFFFFFFu) ? 0xFFFFFFu : 0u;
        return;
    }
    for (int i = 0; i < n; ++i)
        dst[i] = op(src[i], dst[i]) & 0xFFFFFFu;
}

} // namespace

void fillSpan(const Target& t, int y, int x0, int x1, const Paint& paint, int rop2, size_t* hint)
{
    if (rop2 == R2_NOP)
        return;
    const Surface& s = *t.surface;
    t.forSpan(
        y, x0, x1,
        [&](int a, int b) {
            if (s.bpp == 32)
                spanImpl<4>(s, y, a, b, paint, rop2);
            else
                spanImpl<3>(s, y, a, b, paint, rop2);
        },
        hint);
}

void fillRect(const Target& t, const RECT& r, const Paint& paint, int rop2)
{
    const int y0 = std::max<int>(r.top, t.box.top);
    const int y1 = std::min<int>(r.bottom, t.box.bottom);
    size_t hint = 0;
    for (int y = y0; y < y1; ++y)
        fillSpan(t, y, r.left, r.right, paint, rop2, &hint);
}

void drawLine(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t color, int rop2,
              LineStyle* style, bool drawLast)
{
    if (t.empty() || rop2 == R2_NOP)
        return;
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const int64_t major = xMajor ? adx : ady;
    const int64_t minorDelta = xMajor ? dy : dx;
    int64_t count = major + (drawLast ? 1 : 0);
    const int stepMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t startStyle = style ? style->position : 0;
    if (style)
        style->position = static_cast<int>((startStyle + major) % 1000000007);
    if (count <= 0)
        return;
    if (major == 0) {
        if (t.inside(static_cast<int>(std::clamp<int64_t>(x0, INT32_MIN, INT32_MAX)),
                     static_cast<int>(std::clamp<int64_t>(y0, INT32_MIN, INT32_MAX))))
            plot(t, static_cast<int>(x0), static_cast<int>(y0), color, rop2);
        return;
    }
    const int64_t m0 = xMajor ? y0 : x0;
    const int64_t den = 2 * major;
    int64_t lo = 0;
    int64_t hi = count;
    // Minor coordinate at step i: m0 + floor((2 i d + major) / (2 major)); at step 0 that is m0 with
    // the remainder major.
    int64_t q = 0;
    int64_t r = major;
    // Both ends inside the box hold every step between them: the short lines of a plan mostly are.
    const bool whole = x0 >= t.box.left && x0 < t.box.right && x1 >= t.box.left && x1 < t.box.right &&
                       y0 >= t.box.top && y0 < t.box.bottom && y1 >= t.box.top && y1 < t.box.bottom;
    if (!whole) {
        // Steps whose major coordinate lies in the allowed box.
        if (xMajor)
            clipSteps(x0, stepMajor, t.box.left, t.box.right, lo, hi);
        else
            clipSteps(y0, stepMajor, t.box.top, t.box.bottom, lo, hi);
        if (lo >= hi)
            return;
        // Small lines stay in 64-bit arithmetic; far-reaching ones need 128 bits.
        const bool small = major < (int64_t(1) << 30) && minorDelta < (int64_t(1) << 30) && minorDelta > -(int64_t(1) << 30);
        auto minorAt = [&](int64_t i) {
            if (small) {
                const int64_t num = 2 * i * minorDelta + major;
                int64_t k = num / den;
                if (num % den != 0 && num < 0)
                    --k;
                return m0 + k;
            }
            const __int128 num = static_cast<__int128>(2) * i * minorDelta + major;
            __int128 k = num / den;
            if (num % den != 0 && num < 0)
                --k;
            return m0 + static_cast<int64_t>(k);
        };
        // The minor coordinate is monotonic in i: narrow [lo, hi) to the steps inside the box on that axis too.
        const int64_t minLo = xMajor ? t.box.top : t.box.left;
        const int64_t minHi = xMajor ? t.box.bottom : t.box.right;
        auto firstStep = [&](auto pred) {
            int64_t a = lo;
            int64_t b = hi;
            while (a < b) {
                const int64_t mid = a + (b - a) / 2;
                if (pred(minorAt(mid)))
                    b = mid;
                else
                    a = mid + 1;
            }
            return a;
        };
        const int64_t mFirst = minorAt(lo);
        const int64_t mLast = minorAt(hi - 1);
        const bool inside = std::min(mFirst, mLast) >= minLo && std::max(mFirst, mLast) < minHi;
        if (!inside) {
            const int64_t a = minorDelta >= 0 ? firstStep([&](int64_t m) { return m >= minLo; })
                                              : firstStep([&](int64_t m) { return m < minHi; });
            const int64_t b = minorDelta >= 0 ? firstStep([&](int64_t m) { return m >= minHi; })
                                              : firstStep([&](int64_t m) { return m < minLo; });
            lo = a;
            hi = b;
        }
        if (lo >= hi)
            return;
        if (small) {
            const int64_t num0 = 2 * lo * minorDelta + major;
            q = num0 / den;
            r = num0 % den;
        } else {
            const __int128 num0 = static_cast<__int128>(2) * lo * minorDelta + major;
            q = static_cast<int64_t>(num0 / den);
            r = static_cast<int64_t>(num0 % den);
        }
        if (r < 0) {
            r += den;
            --q;
        }
    }
    const int64_t inc = 2 * minorDelta;
    const RECT box = t.box;
    if (!t.rgn && !style && rop2 == R2_COPYPEN && t.surface->bpp == 32) {
        // Every step lies inside the box: walk the pixels directly.
        const std::ptrdiff_t stride = t.surface->stride;
        const int64_t mj0 = (xMajor ? x0 : y0) + stepMajor * lo;
        const int64_t mn0 = m0 + q;
        BYTE* const base = t.surface->bits;
        std::ptrdiff_t off = (xMajor ? mn0 : mj0) * stride + 4 * (xMajor ? mj0 : mn0);
        const std::ptrdiff_t majorStep = xMajor ? 4 * stepMajor : stride * stepMajor;
        const std::ptrdiff_t minorStep = xMajor ? (minorDelta < 0 ? -stride : stride) : (minorDelta < 0 ? -4 : 4);
        for (int64_t i = lo; i < hi; ++i) {
            *reinterpret_cast<uint32_t*>(base + off) = color;
            off += majorStep;
            r += inc;
            if (r >= den) {
                r -= den;
                off += minorStep;
            } else if (r < 0) {
                r += den;
                off += minorStep;
            }
        }
        return;
    }
    const std::vector<int>* runs = style && !style->runs.empty() ? &style->runs : nullptr;
    int runTotal = 0;
    if (runs)
        for (int v : *runs)
            runTotal += v;
    for (int64_t i = lo; i < hi; ++i) {
        const int64_t mj = (xMajor ? x0 : y0) + stepMajor * i;
        const int64_t mn = m0 + q;
        r += inc;
        if (r >= den) {
            r -= den;
            ++q;
        } else if (r < 0) {
            r += den;
            --q;
        }
        const int64_t px = xMajor ? mj : mn;
        const int64_t py = xMajor ? mn : mj;
        if (px < box.left || px >= box.right || py < box.top || py >= box.bottom)
            continue;
        const int ix = static_cast<int>(px);
        const int iy = static_cast<int>(py);
        if (t.rgn && !t.rgn->contains(ix, iy))
            continue;
        uint32_t c = color;
        if (runs && runTotal > 0) {
            int pos = static_cast<int>((startStyle + i) % runTotal);
            size_t k = 0;
            while (pos >= (*runs)[k]) {
                pos -= (*runs)[k];
                ++k;
            }
            if (k % 2 == 1) {
                if (!style->opaqueGaps)
                    continue;
                c = style->gapColor;
            }
        }
        plot(t, ix, iy, c, rop2);
    }
}

namespace {

struct ScanEdge {
    double y0, y1;
    double x;    // at the current row centre
    double dxdy; // change of x per row
    int dir;
};

// Whether a winding count is inside the figure by the fill mode's rule.
bool insideBy(int fillMode, int wind)
{
    return fillMode == WINDING ? wind != 0 : (wind & 1) != 0;
}

// The edge from a to b, top to bottom; false for a horizontal edge, which crosses no row centre,
// and for one with a NaN end.
bool edgeBetween(const DPoint& a, const DPoint& b, ScanEdge& e)
{
    if (a.y == b.y || !(a.y == a.y) || !(b.y == b.y))
        return false;
    const bool down = a.y < b.y;
    const DPoint& u = down ? a : b;
    const DPoint& v = down ? b : a;
    e = ScanEdge{u.y, v.y, u.x, (v.x - u.x) / (v.y - u.y), down ? 1 : -1};
    return true;
}

// The edges of one polygon, widening [top, bottom] to them.
void addEdges(const DPoint* poly, size_t n, std::vector<ScanEdge>& edges, double& top, double& bottom)
{
    if (n < 2)
        return;
    for (size_t i = 0; i < n; ++i) {
        ScanEdge e;
        if (!edgeBetween(poly[i], poly[i + 1 == n ? 0 : i + 1], e))
            continue;
        edges.push_back(e);
        top = std::min(top, e.y0);
        bottom = std::max(bottom, e.y1);
    }
}

// Pixel centres inside the edges by the fill rule, row by row: f(y, xs) with xs pairs [x0, x1).
template <class F>
void scanEdges(std::vector<ScanEdge>& edges, double top, double bottom, int fillMode, int yMin, int yMax, F&& f)
{
    thread_local std::vector<size_t> active;
    thread_local std::vector<std::pair<double, int>> xs;
    thread_local std::vector<int> spans;
    active.clear();
    if (edges.empty())
        return;
    // Rows whose centre y + 0.5 lies in [top, bottom).
    const double firstRow = std::max<double>(yMin, std::ceil(top - 0.5));
    const double lastRow = std::min<double>(yMax - 1, std::ceil(bottom - 0.5) - 1);
    if (firstRow > lastRow)
        return;
    std::sort(edges.begin(), edges.end(), [](const ScanEdge& a, const ScanEdge& b) { return a.y0 < b.y0; });
    size_t next = 0;
    const int row0 = static_cast<int>(firstRow);
    const int row1 = static_cast<int>(lastRow);
    for (int y = row0; y <= row1; ++y) {
        const double yc = y + 0.5;
        while (next < edges.size() && edges[next].y0 <= yc) {
            ScanEdge& e = edges[next];
            e.x += (yc - e.y0) * e.dxdy;
            active.push_back(next++);
        }
        size_t keep = 0;
        for (size_t k = 0; k < active.size(); ++k)
            if (edges[active[k]].y1 > yc)
                active[keep++] = active[k];
        active.resize(keep);
        if (active.empty())
            continue;
        // The active edges stay nearly sorted from row to row: insertion sort is cheap.
        for (size_t i = 1; i < active.size(); ++i) {
            const size_t v = active[i];
            const double x = edges[v].x;
            size_t j = i;
            while (j > 0 && edges[active[j - 1]].x > x) {
                active[j] = active[j - 1];
                --j;
            }
            active[j] = v;
        }
        xs.clear();
        for (size_t k : active) {
            ScanEdge& e = edges[k];
            xs.emplace_back(e.x, e.dir);
            e.x += e.dxdy;
        }
        spans.clear();
        int wind = 0;
        for (size_t k = 0; k < xs.size(); ++k) {
            const int before = wind;
            wind += (fillMode == WINDING) ? xs[k].second : 1;
            const bool inBefore = insideBy(fillMode, before);
            const bool inAfter = insideBy(fillMode, wind);
            if (inBefore == inAfter)
                continue;
            const int x = static_cast<int>(std::clamp(std::ceil(xs[k].first - 0.5), -1.0e9, 1.0e9));
            if (inAfter && !spans.empty() && spans.back() >= x) {
                spans.pop_back(); // touches the previous span: join them
                continue;
            }
            if (!inAfter && spans.back() >= x) {
                spans.pop_back(); // empty span
                continue;
            }
            spans.push_back(x);
        }
        if (spans.size() % 2 == 1)
            spans.pop_back();
        if (!spans.empty())
            f(y, spans);
    }
}

// Pixel column of a crossing: the first pixel centre at or right of x.
inline int crossingPixel(double x)
{
    // ceil(x - 0.5) clamped to +-1e9, with one truncation in place of a rounding step.
    constexpr double kLimit = 1.0e9;
    const double v = x - 0.5;
    if (v != v)
        return std::numeric_limits<int>::min(); // what converting the rounded NaN gives here
    if (v >= kLimit)
        return static_cast<int>(kLimit);
    if (!(v > -kLimit))
        return static_cast<int>(-kLimit);
    const int i = static_cast<int>(v);
    return v > i ? i + 1 : i;
}

// Edges a polygon may have for scanSmall.
constexpr size_t kSmallEdges = 64;

// scanEdges for one polygon of at most kSmallEdges points, without sorting or allocating: every row
// looks at every edge, which is cheaper while the polygon is small. The edge positions are
// advanced exactly as scanEdges advances them, so the pixels are the same. f(y, x0, x1) per span.
template <class F>
void scanSmall(const DPoint* poly, size_t n, int fillMode, int yMin, int yMax, F&& f)
{
    struct Crossing {
        double x;
        int dir;
    };
    ScanEdge edges[kSmallEdges];
    bool started[kSmallEdges];
    size_t count = 0;
    double top = 1e300;
    double bottom = -1e300;
    for (size_t i = 0; i < n && n >= 2; ++i) {
        if (!edgeBetween(poly[i], poly[i + 1 == n ? 0 : i + 1], edges[count]))
            continue;
        started[count] = false;
        top = std::min(top, edges[count].y0);
        bottom = std::max(bottom, edges[count].y1);
        ++count;
    }
    if (count == 0)
        return;
    const double firstRow = std::max<double>(yMin, std::ceil(top - 0.5));
    const double lastRow = std::min<double>(yMax - 1, std::ceil(bottom - 0.5) - 1);
    if (firstRow > lastRow)
        return;
    Crossing xs[kSmallEdges];
    int spans[kSmallEdges + 1];
    const int row0 = static_cast<int>(firstRow);
    const int row1 = static_cast<int>(lastRow);
    for (int y = row0; y <= row1; ++y) {
        const double yc = y + 0.5;
        size_t active = 0;
        for (size_t k = 0; k < count; ++k) {
            ScanEdge& e = edges[k];
            if (e.y0 > yc)
                continue;
            if (!started[k]) {
                e.x += (yc - e.y0) * e.dxdy;
                started[k] = true;
            }
            if (e.y1 <= yc)
                continue;
            // Insertion by x, as the active edges are ordered.
            size_t j = active++;
            while (j > 0 && xs[j - 1].x > e.x) {
                xs[j] = xs[j - 1];
                --j;
            }
            xs[j] = Crossing{e.x, e.dir};
            e.x += e.dxdy;
        }
        if (active == 0)
            continue;
        if (active == 2) {
            // Two crossings of one closed figure: in between is inside by either rule.
            const int x0 = crossingPixel(xs[0].x);
            const int x1 = crossingPixel(xs[1].x);
            if (x0 < x1)
                f(y, x0, x1);
            continue;
        }
        size_t used = 0;
        int wind = 0;
        for (size_t k = 0; k < active; ++k) {
            const int before = wind;
            wind += (fillMode == WINDING) ? xs[k].dir : 1;
            const bool inBefore = insideBy(fillMode, before);
            const bool inAfter = insideBy(fillMode, wind);
            if (inBefore == inAfter)
                continue;
            const int x = crossingPixel(xs[k].x);
            if (inAfter && used > 0 && spans[used - 1] >= x) {
                --used; // touches the previous span: join them
                continue;
            }
            if (!inAfter && spans[used - 1] >= x) {
                --used; // empty span
                continue;
            }
            spans[used++] = x;
        }
        for (size_t k = 0; k + 1 < used; k += 2)
            f(y, spans[k], spans[k + 1]);
    }
}

// One side of a y-monotone polygon, from its top vertex down to its bottom one: the edge that
// crosses the current row, stepped as scanSmall steps it.
struct Chain {
    const DPoint* poly;
    size_t last;   // index of the polygon's last vertex
    size_t at;     // upper vertex of the current edge
    bool forwards; // down the chain is up the vertex order
    double x = 0;
    double dxdy = 0;
    double yEnd = 0; // lower end of the current edge

    size_t next() const
    {
        if (forwards)
            return at == last ? 0 : at + 1;
        return at == 0 ? last : at - 1;
    }
    // scanSmall's index of the current edge: that of the edge's first vertex in polygon order.
    size_t edge() const { return forwards ? at : next(); }
    // Starts at the edge crossing the first row centre yc.
    void start(double yc)
    {
        yEnd = poly[next()].y;
        advance(yc);
    }
    // Moves on to the edge crossing row centre yc, once the current one ends above it. The rows
    // lie above the bottom vertex, so the chain never runs out.
    void advance(double yc)
    {
        while (yEnd <= yc) {
            at = next();
            yEnd = poly[next()].y;
        }
        const DPoint& u = poly[at];
        const DPoint& v = poly[next()];
        dxdy = (v.x - u.x) / (v.y - u.y);
        x = u.x;
        x += (yc - u.y) * dxdy;
    }
};

// Rows of a y-monotone polygon (from its top vertex down to its bottom one in polygon order and
// up again, top above bottom, every coordinate finite): each row centre meets it exactly twice,
// once on each side. The two crossing edges are stepped down the two sides from the top vertex,
// with no edge table; the crossings, their order and their steps are scanSmall's own, so the
// pixels are too.
template <class F>
void walkMonotone(const DPoint* poly, size_t n, size_t top, size_t bottom, int yMin, int yMax, F&& f)
{
    const double firstRow = std::max<double>(yMin, std::ceil(poly[top].y - 0.5));
    const double lastRow = std::min<double>(yMax - 1, std::ceil(poly[bottom].y - 0.5) - 1);
    if (firstRow > lastRow)
        return;
    Chain down{poly, n - 1, top, true};
    Chain up{poly, n - 1, top, false};
    const int row0 = static_cast<int>(firstRow);
    const int row1 = static_cast<int>(lastRow);
    down.start(row0 + 0.5);
    up.start(row0 + 0.5);
    // scanSmall meets the edges in index order and sorts by x, keeping that order for ties.
    bool downFirst = down.edge() < up.edge();
    for (int y = row0; y <= row1; ++y) {
        const double yc = y + 0.5;
        if (down.yEnd <= yc || up.yEnd <= yc) {
            if (down.yEnd <= yc)
                down.advance(yc);
            if (up.yEnd <= yc)
                up.advance(yc);
            downFirst = down.edge() < up.edge();
        }
        const double a = downFirst ? down.x : up.x;
        const double b = downFirst ? up.x : down.x;
        const int x0 = crossingPixel(a > b ? b : a);
        const int x1 = crossingPixel(a > b ? a : b);
        if (x0 < x1)
            f(y, x0, x1);
        down.x += down.dxdy;
        up.x += up.dxdy;
    }
}

// scanSmall for a polygon that every row centre meets exactly twice: a y-monotone one, which the
// convex pieces of strokes and most filled shapes are. False, with nothing drawn, for others.
template <class F>
bool scanMonotone(const DPoint* poly, size_t n, int yMin, int yMax, F&& f)
{
    if (n < 3 || n > kSmallEdges)
        return false;
    size_t top = 0;
    size_t bottom = 0;
    for (size_t i = 1; i < n; ++i) {
        if (poly[i].y < poly[top].y)
            top = i;
        if (poly[i].y > poly[bottom].y)
            bottom = i;
    }
    // Down from the top to the bottom vertex in polygon order and up again to the top, every
    // coordinate finite; all rows empty when every y is the same.
    if (!(poly[top].y < poly[bottom].y))
        return poly[top].y == poly[bottom].y;
    const size_t last = n - 1;
    size_t i = top;
    for (; i != bottom; i = i == last ? 0 : i + 1)
        if (!(poly[i == last ? 0 : i + 1].y - poly[i].y >= 0) || !(poly[i].x - poly[i].x == 0))
            return false;
    for (; i != top; i = i == last ? 0 : i + 1)
        if (!(poly[i == last ? 0 : i + 1].y - poly[i].y <= 0) || !(poly[i].x - poly[i].x == 0))
            return false;
    walkMonotone(poly, n, top, bottom, yMin, yMax, f);
    return true;
}

// scanMonotone where it applies, else scanSmall.
template <class F>
void scanPiece(const DPoint* poly, size_t n, int fillMode, int yMin, int yMax, F&& f)
{
    if (!scanMonotone(poly, n, yMin, yMax, f))
        scanSmall(poly, n, fillMode, yMin, yMax, f);
}

// Fills the spans of one call: straight into the row for a copied colour on a plain 32-bit target
// (what the plan paint draws nearly all of), else through fillSpan.
class SpanFill {
public:
    SpanFill(const Target& t, const Paint& paint, int rop2)
        : mTarget(t), mPaint(paint), mRop2(rop2),
          mDirect(!t.rgn && t.surface->bpp == 32 && !paint.pattern && rop2 == R2_COPYPEN), mBits(t.surface->bits),
          mStride(t.surface->stride), mColor(paint.color), mLeft(t.box.left), mRight(t.box.right), mTop(t.box.top),
          mBottom(t.box.bottom)
    {
    }
    void operator()(int y, int x0, int x1)
    {
        if (!mDirect) {
            fillSpan(mTarget, y, x0, x1, mPaint, mRop2, &mHint);
            return;
        }
        x0 = std::max(x0, mLeft);
        x1 = std::min(x1, mRight);
        if (x0 >= x1 || y < mTop || y >= mBottom)
            return;
        uint32_t* p = reinterpret_cast<uint32_t*>(mBits + static_cast<std::ptrdiff_t>(y) * mStride) + x0;
        std::fill(p, p + (x1 - x0), mColor);
    }

private:
    const Target& mTarget;
    const Paint& mPaint;
    int mRop2;
    bool mDirect;
    size_t mHint = 0;
    // The direct case's target, held here: the pixels written cannot then be taken to change it.
    BYTE* mBits;
    std::ptrdiff_t mStride;
    uint32_t mColor;
    int mLeft, mRight, mTop, mBottom;
};

} // namespace

void scanPolygons(const Polys& polys, int fillMode, int yMin, int yMax,
                  const std::function<void(int, const std::vector<int>&)>& f)
{
    thread_local std::vector<ScanEdge> edges;
    edges.clear();
    double top = 1e300;
    double bottom = -1e300;
    for (const auto& poly : polys)
        addEdges(poly.data(), poly.size(), edges, top, bottom);
    scanEdges(edges, top, bottom, fillMode, yMin, yMax, f);
}

void fillPolygons(const Target& t, const Polys& polys, int fillMode, const Paint& paint, int rop2)
{
    if (t.empty())
        return;
    thread_local std::vector<ScanEdge> edges;
    edges.clear();
    double top = 1e300;
    double bottom = -1e300;
    for (const auto& poly : polys)
        addEdges(poly.data(), poly.size(), edges, top, bottom);
    size_t hint = 0;
    scanEdges(edges, top, bottom, fillMode, t.box.top, t.box.bottom, [&](int y, const std::vector<int>& xs) {
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            fillSpan(t, y, xs[k], xs[k + 1], paint, rop2, &hint);
    });
}

Region polygonRegion(const Polys& polys, int fillMode)
{
    Region r;
    scanPolygons(polys, fillMode, -1000000000, 1000000000,
                 [&](int y, const std::vector<int>& xs) { r.appendRow(y, xs); });
    return r;
}

namespace {

double signedArea(const DPoint* p, size_t n)
{
    double a = 0;
    for (size_t i = 0; i < n; ++i) {
        const DPoint& u = p[i];
        const DPoint& v = p[i + 1 == n ? 0 : i + 1];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

constexpr int kMinCircleSteps = 8;
constexpr int kMaxCircleSteps = 64;

// One convex piece of a wide line's outline, held without allocating.
struct Piece {
    DPoint pts[kMaxCircleSteps];
    size_t n = 0;
};

// Hands the piece on counter-clockwise (in y-down terms, positive area); pieces of no area are dropped.
template <class F>
void emitOriented(Piece& piece, F& emit)
{
    const double a = signedArea(piece.pts, piece.n);
    if (std::fabs(a) < 1e-9)
        return;
    if (a < 0)
        std::reverse(piece.pts, piece.pts + piece.n);
    emit(static_cast<const DPoint*>(piece.pts), piece.n);
}

template <class F>
void emitPolygon(std::initializer_list<DPoint> pts, F& emit)
{
    Piece piece;
    for (const DPoint& p : pts)
        piece.pts[piece.n++] = p;
    emitOriented(piece, emit);
}

// The unit circle in n steps, with its lowest and highest point and whether y only grows from
// the one to the other and only falls back (as it does when the sines come out monotone).
struct UnitCircle {
    std::vector<DPoint> pts;
    size_t top = 0;
    size_t bottom = 0;
    bool monotone = false;
};

// The unit circle for every n a circle takes: wide pens put one at each join and cap.
const UnitCircle& unitCircle(int n)
{
    static const auto circles = [] {
        std::array<UnitCircle, kMaxCircleSteps + 1> all;
        for (int steps = kMinCircleSteps; steps <= kMaxCircleSteps; ++steps) {
            UnitCircle& u = all[static_cast<size_t>(steps)];
            for (int i = 0; i < steps; ++i) {
                const double a = 2 * std::numbers::pi * i / steps;
                u.pts.push_back(DPoint{std::cos(a), std::sin(a)});
            }
            const auto [low, high] = std::minmax_element(u.pts.begin(), u.pts.end(),
                                                         [](const DPoint& p, const DPoint& q) { return p.y < q.y; });
            u.top = static_cast<size_t>(low - u.pts.begin());
            u.bottom = static_cast<size_t>(high - u.pts.begin());
            u.monotone = true;
            for (size_t i = u.top; i != u.top + u.pts.size(); ++i) {
                const double step = u.pts[(i + 1) % u.pts.size()].y - u.pts[i % u.pts.size()].y;
                const bool down = (i - u.top) < (u.bottom + u.pts.size() - u.top) % u.pts.size();
                u.monotone = u.monotone && (down ? step >= 0 : step <= 0);
            }
        }
        return all;
    }();
    return circles[static_cast<size_t>(n)];
}

int circleSteps(double r) { return std::clamp(static_cast<int>(r * 2), kMinCircleSteps, kMaxCircleSteps); }

template <class F>
void emitCircle(DPoint c, double r, F& emit)
{
    Piece piece;
    for (const DPoint& u : unitCircle(circleSteps(r)).pts)
        piece.pts[piece.n++] = DPoint{c.x + r * u.x, c.y + r * u.y};
    emitOriented(piece, emit);
}

// The rows of the disc emitCircle hands on, found straight away where that is sure to give the
// same: a disc neither tiny nor far out has plenty of area and its rounded corners keep the unit
// circle's order, so it is neither dropped nor turned, and its top and bottom are the unit
// circle's. Elsewhere the disc goes the common way, to emit.
template <class F, class Emit>
void scanDisc(DPoint c, double r, int yMin, int yMax, F& f, Emit& emit)
{
    constexpr double kNear = 1e5;
    const UnitCircle& u = unitCircle(circleSteps(r));
    if (!u.monotone || !(r >= 0.05) || !(std::fabs(c.x) + r < kNear) || !(std::fabs(c.y) + r < kNear)) {
        emitCircle(c, r, emit);
        return;
    }
    DPoint pts[kMaxCircleSteps];
    const size_t n = u.pts.size();
    for (size_t i = 0; i < n; ++i)
        pts[i] = DPoint{c.x + r * u.pts[i].x, c.y + r * u.pts[i].y};
    walkMonotone(pts, n, u.top, u.bottom, yMin, yMax, f);
}

template <class F>
void emitBand(const DPoint (&corners)[4], F& emit)
{
    Piece piece;
    for (const DPoint& p : corners)
        piece.pts[piece.n++] = p;
    emitOriented(piece, emit);
}

// The rows of a segment's quadrilateral, as emitBand hands it on, found straight away where that
// is sure to give the same: one of some area near the origin is not dropped (turning it changes
// no pixel), and as its corners are its two ends moved both ways along one normal, their rounded
// y keep the order that makes it y-monotone, between its lowest and highest corner. Elsewhere it
// goes the common way, to emit.
template <class F, class Emit>
void scanBand(const DPoint (&corners)[4], double leastArea, int yMin, int yMax, F& f, Emit& emit)
{
    constexpr double kNear = 1e5;
    bool near = leastArea >= 1e-3;
    size_t top = 0;
    size_t bottom = 0;
    for (size_t i = 0; i < 4; ++i) {
        near = near && std::fabs(corners[i].x) < kNear && std::fabs(corners[i].y) < kNear;
        if (corners[i].y < corners[top].y)
            top = i;
        if (corners[i].y > corners[bottom].y)
            bottom = i;
    }
    if (!near || !(corners[top].y < corners[bottom].y)) {
        emitBand(corners, emit);
        return;
    }
    walkMonotone(corners, 4, top, bottom, yMin, yMax, f);
}

// The convex pieces whose union (nonzero rule) is the stroke of a wide line: a quadrilateral per
// segment, and a disc, triangle or mitre at each join and round cap. band(corners, least area)
// gets each segment's quadrilateral, disc(centre, radius) each disc, emit(points, count) the rest.
template <class F, class D, class B>
void forEachStrokePiece(const std::vector<DPoint>& inPts, bool closed, double width, DWORD style, F&& emit, D&& disc,
                        B&& band)
{
    thread_local std::vector<DPoint> pts;
    pts.clear();
    for (const DPoint& p : inPts)
        if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y)
            pts.push_back(p);
    if (closed && pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y)
        pts.pop_back();
    const double h = width / 2;
    const DWORD cap = style & PS_ENDCAP_MASK;
    const DWORD join = style & PS_JOIN_MASK;
    if (pts.size() == 1) {
        if (cap == PS_ENDCAP_ROUND)
            disc(pts[0], h);
        else if (cap == PS_ENDCAP_SQUARE)
            emitPolygon({{pts[0].x - h, pts[0].y - h}, {pts[0].x + h, pts[0].y - h}, {pts[0].x + h, pts[0].y + h},
                         {pts[0].x - h, pts[0].y + h}},
                        emit);
        return;
    }
    if (pts.empty())
        return;
    const size_t segs = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < segs; ++i) {
        DPoint a = pts[i];
        DPoint b = pts[i + 1 == pts.size() ? 0 : i + 1];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double ux = (b.x - a.x) / len;
        const double uy = (b.y - a.y) / len;
        if (!closed && cap == PS_ENDCAP_SQUARE) {
            if (i == 0)
                a = DPoint{a.x - ux * h, a.y - uy * h};
            if (i + 1 == segs)
                b = DPoint{b.x + ux * h, b.y + uy * h};
        }
        const double nx = -uy * h;
        const double ny = ux * h;
        const DPoint corners[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        band(corners, len * width);
    }
    // Joins at inner vertices (and all vertices of a closed figure).
    const size_t first = closed ? 0 : 1;
    const size_t last = closed ? pts.size() : pts.size() - 1;
    for (size_t i = first; i < last; ++i) {
        const DPoint& p = pts[i];
        const DPoint& prev = pts[i == 0 ? pts.size() - 1 : i - 1];
        const DPoint& nxt = pts[i + 1 == pts.size() ? 0 : i + 1];
        if (join == PS_JOIN_ROUND) {
            disc(p, h);
            continue;
        }
        const double l1 = std::hypot(p.x - prev.x, p.y - prev.y);
        const double l2 = std::hypot(nxt.x - p.x, nxt.y - p.y);
        const DPoint u1{(p.x - prev.x) / l1, (p.y - prev.y) / l1};
        const DPoint u2{(nxt.x - p.x) / l2, (nxt.y - p.y) / l2};
        const double cross = u1.x * u2.y - u1.y * u2.x;
        if (std::fabs(cross) < 1e-12)
            continue;
        // Outer side normals.
        const double s = cross > 0 ? -1 : 1;
        const DPoint n1{-u1.y * h * s, u1.x * h * s};
        const DPoint n2{-u2.y * h * s, u2.x * h * s};
        const DPoint o1{p.x + n1.x, p.y + n1.y};
        const DPoint o2{p.x + n2.x, p.y + n2.y};
        if (join == PS_JOIN_MITER) {
            const double cosTheta = u1.x * u2.x + u1.y * u2.y;
            const double miterLen = h / std::sqrt(std::max(1e-12, (1 + cosTheta) / 2));
            if (miterLen / h <= 10) {
                const DPoint bis{n1.x + n2.x, n1.y + n2.y};
                const double bl = std::hypot(bis.x, bis.y);
                if (bl > 1e-12) {
                    const DPoint m{p.x + bis.x / bl * miterLen, p.y + bis.y / bl * miterLen};
                    emitPolygon({p, o1, m, o2}, emit);
                    continue;
                }
            }
        }
        emitPolygon({p, o1, o2}, emit);
    }
    if (!closed && cap == PS_ENDCAP_ROUND) {
        disc(pts.front(), h);
        disc(pts.back(), h);
    }
}

} // namespace

Polys strokeOutline(const std::vector<DPoint>& pts, bool closed, double width, DWORD style)
{
    Polys out;
    auto emit = [&](const DPoint* p, size_t n) { out.emplace_back(p, p + n); };
    forEachStrokePiece(
        pts, closed, width, style, emit, [&](DPoint c, double r) { emitCircle(c, r, emit); },
        [&](const DPoint(&corners)[4], double) { emitBand(corners, emit); });
    return out;
}

void strokeWide(const Target& t, const std::vector<DPoint>& pts, bool closed, double width, DWORD style,
                const Paint& paint, int rop2)
{
    if (t.empty())
        return;
    if (rop2 != R2_COPYPEN) {
        fillPolygons(t, strokeOutline(pts, closed, width, style), WINDING, paint, rop2);
        return;
    }
    // A copy over a pixel twice leaves what one copy does, so each convex piece is filled on its
    // own: the same pixels as filling the union, without scanning all pieces together.
    SpanFill fill(t, paint, rop2);
    auto emit = [&](const DPoint* p, size_t n) { scanPiece(p, n, WINDING, t.box.top, t.box.bottom, fill); };
    forEachStrokePiece(
        pts, closed, width, style, emit, [&](DPoint c, double r) { scanDisc(c, r, t.box.top, t.box.bottom, fill, emit); },
        [&](const DPoint(&corners)[4], double area) { scanBand(corners, area, t.box.top, t.box.bottom, fill, emit); });
}

void fillPolygon(const Target& t, const DPoint* poly, size_t n, DPoint offset, int fillMode, const Paint& paint,
                 int rop2)
{
    if (t.empty())
        return;
    if (n <= kSmallEdges) {
        DPoint shifted[kSmallEdges];
        for (size_t i = 0; i < n; ++i)
            shifted[i] = DPoint{poly[i].x + offset.x, poly[i].y + offset.y};
        SpanFill fill(t, paint, rop2);
        scanPiece(shifted, n, fillMode, t.box.top, t.box.bottom, fill);
        return;
    }
    std::vector<DPoint> shifted(poly, poly + n);
    for (DPoint& p : shifted) {
        p.x += offset.x;
        p.y += offset.y;
    }
    fillPolygons(t, Polys{std::move(shifted)}, fillMode, paint, rop2);
}

std::vector<DPoint> ellipseArc(double cx, double cy, double rx, double ry, double a0, double sweep)
{
    const double r = std::max(std::fabs(rx), std::fabs(ry));
    int n = static_cast<int>(std::ceil(std::fabs(sweep) / (2 * std::numbers::pi) * std::clamp(r * 1.5, 16.0, 720.0)));
    n = std::max(n, 2);
    std::vector<DPoint> pts;
    pts.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + sweep * i / n;
        // Screen y grows downwards; counter-clockwise on screen means decreasing y for growing angle.
        pts.push_back(DPoint{cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return pts;
}

std::vector<DPoint> roundedOutline(double l, double t, double r, double b, double rx, double ry)
{
    std::vector<DPoint> pts;
    auto corner = [&](double cx, double cy, double a0) {
        const std::vector<DPoint> arc = ellipseArc(cx, cy, rx, ry, a0, std::numbers::pi / 2);
        pts.insert(pts.end(), arc.begin(), arc.end());
    };
    corner(r - rx, t + ry, 0);
    corner(l + rx, t + ry, std::numbers::pi / 2);
    corner(l + rx, b - ry, std::numbers::pi);
    corner(r - rx, b - ry, 3 * std::numbers::pi / 2);
    return pts;
}

void blit(const Target& t, int x, int y, int w, int h, const BlitSource* src, int sx, int sy, int sw, int sh,
          uint8_t rop, const Paint* pattern)
{
    if (t.empty() || w == 0 || h == 0)
        return;
    // Normalise a mirrored destination into a mirrored source.
    if (w < 0) {
        x += w;
        w = -w;
        sx += sw;
        sw = -sw;
    }
    if (h < 0) {
        y += h;
        h = -h;
        sy += sh;
        sh = -sh;
    }
    const bool usesSource = ((rop >> 2) & 0x33) != (rop & 0x33);
    const bool usesPattern = ((rop >> 4) & 0x0F) != (rop & 0x0F);
    if (usesSource && (!src || !src->surface || sw == 0 || sh == 0))
        return;
    if (usesPattern && !pattern)
        return;
    Surface& d = *t.surface;
    const Surface* s = usesSource ? src->surface : nullptr;
    const bool stretch = s && (sw != w || sh != h);
    // Fast path: straight copy between 32-bit surfaces of one colour model.
    if (s && !stretch && rop == 0xCC && !t.rgn && s->bpp == 32 && d.bpp == 32 && s->mono == d.mono) {
        const int x0 = std::max<int>({x, static_cast<int>(t.box.left), x - sx});
        const int x1 = std::min<int>({x + w, static_cast<int>(t.box.right), x - sx + s->width});
        const int y0 = std::max<int>({y, static_cast<int>(t.box.top), y - sy});
        const int y1 = std::min<int>({y + h, static_cast<int>(t.box.bottom), y - sy + s->height});
        if (x0 >= x1 || y0 >= y1)
            return;
        const bool down = s == &d && (y - sy) > 0;
        for (int k = 0; k < y1 - y0; ++k) {
            const int yy = down ? y1 - 1 - k : y0 + k;
            std::memmove(d.row(yy) + x0 * 4, s->row(yy - y + sy) + (x0 - x + sx) * 4,
                         static_cast<size_t>(x1 - x0) * 4);
        }
        return;
    }
    // Fast path: source-and-destination operations between distinct 32-bit surfaces of one colour model.
    if (s && s != &d && !stretch && !usesPattern && !t.rgn && s->bpp == 32 && d.bpp == 32 && s->mono == d.mono) {
        const int x0 = std::max<int>({x, static_cast<int>(t.box.left), x - sx});
        const int x1 = std::min<int>({x + w, static_cast<int>(t.box.right), x - sx + s->width});
        const int y0 = std::max<int>({y, static_cast<int>(t.box.top), y - sy});
        const int y1 = std::min<int>({y + h, static_cast<int>(t.box.bottom), y - sy + s->height});
        if (x0 >= x1)
            return;
        withSourceOp(rop, [&](auto op) {
            for (int yy = y0; yy < y1; ++yy)
                sourceRun(reinterpret_cast<uint32_t*>(d.row(yy)) + x0,
                          reinterpret_cast<const uint32_t*>(s->row(yy - y + sy)) + (x0 - x + sx), x1 - x0, d.mono, op);
        });
        return;
    }
    // Overlapping copies inside one surface read from a snapshot.
    std::unique_ptr<Surface> snapshot;
    if (s == &d) {
        snapshot = Surface::create(d.width, d.height, d.bpp, d.mono, false);
        for (int yy = 0; yy < d.height; ++yy)
            std::memcpy(snapshot->row(yy), d.row(yy), static_cast<size_t>(d.width) * (d.bpp / 8));
        s = snapshot.get();
    }
    const int aw = std::abs(sw);
    const int ah = std::abs(sh);
    const int sx0 = sw < 0 ? sx + sw : sx;
    const int sy0 = sh < 0 ? sy + sh : sy;
    size_t hint = 0;
    for (int yy = std::max<int>(y, t.box.top); yy < std::min<int>(y + h, t.box.bottom); ++yy) {
        int srow = 0;
        if (s) {
            const int64_t off = static_cast<int64_t>(yy - y) * ah / h;
            srow = sh < 0 ? sy0 + ah - 1 - static_cast<int>(off) : sy0 + static_cast<int>(off);
            if (srow < 0 || srow >= s->height)
                continue;
        }
        t.forSpan(
            yy, x, x + w,
            [&](int a, int b) {
                for (int xx = a; xx < b; ++xx) {
                    uint32_t sv = 0;
                    uint32_t raw = 0;
                    if (s) {
                        const int64_t off = static_cast<int64_t>(xx - x) * aw / w;
                        const int scol = sw < 0 ? sx0 + aw - 1 - static_cast<int>(off) : sx0 + static_cast<int>(off);
                        if (scol < 0 || scol >= s->width)
                            continue;
                        raw = s->get(scol, srow);
                        sv = raw & 0xFFFFFFu;
                        if (s->mono && !d.mono)
                            sv = sv ? src->monoBg : src->monoFg;
                        else if (!s->mono && d.mono)
                            sv = (sv == src->colorBkey) ? 0xFFFFFFu : 0u;
                        else
                            sv = raw;
                    }
                    uint32_t pv = 0;
                    if (usesPattern)
                        pv = pattern->at(xx, yy);
                    // A plain copy keeps the source's alpha byte.
                    const uint32_t out = rop == 0xCC ? sv : applyRop3(rop, pv, sv, d.get(xx, yy)) & 0xFFFFFFu;
                    d.put(xx, yy, d.mono ? ((out & 0xFFFFFFu) ? 0xFFFFFFu : 0u) : out);
                }
            },
            &hint);
    }
}

void blitAveraged(const Target& t, int x, int y, int w, int h, const Surface& src, int sx, int sy, int sw, int sh)
{
    if (t.empty() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    Surface& d = *t.surface;
    size_t hint = 0;
    for (int yy = std::max<int>(y, t.box.top); yy < std::min<int>(y + h, t.box.bottom); ++yy) {
        // Source rows covered by this destination row (at least one).
        int r0 = sy + static_cast<int>(static_cast<int64_t>(yy - y) * sh / h);
        int r1 = sy + static_cast<int>(static_cast<int64_t>(yy - y + 1) * sh / h);
        r1 = std::max(r1, r0 + 1);
        r0 = std::max(r0, 0);
        r1 = std::min(r1, src.height);
        if (r0 >= r1)
            continue;
        t.forSpan(
            yy, x, x + w,
            [&](int a, int b) {
                for (int xx = a; xx < b; ++xx) {
                    int c0 = sx + static_cast<int>(static_cast<int64_t>(xx - x) * sw / w);
                    int c1 = sx + static_cast<int>(static_cast<int64_t>(xx - x + 1) * sw / w);
                    c1 = std::max(c1, c0 + 1);
                    c0 = std::max(c0, 0);
                    c1 = std::min(c1, src.width);
                    if (c0 >= c1)
                        continue;
                    uint64_t sum[3] = {0, 0, 0};
                    for (int r = r0; r < r1; ++r)
                        for (int c = c0; c < c1; ++c) {
                            const uint32_t v = src.get(c, r);
                            sum[0] += v & 0xFF;
                            sum[1] += (v >> 8) & 0xFF;
                            sum[2] += (v >> 16) & 0xFF;
                        }
                    const uint64_t n = static_cast<uint64_t>(r1 - r0) * static_cast<uint64_t>(c1 - c0);
                    const uint32_t out = static_cast<uint32_t>((sum[0] + n / 2) / n) |
                                         (static_cast<uint32_t>((sum[1] + n / 2) / n) << 8) |
                                         (static_cast<uint32_t>((sum[2] + n / 2) / n) << 16);
                    d.put(xx, yy, out);
                }
            },
            &hint);
    }
}

} // namespace gdi
