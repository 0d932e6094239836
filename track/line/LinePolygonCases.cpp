/*
 * Measures in plan how a point lies to straight segments. The search compares squared distances to
 * the bounded segments, while the foot is taken on the unbounded line, so it may lie past either
 * end.
 */
#include "track/line/LinePolygonCases.h"

#include <algorithm>

namespace qvx::track {

namespace {

double ClampedPlanDistanceSq(const WZVector3& s, const WZVector3& e, const WZVector3& p)
{
    const double dx = e.x - s.x, dy = e.y - s.y;
    const double dd = dx * dx + dy * dy;
    // From (0,0) to (10,0) with p at (13,4), t is 1.3, clamped to 1, giving 9 + 16 = 25. A segment
    // without plan length is measured from its start.
    const double t = dd > 0.0 ? std::clamp(((p.x - s.x) * dx + (p.y - s.y) * dy) / dd, 0.0, 1.0) : 0.0;
    return WZVector3::PlanDistanceSq(p, s + (e - s) * t);
}

} // namespace

bool NearestSegment(const IPolygonEdges& edges, const WZVector3& p, WZVector3& start, WZVector3& end)
{
    double best = 9999999999999.0;
    bool found = false;
    WZVector3 s, e;
    for (int i = 0; i < edges.SegmentCount(); ++i) {
        edges.GetSegment(i, s, e);
        const double d = ClampedPlanDistanceSq(s, e, p);
        if (d < best) {
            best = d;
            start = s;
            end = e;
            found = true;
        }
    }
    return found;
}

WZVector3 PlanFoot(const WZVector3& start, const WZVector3& end, const WZVector3& p)
{
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double dd = dx * dx + dy * dy;
    if (dd <= 0.0)
        return start;
    // Left unclamped: 1.3 puts the foot beyond the end, with z extrapolated too.
    const double t = ((p.x - start.x) * dx + (p.y - start.y) * dy) / dd;
    return start + (end - start) * t;
}

} // namespace qvx::track
