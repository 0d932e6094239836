#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

TEST(SurfaceDC, DrawsIntoTheCallersBufferAtItsOriginInsideTheVisibleRegion)
{
    std::vector<uint32_t> pixels(20 * 20, 0x00FFFFFF);
    GdiPixelBuffer buffer;
    buffer.bits = reinterpret_cast<BYTE*>(pixels.data());
    buffer.width = 20;
    buffer.height = 20;
    buffer.stride = 20 * 4;
    // A child window at (5, 5), 10 x 10, whose top-left 3 x 3 corner is covered by a sibling.
    HRGN visible = CreateRectRgn(0, 0, 10, 10);
    HRGN covered = CreateRectRgn(0, 0, 3, 3);
    CombineRgn(visible, visible, covered, RGN_DIFF);
    HDC dc = GdiCreateSurfaceDC(buffer, POINT{5, 5}, visible);
    ASSERT_NE(dc, nullptr);
    RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15 && !(x < 8 && y < 8);
            EXPECT_EQ((pixels[y * 20 + x] & 0xFFFFFF) == 0, inside) << x << "," << y;
            black += inside;
        }
    EXPECT_EQ(black, 100 - 9);
    // Device coordinates start at the origin; the clip box is the visible area.
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, 9, 9), RGB(0, 0, 0));
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 10);
    // A clip region selected by the painter narrows the visible area further.
    HRGN clip = CreateRectRgn(8, 8, 12, 12);
    SelectClipRgn(dc, clip);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(pixels[(5 + 8) * 20 + 5 + 8] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixels[(5 + 9) * 20 + 5 + 9] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixels[(5 + 7) * 20 + 5 + 7] & 0xFFFFFF, 0u);
    EXPECT_EQ(pixels[16 * 20 + 16] & 0xFFFFFF, 0xFFFFFFu); // outside the window stays untouched
    // Moving the DC to another place of the buffer.
    GdiSetSurfaceDCTarget(dc, buffer, POINT{0, 0}, nullptr);
    SelectClipRgn(dc, nullptr);
    SetPixelV(dc, 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);
    DeleteDC(dc);
    DeleteObject(clip);
    DeleteObject(visible);
    DeleteObject(covered);
}

TEST(Regions, CombinationsAndHitTests)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int kind;
        POINT in;
        POINT out;
    };
    for (Case c : {Case{RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}}, Case{RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
                   Case{RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}}, Case{RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}}}) {
        EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.mode;
    }
    // Differences of nested rectangles, offsets and boxes.
    HRGN inner = CreateRectRgn(2, 2, 8, 8);
    EXPECT_EQ(CombineRgn(r, a, inner, RGN_DIFF), COMPLEXREGION);
    RECT box;
    GetRgnBox(r, &box);
    EXPECT_EQ(box.right, 10);
    OffsetRgn(r, 100, 0);
    EXPECT_TRUE(PtInRegion(r, 100, 0));
    EXPECT_FALSE(PtInRegion(r, 105, 5));
    const RECT probe{103, 3, 107, 7};
    EXPECT_FALSE(RectInRegion(r, &probe));
    EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
    HRGN a2 = CreateRectRgn(0, 0, 10, 10);
    EXPECT_TRUE(EqualRgn(a, a2));
    // A tab-shaped polygon region, as used for hit tests of sheet tabs.
    const POINT tab[] = {{0, 0}, {0, 10}, {5, 15}, {45, 15}, {50, 10}, {50, 0}, {0, 0}};
    HRGN t = CreatePolygonRgn(tab, 7, ALTERNATE);
    EXPECT_TRUE(PtInRegion(t, 25, 12));
    EXPECT_FALSE(PtInRegion(t, 1, 14));
    EXPECT_FALSE(PtInRegion(t, 50, 5));
    EXPECT_EQ(CombineRgn(r, nullptr, a, RGN_OR), ERROR);
    // The most negative corner size is as round as the largest one.
    HRGN round = CreateRoundRectRgn(0, 0, 20, 20, INT_MIN, INT_MIN);
    EXPECT_TRUE(PtInRegion(round, 10, 10));
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    for (HRGN h : {a, b, r, inner, a2, t, round})
        DeleteObject(h);
}

} // namespace
