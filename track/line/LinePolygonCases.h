#pragma once
// What straight constructions ask of a polygon's outline: the segment nearest a plan point.

#include "foundation/WZVector3.h"
#include "objects/EditInterfaces.h"

namespace qvx::track {

// The segment of the outline with the least clamped plan distance to p (the first on a tie);
// false when the outline has no segment.
bool NearestSegment(const IPolygonEdges& edges, const WZVector3& p, WZVector3& start, WZVector3& end);

// The foot of p on the segment's line in plan, its height interpolated along the segment.
WZVector3 PlanFoot(const WZVector3& start, const WZVector3& end, const WZVector3& p);

} // namespace qvx::track
