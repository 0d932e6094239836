/*
 * Checks line intersection in plan, where only x and y decide the crossing and z is carried along
 * the first line, and a few helpers for slopes, clamped values and text ends. The geometry
 * routines return 0 when they have written a result and kLinesParallel when they have not.
 */
#include "foundation/PlanLines.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PlanLines, IntersectionTakesTheHeightAlongTheFirstLine)
{
    WZVector3 out(0, 0, -7);
    ASSERT_EQ(qvx::IntersectLines2D(out, {0, 0, 0}, {10, 0, 1}, {5, -5, 0}, {5, 5, 0}), 0);
    EXPECT_DOUBLE_EQ(out.x, 5.0);
    EXPECT_DOUBLE_EQ(out.y, 0.0);
    // Plan distance over 3D length, not over plan length.
    EXPECT_NEAR(out.z, 5.0 / std::sqrt(101.0), 1e-15);
    // The line rises 1 over a 3D length of 10.0499, so 5 / 10.0499 gives 0.4975; the plan length
    // of 10 would give 0.5.
    EXPECT_NEAR(out.z, 0.4975185951049946, 1e-15);
}

TEST(PlanLines, IntersectionCases)
{
    struct Case {
        const char* what;
        WZVector3 a0, a1, b0, b1;
        int result;
        double x, y;
    };
    // Lines are taken as endless: in the last row b follows y = x - 9 and meets y = 0 at x = 9,
    // outside both segments.
    const Case cases[] = {
        {"first vertical", {2, -1, 0}, {2, 1, 0}, {0, 0, 0}, {4, 2, 0}, 0, 2, 1},
        {"second vertical", {0, 1, 0}, {4, 1, 0}, {3, 9, 0}, {3, 8, 0}, 0, 3, 1},
        {"both vertical", {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 5, 0}, qvx::kLinesParallel, 0, 0},
        {"parallel slopes", {0, 0, 0}, {1, 1, 0}, {0, 3, 0}, {2, 5, 0}, qvx::kLinesParallel, 0, 0},
        {"crossing diagonals", {0, 0, 0}, {4, 4, 0}, {0, 4, 0}, {4, 0, 0}, 0, 2, 2},
        {"beyond the segments", {0, 0, 0}, {1, 0, 0}, {10, 1, 0}, {11, 2, 0}, 0, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WZVector3 out;
        ASSERT_EQ(qvx::IntersectLines2D(out, c.a0, c.a1, c.b0, c.b1), c.result);
        // The row's x and y mean nothing when no crossing exists.
        if (c.result != 0)
            continue;
        EXPECT_NEAR(out.x, c.x, 1e-12);
        EXPECT_NEAR(out.y, c.y, 1e-12);
    }
}

TEST(PlanLines, ZeroLengthFirstLineKeepsTheCallersHeight)
{
    // The height would need a division by the first line's length, which is 0 here, so the preset
    // 42 must survive.
    WZVector3 out(0, 0, 42);
    // a has no plan direction (vertical in plan) and no length: x from a, y on b, z untouched.
    ASSERT_EQ(qvx::IntersectLines2D(out, {1, 1, 3}, {1, 1, 3}, {0, 0, 0}, {2, 2, 0}), 0);
    EXPECT_DOUBLE_EQ(out.y, 1.0);
    EXPECT_DOUBLE_EQ(out.z, 42.0);
}

TEST(PlanLines, SmallRoutines)
{
    // A preset that shows a vertical line leaves the output alone.
    double slope = 99.0;
    EXPECT_EQ(qvx::LineSlope(slope, 1, 1, 1, 5), qvx::kLinesParallel);
    EXPECT_EQ(slope, 99.0);
    EXPECT_EQ(qvx::LineSlope(slope, 0, 1, 2, 5), 0);
    EXPECT_EQ(slope, 2.0);
    // Arguments outside -1 to 1 are pulled to the nearer end, where the plain functions would
    // return NaN.
    EXPECT_DOUBLE_EQ(qvx::ClampedAsin(1.5), M_PI / 2);
    EXPECT_DOUBLE_EQ(qvx::ClampedAcos(-3.0), M_PI);
    EXPECT_EQ(qvx::ClampToRange(5, 0, 2), 2);
    EXPECT_EQ(qvx::TrimBlanks(" \t a b\t "), "a b");
    EXPECT_EQ(qvx::TrimBlanks(" \t "), "");
    for (const char* text : {"x\r\n", "x\n\r", "x\n", "x\r"}) {
        std::string s = text;
        qvx::DropTrailingLineBreak(s);
        EXPECT_EQ(s, "x") << text;
    }
    std::string three = "x\n\n\n";
    qvx::DropTrailingLineBreak(three);
    EXPECT_EQ(three, "x\n") << "at most two line-end characters go";
}
