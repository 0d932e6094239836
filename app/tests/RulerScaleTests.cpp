#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/planview/RulerScale.h"

using namespace qvx::ruler;

TEST(RulerScale, LabelsInEveryLengthMode)
{
    struct Case {
        double value;
        int mode;
        const char* text;
    } cases[] = {
        {2.5, 1, "2'6"},          {-2.5, 1, "-2'-6"},    {3.0, 1, "3"},        {2.0625, 3, "2'0 3/4"},
        {3.25, 4, "3 1/4"},       {3.0009, 4, "3 0/512"}, {1234, 9, "1 234"},  {1234.5, 9, "1 234.5"},
        {-123, 9, "- 123"},       {-1234, 9, "-1 234"},  {123, 9, "123"},      {12.5, 9, "12.5"},
        {1234, 8, "1234"},        {0.25, 6, "0.25"},     {2.5, 0, "2.5"},      {0.5, 42, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(FormatLabel(c.value, c.mode).GetString(), c.text);
    }
}

TEST(RulerScale, UnknownModesUseMetres)
{
    EXPECT_EQ(UnitFor(-1).unit, 1.0);
    EXPECT_EQ(UnitFor(11).factor, 1.0);
    EXPECT_EQ(UnitFor(1).firstDivisor, 12.0);
    EXPECT_EQ(UnitFor(3).divisor, 8.0);
}

TEST(RulerScale, StepRefinesAndCoarsensByTheUnitsDivisors)
{
    struct Case {
        const char* name;
        double extent;
        int width;
        int mode;
        TickPass passes[3];
    } cases[] = {
        {"ten metres", 10.0, 1000, 6, {{5, true, 1.0}, {10, false, 0.5}, {13, false, 0.1}}},
        {"zoomed far in", 0.05, 1000, 6, {{5, true, 0.01}, {10, false, 0.005}, {13, false, 0.001}}},
        // A foot is first divided by twelve, the inch then by ten.
        {"feet and inches", 0.5, 1000, 1, {{5, true, 0.0254}, {10, false, 0.0127}, {13, false, 0.00254}}},
        // Few wide steps: labels at half steps.
        {"half-step labels", 2.5, 700, 6, {{5, true, 0.5}, {10, false, 0.1}, {13, false, 0.01}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TickPass> passes = ChoosePasses(c.extent, c.width, UnitFor(c.mode));
        ASSERT_EQ(passes.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(passes[i].offset, c.passes[i].offset);
            EXPECT_EQ(passes[i].labels, c.passes[i].labels);
            EXPECT_NEAR(passes[i].step, c.passes[i].step, 1e-12);
        }
    }
}

TEST(RulerScale, EmptyOrBrokenRangesDrawNoTicks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double extent : {0.0, -1.0, nan, inf, 1e-320})
        EXPECT_TRUE(ChoosePasses(extent, 800, UnitFor(6)).empty()) << extent;
    EXPECT_TRUE(ChoosePasses(1.0, 0, UnitFor(6)).empty());
    EXPECT_TRUE(Positions(3.0, 3.0, 1.0).empty());
    EXPECT_TRUE(Positions(nan, 3.0, 1.0).empty());
    EXPECT_TRUE(Positions(0.0, 3.0, 0.0).empty());
    EXPECT_TRUE(Positions(-1e300, 1e300, 1.0).empty());
}

TEST(RulerScale, NegativeRangesAreCoveredToTheirEnd)
{
    // Far from zero: the pass must still reach the right-hand end of the range.
    const std::vector<double> far = Positions(-1000.5, -990.2, 1.0);
    ASSERT_FALSE(far.empty());
    EXPECT_LE(far.front(), -1000.5);
    EXPECT_GE(far.back(), -990.2);
    // Steps longer than a metre start below a negative range too.
    const std::vector<double> miles = Positions(-2000.0, -100.0, 1609.344);
    ASSERT_FALSE(miles.empty());
    EXPECT_LE(miles.front(), -2000.0);
    EXPECT_GE(miles.back(), -100.0);
    // Across zero the tick there is exactly zero (its label reads "0").
    const std::vector<double> across = Positions(-0.95, 0.95, 0.1);
    EXPECT_NE(std::find(across.begin(), across.end(), 0.0), across.end());
    // Either order of the bounds: the vertical ruler passes its top first.
    EXPECT_EQ(Positions(5.0, 1.0, 1.0), Positions(1.0, 5.0, 1.0));
}
