#pragma once
// The polygons' implementation of the group operations that make and read polygons.

#include "objects/GroupPolygonOperations.h"

namespace qvx::poly {

IGroupPolygonOperations& GroupOperations();

// The status line's "%d faces changed" for a few seconds.
void ShowChangedFaces(const WZGroup& group, int changed);

// Faces of the group (nested ones too) turned to the side that rays find outside; the twins in
// reference (by object number) turn with them.
void OrientFacesByRays(WZGroup& group, WZGroup& reference, IProgress* progress, int* changed, int* steps,
                       bool alongNormals);

} // namespace qvx::poly
