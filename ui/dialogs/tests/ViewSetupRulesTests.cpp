// The stereo slider mapping, the transparency preview and the 3D print sizes.

#include "ui/dialogs/ViewSetupRules.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qvx::ui;

// Both depths fit the square of 100 - p: slider 100 gives 0 and slider 1 gives 99 * 99 = 9801.
// Slider and depth thus run in opposite directions.
TEST(ViewSetupRules, StereoSlidersMapBothWays)
{
    EXPECT_EQ(DepthFromSlider(100), 0);
    EXPECT_EQ(DepthFromSlider(1), 9801);
    EXPECT_EQ(DepthFromSlider(0), 9801) << "below the range counts as its end";
    // Walks every slider position, since rounding in the way back could merge two neighbouring
    // positions where the depths lie close together.
    for (int p = 1; p <= 100; ++p)
        ASSERT_EQ(SliderFromDepth(DepthFromSlider(p)), p);
    // Depths outside 0 to 9801 land on the nearer end of the slider.
    EXPECT_EQ(SliderFromDepth(10000), 1);
    EXPECT_EQ(SliderFromDepth(-5), 100);
    EXPECT_EQ(FocalFromSlider(30), 70.0);
}

TEST(ViewSetupRules, FocalSettingKeepsTheFocusDistance)
{
    // The distance that belongs to a setting t, against which FocalForDistance is checked as the
    // inverse. For t = 50 it gives 0.1 * (25 + 1.5) = 2.65.
    const auto reach = [](double t) { return 0.1 * ((t / 10.0) * (t / 10.0) + 1.5); };
    EXPECT_EQ(FocalForDistance(2.65), 50.0) << "the starting guess already fits";
    for (const double distance : {0.2, 0.31, 1.0, 7.5, 10.0}) {
        const double t = FocalForDistance(distance);
        // The tolerance is relative for long distances and fixed for short ones: 0.001 at 10.0,
        // but 0.0005 at 0.2.
        EXPECT_NEAR(reach(t), distance, std::max(distance / 10000.0, 0.0005)) << distance;
    }
    // A setting of 100 reaches 0.1 * (100 + 1.5) = 10.15 and one of 0.1 about 0.15, so 500 and 0
    // both lie outside.
    EXPECT_NEAR(FocalForDistance(500.0), 100.0, 1e-9) << "beyond reach stops at the far end";
    EXPECT_NEAR(FocalForDistance(0.0), 0.1, 1e-9) << "nearer than reach stops at the near end";
}

// Modes count from 1 and list indexes from 0, so mode 5 is index 4. A mode outside 1 to 5 falls
// back to index 2.
TEST(ViewSetupRules, TransparencyMethodsAndPreview)
{
    EXPECT_EQ(AlphaModeFromIndex(0), 1);
    EXPECT_FALSE(AlphaUsesColour(0)) << "Brightest is clear";
    EXPECT_FALSE(AlphaUsesColour(1));
    EXPECT_TRUE(AlphaUsesColour(2));
    for (int bad : {0, 6, -1, 1000})
        EXPECT_EQ(AlphaIndexFromMode(bad), 2) << bad << " read as the default, Selected color";
    EXPECT_EQ(AlphaIndexFromMode(5), 4);

    // The longer side becomes 128 and the other follows in proportion. For 100 x 3 the height is 3
    // * 1.28 = 3.84, expected as 4. A very thin picture keeps at least one pixel, and an empty one
    // stays empty.
    const struct {
        int w, h, cw, ch;
    } cases[] = {{256, 128, 128, 64}, {128, 256, 64, 128}, {100, 3, 128, 4}, {1, 1000, 1, 128}, {0, 10, 0, 0}};
    for (const auto& c : cases) {
        const SIZE s = AlphaPreviewSize(c.w, c.h);
        EXPECT_EQ(s.cx, c.cw) << c.w << "x" << c.h;
        EXPECT_EQ(s.cy, c.ch) << c.w << "x" << c.h;
    }
}

TEST(ViewSetupRules, PrintedSizeFollowsTheViewOrFillsThePage)
{
    // A portrait page: 4800 x 6600 printable on 5100 x 6600 paper.
    const PrinterPage portrait{4800, 6600, 5100, 6600};
    SIZE s = Print3DOutputSize(false, portrait, SIZE{800, 400}, 100);
    EXPECT_EQ(s.cx, 4800);
    EXPECT_EQ(s.cy, 2400) << "a view twice as wide as high: half the printable width";
    s = Print3DOutputSize(false, portrait, SIZE{800, 400}, 50);
    EXPECT_EQ(s.cx, 2400);
    EXPECT_EQ(s.cy, 1200);
    // Filling the page ignores the shape of the view and takes the whole printable area.
    s = Print3DOutputSize(true, portrait, SIZE{800, 400}, 100);
    EXPECT_EQ(s.cx, 4800);
    EXPECT_EQ(s.cy, 6600);
    // A tall view is held by the printable height.
    s = Print3DOutputSize(false, portrait, SIZE{100, 400}, 100);
    EXPECT_EQ(s.cy, 6600);
    EXPECT_EQ(s.cx, 6600 * 5100 / 6600);
    // 5000 percent is treated like 100, so the image does not outgrow the printable width.
    EXPECT_EQ(Print3DOutputSize(false, portrait, SIZE{800, 400}, 5000).cx, 4800) << "a stored size out of range";

    // No paper, no view: nothing divides by zero.
    const PrinterPage none{};
    s = Print3DOutputSize(false, none, SIZE{0, 0}, 100);
    EXPECT_EQ(s.cx, 0);
    const RECT page = Print3DPageRect(RECT{0, 0, 10, 10}, none);
    EXPECT_LE(page.left, page.right);
    const RECT image = Print3DImageRect(page, none, SIZE{0, 0});
    EXPECT_EQ(image.left, page.left);
}

TEST(ViewSetupRules, PagePreviewKeepsThePapersAspectAndCentresTheImage)
{
    const PrinterPage portrait{4800, 6600, 5100, 6600};
    // The page is 310 high in a 400 square, which makes it about 310 * 5100 / 6600 = 239 wide.
    // Whole pixels are the reason for the tolerances below.
    const RECT page = Print3DPageRect(RECT{0, 0, 400, 400}, portrait);
    EXPECT_EQ(page.bottom - page.top, 310);
    EXPECT_NEAR(static_cast<double>(page.right - page.left) / (page.bottom - page.top), 5100.0 / 6600.0, 0.01);
    EXPECT_NEAR((page.left + page.right) / 2.0, 200.0, 1.0);
    const RECT image = Print3DImageRect(page, portrait, SIZE{4800, 2400});
    // Equal margins on opposite sides show that the image is centred.
    EXPECT_EQ(image.left - page.left, page.right - image.right);
    EXPECT_GT(image.top - page.top, 0);
    EXPECT_EQ(image.top - page.top, page.bottom - image.bottom);
}
