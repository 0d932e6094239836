/*
 * Turns a tunnel opening's base line into a four-cornered plan area and answers where points and
 * triangles lie relative to it. The constructor fills mCorners and sets mUsable only for a finite
 * base of sufficient plan length. The queries work in plan, and z enters only through ElevationAt.
 * ElevationAt and OpenSide index the corners without testing mUsable, so callers must ask IsUsable
 * first.
 */
#include "terrain/mesh/TunnelOpeningCut.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Compared with a squared length: the base must be longer than 1e-8 in plan.
constexpr double kShortestBaseSq = 1e-16;
constexpr double kOnSide = 1e-9;
// Shapes whose projections are this far apart still touch: a face the notch only touches may have
// been split where a tick ends on its edge.
constexpr double kTouchSlack = 1e-9;

bool Finite(const WZVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

double PlanDistanceToSegment(const WZVector3& p, const WZVector3& a, const WZVector3& b)
{
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double lengthSq = ex * ex + ey * ey;
    // Clamping t keeps the foot on the segment; a zero-length segment is measured as the point a.
    const double t = lengthSq > 0.0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / lengthSq, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + ex * t), p.y - (a.y + ey * t));
}

// True when the edge normals of shape a separate the two shapes in plan.
template <std::size_t N, std::size_t M>
bool Separated(const std::array<WZVector3, N>& a, const std::array<WZVector3, M>& b)
{
    for (std::size_t i = 0; i < N; ++i) {
        const WZVector3& p = a[i];
        const WZVector3& q = a[(i + 1) % N];
        const double nx = q.y - p.y, ny = p.x - q.x;
        const double length = std::hypot(nx, ny);
        if (!(length > 0.0))
            continue;
        const auto project = [&](const WZVector3& v) { return (v.x * nx + v.y * ny) / length; };
        double aLow = project(a[0]), aHigh = aLow, bLow = project(b[0]), bHigh = bLow;
        for (const WZVector3& v : a)
            aLow = std::min(aLow, project(v)), aHigh = std::max(aHigh, project(v));
        for (const WZVector3& v : b)
            bLow = std::min(bLow, project(v)), bHigh = std::max(bHigh, project(v));
        // Ranges 0 to 2 and 2 to 5 overlap by 0 and touch; 0 to 2 and 3 to 5 give -1, a gap that
        // proves the shapes apart.
        if (std::min(aHigh, bHigh) - std::max(aLow, bLow) < -kTouchSlack)
            return true;
    }
    return false;
}

}  // namespace

namespace qvx {

TunnelNotch::TunnelNotch(const ITunnelOpening& opening)
{
    const WZVector3 start = opening.OpeningStart();
    const WZVector3 end = opening.OpeningEnd();
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double plan = std::hypot(dx, dy);
    if (!Finite(start) || !Finite(end) || !(plan * plan > kShortestBaseSq))
        return;
    // The base direction turned a quarter left: for a base from (0, 0) to (6, 0) this is (0, 1),
    // and the corners become (0, 0), (6, 0), (6, 1), (0, 1).
    WZVector3 open(-dy / plan, dx / plan, 0.0);
    if (opening.IsFlipped())
        open = open * -1.0;
    // The ticks as the plan draws them: a sixth of the base, on the side the track leaves by.
    const WZVector3 tick = open * ((end - start).Length() / 6.0);
    mCorners = {start, end, end + tick, start + tick};
    mUsable = true;
}

double TunnelNotch::ElevationAt(const WZVector3& p) const
{
    const WZVector3& a = mCorners[0];
    const WZVector3& b = mCorners[1];
    const double ex = b.x - a.x, ey = b.y - a.y;
    // The divisor is sure to be above zero only because the constructor turned away shorter bases.
    const double t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    return a.z + (b.z - a.z) * t;
}

bool TunnelNotch::OnBoundary(const WZVector3& p) const
{
    for (std::size_t i = 0; i < mCorners.size(); ++i) {
        if (PlanDistanceToSegment(p, mCorners[i], mCorners[(i + 1) % mCorners.size()]) < kOnSide)
            return true;
    }
    return false;
}

bool TunnelNotch::OnBase(const WZVector3& p) const
{
    return mUsable && PlanDistanceToSegment(p, mCorners[0], mCorners[1]) < kOnSide;
}

bool TunnelNotch::Covers(const WZVector3& p) const
{
    // The area is split along the diagonal from base start to end tick; a point on the diagonal is
    // in both triangles.
    return mUsable && (TriangleCovers(p, mCorners[0], mCorners[1], mCorners[2]) ||
                       TriangleCovers(p, mCorners[0], mCorners[2], mCorners[3]));
}

bool TunnelNotch::TriangleCovers(const WZVector3& p, const WZVector3& a, const WZVector3& b, const WZVector3& c)
{
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0.0)
        return false;
    const double turn = area > 0.0 ? 1.0 : -1.0;
    const std::array<const WZVector3*, 3> corners{&a, &b, &c};
    for (std::size_t i = 0; i < 3; ++i) {
        const WZVector3& s = *corners[i];
        const WZVector3& e = *corners[(i + 1) % 3];
        const double side = (e.x - s.x) * (p.y - s.y) - (p.x - s.x) * (e.y - s.y);
        // side is the distance from the edge times the edge's length, so scaling the tolerance by
        // that length makes it a plain distance of 1e-9. turn lets either winding work.
        if (turn * side < -kOnSide * std::hypot(e.x - s.x, e.y - s.y))
            return false;
    }
    return true;
}

bool TunnelNotch::Touches(const WZVector3& a, const WZVector3& b, const WZVector3& c) const
{
    if (!mUsable)
        return false;
    const std::array<WZVector3, 3> triangle{a, b, c};
    const std::array<WZVector3, 4> notch{mCorners[0], mCorners[1], mCorners[2], mCorners[3]};
    // Both shapes' normals are needed: the gap may show only along a normal that one of the two
    // has.
    return !Separated(triangle, notch) && !Separated(notch, triangle);
}

}  // namespace qvx
