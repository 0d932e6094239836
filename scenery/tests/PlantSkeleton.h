/*
 * Two plants pass only if they have the same number of segments and every segment's ends and start
 * width compare equal with ==, without a tolerance.
 */
#pragma once
// Comparing two plants' skeletons exactly.

#include "scenery/plant/WZRuleFractal.h"

#include <gtest/gtest.h>

namespace qvx::test {

inline bool SamePoint(const WZVector3& a, const WZVector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline void ExpectSameSkeleton(const WZRuleFractal& a, const WZRuleFractal& b)
{
    // Stops here on different counts, since the loop uses a's count to index b.
    ASSERT_EQ(a.Segments().size(), b.Segments().size());
    for (size_t i = 0; i < a.Segments().size(); ++i) {
        ASSERT_TRUE(SamePoint(a.Segments()[i].start, b.Segments()[i].start)) << i;
        ASSERT_TRUE(SamePoint(a.Segments()[i].end, b.Segments()[i].end)) << i;
        ASSERT_EQ(a.StartWidths()[i], b.StartWidths()[i]) << i;
    }
}

}  // namespace qvx::test
