// Colour arithmetic, the derived colour table, the flat-look switch and both HLS scales.

#include "platform/gdi/SysColors.h"
#include "uikit/controls/ColorMath.h"
#include "uikit/controls/XPColors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The weight is the first colour's share, and its scale depends on its size: up to 99 it counts
// hundredths, from 100 on thousandths. The rows straddle that switch, so a change to the boundary
// or the rounding shows here.
TEST(ColorMath, BlendUsesPercentBelowHundredAndPerMilleFromHundred)
{
    struct Case {
        COLORREF a, b;
        UINT weight;
        COLORREF expected;
    };
    // White over black makes the share visible directly: 50 gives 255 * 0.5 = 127.5, rounded up to
    // 128, while 165 gives 255 * 0.165 = 42.075, so 42. The row with 99 is the last percent
    // weight: 10 * 0.99 + 110 * 0.01 = 11. The largest weight, 255, leaves the first colour just
    // 25.5 percent.
    const Case cases[] = {
        {kColorWhite, kColorBlack, 50, RGB(128, 128, 128)},
        {kColorWhite, kColorBlack, 165, RGB(42, 42, 42)},
        {kColorWhite, kColorBlack, 256 + 50, RGB(128, 128, 128)}, // only the low byte counts
        {kColorWhite, kColorBlack, 0, kColorBlack},
        {RGB(10, 20, 30), RGB(110, 120, 130), 99, RGB(11, 21, 31)},
        {kColorWhite, kColorBlack, 255, RGB(65, 65, 65)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SECBlendColors(c.a, c.b, c.weight), c.expected) << c.weight;
}

TEST(ColorMath, LightenDarkerAndDistance)
{
    // The amount is cut to its low byte, so 0x105 adds 5 to each channel. Adding the whole 261
    // would push the three channels to 255 and give white.
    EXPECT_EQ(SECLightenColor(RGB(250, 10, 0), 0x105), RGB(255, 15, 5));
    // The comparison is strict: a grey of 100 counts as darker than 101 but not as darker than
    // 100.
    EXPECT_TRUE(SECIsColorDarker(RGB(100, 100, 100), 101));
    EXPECT_FALSE(SECIsColorDarker(RGB(100, 100, 100), 100));
    // A plain Euclidean distance would be 255 * sqrt(3), about 441.67. The tolerance of 0.01
    // excludes it, so this line pins the channel weighting.
    EXPECT_NEAR(SECColorDistance(kColorBlack, kColorWhite), 440.85, 0.01);
    // These three points lie on a line: the factor is 2 at length 0 and 1 at length 220, so 110
    // gives 1.5 and 50 becomes 75.
    EXPECT_DOUBLE_EQ(SECScaleContrastForDark(0, 50), 100);
    EXPECT_DOUBLE_EQ(SECScaleContrastForDark(220, 50), 50);
    EXPECT_DOUBLE_EQ(SECScaleContrastForDark(110, 50), 75);
}

TEST(ColorMath, EnsureContrastKeepsFarColoursAndMovesNearOnesAway)
{
    // Black is about 440 away from white, well over the 100 asked for, so the colour must come
    // back bit for bit.
    EXPECT_EQ(SECEnsureContrast(kColorBlack, kColorWhite, 100), kColorBlack);
    struct Case {
        COLORREF colour, background;
        double distance;
    };
    const Case cases[] = {
        {RGB(200, 200, 200), RGB(210, 210, 210), 100}, // darkened against a light background
        {RGB(30, 30, 30), RGB(20, 20, 20), 50}, // lightened against black: distance doubled
        {RGB(0, 90, 200), RGB(10, 100, 210), 80},
    };
    for (const Case& c : cases) {
        // The distance goes in unscaled because the function applies the dark-background factor
        // itself. The test repeats that scaling below and checks the distance reached, not an
        // exact colour.
        const COLORREF shifted = SECEnsureContrast(c.colour, c.background, c.distance);
        // The factor depends on the background's length, measured from black. For (20, 20, 20)
        // that is about 34.6, which turns a distance of 50 into roughly 92.
        const double bgLength = SECColorDistance(c.background, kColorBlack);
        const double required = SECScaleContrastForDark(bgLength, c.distance);
        // Rounding to whole channels may lose about a unit of the weighted distance.
        EXPECT_GT(SECColorDistance(shifted, c.background), required - 2.0) << std::hex << c.colour;
    }
}

TEST(ColorMath, ShiftTakesTheNearestPointWhenNoneIsFarEnough)
{
    // Blue's line from black never comes within 100 of green: the foot of the perpendicular is black.
    EXPECT_EQ(SECShiftColorForContrast(RGB(0, 0, 255), RGB(0, 255, 0), 100), kColorBlack);
    // A colour at the origin of its space has no direction and stays there.
    EXPECT_EQ(SECShiftColorForContrast(kColorBlack, kColorWhite, 100), kColorBlack);
    // Negative distances (the theme's accent shade) give a finite colour too.
    const COLORREF accent = SECShiftColorForContrast(RGB(255, 190, 182), RGB(255, 190, 182), -0.45);
    // Colour and background are the same here, so this distance is exactly how far the shift moved
    // the colour. The bound of 3 leaves room for channel rounding after a step of 0.45.
    EXPECT_LE(SECColorDistance(accent, RGB(255, 190, 182)), 3.0);
}

TEST(ColorMath, UnitHlsRoundTripsAndAdjusts)
{
    double h = 0;
    double s = 0;
    double l = 0;
    // The order is h, s, l on this scale, whereas the 240 scale below passes h, l, s. The types
    // differ too, double against WORD.
    SECColorToHLS(RGB(255, 0, 0), h, s, l);
    EXPECT_DOUBLE_EQ(h, 0);
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(l, 0.5);
    SECColorToHLS(RGB(255, 0, 128), h, s, l);
    // The raw hue is negative, -128 / 255 / 6 or about -0.084, and has to wrap by 1 to about
    // 0.916.
    EXPECT_GT(h, 0.9);
    EXPECT_LT(h, 1.0);
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(128, 128, 128), kColorWhite}) {
        SECColorToHLS(c, h, s, l);
        const COLORREF back = SECHLSToColor(h, s, l);
        EXPECT_NEAR(GetRValue(back), GetRValue(c), 1);
        EXPECT_NEAR(GetGValue(back), GetGValue(c), 1);
        EXPECT_NEAR(GetBValue(back), GetBValue(c), 1);
    }
    // Red has lightness 0.5, so an offset of 1 or -1 overshoots the range and must stop at its
    // ends. Removing the saturation leaves 0.5 * 255 = 127.5, which is cut to 127 here, while the
    // blend above rounds it to 128.
    EXPECT_EQ(SECAdjustColorHLS(RGB(255, 0, 0), 0, 0, 1), kColorWhite);
    EXPECT_EQ(SECAdjustColorHLS(RGB(255, 0, 0), 0, 0, -1), kColorBlack);
    EXPECT_EQ(SECAdjustColorHLS(RGB(255, 0, 0), 0, -1, 0), RGB(127, 127, 127));
}

TEST(ColorMath, HlsOn240Scale)
{
    struct Case {
        COLORREF colour;
        WORD h, l, s;
    };
    // Hue runs through 240 steps with red at 0, green at 80 and blue at 160. White and black have
    // no hue and report 160. The last row computes -128 / 255 * 40, about -20, which becomes 220.
    const Case cases[] = {
        {kColorWhite, 160, 240, 0}, {kColorBlack, 160, 0, 0}, {RGB(255, 0, 0), 0, 120, 240}, {RGB(0, 255, 0), 80, 120, 240},
        {RGB(0, 0, 255), 160, 120, 240}, {RGB(255, 0, 128), 220, 120, 240}, // below 0 in its sector: wraps by 240
    };
    for (const Case& c : cases) {
        WORD h = 0;
        WORD l = 0;
        WORD s = 0;
        SECRGBToHLS(c.colour, h, l, s);
        EXPECT_EQ(h, c.h) << std::hex << c.colour;
        EXPECT_EQ(l, c.l) << std::hex << c.colour;
        EXPECT_EQ(s, c.s) << std::hex << c.colour;
        const COLORREF back = SECHLSToRGB(h, l, s);
        // There are 241 steps for 256 channel values, so the way back cannot be exact and may miss
        // by 2.
        EXPECT_NEAR(GetRValue(back), GetRValue(c.colour), 2);
        EXPECT_NEAR(GetGValue(back), GetGValue(c.colour), 2);
        EXPECT_NEAR(GetBValue(back), GetBValue(c.colour), 2);
    }
    EXPECT_EQ(SECHLSToRGB(0, 120, 0), RGB(127, 127, 127));
    EXPECT_EQ(SECHLSToRGB(0, 0xFFFF, 0xFFFF), kColorWhite); // out-of-range inputs count as 240
}

TEST(XPColors, TableFollowsTheSystemColours)
{
    // The table is a snapshot of the system colours. It has to be built before the first lookup
    // and again after a system colour changes.
    SECInitXPColors();
    const COLORREF w = GetSysColor(COLOR_WINDOW);
    const COLORREF f = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(SECGetXPColor(0), SECBlendColors(w, f, 165));
    EXPECT_EQ(SECGetXPColor(8), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(SECGetXPColor(27), SECGetXPColor(1));
    EXPECT_EQ(SECGetXPColor(28), f);
    EXPECT_EQ(SECGetXPColor(30), SECBlendColors(kColorBlack, SECGetXPColor(5), 25));
    EXPECT_EQ(SECGetXPColor(33), kColorWhite);
    // A negative index is answered with white rather than reading in front of the table.
    EXPECT_EQ(SECGetXPColor(-1), kColorWhite);

    ASSERT_TRUE(GdiSetSysColor(COLOR_HIGHLIGHT, RGB(200, 0, 0)));
    SECInitXPColors();
    // EXPECT and not ASSERT: a failure here must still reach the restoring calls below, since
    // system colours and table are shared with later tests.
    EXPECT_EQ(SECGetXPColor(8), RGB(200, 0, 0));
    GdiResetSysColors();
    SECInitXPColors();
}

TEST(XPColors, LookSwitchReturnsTheOldValue)
{
    const BOOL start = SECIsXPLookEnabled();
    // The test works from either starting value, and its last call puts that value back while
    // checking that TRUE was the one replaced.
    EXPECT_EQ(SECSetXPLookEnabled(TRUE), start);
    EXPECT_TRUE(SECIsXPLookEnabled());
    EXPECT_EQ(SECSetXPLookEnabled(start), TRUE);
}

} // namespace
