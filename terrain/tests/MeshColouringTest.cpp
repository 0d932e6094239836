// Colouring by height: the default stops, interpolation between stops, the end stops, and stop lists
// that would divide by zero or search out of order.
#include "terrain/mesh/MeshColouring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The height is turned into (z - base) / range and mixed linearly between the two stops around it.
// For 0.3, red is 47 + 0.3 * (241 - 47) = 105.2, so 105. Values beyond the ends take the end
// colour, and NaN takes the lowest stop's.
TEST(MeshColouring, InterpolatesBetweenStopsAndClampsToTheEnds)
{
    MeshColouring c;
    c.mBaseHeight = 0.0;
    c.mColorRange = 1.0;
    struct Case {
        double z;
        COLORREF expected;
    } cases[] = {
        {0.3, RGB(105, 164, 76)}, {-0.5, RGB(38, 114, 29)}, {0.0, RGB(47, 140, 36)},
        {1.0, RGB(241, 219, 170)}, {7.0, RGB(241, 219, 170)}, {-1.0, RGB(29, 88, 22)},
        {-7.0, RGB(29, 88, 22)},   {std::nan(""), RGB(29, 88, 22)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.ColorForElevation(k.z), k.expected) << k.z;
    c.mBaseHeight = 10.0;
    c.mColorRange = 2.0;
    // (10.6 - 10) / 2 = 0.3, so the colour equals that for 0.3 above.
    EXPECT_EQ(c.ColorForElevation(10.6), RGB(105, 164, 76)) << "relative to the base, in units of the range";
}

TEST(MeshColouring, AddColorStopKeepsTheListOrdered)
{
    MeshColouring c;
    // A value outside the list's range adds nothing: the nearer end stop is returned and the count
    // stays 3.
    EXPECT_EQ(c.AddColorStop(RGB(1, 1, 1), 1.5), &c.Stops().back());
    EXPECT_EQ(c.AddColorStop(RGB(1, 1, 1), -1.5), &c.Stops().front());
    EXPECT_EQ(c.Stops().size(), 3u);
    WZColorPt* mid = c.AddColorStop(RGB(9, 9, 9), 0.5);
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(mid->value, 0.5);
    ASSERT_EQ(c.Stops().size(), 4u);
    EXPECT_EQ(c.Stops()[2].value, 0.5);
    // An equal value recolours the existing stop, because two stops at one value would leave a
    // zero distance to divide by.
    c.AddColorStop(RGB(8, 8, 8), 0.5);
    EXPECT_EQ(c.Stops().size(), 4u);
    EXPECT_EQ(c.Stops()[2].colour, RGB(8, 8, 8));
}

TEST(MeshColouring, DamagedStopListsNeverDivideByZero)
{
    MeshColouring c;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN and infinite stops are dropped, the rest are sorted, and the second stop at 1.0
    // goes, which leaves -1.0 and 1.0.
    c.SetStops({{RGB(201, 0, 0), 1.0}, {RGB(1, 1, 1), nan}, {RGB(0, 0, 0), -1.0}, {RGB(4, 4, 4), 1.0},
                {RGB(5, 5, 5), std::numeric_limits<double>::infinity()}});
    ASSERT_EQ(c.Stops().size(), 2u);
    EXPECT_EQ(c.Stops()[0].colour, RGB(0, 0, 0));
    EXPECT_EQ(c.Stops()[1].colour, RGB(201, 0, 0)) << "of equal values the first read stays";
    c.mColorRange = 0.0;
    // With a range of 0 the side of the base decides: below it the lowest stop, above it the
    // highest.
    EXPECT_EQ(c.ColorForElevation(-1.0), RGB(0, 0, 0));
    EXPECT_EQ(c.ColorForElevation(1.0), RGB(201, 0, 0));
    // At the base itself the value is 0: halfway, 100.5 rounded away from zero.
    EXPECT_EQ(c.ColorForElevation(0.0), RGB(101, 0, 0));
    c.SetStops({});
    EXPECT_EQ(c.ColorForElevation(0.0), 0u);
    // An empty list has no end stop to return, so an out-of-range value gives null, while 0.0 is
    // accepted as the first stop.
    EXPECT_EQ(c.AddColorStop(RGB(1, 1, 1), 2.0), nullptr);
    ASSERT_NE(c.AddColorStop(RGB(1, 1, 1), 0.0), nullptr);
    EXPECT_EQ(c.ColorForElevation(5.0), RGB(1, 1, 1));
}
