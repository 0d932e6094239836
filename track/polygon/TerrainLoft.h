#pragma once
// The loft between two contour lines: triangles filling the band between them, every corner a vertex
// of one contour at that contour's height.

#include "foundation/WZVector3.h"

#include <array>
#include <vector>

namespace qvx::poly {

using LoftTriangle = std::array<WZVector3, 3>;

// The triangles between contours a and b (closed ones are walked round once). Empty when either has
// fewer than two vertices, a coordinate that is not finite, no plan length, or when the band has no
// plan area (the contours coincide).
std::vector<LoftTriangle> LoftContours(std::vector<WZVector3> a, bool aClosed, std::vector<WZVector3> b,
                                       bool bClosed);

} // namespace qvx::poly
