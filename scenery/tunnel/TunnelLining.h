#pragma once
// The inside of a tunnel seen through a portal cut into the terrain. The terrain is one surface: behind
// the hole it leaves there is nothing, so without a lining the view through the portal shows the sky
// under the hill. The lining is a box closed at the back, standing on the base line as wide and high
// as the hole and reaching into the hill on the side away from the open track.

#include "foundation/WZVector3.h"
#include "terrain/mesh/TunnelOpeningCut.h"

#include <array>
#include <vector>

namespace qvx::scenery {

struct LiningQuad {
    std::array<WZVector3, 4> corners;
};

// The walls, roof, floor and back of the lining `depth` deep behind the opening; none when the opening
// cuts nothing (a base too short in plan).
std::vector<LiningQuad> TunnelLining(const ITunnelOpening& opening, double depth);

} // namespace qvx::scenery
