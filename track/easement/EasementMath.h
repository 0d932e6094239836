#pragma once
// Small questions the easements' nearest-point searches share.

#include "foundation/WZVector3.h"

namespace qvx::track {

// Whether the camera snaps to track: then points are always sought on the curve itself.
bool SnapsToTrack();
// Parameter of q's plan projection on the chord a-b (0 for a chord of no length).
double ChordParameter(const WZVector3& a, const WZVector3& b, const WZVector3& q);

} // namespace qvx::track
