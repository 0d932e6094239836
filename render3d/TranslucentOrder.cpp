#include "render3d/TranslucentOrder.h"

#include "objects/WZObject.h"

#include <algorithm>

namespace qvx::view3d {

void SortFarthestFirst(std::vector<WZObject*>& objects)
{
    std::sort(objects.begin(), objects.end(),
              [](const WZObject* a, const WZObject* b) { return a->mDepthKey > b->mDepthKey; });
}

} // namespace qvx::view3d
