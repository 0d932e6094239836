// Pictures meet the graphics layer: palettes, drawing, device bitmaps and captures.

#include "ImageTestSupport.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "uikit/images/SECDib.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A memory DC with a 32-bit bitmap selected.
struct ImageCanvas {
    // The bitmap selected before ours is remembered because a bitmap must not be deleted while a
    // device context still holds it. The members are destroyed in reverse order, the bitmap before
    // the context, so the destructor puts the old one back first.
    ImageCanvas(int width, int height)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~ImageCanvas() { dc.SelectObject(old); }
    // Reads row by row from the top-left corner in red, green, blue order, the layout that ToRgb
    // gives, so the two can be compared directly.
    RgbPicture Read(int width, int height)
    {
        RgbPicture p;
        p.width = width;
        p.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = ::GetPixel(dc.m_hDC, x, y);
                p.rgb.insert(p.rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
            }
        return p;
    }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

// Source and target have the same size, so nothing is scaled and the colours must match exactly at
// each depth.
TEST(ImageDrawing, StretchDIBitsDrawsEveryDepthUpright)
{
    for (int bits : {1, 4, 8, 24, 32}) {
        SECDib image;
        MakePattern(image, 13, 7, bits);
        ImageCanvas canvas(13, 7);
        EXPECT_NE(image.StretchDIBits(&canvas.dc, 0, 0, 13, 7, 0, 0, 13, 7, image.mBits.data(), image.BitmapInfo(),
                      DIB_RGB_COLORS, SRCCOPY),
            0);
        EXPECT_EQ(MaxDifference(canvas.Read(13, 7), ToRgb(image)), 0) << bits << " bits";
    }
}

TEST(ImageDrawing, PaletteScreenOfAnotherDepthDrawsThroughHalftone)
{
    SECDib image;
    // The screen's depth is set before loading, since the halftone choice checked below is already
    // made when the load returns.
    image.mScreenBitCount = 8;
    image.mScreenColours = 256;
    SECDib source;
    MakePattern(source, 6, 4, 24);
    std::vector<BYTE> file;
    ASSERT_TRUE(source.SaveToMemory(file));
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    EXPECT_TRUE(image.mHalftone);
    ImageCanvas canvas(6, 4);
    // The stretch mode belongs to the device context, so drawing has to put it back for whoever
    // draws next.
    const int mode = ::GetStretchBltMode(canvas.dc.m_hDC);
    EXPECT_NE(image.StretchDIBits(&canvas.dc, 0, 0, 6, 4, 0, 0, 6, 4, image.mBits.data(), image.BitmapInfo(),
                  DIB_RGB_COLORS, SRCCOPY),
        0);
    EXPECT_EQ(MaxDifference(canvas.Read(6, 4), ToRgb(source)), 0);
    EXPECT_EQ(::GetStretchBltMode(canvas.dc.m_hDC), mode);
}

TEST(ImageDrawing, CaptureOfATrueColourBitmapIs24Bit)
{
    SECDib source;
    MakePattern(source, 10, 6, 24);
    ImageCanvas canvas(10, 6);
    source.StretchDIBits(&canvas.dc, 0, 0, 10, 6, 0, 0, 10, 6, source.mBits.data(), source.BitmapInfo(),
        DIB_RGB_COLORS, SRCCOPY);
    // Reading a bitmap's bits requires that it is not selected in a device context, so it is taken
    // out for the capture. It is selected again afterwards, which also refreshes the handle that
    // the canvas destructor restores.
    canvas.dc.SelectObject(canvas.old);
    SECDib capture;
    ASSERT_TRUE(capture.CreateFromBitmap(&canvas.dc, &canvas.bitmap)) << capture.GetLastErrorText();
    canvas.old = canvas.dc.SelectObject(&canvas.bitmap);
    EXPECT_EQ(capture.mBitCount, 24);
    // Ten pixels take 30 bytes, padded to 32, for 6 rows.
    EXPECT_EQ(capture.HeaderField(dib::kBiSizeImage), 32u * 6);
    EXPECT_EQ(ToRgb(capture).rgb, ToRgb(source).rgb);
    EXPECT_EQ(capture.mPalette, nullptr);
    SECDib none;
    EXPECT_FALSE(none.CreateFromBitmap(nullptr, nullptr));
}

// The palette keeps the 16 entries of a 4-bit picture, but just the 3 that the header counts as
// used are filled. Entry 3 of the pattern is not black, so black in the palette proves that the
// count was respected.
TEST(ImageDrawing, PaletteFollowsTheUsedColours)
{
    SECDib image;
    MakePattern(image, 4, 4, 4);
    image.SetHeaderField(dib::kBiClrUsed, 3);
    ASSERT_TRUE(image.CreatePalette());
    ASSERT_NE(image.mPalette, nullptr);
    PALETTEENTRY entries[16] = {};
    ASSERT_EQ(image.mPalette->GetPaletteEntries(0, 16, entries), 16u);
    // The colour table stores blue first, so red is at offset 2 of each 4-byte entry.
    EXPECT_EQ(entries[2].peRed, image.ColourTable()[4 * 2 + 2]);
    EXPECT_EQ(entries[2].peBlue, image.ColourTable()[4 * 2]);
    for (int i = 3; i < 16; ++i)
        EXPECT_TRUE(entries[i].peRed == 0 && entries[i].peGreen == 0 && entries[i].peBlue == 0) << i;
}

// One bitmap is made from a file and one from the picture in memory, and both must show the same
// pixels. The caller owns the bitmaps that both calls return.
TEST(ImageDrawing, DeviceBitmapsHoldThePictureUpright)
{
    TempDir dir;
    SECDib source;
    MakePattern(source, 9, 5, 8);
    const std::string path = dir.File("d.bmp");
    ASSERT_TRUE(source.SaveToPath(path.c_str()));

    SECDib loader;
    std::unique_ptr<CBitmap> loaded(loader.LoadDeviceBitmap(path.c_str()));
    ASSERT_TRUE(loaded);
    ImageCanvas canvas(9, 5);
    std::unique_ptr<CBitmap> made(source.MakeDeviceBitmap(&canvas.dc));
    ASSERT_TRUE(made);
    for (CBitmap* bitmap : {loaded.get(), made.get()}) {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CBitmap* old = memory.SelectObject(bitmap);
        ASSERT_TRUE(::BitBlt(canvas.dc.m_hDC, 0, 0, 9, 5, memory.m_hDC, 0, 0, SRCCOPY));
        // The bitmap is taken out again so that it can be drawn from another context or deleted.
        memory.SelectObject(old);
        EXPECT_EQ(MaxDifference(canvas.Read(9, 5), ToRgb(source)), 0);
    }
    EXPECT_EQ(loader.LoadDeviceBitmap(dir.File("missing.bmp").c_str()), nullptr);
}

} // namespace
