#pragma once
// The cone of a 3D view's sight: what the frame culls whole objects against, and what an object
// drawn in that frame may cull its own parts against (group members, a mesh's tiles).

#include "foundation/WZVector3.h"

namespace qvx::view3d {

struct ViewCone {
    WZVector3 centre;
    double radius = 0.0;
    WZVector3 apex;
    WZVector3 axis{0.0, 0.0, -1.0};
    double cos2 = 1.0;
    double sin2 = 0.0;
    double invSin = 1.0;
};

// True when a sphere may be seen: it touches the cone or holds the eye.
bool SphereMayBeVisible(const ViewCone& cone, const WZVector3& centre, double radius);

} // namespace qvx::view3d
