// Visual-style wrappers without a visual-style library: fall-backs, gating and the band colours.

#include "uikit/controls/Theme.h"

#include <gtest/gtest.h>

namespace {

// Runs both after a failed bind and after unbinding, since callers must get the same answers in
// either state: E_FAIL or -1 where a call can report failure, and null, zero or FALSE elsewhere.
void ExpectFallbacks()
{
    COLORREF colour = 0;
    RECT r{};
    EXPECT_EQ(SECThemeOpen(nullptr, L"TASKBAND"), nullptr);
    EXPECT_EQ(SECThemeClose(nullptr), E_FAIL);
    EXPECT_EQ(SECThemeDrawBackground(nullptr, nullptr, 1, 1, &r, nullptr), E_FAIL);
    EXPECT_EQ(SECThemeGetColor(nullptr, 2, 0, 3821, &colour), E_FAIL);
    EXPECT_FALSE(SECThemeIsPartDefined(nullptr, 1, 1));
    EXPECT_EQ(SECThemeGetSysColor(nullptr, 5), 0u);
    EXPECT_EQ(SECThemeGetSysSize(nullptr, 5), -1);
    EXPECT_FALSE(SECThemeIsAppThemed());
    EXPECT_EQ(SECThemeGetWindow(nullptr), nullptr);
    EXPECT_EQ(SECThemeGetAppProperties(), 0u);
    SECThemeSetAppProperties(3);
    EXPECT_EQ(SECThemeEnableTheming(TRUE), E_FAIL);
    EXPECT_FALSE(SECThemeIsActive());
    EXPECT_FALSE(SECThemeVisualStylesActive());
}

TEST(Theme, NeverThemedWithoutTheVisualStyleLibrary)
{
    SECCheckCommonControlsVersion();
    // Common controls 5.82 keep visual styles off.
    EXPECT_FALSE(SECSetThemesAllowed(false));
    EXPECT_FALSE(SECThemeBind());
    ExpectFallbacks();

    // The return value is the previous setting, not the new one: this call reports the false set
    // before it, and the next one reports true.
    EXPECT_FALSE(SECSetThemesAllowed(true));
    EXPECT_FALSE(SECThemeIsActive()); // allowed, but nothing reports a theme
    EXPECT_TRUE(SECSetThemesAllowed(false));

    // Unbinding twice in a row succeeds both times, so callers need not track whether anything is
    // bound.
    EXPECT_TRUE(SECThemeUnbind());
    EXPECT_TRUE(SECThemeUnbind());
    ExpectFallbacks();
    TRACKMOUSEEVENT track{};
    EXPECT_FALSE(SECTrackMouseEvent(&track));
    EXPECT_FALSE(SECThemeBind());
    EXPECT_FALSE(SECThemeBind());
}

TEST(Theme, BandColoursAreFixed)
{
    SECInitThemeColors(nullptr);
    EXPECT_EQ(SECGetThemeBandColor(0), RGB(66, 138, 239));
    EXPECT_EQ(SECGetThemeBandColor(4), RGB(247, 154, 8));
    EXPECT_EQ(SECGetThemeBandColor(7), RGB(0, 0, 0));
    // Valid indexes run from 0 to 7. The values -1 and 8 sit just outside each end, and any of
    // these gives white instead of reading past the table.
    for (int index : {-1, 8, 40})
        EXPECT_EQ(SECGetThemeBandColor(index), RGB(255, 255, 255)) << index;
}

} // namespace
