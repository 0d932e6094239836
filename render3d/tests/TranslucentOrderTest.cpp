/*
 * Sorts a queue of borrowed object pointers by mDepthKey, largest first, and checks that duplicate
 * and negative keys neither break the order nor lose an object.
 */
#include "render3d/TranslucentOrder.h"

#include "objects/WZObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

TEST(TranslucentOrderTest, FarthestFirstWithEqualKeysKept)
{
    const float keys[] = {1.0f, 5.0f, -2.0f, 5.0f, 3.5f, 0.0f};
    std::vector<std::unique_ptr<WZObject>> owned;
    std::vector<WZObject*> queue;
    for (float key : keys) {
        owned.push_back(std::make_unique<WZObject>());
        owned.back()->mDepthKey = key;
        queue.push_back(owned.back().get());
    }
    qvx::view3d::SortFarthestFirst(queue);
    ASSERT_EQ(queue.size(), owned.size());
    // Equality is allowed for the duplicate: the keys should run 5, 5, 3.5, 1, 0, -2.
    for (std::size_t i = 1; i < queue.size(); ++i)
        EXPECT_GE(queue[i - 1]->mDepthKey, queue[i]->mDepthKey);
    // Every object is still there once.
    for (const auto& object : owned)
        EXPECT_EQ(std::count(queue.begin(), queue.end(), object.get()), 1);
}
