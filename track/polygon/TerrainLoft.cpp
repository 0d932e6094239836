#include "track/polygon/TerrainLoft.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qvx::poly {

namespace {

constexpr double kNoArea = 1e-12;

bool AllFinite(const std::vector<WZVector3>& list)
{
    return std::all_of(list.begin(), list.end(), [](const WZVector3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
}

using qvx::track::PlanDistance;

// Cumulative plan length at each vertex as a share of the whole; empty when there is no length.
std::vector<double> Fractions(const std::vector<WZVector3>& list)
{
    std::vector<double> out(list.size(), 0.0);
    for (size_t i = 1; i < list.size(); ++i)
        out[i] = out[i - 1] + PlanDistance(list[i - 1], list[i]);
    const double total = out.back();
    if (!(total > 0.0))
        return {};
    for (double& f : out)
        f /= total;
    return out;
}

double Area3D(const LoftTriangle& t)
{
    return WZVector3::Cross(t[1] - t[0], t[2] - t[0]).Length() / 2.0;
}

double PlanArea(const LoftTriangle& t)
{
    return std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2.0;
}

// A closed contour starts again at its first vertex so that the walk goes round once.
void CloseRing(std::vector<WZVector3>& list)
{
    if (!WZVector3::Coincide(list.front(), list.back()))
        list.push_back(list.front());
}

// A closed ring (repeated start included) turned to start at the vertex nearest p.
void StartRingNear(std::vector<WZVector3>& ring, const WZVector3& p)
{
    ring.pop_back();
    size_t best = 0;
    for (size_t i = 1; i < ring.size(); ++i) {
        if (WZVector3::PlanDistanceSq(ring[i], p) < WZVector3::PlanDistanceSq(ring[best], p))
            best = i;
    }
    std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(best), ring.end());
    ring.push_back(ring.front());
}

struct LoftWalk {
    std::vector<LoftTriangle> triangles;
    double diagonals = 0.0; // summed plan length of the rungs across the band
};

// Both contours walked from their starts: each step advances the side whose next vertex makes the
// shorter rung; on a tie the side that lags in arc-length fraction.
LoftWalk WalkBand(const std::vector<WZVector3>& a, const std::vector<WZVector3>& b)
{
    const std::vector<double> fa = Fractions(a), fb = Fractions(b);
    const size_t na = a.size(), nb = b.size();
    LoftWalk walk;
    walk.diagonals = PlanDistance(a.front(), b.front());
    size_t i = 0, j = 0;
    while (i + 1 < na || j + 1 < nb) {
        bool advanceA = j + 1 >= nb;
        if (i + 1 < na && j + 1 < nb) {
            const double viaA = PlanDistance(a[i + 1], b[j]);
            const double viaB = PlanDistance(a[i], b[j + 1]);
            advanceA = std::fabs(viaA - viaB) <= 1e-12 ? fa[i + 1] <= fb[j + 1] : viaA < viaB;
        }
        const LoftTriangle t = advanceA ? LoftTriangle{a[i], a[i + 1], b[j]} : LoftTriangle{a[i], b[j + 1], b[j]};
        advanceA ? ++i : ++j;
        walk.diagonals += PlanDistance(a[i], b[j]);
        if (Area3D(t) > kNoArea)
            walk.triangles.push_back(t);
    }
    return walk;
}

} // namespace

std::vector<LoftTriangle> LoftContours(std::vector<WZVector3> a, bool aClosed, std::vector<WZVector3> b,
                                       bool bClosed)
{
    if (a.size() < 2 || b.size() < 2 || !AllFinite(a) || !AllFinite(b))
        return {};
    // The walk starts a ring at the vertex nearest the other contour's start, so an open contour leads.
    if (aClosed && !bClosed) {
        std::swap(a, b);
        std::swap(aClosed, bClosed);
    }
    if (aClosed)
        CloseRing(a);
    if (bClosed)
        CloseRing(b);
    if (Fractions(a).empty() || Fractions(b).empty())
        return {};
    // Either sense of b may be the matching one: the walk with the shorter rungs wins.
    std::vector<WZVector3> reversed(b.rbegin(), b.rend());
    if (bClosed) {
        StartRingNear(b, a.front());
        StartRingNear(reversed, a.front());
    }
    LoftWalk forwards = WalkBand(a, b);
    LoftWalk backwards = WalkBand(a, reversed);
    LoftWalk& best = backwards.diagonals < forwards.diagonals ? backwards : forwards;
    double planArea = 0.0;
    for (const LoftTriangle& t : best.triangles)
        planArea += PlanArea(t);
    if (!(planArea > kNoArea))
        return {};
    return std::move(best.triangles);
}

} // namespace qvx::poly
