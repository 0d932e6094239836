#pragma once
// Keeps the integer device coordinates handed to plan drawing within +-32000, so that a
// far-off point at a high zoom never reaches the graphics layer with a value it cannot draw.
// Works on any point type with integer members x and y (POINT, CPoint, ...).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qvx {

constexpr int kGuardLimit = 32000;

// Clamps a computed coordinate into the guard square before it becomes an integer,
// so that no out-of-range double is ever converted.
inline std::int32_t GuardCoord(double v)
{
    if (!(v >= -kGuardLimit))  // also catches NaN
        return v != v ? 0 : -kGuardLimit;
    if (v > kGuardLimit)
        return kGuardLimit;
    return static_cast<std::int32_t>(v);
}

inline std::int32_t ClampCoord(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kGuardLimit, kGuardLimit));
}

}  // namespace qvx

template <class P>
void ClampPointPair(P& a, P& b)
{
    a.x = qvx::ClampCoord(a.x);
    a.y = qvx::ClampCoord(a.y);
    b.x = qvx::ClampCoord(b.x);
    b.y = qvx::ClampCoord(b.y);
}

template <class P>
bool IsPointInRange(const P& p)
{
    return std::abs(static_cast<std::int64_t>(p.x)) < qvx::kGuardLimit &&
           std::abs(static_cast<std::int64_t>(p.y)) < qvx::kGuardLimit;
}

template <class P>
bool ArePointsInRange(const P* points, int count)
{
    for (int i = 0; i < count; ++i) {
        if (std::abs(static_cast<std::int64_t>(points[i].x)) > qvx::kGuardLimit ||
            std::abs(static_cast<std::int64_t>(points[i].y)) > qvx::kGuardLimit)
            return false;
    }
    return true;
}

// Clips the segment p-q to the guard square; false when nothing of it is to be drawn.
template <class P>
bool ClipSegment(P& p, P& q)
{
    using qvx::kGuardLimit;
    const double L = kGuardLimit;
    const double px = p.x, py = p.y, qx = q.x, qy = q.y;
    if (std::fabs(px) < L && std::fabs(py) < L && std::fabs(qx) < L && std::fabs(qy) < L)
        return true;
    if (p.x == q.x) {
        if (std::fabs(px) > L) {
            ClampPointPair(p, q);
            return false;
        }
        p.y = qvx::ClampCoord(p.y);
        q.y = qvx::ClampCoord(q.y);
        return true;
    }
    if (p.y == q.y) {
        if (std::fabs(py) > L) {
            ClampPointPair(p, q);
            return false;
        }
        p.x = qvx::ClampCoord(p.x);
        q.x = qvx::ClampCoord(q.x);
        return true;
    }
    const double e = (qy - py) / (qx - px);
    const double f = py - e * px;
    const double yL = f - L * e, yR = f + L * e;
    const double xB = (-L - f) / e, xT = (L - f) / e;
    double x[2] = {px, qx}, y[2] = {py, qy};
    auto testX = [&](int i) {
        if (x[i] < -L) {
            x[i] = -L;
            y[i] = yL;
        } else if (x[i] > L) {
            x[i] = L;
            y[i] = yR;
        }
    };
    auto testY = [&](int i) {
        if (y[i] < -L) {
            x[i] = xB;
            y[i] = -L;
        } else if (y[i] > L) {
            x[i] = xT;
            y[i] = L;
        }
    };
    testX(0);
    testY(0);
    testX(0);
    testX(1);
    testY(1);
    testX(1);
    // A segment that misses the square entirely ends up with both points outside it.
    const double M = L + 0.5;
    const bool drawn = std::fabs(x[0]) <= M && std::fabs(y[0]) <= M && std::fabs(x[1]) <= M && std::fabs(y[1]) <= M;
    p.x = qvx::GuardCoord(x[0]);
    p.y = qvx::GuardCoord(y[0]);
    q.x = qvx::GuardCoord(x[1]);
    q.y = qvx::GuardCoord(y[1]);
    return drawn;
}

// Clips the closed polygon in[0..n) against the guard square into out, which needs room
// for 5 n points; returns the number of points written. Every written point lies inside.
// Clipping edge by edge keeps the square's corners that the polygon covers, so a polygon
// that encloses the whole square fills all of it.
template <class P>
int ClipPolygon(P* out, const P* in, int n)
{
    if (n <= 0)
        return 0;
    struct D {
        double x, y;
    };
    const double L = qvx::kGuardLimit;
    std::vector<D> poly(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        poly[static_cast<size_t>(i)] = {static_cast<double>(in[i].x), static_cast<double>(in[i].y)};

    // One half-plane at a time: inside(p) says whether p keeps, cross(a, b) meets the border.
    auto clipEdge = [](const std::vector<D>& src, auto inside, auto cross) {
        std::vector<D> dst;
        dst.reserve(src.size() + 4);
        for (size_t i = 0; i < src.size(); ++i) {
            const D& a = src[i];
            const D& b = src[(i + 1) % src.size()];
            const bool ain = inside(a), bin = inside(b);
            if (ain != bin)
                dst.push_back(cross(a, b));
            if (bin)
                dst.push_back(b);
        }
        return dst;
    };
    auto atX = [](double x) {
        return [x](const D& a, const D& b) { return D{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](double y) {
        return [y](const D& a, const D& b) { return D{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    poly = clipEdge(poly, [L](const D& p) { return p.x >= -L; }, atX(-L));
    poly = clipEdge(poly, [L](const D& p) { return p.x <= L; }, atX(L));
    poly = clipEdge(poly, [L](const D& p) { return p.y >= -L; }, atY(-L));
    poly = clipEdge(poly, [L](const D& p) { return p.y <= L; }, atY(L));

    const size_t room = static_cast<size_t>(n) * 5;
    const size_t count = std::min(poly.size(), room);
    for (size_t i = 0; i < count; ++i) {
        out[i].x = qvx::GuardCoord(poly[i].x);
        out[i].y = qvx::GuardCoord(poly[i].y);
    }
    return static_cast<int>(count);
}

// Copies a polygon's points clipped to the guard square; returns the count to draw.
template <class P>
int GdiClampPoints(P* out, const P* in, int count)
{
    if (ArePointsInRange(in, count)) {
        std::copy(in, in + count, out);
        return count;
    }
    return ClipPolygon(out, in, count);
}

template <class P>
bool GdiClipSegment(P& a, P& b)
{
    return ClipSegment(a, b);
}
