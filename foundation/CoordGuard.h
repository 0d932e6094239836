#pragma once
// Keeps the integer device coordinates handed to plan drawing within +-32000, so that a
// far-off point at a high zoom never reaches the graphics layer with a value it cannot draw.
// Works on any point type with integer members x and y (POINT, CPoint, ...).

#include <algorithm>
#include <cmath>
#include <cstdint>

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
template <class P>
int ClipPolygon(P* out, const P* in, int n)
{
    using qvx::kGuardLimit;
    const double L = kGuardLimit;
    int count = 0;
    auto add = [&](double x, double y) {
        out[count].x = qvx::GuardCoord(x);
        out[count].y = qvx::GuardCoord(y);
        ++count;
    };
    for (int i = 0; i < n; ++i) {
        const P& a = in[i];
        const P& b = in[(i + 1) % n];
        const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        if (std::fabs(ax) < L && std::fabs(ay) < L)
            add(ax, ay);
        if (a.x == b.x) {
            if (by > ay) {
                if (ay < -L && by >= -L)
                    add(ax, -L);
                if (ay <= L && by > L)
                    add(ax, L);
            } else if (by < ay) {
                if (ay > L && by <= L)
                    add(ax, L);
                if (ay >= -L && by < -L)
                    add(ax, -L);
            }
            continue;
        }
        if (a.y == b.y) {
            if (bx > ax) {
                if (ax < -L && bx >= -L)
                    add(-L, ay);
                if (ax <= L && bx > L)
                    add(L, ay);
            } else {
                if (ax > L && bx <= L)
                    add(L, ay);
                if (ax >= -L && bx < -L)
                    add(-L, ay);
            }
            continue;
        }
        const double l = (by - ay) / (bx - ax);
        const double m = ay - l * ax;
        const double loX = std::min(ax, bx), hiX = std::max(ax, bx);
        const double loY = std::min(ay, by), hiY = std::max(ay, by);
        double cx[4], cy[4];
        int k = 0;
        auto tryAdd = [&](double x, double y) {
            if (std::fabs(x) <= L && std::fabs(y) <= L && x >= loX && x <= hiX && y >= loY && y <= hiY) {
                cx[k] = x;
                cy[k] = y;
                ++k;
            }
        };
        tryAdd(-L, l * -L + m);
        tryAdd(L, l * L + m);
        tryAdd((-L - m) / l, -L);
        tryAdd((L - m) / l, L);
        if (k == 2) {
            const double d0 = (cx[0] - bx) * (cx[0] - bx) + (cy[0] - by) * (cy[0] - by);
            const double d1 = (cx[1] - bx) * (cx[1] - bx) + (cy[1] - by) * (cy[1] - by);
            if (d0 < d1) {
                std::swap(cx[0], cx[1]);
                std::swap(cy[0], cy[1]);
            }
        }
        for (int j = 0; j < k; ++j)
            add(cx[j], cy[j]);
    }
    return count;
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
