#include "render3d/TranslucentOrder.h"

#include "objects/WZObject.h"

#include <algorithm>

namespace qvx::view3d {

void SortFarthestFirst(std::vector<WZObject*>& objects)
{
    // Sorting the keys beside their objects keeps the comparisons away from the objects' memory.
    struct Keyed {
        float key;
        WZObject* object;
    };
    thread_local std::vector<Keyed> keyed;
    keyed.clear();
    keyed.reserve(objects.size());
    for (WZObject* object : objects)
        keyed.push_back({object->mDepthKey, object});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        objects[i] = keyed[i].object;
}

} // namespace qvx::view3d
