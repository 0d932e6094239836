// WZMesh: picking in the plan by its outline, as the user sees the mesh's edge there.

#include "terrain/mesh/WZMesh.h"

#include <algorithm>
#include <cmath>

namespace {

// Returned unchanged when the outline has no nodes, so a mesh without an edge loses every
// nearest-object comparison with something closer.
constexpr double kNoSegment = 9999999999999.0;

double SegmentPlanDistanceSq(const WZVector3& p, const WZVector3& s, const WZVector3& e)
{
    const double dx = e.x - s.x;
    const double dy = e.y - s.y;
    const double px = p.x - s.x;
    const double py = p.y - s.y;
    const double length = dx * dx + dy * dy;
    // The dot product places p along the segment, scaled by the squared length. For s (0,0), e
    // (10,0) and p (4,3), length is 100 and along is 40, so the result is 16 + 9 - 1600/100 = 9.
    const double along = px * dx + py * dy;
    // This also catches a segment of no length, which would otherwise divide by zero below.
    if (length <= 0.0 || along <= 0.0)
        return px * px + py * py;
    if (along >= length)
        return WZVector3::PlanDistanceSq(p, e);
    // Rounding can take a point on the line slightly below zero, and Distance2D takes the root of
    // this.
    return std::max(0.0, px * px + py * py - along * along / length);
}

}  // namespace

double WZMesh::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    if (mOutlinePath.size() == 1)
        return WZVector3::PlanDistanceSq(p, mOutlinePath.front()->pos);
    const auto& outline = mSurface.Outline();
    double best = kNoSegment;
    std::size_t begin = 0;
    while (begin < outline.size()) {
        std::size_t end = begin + 1;
        // The node at begin is not tested, so the scan moves on even when that node carries the
        // loop flag.
        while (end < outline.size() && !outline[end]->Has(qvx::kNodeLoopStart))
            ++end;
        // Each loop closes on its first node.
        for (std::size_t i = begin; i < end; ++i) {
            const WZVector3& s = outline[i]->pos;
            const WZVector3& e = outline[i + 1 < end ? i + 1 : begin]->pos;
            best = std::min(best, SegmentPlanDistanceSq(p, s, e));
        }
        begin = end;
    }
    return best;
}

double WZMesh::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared2D(p, clamp));
}
