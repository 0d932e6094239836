// The small shared helpers: tolerances, angle comparison, rounding and grey.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/SharedUtilities.h"

namespace {

TEST(SharedUtilities, AnglesEqualInEachRange)
{
    const double pi = qvx::kPi;
    struct Case {
        double a, b;
        bool equal;
    } cases[] = {
        {0.0, 2 * pi - 1e-12, true}, // only after bringing both into [0, 2 pi)
        {pi, -pi + 1e-12, true},     // after bringing both into (-pi, pi]
        {1.0, 1.0 + 1e-10, true},
        {1.0, 1.1, false},
        {0.5, 0.5 + 4 * pi, true},
        {1e300, 0.0, false},         // ends, whatever it answers for such an angle
        {std::numeric_limits<double>::quiet_NaN(), 0.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnglesEqual(c.a, c.b, 1e-9), c.equal) << c.a << " " << c.b;
}

TEST(SharedUtilities, PointsAndTolerances)
{
    EXPECT_TRUE(IsFinitePoint({9.99e9, -9.99e9, 0}));
    EXPECT_FALSE(IsFinitePoint({1e10, 0, 0}));
    EXPECT_FALSE(IsFinitePoint({0, 0, -1e10}));
    EXPECT_FALSE(IsFinitePoint({std::nan(""), 0, 0}));
    EXPECT_TRUE(PointsCoincide2D({0, 0, 5}, {5e-8, 5e-8, -5}));
    EXPECT_FALSE(PointsCoincide2D({0, 0, 0}, {2e-7, 0, 0}));
    // In view 0 only y and z count; in view 2 only x and y.
    EXPECT_TRUE(PointsCoincideInView({0, 1, 2}, {7, 1, 2}, 0));
    EXPECT_TRUE(PointsCoincideInView({0, 1, 2}, {0, 1, 3}, 2));
    EXPECT_FALSE(PointsCoincideInView({0, 1, 2}, {7, 1, 2}, 2));
    const WZVector3 s{1, 1, 0};
    EXPECT_EQ(ProjectPointOnSegmentLine(s, s, {5, 5, 5}).x, 1.0);
    const WZVector3 foot = ProjectPointOnSegmentLine({0, 0, 0}, {2, 0, 0}, {5, 3, 0});
    EXPECT_DOUBLE_EQ(foot.x, 5.0); // beyond the segment's end
    EXPECT_DOUBLE_EQ(foot.y, 0.0);
    EXPECT_EQ(ViewAxis(3).y, 1.0);
    EXPECT_EQ(ViewAxis(4).x, 1.0);
}

TEST(SharedUtilities, RoundingAndGrey)
{
    for (auto [x, n] : {std::pair{2.5, 3}, {-2.5, -3}, {2.49, 2}, {-0.4, 0}})
        EXPECT_EQ(NearestInt(x), n) << x;
    EXPECT_EQ(Clamp01(-1), 0.0);
    EXPECT_EQ(Clamp01(2), 1.0);
    // 0.3 x (100 + 200 + 50) = 30 + 60 + 15 = 105 in every channel; the top byte stays.
    EXPECT_EQ(GreyColour(0x12000000u | (50u << 16) | (200u << 8) | 100u), 0x12696969u);
}

} // namespace
