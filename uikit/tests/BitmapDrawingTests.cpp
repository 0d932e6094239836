// Faded, tinted, transparent, one-colour and gradient drawing of images and bitmaps, checked pixel by pixel.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "uikit/controls/BitmapDrawing.h"
#include "uikit/controls/ColorMath.h"
#include "uikit/controls/Theme.h"

namespace {

// Checks the drawing helpers by painting into off-screen 32-bit bitmaps and reading the pixels
// back, so no window is needed. A one-row source of six chosen pixels, or an image list made from
// it, goes through a table of small draw functions, and the result lands on a fresh target filled
// with kBackground. A pixel that still holds kBackground shows that nothing was drawn there. The
// pixel rules tested first explain the numbers expected later: fading, tinting with a weight in
// 256ths, and the split into dark and light. Blending and gradients use canvases of their own.
constexpr COLORREF kBackground = RGB(10, 120, 200);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A memory DC with a 32-bit bitmap, filled with one colour.
struct BitmapCanvas {
    BitmapCanvas(int width, int height, COLORREF fill = kBackground) : width(width), height(height)
    {
        dc = ::CreateCompatibleDC(nullptr);
        bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
        // The DC's first bitmap is kept because a bitmap can't be deleted while it is selected
        // into a DC; the destructor selects this one back before deleting.
        old = ::SelectObject(dc, bitmap);
        Fill(fill);
    }
    ~BitmapCanvas()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    void Fill(COLORREF c)
    {
        const RECT all{0, 0, width, height};
        HBRUSH brush = ::CreateSolidBrush(c);
        ::FillRect(dc, &all, brush);
        ::DeleteObject(brush);
    }
    COLORREF At(int x, int y) const { return ::GetPixel(dc, x, y); }
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// A source row of pixels: magenta (the transparent colour), black, dark grey, light grey, white, red.
const std::vector<COLORREF> kRow = {kMagenta, kColorBlack, RGB(60, 60, 60), RGB(200, 200, 200), kColorWhite, RGB(255, 0, 0)};

BitmapCanvas SourceRow()
{
    BitmapCanvas source(static_cast<int>(kRow.size()), 1);
    // The column number equals the index in kRow, so expected lists in the tests follow the same
    // order.
    for (size_t i = 0; i < kRow.size(); ++i)
        ::SetPixelV(source.dc, static_cast<int>(i), 0, kRow[i]);
    return source;
}

// An image list holding the same row as a 6 x 1 image with magenta transparent.
HIMAGELIST RowImageList()
{
    BitmapCanvas source = SourceRow();
    HIMAGELIST list = ImageList_Create(static_cast<int>(kRow.size()), 1, ILC_COLOR32 | ILC_MASK, 1, 1);
    ::SelectObject(source.dc, source.old);
    // Magenta pixels become the mask here, so column 0 of the image is transparent. The source
    // bitmap is out of its DC during the call, since a bitmap selected into one DC can't be
    // selected into another.
    ImageList_AddMasked(list, source.bitmap, kMagenta);
    ::SelectObject(source.dc, source.bitmap);
    return list;
}

TEST(BitmapDrawing, PixelRules)
{
    struct Case {
        COLORREF in, faded;
    };
    // Very light pixels end dark grey, dark ones white, the rest 32 lighter per channel.
    const Case fades[] = {{kColorWhite, RGB(32, 32, 32)}, {RGB(254, 254, 254), RGB(32, 32, 32)}, {kColorBlack, kColorWhite},
        {RGB(99, 99, 99), kColorWhite}, {RGB(100, 100, 100), RGB(132, 132, 132)}, {RGB(250, 100, 0), RGB(255, 132, 32)}, {RGB(250, 10, 0), kColorWhite}};
    // Grey 99 turns white while grey 100 gets 32 added, and RGB(250, 10, 0) turns white despite
    // its strong red, so one bright channel is not enough. In RGB(250, 100, 0) the red stops at
    // 255 instead of reaching 282.
    for (const Case& c : fades)
        EXPECT_EQ(SECFadeColor(c.in), c.faded) << std::hex << c.in;

    // The weight applies to the first colour and 255 minus the weight to the second, both divided
    // by 256: 200 * 128 / 256 = 100, and blue is 255 * 127 / 256 = 126 after truncation.
    EXPECT_EQ(SECTintColor(RGB(200, 100, 0), RGB(0, 0, 255), 128), RGB(100, 50, 126));
    EXPECT_EQ(SECTintColor(RGB(200, 100, 0), RGB(0, 0, 255), 0x180), RGB(100, 50, 126));  // low byte only
    // Even the full weight of 255 loses a little, because the divisor is 256: 255 * 255 / 256 =
    // 254.
    EXPECT_EQ(SECTintColor(kColorWhite, kColorBlack, 255), RGB(254, 254, 254));

    EXPECT_TRUE(SECIsDarkColor(kColorBlack));
    // The sum weights red by 77 and the three weights add up to 256, so grey 180 gives 180 * 256 =
    // 46080, which still counts as dark. One more step of red adds 77 and tips it over.
    EXPECT_TRUE(SECIsDarkColor(RGB(180, 180, 180)));   // 46080
    EXPECT_FALSE(SECIsDarkColor(RGB(181, 180, 180)));  // 46157
}

TEST(BitmapDrawing, SourceVariantsLeaveTransparentPixelsAlone)
{
    BitmapCanvas source = SourceRow();
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF paint = RGB(0, 128, 0);
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. They share one
        // signature, and those that need no paint colour leave it unnamed.
        void (*draw)(HDC, HDC, COLORREF);
        std::vector<COLORREF> expected;
    };
    // The disabled variant paints the dark pixels and skips the light ones: red counts as dark
    // with 255 * 77 = 19635, grey 200 as light with 200 * 256 = 51200. Blending at 255 gives the
    // paint colour a weight of 0, so just the truncation shows, as in 60 * 255 / 256 = 59.
    const Case cases[] = {
        {"shadow", [](HDC d, HDC s, COLORREF) { SECDrawShadowBitmap(d, 0, 0, 6, 1, s, 0, 0, kMagenta, FALSE); },
            {kBackground, kColorBlack, RGB(60, 60, 60), RGB(200, 200, 200), kColorWhite, red}},
        {"faded shadow", [](HDC d, HDC s, COLORREF) { SECDrawShadowBitmap(d, 0, 0, 6, 1, s, 0, 0, kMagenta, TRUE); },
            {kBackground, kColorWhite, kColorWhite, RGB(232, 232, 232), RGB(32, 32, 32), kColorWhite}},
        {"disabled", [](HDC d, HDC s, COLORREF c) { SECDrawDisabledBitmap(d, 0, 0, 6, 1, s, 0, 0, kMagenta, c); },
            {kBackground, paint, paint, kBackground, kBackground, paint}},
        {"gray", [](HDC d, HDC s, COLORREF c) { SECDrawGrayBitmap(d, 0, 0, 6, 1, s, 0, 0, kMagenta, c); },
            {kBackground, paint, paint, paint, paint, paint}},
        {"blended", [](HDC d, HDC s, COLORREF c) { SECDrawBlendedBitmap(d, 0, 0, 6, 1, s, 0, 0, kMagenta, c, 255); },
            {kBackground, kColorBlack, RGB(59, 59, 59), RGB(199, 199, 199), RGB(254, 254, 254), RGB(254, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new target for each case keeps pixels of an earlier variant from passing as this
        // one's.
        BitmapCanvas target(6, 1);
        c.draw(target.dc, source.dc, paint);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(target.At(x, 0), c.expected[static_cast<size_t>(x)]) << x;
    }
}

TEST(BitmapDrawing, ImageListVariants)
{
    HIMAGELIST list = RowImageList();
    const COLORREF paint = RGB(0, 0, 160);
    struct Case {
        const char* name;
        void (*draw)(HDC, HIMAGELIST, COLORREF);
        std::vector<COLORREF> expected;
    };
    // A tint amount of 0 leaves nothing of the image and weights the paint by 255, hence 160 * 255
    // / 256 = 159 in blue. The dark mask splits the row just as the disabled bitmap does, while
    // the silhouette paints every pixel that isn't transparent.
    const Case cases[] = {
        {"faded", [](HDC d, HIMAGELIST l, COLORREF) { SECDrawDisabledImage(d, l, 0, 0, 0, 6, 1, TRUE); },
            {kBackground, kColorWhite, kColorWhite, RGB(232, 232, 232), RGB(32, 32, 32), kColorWhite}},
        {"unfaded", [](HDC d, HIMAGELIST l, COLORREF) { SECDrawDisabledImage(d, l, 0, 0, 0, 6, 1, FALSE); },
            {kBackground, kColorBlack, RGB(60, 60, 60), RGB(200, 200, 200), kColorWhite, RGB(255, 0, 0)}},
        {"tinted", [](HDC d, HIMAGELIST l, COLORREF c) { SECDrawTintedImage(d, l, 0, 0, 0, 6, 1, c, 0); },
            {kBackground, RGB(0, 0, 159), RGB(0, 0, 159), RGB(0, 0, 159), RGB(0, 0, 159), RGB(0, 0, 159)}},
        {"dark mask", [](HDC d, HIMAGELIST l, COLORREF c) { SECDrawImageDarkMask(d, l, 0, 0, 0, 6, 1, c); },
            {kBackground, paint, paint, kBackground, kBackground, paint}},
        {"silhouette", [](HDC d, HIMAGELIST l, COLORREF c) { SECDrawImageSilhouette(d, l, 0, 0, 0, 6, 1, c); },
            {kBackground, paint, paint, paint, paint, paint}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapCanvas target(6, 1);
        c.draw(target.dc, list, paint);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(target.At(x, 0), c.expected[static_cast<size_t>(x)]) << x;
    }
    ImageList_Destroy(list);
}

TEST(BitmapDrawing, TransparentBitmapKeepsTheDestinationUnderTransparentPixels)
{
    BitmapCanvas source = SourceRow();
    BitmapCanvas target(6, 1);
    SECDrawTransparentBitmap(target.dc, 0, 0, 6, 1, source.dc, 0, 0, 6, 1, kMagenta);
    EXPECT_EQ(target.At(0, 0), kBackground);
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(target.At(x, 0), kRow[static_cast<size_t>(x)]) << x;

    // No pixel of the transparent colour: a plain copy; all of it: nothing changes.
    BitmapCanvas solid(4, 3, RGB(1, 2, 3));
    BitmapCanvas copy(4, 3);
    SECDrawTransparentBitmap(copy.dc, 0, 0, 4, 3, solid.dc, 0, 0, 4, 3, kMagenta);
    BitmapCanvas untouched(4, 3);
    // The same source is drawn again with its own colour as the transparent one, so the whole area
    // is skipped.
    SECDrawTransparentBitmap(untouched.dc, 0, 0, 4, 3, solid.dc, 0, 0, 4, 3, RGB(1, 2, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(copy.At(x, y), RGB(1, 2, 3));
            EXPECT_EQ(untouched.At(x, y), kBackground);
        }
}

TEST(BitmapDrawing, BlendAreasAndThemedBitmapWithoutStyles)
{
    BitmapCanvas white(3, 2, kColorWhite), black(3, 2, kColorBlack);
    // The last argument is a percentage here: half of 255 is 127.5, expected as 128. The pixel
    // read next is the far corner of the 3 x 2 area, so a blend that stops short is noticed.
    EXPECT_TRUE(SECBlendAreas(white.dc, 0, 0, 3, 2, black.dc, 0, 0, 50));
    EXPECT_EQ(white.At(2, 1), RGB(128, 128, 128));

    // The setting outlives the test, so the previous value is kept and put back at the end.
    const bool allowed = SECSetThemesAllowed(false);
    BitmapCanvas target(8, 8);
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 32, nullptr);
    EXPECT_EQ(SECDrawThemedBitmap(nullptr, target.dc, bitmap, L"BUTTON", 1, 1, 0, 0, 8, 8, 0, 0, 8, 8, kMagenta),
        E_FAIL);
    // A failed themed draw must leave the target as it was, so a caller can draw something else
    // instead.
    EXPECT_EQ(target.At(4, 4), kBackground);
    ::DeleteObject(bitmap);
    SECSetThemesAllowed(allowed);
}

TEST(BitmapDrawing, GradientBandsRunFromStartTowardsEnd)
{
    const COLORREF start = RGB(0, 0, 0), end = RGB(255, 255, 0);
    // There are 255 bands: at 510 pixels each is two wide, at 300 the widths are uneven, and at 10
    // many bands share a pixel. In the last case bands 0 to 25 all start at pixel 0, since 25 * 10
    // / 255 truncates to 0, and band 25 is the one left visible.
    for (int width : {510, 300, 10}) {
        SCOPED_TRACE(width);
        BitmapCanvas c(width, 3);
        // The end colour is passed before the start colour, and TRUE runs the bands from left to
        // right.
        EXPECT_TRUE(SECDrawGradientRect(c.dc, 0, 0, width, 3, end, start, TRUE));
        // Below 255 pixels many bands are empty: pixel 0 shows the last band that starts there.
        EXPECT_EQ(c.At(0, 1), width >= 255 ? start : RGB(25, 25, 0));
        // The last band is 254/255 of the way.
        EXPECT_EQ(c.At(width - 1, 2), RGB(254, 254, 0));
        std::set<COLORREF> distinct;
        for (int x = 0; x < width; ++x) {
            distinct.insert(c.At(x, 0));
            EXPECT_EQ(c.At(x, 0), c.At(x, 2));
            if (x > 0) {
                // Red climbs from 0 to 255 along the run, so it may stay level between neighbours
                // but never drop.
                EXPECT_GE(GetRValue(c.At(x, 0)), GetRValue(c.At(x - 1, 0)));
            }
        }
        // As many visible bands as whole pixels allow.
        EXPECT_EQ(distinct.size(), static_cast<size_t>(std::min(width, 255)));
    }
    BitmapCanvas vertical(2, 255);
    // With 255 rows each band is exactly one row, so row 100 is 100/255 of the way: red 100, blue
    // 255 - 100 = 155.
    SECDrawGradientRect(vertical.dc, 0, 0, 2, 255, RGB(255, 0, 0), RGB(0, 0, 255), FALSE);
    EXPECT_EQ(vertical.At(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(vertical.At(0, 100), RGB(100, 0, 155));
}

}  // namespace
