// Texture thumbnails fitted into their squares.

#include "ui/textures/TextureThumbnail.h"

#include <gtest/gtest.h>

using qvx::ui::ScaleToFit;
using qvx::ui::ThumbnailRect;

TEST(TextureThumbnailTest, PicturesFitTheirSquareKeepingTheirShape)
{
    struct Case {
        int square, width, height, fittedWidth, fittedHeight;
    };
    // Sizes round to the nearest pixel and small pictures are not enlarged: 100 x 300 gives 128 *
    // 100 / 300 = 42.67, so 43, while 32 x 32 stays. A zero width must give 0 x 0.
    const Case cases[] = {
        {128, 256, 128, 128, 64},
        {128, 32, 32, 32, 32},
        {128, 128, 128, 128, 128},
        {128, 100, 300, 43, 128},
        {128, 1024, 1024, 128, 128},
        {64, 300, 7, 64, 1},
        {64, 0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        const CSize fitted = ScaleToFit(c.square, c.width, c.height);
        EXPECT_EQ(fitted.cx, c.fittedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(fitted.cy, c.fittedHeight) << c.width << " x " << c.height;
    }
}

TEST(TextureThumbnailTest, ThumbnailsSitOnTheSquaresBottomLine)
{
    const CRect item(10, 20, 146, 168);
    // The bottom stays at 152 whether the picture is 64 or 32 high; with true the picture is
    // fitted into 64 instead of 128.
    EXPECT_EQ(ThumbnailRect(item, false, 256, 128), CRect(14, 88, 142, 152));
    EXPECT_EQ(ThumbnailRect(item, false, 32, 32), CRect(14, 120, 46, 152));
    EXPECT_EQ(ThumbnailRect(CRect(0, 0, 70, 74), true, 256, 128), CRect(3, 35, 67, 67));
}
