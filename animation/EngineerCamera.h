#pragma once
// The engineer's view: the document's camera object stands on the track at cab height and looks
// along it. The commands and the 3D view's turn-round place it; moving it on is the same call with
// the distance to travel.

#include "foundation/WZVector3.h"

class CDocInfo;

namespace qvx {

// Puts the first camera object of the current list on the nearest track (the track it stood on
// first), moved on by the offset's length (0 without one), and the view's target 1 m ahead of it
// at eye height, on the side the old target was. 0, or kFollowNoTrack when there is no camera or no
// track under it (the track it stood on is then forgotten).
int PlaceCameraOnTrack(CDocInfo& doc, const WZVector3* offset);

} // namespace qvx
