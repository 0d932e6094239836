#include "objects/FillPatterns.h"

#include "objects/tests/WhiteSurface.h"
#include "platform/gdi/AfxGdi.h"

#include <gtest/gtest.h>

#include <cstring>

// A bitmap fill paints each picture's set pixels in the fill colour and the others white, tile after
// tile, and leaves the device context's colours as they were.
TEST(FillPatterns, BitmapFillsPaintTheirPicturesInTheFillColour)
{
    constexpr COLORREF kFill = RGB(200, 0, 0);
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    for (int pattern = -1; pattern <= qvx::kFillPatternCount; ++pattern) {
        SCOPED_TRACE(pattern);
        qvx::test::WhiteSurface surface;
        surface.dc.SetTextColor(RGB(1, 2, 3));
        surface.dc.SetBkColor(RGB(4, 5, 6));
        CBrush brush;
        ASSERT_TRUE(qvx::CreateFillBitmapBrush(brush, pattern));
        {
            qvx::FillBitmapColours colours(surface.dc, kFill);
            const RECT area{0, 0, 16, 16};
            surface.dc.FillRect(&area, &brush);
        }
        EXPECT_EQ(surface.dc.GetTextColor(), RGB(1, 2, 3));
        EXPECT_EQ(surface.dc.GetBkColor(), RGB(4, 5, 6));
        // Patterns outside 0..5 draw the first.
        const BYTE* rows = qvx::FillBitmapRows(pattern);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool set = (rows[y % 8] & (0x80 >> (x % 8))) != 0;
                ASSERT_EQ(surface.dc.GetPixel(x, y), set ? kFill : kWhite) << x << "," << y;
            }
        }
    }
    // The six pictures differ from each other.
    for (int a = 0; a < qvx::kFillPatternCount; ++a)
        for (int b = a + 1; b < qvx::kFillPatternCount; ++b)
            EXPECT_NE(std::memcmp(qvx::FillBitmapRows(a), qvx::FillBitmapRows(b), 8), 0) << a << " " << b;
}
