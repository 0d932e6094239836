/*
 * Pixel-exact checks of blits between memory DCs and of conversions to and from device-independent
 * bitmaps. Each blit test paints small surfaces, runs a call and compares single pixels with
 * colours worked out by hand or by a truth-table helper. The bitmap tests build headers in memory,
 * pass raw rows through the section, get, set and stretch calls, and compare bytes or pixels.
 * Brushes and bitmaps created here are selected out of their DC before they are deleted, because
 * GDI refuses to delete an object that is still selected.
 */
#include "GdiTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// The result of a ternary raster operation on one channel value, from its code.
BYTE ropResult(DWORD rop, BYTE p, BYTE s, BYTE d)
{
    // The third byte of the code is the truth table itself; the low word plays no part in the
    // result.
    const BYTE table = static_cast<BYTE>(rop >> 16);
    BYTE out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Pattern, source and destination bits form an index from 0 to 7, pattern highest. SRCCOPY
        // has table 0xCC, whose bits 2, 3, 6 and 7 are set: exactly the indices where the source
        // bit is 1.
        const int idx = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
        out |= static_cast<BYTE>(((table >> idx) & 1) << bit);
    }
    return out;
}

TEST(Blits, EveryTernaryRasterOperationMatchesItsTruthTable)
{
    // In each channel the eight bit positions of P, S and D run through all eight input
    // combinations, so one pixel tests a whole table. In red they run in index order, which makes
    // the expected red value equal to the code: 0xB8 gives red 0xB8. Keep this property if the
    // colours change.
    const COLORREF P = RGB(0xF0, 0x3C, 0x55);
    const COLORREF S = RGB(0xCC, 0x0F, 0x33);
    const COLORREF D = RGB(0xAA, 0x96, 0x0F);
    TestSurface src(1, 1, S);
    TestSurface dst(1, 1, D);
    HBRUSH brush = CreateSolidBrush(P);
    HGDIOBJ old = SelectObject(dst.dc, brush);
    for (DWORD code = 0; code < 256; ++code) {
        const DWORD rop = code << 16;
        // The destination is an operand as well as the target, so the last round's result must be
        // replaced before the next operation.
        SetPixelV(dst.dc, 0, 0, D);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, rop));
        const COLORREF expect = RGB(ropResult(rop, GetRValue(P), GetRValue(S), GetRValue(D)),
                                    ropResult(rop, GetGValue(P), GetGValue(S), GetGValue(D)),
                                    ropResult(rop, GetBValue(P), GetBValue(S), GetBValue(D)));
        EXPECT_EQ(dst.At(0, 0), expect) << "rop 0x" << std::hex << code;
    }
    // The named codes and the ternary codes of the button pipeline are among them.
    for (DWORD rop : {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, 0x00B8074Au, 0x00E20746u, 0x00220326u}) {
        // Unlike the codes of the loop above, these carry a non-zero low word, so this also shows
        // that the extra bits do not disturb the result.
        SetPixelV(dst.dc, 0, 0, D);
        BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, rop);
        EXPECT_EQ(GetRValue(dst.At(0, 0)), ropResult(rop, GetRValue(P), GetRValue(S), GetRValue(D)));
    }
    SelectObject(dst.dc, old);
    DeleteObject(brush);
}

TEST(Blits, MonochromeSourcesTakeTheDestinationTextAndBackgroundColours)
{
    // A set bit (white) takes the background colour of the destination DC and a clear bit (black)
    // its text colour. Pixels 1 and 3 are black here, so they come out red and the others blue.
    TestSurface mono(4, 1, kWhite, true);
    SetPixelV(mono.dc, 1, 0, kBlack);
    SetPixelV(mono.dc, 3, 0, kBlack);
    TestSurface dst(4, 1, RGB(1, 2, 3));
    SetTextColor(dst.dc, RGB(200, 0, 0));
    SetBkColor(dst.dc, RGB(0, 0, 200));
    BitBlt(dst.dc, 0, 0, 4, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 200));
    EXPECT_EQ(dst.At(1, 0), RGB(200, 0, 0));
    EXPECT_EQ(dst.At(3, 0), RGB(200, 0, 0));
}

TEST(Blits, ColourToMonochromeMarksTheSourceBackgroundColourWhite)
{
    TestSurface colour(3, 1, RGB(192, 192, 192));
    SetPixelV(colour.dc, 1, 0, RGB(10, 20, 30));
    SetPixelV(colour.dc, 2, 0, kWhite);
    TestSurface mask(3, 1, kBlack, true);
    // Going to monochrome, the background colour of the source DC decides: an exact match becomes
    // white, anything else black. It is a comparison and not a brightness threshold, which is why
    // the pure white pixel 2 turns black in the first pass.
    SetBkColor(colour.dc, RGB(192, 192, 192));
    BitBlt(mask.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.At(0, 0), kWhite);
    EXPECT_EQ(mask.At(1, 0), kBlack);
    EXPECT_EQ(mask.At(2, 0), kBlack);
    // The mask pipeline of toolbar buttons: white where face or highlight, black where ink.
    SetBkColor(colour.dc, kWhite);
    // SRCPAINT ORs this pass onto the last. Pixel 0 no longer matches but keeps its white, pixel 2
    // now matches and becomes white, and pixel 1 matched neither time and stays black.
    BitBlt(mask.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(mask.At(0, 0), kWhite);
    EXPECT_EQ(mask.At(1, 0), kBlack);
    EXPECT_EQ(mask.At(2, 0), kWhite);
}

TEST(Blits, MaskedBrushPaintingOfTheDisabledLook)
{
    // 0x00B8074A paints the brush where the mask is black and keeps the destination where it is white.
    TestSurface mask(2, 1, kWhite, true);
    SetPixelV(mask.dc, 0, 0, kBlack);
    TestSurface dst(2, 1, RGB(50, 60, 70));
    // Black text and white background expand the mask to all-zero and all-one source bits, which
    // the two raster codes need to choose cleanly between brush and destination.
    SetTextColor(dst.dc, kBlack);
    SetBkColor(dst.dc, kWhite);
    HBRUSH brush = CreateSolidBrush(RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(dst.dc, brush);
    // Table 0xB8 has bits 3, 4, 5 and 7 set. With source 0 the indices 0, 1, 4, 5 give 0, 0, 1, 1,
    // which is the pattern; with source 1 the indices 2, 3, 6, 7 give 0, 1, 0, 1, which is the
    // destination.
    BitBlt(dst.dc, 0, 0, 2, 1, mask.dc, 0, 0, 0x00B8074A);
    EXPECT_EQ(dst.At(0, 0), RGB(128, 128, 128));
    EXPECT_EQ(dst.At(1, 0), RGB(50, 60, 70));
    // 0x00E20746 does the opposite.
    dst.Fill(RGB(50, 60, 70));
    // The brush selected earlier is still in the DC, since Fill passes its own brush to FillRect.
    // Table 0xE2 yields the destination for source 0 and the pattern for source 1.
    BitBlt(dst.dc, 0, 0, 2, 1, mask.dc, 0, 0, 0x00E20746);
    EXPECT_EQ(dst.At(0, 0), RGB(50, 60, 70));
    EXPECT_EQ(dst.At(1, 0), RGB(128, 128, 128));
    SelectObject(dst.dc, old);
    DeleteObject(brush);
}

TEST(Blits, StretchTransparentAndAlpha)
{
    TestSurface src(2, 2, kBlack);
    SetPixelV(src.dc, 1, 1, RGB(255, 0, 0));
    TestSurface dst(4, 4);
    // Doubling both sides turns each source pixel into a 2 by 2 block, so the one red pixel at (1,
    // 1) fills columns and rows 2 to 3: four pixels.
    StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.Count(RGB(255, 0, 0)), 4);
    EXPECT_EQ(dst.At(3, 3), RGB(255, 0, 0));
    // Mirrored by a negative width.
    dst.Fill(kWhite);
    // The rectangle starts at column 3 and runs left to column 0, so the source's right column
    // lands on the left side.
    StretchBlt(dst.dc, 3, 0, -4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.At(0, 3), RGB(255, 0, 0));
    // Transparent copy skips the key colour.
    dst.Fill(kWhite);
    TransparentBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, kBlack);
    EXPECT_EQ(dst.At(0, 0), kWhite);
    EXPECT_EQ(dst.At(1, 1), RGB(255, 0, 0));
    // Constant alpha of one half.
    dst.Fill(kWhite);
    // Weight 128 of 255 for the source leaves 127 of 255 for the white destination: black gives
    // about 127, and red keeps 255 in red and drops to about 127 in green. The tolerance of 1
    // admits either rounding.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, half);
    EXPECT_NEAR(GetRValue(dst.At(0, 0)), 127, 1);
    EXPECT_NEAR(GetRValue(dst.At(1, 1)), 255, 1);
    EXPECT_NEAR(GetGValue(dst.At(1, 1)), 127, 1);
}

TEST(Blits, HalftoneStretchAveragesAndOtherModesPickPixels)
{
    TestSurface src(4, 1, kBlack);
    SetPixelV(src.dc, 1, 0, kWhite);
    SetPixelV(src.dc, 3, 0, kWhite);
    TestSurface dst(2, 1);
    // Each destination pixel covers one black and one white source pixel. In the default mode the
    // answer is a source colour, not a mixture.
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), kBlack);
    SetStretchBltMode(dst.dc, HALFTONE);
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    // The average of 0 and 255 is 127.5, and the test fixes the rounding upwards to 128.
    EXPECT_EQ(dst.At(0, 0), RGB(128, 128, 128));
    EXPECT_EQ(dst.At(1, 0), RGB(128, 128, 128));
}

TEST(Blits, OverlappingCopyInsideOneSurface)
{
    TestSurface s(6, 1);
    for (int x = 0; x < 6; ++x)
        SetPixelV(s.dc, x, 0, RGB(x * 10, 0, 0));
    // Source and destination overlap by four pixels. A plain left-to-right copy would read pixels
    // it had just written and spread the 0 of pixel 0 along the row; the result must be as if the
    // source had been read first.
    BitBlt(s.dc, 1, 0, 5, 1, s.dc, 0, 0, SRCCOPY);
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(GetRValue(s.At(x, 0)), (x - 1) * 10);
}

TEST(Dibs, SectionBitsGetAndSetDibitsRoundTrip)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 3;
    bmi.bmiHeader.biHeight = 2; // bottom-up
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    SetPixelV(dc, 0, 0, RGB(1, 2, 3)); // top-left: the last stored row
    auto* b = static_cast<BYTE*>(bits);
    // Three pixels of 3 bytes take 9 bytes, and rows are padded to a multiple of 4, hence 12. The
    // top row of a bottom-up picture is stored second, so it starts at this offset, with the bytes
    // in blue, green, red order.
    const int stride = 12;
    EXPECT_EQ(b[stride + 0], 3);
    EXPECT_EQ(b[stride + 1], 2);
    EXPECT_EQ(b[stride + 2], 1);
    // Writing through the section pointer must show up in the DC, as drawing in the DC showed up
    // in memory: both use the same storage.
    b[3] = 200; // bottom row, second pixel, blue
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 200));

    // Read back as top-down 32-bit rows.
    BITMAPINFO out{};
    out.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    out.bmiHeader.biWidth = 3;
    // A negative height asks for the top row first, so px[0] is the top-left pixel and px[4], in
    // the second row of three, is the one at (1, 1).
    out.bmiHeader.biHeight = -2;
    out.bmiHeader.biPlanes = 1;
    out.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> px(6);
    // GetDIBits requires that the bitmap is not selected into a DC, so the section is taken out
    // first.
    SelectObject(dc, old);
    EXPECT_EQ(GetDIBits(dc, section, 0, 2, px.data(), &out, DIB_RGB_COLORS), 2);
    // The top byte of a 32-bit pixel is not colour and is masked off. Blue is the lowest byte, so
    // 200 reads as 0x0000C8.
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x010203u);
    EXPECT_EQ(px[4] & 0xFFFFFF, 0x0000C8u);

    // An 8-bit picture with a colour table goes in through SetDIBits.
    struct {
        // BITMAPINFO declares a single colour entry; this layout puts the full 256-entry table of
        // an 8-bit picture directly behind the header.
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } pal{};
    pal.h = out.bmiHeader;
    pal.h.biBitCount = 8;
    pal.h.biHeight = 2;
    // RGBQUAD lists blue first, so index 7 is RGB(30, 20, 10) when read back.
    pal.colors[7] = RGBQUAD{10, 20, 30, 0};
    // The first four bytes are the bottom row with index 7 at x = 0, and the next four the top row
    // with index 7 at x = 2. The fourth byte of each is padding.
    const BYTE rows[8] = {7, 0, 0, 0, 0, 0, 7, 0}; // bottom row first, 4-byte aligned
    // A fresh memory DC would make a monochrome bitmap; the screen makes a colour one.
    HDC screen = CreateScreenIC();
    HBITMAP ddb = CreateCompatibleBitmap(screen, 3, 2);
    DeleteDC(screen);
    EXPECT_EQ(SetDIBits(dc, ddb, 0, 2, rows, reinterpret_cast<BITMAPINFO*>(&pal), DIB_RGB_COLORS), 2);
    SelectObject(dc, ddb);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(30, 20, 10));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(30, 20, 10));
    EXPECT_EQ(GetPixel(dc, 1, 0), kBlack);
    SelectObject(dc, old);
    DeleteObject(ddb);
    DeleteObject(section);
    DeleteDC(dc);
}

TEST(Dibs, StretchDibitsDrawsOneBitPicturesWithTheirColourTable)
{
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[2];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 2;
    info.h.biHeight = 1;
    info.h.biPlanes = 1;
    info.h.biBitCount = 1;
    info.colors[0] = RGBQUAD{0, 0, 255, 0};
    info.colors[1] = RGBQUAD{0, 255, 0, 0};
    // The highest bit is the leftmost pixel: 0x40 starts with bits 0 and 1, so the left pixel
    // takes entry 0 (red) and the right one entry 1 (green).
    const BYTE row[4] = {0x40, 0, 0, 0};
    TestSurface s(4, 2);
    StretchDIBits(s.dc, 0, 0, 4, 2, 0, 0, 2, 1, row, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(s.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(s.At(3, 1), RGB(0, 255, 0));
}

TEST(Dibs, NarrowBitfieldsWidenToTheFullRange)
{
    struct {
        BITMAPINFOHEADER h;
        // With BI_BITFIELDS the three masks stand where a colour table would otherwise start.
        DWORD masks[3];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 2;
    info.h.biHeight = 1;
    info.h.biPlanes = 1;
    info.h.biBitCount = 16;
    info.h.biCompression = BI_BITFIELDS;
    // Red in 1 bit, green in 2, blue in 3: all set is white, the low steps widen by repetition.
    info.masks[0] = 0x20;
    info.masks[1] = 0x18;
    info.masks[2] = 0x07;
    // 0x3F sets each mask's bits. 0x09 has red 0, green 01 and blue 001; repeated to eight bits
    // these are 0, 01010101 (0x55) and 00100100 (0x24).
    const WORD row[2] = {0x3F, 0x09};
    TestSurface s(2, 1);
    StretchDIBits(s.dc, 0, 0, 2, 1, 0, 0, 2, 1, row, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(s.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(s.At(1, 0), RGB(0, 0x55, 0x24));
}

TEST(Dibs, ImageSizeOfAVeryWideBitmapDoesNotOverflow)
{
    // 2^26 pixels of 32 bits in one row: the row takes 2^28 bytes.
    HBITMAP wide = CreateBitmap(1 << 26, 1, 1, 32, nullptr);
    ASSERT_NE(wide, nullptr);
    TestSurface s(1, 1);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no buffer and a bit count of 0 the call fills in the header only. The row is 2^31 bits
    // long, one more than a signed 32-bit int holds, so the size must not be computed in bits in
    // that type.
    EXPECT_EQ(GetDIBits(s.dc, wide, 0, 1, nullptr, &bmi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(bmi.bmiHeader.biSizeImage, DWORD{1} << 28);
    DeleteObject(wide);
}

TEST(Dibs, BadHeadersAreRefused)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 100000;
    bmi.bmiHeader.biHeight = 100000;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    // A non-null start value proves that the failing call itself clears the pointer. The picture
    // would need 4 * 10^10 bytes, more than 32 bits can count.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    bmi.bmiHeader.biWidth = 4;
    bmi.bmiHeader.biHeight = 4;
    bmi.bmiHeader.biBitCount = 7;
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreateBitmap(-5, 3, 1, 32, nullptr), nullptr);
    TestSurface s(2, 2);
    const BYTE data[16] = {};
    // The header still has the bit count 7 from above, so no scan line is accepted.
    EXPECT_EQ(StretchDIBits(s.dc, 0, 0, 2, 2, 0, 0, 2, 2, data, &bmi, DIB_RGB_COLORS, SRCCOPY), 0);
    // Extreme source rows of a good picture draw nothing and do not overflow.
    bmi.bmiHeader.biWidth = 2;
    bmi.bmiHeader.biHeight = 2;
    bmi.bmiHeader.biBitCount = 32;
    // The return value counts the scan lines of the picture, so it is 2 even though the source
    // rectangle lies far outside it.
    EXPECT_EQ(StretchDIBits(s.dc, 0, 0, 2, 2, 0, INT_MIN, 2, 2, data, &bmi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(StretchDIBits(s.dc, 0, 0, 2, 2, 0, INT_MAX, 2, INT_MIN, data, &bmi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
    EXPECT_EQ(SelectObject(s.dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
}

} // namespace
