#include "dwgkit/core/DwgKitHandleIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

// Inserts, finds and erases agree with a std::map kept beside the index, through growth and tombstones.
TEST(DwgKitHandleIndex, AgreesWithAMap)
{
    struct Case {
        const char* name;
        uint64_t first, stride;
    };
    const Case cases[] = {
        {"a run from 1", 1, 1},
        {"a run high up", 0x7FFF0000, 1},
        {"a power-of-two stride", 0, 1u << 14},
        {"the top bits only", 0, uint64_t{1} << 40},
        {"scattered", 0, 0},
    };
    std::vector<DwgKitListNode> nodes(4000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(7);
        DwgKitHandleIndex index;
        std::map<uint64_t, DwgKitListNode*> oracle;
        auto key = [&](size_t i) { return c.stride ? c.first + i * c.stride : random(); };
        std::vector<uint64_t> keys;
        for (size_t i = 0; i < nodes.size(); ++i) {
            keys.push_back(key(i));
            ASSERT_EQ(index.Insert(keys.back(), &nodes[i]), oracle.emplace(keys.back(), &nodes[i]).second);
        }
        // Every other key leaves; a key again is refused while it is there and taken after it left.
        for (size_t i = 0; i < keys.size(); i += 2) {
            EXPECT_FALSE(index.Insert(keys[i], &nodes[0]));
            EXPECT_TRUE(index.Erase(keys[i]));
            EXPECT_FALSE(index.Erase(keys[i]));
            oracle.erase(keys[i]);
        }
        for (size_t i = 0; i < keys.size(); i += 4) {
            ASSERT_TRUE(index.Insert(keys[i], &nodes[i]));
            oracle.emplace(keys[i], &nodes[i]);
        }
        ASSERT_EQ(index.Size(), oracle.size());
        for (uint64_t k : keys) {
            auto it = oracle.find(k);
            EXPECT_EQ(index.Find(k), it == oracle.end() ? nullptr : it->second);
        }
        EXPECT_EQ(index.Find(c.first + c.stride * nodes.size() + 12345), nullptr);
    }
}

TEST(DwgKitHandleIndex, ReserveAndClear)
{
    DwgKitListNode node;
    DwgKitHandleIndex index;
    EXPECT_EQ(index.Find(0), nullptr);
    EXPECT_FALSE(index.Erase(0));
    index.Reserve(100);
    // The null handle is a key like any other: the callers decide whether it may be stored.
    EXPECT_TRUE(index.Insert(0, &node));
    EXPECT_EQ(index.Find(0), &node);
    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find(0), nullptr);
    EXPECT_TRUE(index.Insert(0, &node));
}

} // namespace
