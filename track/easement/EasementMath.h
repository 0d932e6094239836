#pragma once
// Small questions the easements' searches and bounds share.

#include "foundation/WZVector3.h"

namespace qvx::track {

// Whether the camera snaps to track: then points are always sought on the curve itself.
bool SnapsToTrack();
// Parameter of q's plan projection on the chord a-b (0 for a chord of no length).
double ChordParameter(const WZVector3& a, const WZVector3& b, const WZVector3& q);
// How many points sample an easement of this length ending at this radius for its bounds: 10 sqrt(L/R)
// within 10..100000; a damaged record (zero, tiny or not-a-number radius) stays within the bounds.
int SphereSampleCount(double length, double radius);

} // namespace qvx::track
