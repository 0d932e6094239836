#pragma once
// Facet order for STL readers: each facet's corners run counter-clockwise seen from outside, and its
// normal is the unit normal of that order. Checkers reverse facets whose neighbours disagree.

#include "codecs/StlWriter.h"

#include <vector>

namespace qvx {

// Turns facets so that neighbours (facets sharing an edge by equal corner coordinates) run each
// shared edge in opposite directions, and each connected piece faces outward: away from its inside
// when it encloses a volume, else up (a terrain); normals are set from the corners. A facet of no
// area keeps its normal.
void OrientOutward(std::vector<StlTriangle>& triangles);

} // namespace qvx
