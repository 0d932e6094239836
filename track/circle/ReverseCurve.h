#pragma once
// A reverse curve joins two parallel straights that run the same way side by side: out of the first
// an easement, an arc and an easement turn towards the second; the same half turned half round about
// the middle turns back onto the second. Each half is symmetric, so the halves meet in the middle
// with a common tangent and no straight between them.

#include "foundation/WZVector3.h"

class WZCircle;

namespace qvx::track {

// One half in the first straight's own frame: it leaves the origin heading along x and turns left
// through `turn`, ending at `end`. Its arc of `radius` turns about `centre`; its easements are
// `easement` long (0: the arc meets the straights directly).
struct ReverseHalf {
    double radius = 0.0;
    double turn = 0.0;
    double easement = 0.0;
    WZVector3 centre;
    WZVector3 end;
};

// The half of this radius and turn. Its easement length follows the arc's rule for radius x turn and
// is at most that arc length, so both easements fit within the turn. arc is scratch: its radius changes.
ReverseHalf MakeReverseHalf(WZCircle& arc, double radius, double turn);
// The half that ends at (x, y), x half the span along the straights and y half their offset (both
// above 0). The turn stays within a right angle: a span too short for the offset gives the
// right-angle half that reaches the offset, which is longer.
ReverseHalf ReverseHalfThrough(WZCircle& arc, double x, double y);
// The half of the given radius that ends y off the straight. A radius too small to reach y within
// a right angle grows until it does.
ReverseHalf ReverseHalfOfRadius(WZCircle& arc, double radius, double y);

} // namespace qvx::track
