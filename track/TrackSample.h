#pragma once
// Where a train on a piece of track stands: the point at a distance along the piece from one of its
// ends, the direction of travel there and the signed curvature of the plan path (1 / radius,
// positive where the track turns left for the traveller).

#include "foundation/WZVector3.h"

class WZObject;

namespace qvx {

struct TrackSample {
    WZVector3 point;
    WZVector3 direction; // unit, along the travel away from the end the distance is measured from
    double curvature = 0.0;
};

// The sample at distance d (0 .. the piece's path length) from the start (fromEnd 0) or the end
// (fromEnd 1) of a line, arc, helix, spiral easement, clothoid, connection curve or spline. False
// for other kinds, for a distance outside the piece, and for a degenerate piece.
bool SampleTrack(const WZObject& piece, int fromEnd, double d, TrackSample& out);

// The length of the path SampleTrack measures along; 0 for kinds it does not know.
double TrackPathLength(const WZObject& piece);

} // namespace qvx
