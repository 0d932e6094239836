// The small DIB class and the GIF header size helper.

#include "ImageTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "uikit/images/CDib.h"
#include "uikit/images/GifSize.h"
#include "uikit/images/SECDib.h"

#include <gtest/gtest.h>

namespace {

// Saves generated pictures as files, loads them with CDib and compares size, colours, palette and
// drawn pixels with the source; GetGifSize is tried on small hand-written headers. The files live
// in a temporary folder made for the test.
TEST(CDib, EightBitFileWithSixteenUsedColours)
{
    TempDir dir;
    SECDib source;
    MakePattern(source, 7, 5, 8);
    // Pixel values must stay below 16, because the file is about to declare a table of just 16
    // colours.
    for (BYTE& b : source.mBits)
        b &= 15;
    source.SetHeaderField(dib::kBiClrUsed, 16);
    const std::string path = dir.File("p.bmp");
    ASSERT_TRUE(source.SaveToPath(path.c_str()));

    CDib picture;
    ASSERT_TRUE(picture.LoadFromFile(path.c_str()));
    EXPECT_EQ(picture.GetSize(), CSize(7, 5));
    RGBQUAD table[256];
    EXPECT_EQ(picture.GetColorTable(table), 16u);
    // Table entries take four bytes in the order blue, green, red, reserved, so the red of entry 3
    // is byte 14.
    EXPECT_EQ(table[3].rgbRed, source.ColourTable()[4 * 3 + 2]);
    EXPECT_EQ(picture.m_palette.GetEntryCount(), 16);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateBitmap(7, 5, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&target);
    EXPECT_TRUE(picture.Draw(&dc));
    const RgbPicture expected = ToRgb(source);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const COLORREF c = ::GetPixel(dc.m_hDC, x, y);
            // The expected picture holds three bytes per pixel, row by row from the top: pixel (2,
            // 1) starts at 3 * (7 + 2) = 27.
            ASSERT_EQ(GetRValue(c), expected.rgb[3 * (y * 7 + x)]);
            ASSERT_EQ(GetBValue(c), expected.rgb[3 * (y * 7 + x) + 2]);
        }
    dc.SelectObject(old);

    picture.DeleteObject();
    EXPECT_EQ(picture.GetSize(), CSize(0, 0));
    EXPECT_FALSE(picture.Draw(&dc));
}

TEST(CDib, TrueColourFileGetsAHalftonePalette)
{
    TempDir dir;
    SECDib source;
    MakePattern(source, 4, 4, 24);
    const std::string path = dir.File("t.bmp");
    ASSERT_TRUE(source.SaveToPath(path.c_str()));
    CDib picture;
    ASSERT_TRUE(picture.LoadFromFile(path.c_str()));
    // A 24-bit picture has no colour table, so the count is 0 and no buffer is needed.
    EXPECT_EQ(picture.GetColorTable(nullptr), 0u);
    EXPECT_EQ(picture.m_palette.GetEntryCount(), 256);
    EXPECT_FALSE(picture.LoadFromFile(dir.File("missing.bmp").c_str()));
}

TEST(GifSize, HeaderFieldsAndRefusals)
{
    TempDir dir;
    std::vector<std::string> shown;
    // Message boxes are caught and answered with OK, so the test doesn't wait for a user. The
    // earlier hook is put back at the end, because this one refers to a local list.
    qvx::MessageBoxHook previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    });
    const std::string good = dir.File("a.gif"), short10 = dir.File("b.gif"), png = dir.File("c.png");
    // Width and height follow the six signature bytes with the low byte first: 0x40, 0x01 is
    // 0x0140 = 320 and 0xF0, 0x00 is 240.
    WriteBytes(good, {'G', 'I', 'F', '8', '9', 'a', 0x40, 0x01, 0xF0, 0x00, 0x80});
    // Both sizes are complete here, yet ten bytes are one too few and the file is refused.
    WriteBytes(short10, {'G', 'I', 'F', '8', '7', 'a', 0x40, 0x01, 0xF0, 0x00});
    WriteBytes(png, {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13});
    EXPECT_EQ(GetGifSize(good.c_str()), CSize(320, 240));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(GetGifSize(short10.c_str()), CSize(0, 0));
    EXPECT_EQ(GetGifSize(png.c_str()), CSize(0, 0));
    EXPECT_EQ(shown, (std::vector<std::string> {"Not a GIF file", "Not a GIF file"}));
    EXPECT_EQ(GetGifSize(dir.File("missing.gif").c_str()), CSize(0, 0));
    // A file that can't be opened gives an empty size without a message, so the count stays at 2.
    EXPECT_EQ(shown.size(), 2u);
    qvx::SetMessageBoxHook(previous);
}

} // namespace
