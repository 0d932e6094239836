#pragma once
// The order translucent objects are drawn in: farthest in plan first, by the key each object took
// when it was queued; objects at equal keys come in any order.

#include <vector>

class WZObject;

namespace qvx::view3d {

void SortFarthestFirst(std::vector<WZObject*>& objects);

} // namespace qvx::view3d
