#pragma once
// The walk over fractions 0..1 with which a connection curve is drawn.

#include "foundation/SplinePath.h"

#include <vector>

class WZCurve;

namespace qvx::curve {

// One sampled point of the walk and the curvature there.
struct WalkPoint {
    WZVector3 point;
    double curvature = 0.0;
    double fraction = 0.0;
};

// The step limits for a curve of the given length at a detail value: the size is max(L, L^2).
CurveDrawingStep DrawingStep(double length, double detail);

// The points a drawing visits: steps grow on straight and gentle parts (0.05 cap) and shrink with
// the root of the radius on tight ones; a straight lead-in or lead-out is one step. chain: the
// curve and its partner as one walk.
std::vector<WalkPoint> WalkCurve(const WZCurve& curve, double detail, bool chain);

} // namespace qvx::curve
