#include "scenery/tunnel/TunnelLining.h"

#include <cmath>

namespace qvx::scenery {

std::vector<LiningQuad> TunnelLining(const ITunnelOpening& opening, double depth)
{
    const TunnelNotch notch(opening);
    if (!notch.IsUsable() || !(depth > 0.0))
        return {};
    const WZVector3 open = notch.OpenSide();
    const double plan = std::hypot(open.x, open.y);
    if (!(plan > 0.0))
        return {};
    // Into the hill: against the ticks, level.
    const WZVector3 in(-open.x / plan * depth, -open.y / plan * depth, 0.0);
    const WZVector3 a = opening.OpeningStart();
    const WZVector3 b = opening.OpeningEnd();
    // The hole reaches from the base line up to the portal's top edge, which the slope may tilt.
    const WZVector3 aTop(a.x, a.y, opening.TopHeightAt(a));
    const WZVector3 bTop(b.x, b.y, opening.TopHeightAt(b));
    const WZVector3 c = a + in, d = b + in, cTop = aTop + in, dTop = bTop + in;
    return {
        LiningQuad{{a, b, d, c}},          // floor
        LiningQuad{{aTop, cTop, dTop, bTop}},  // roof
        LiningQuad{{a, c, cTop, aTop}},    // wall at the start
        LiningQuad{{b, bTop, dTop, d}},    // wall at the end
        LiningQuad{{c, d, dTop, cTop}},    // back
    };
}

} // namespace qvx::scenery
