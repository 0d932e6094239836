/*
 * Checks how mapping modes, extents and origins turn logical coordinates into pixels and back, and
 * that the class wrappers reach the same drawing calls. The expected values assume 96 dots per
 * inch. Most cases set a mode, convert points and compare; the first also draws a line, and has to
 * return to MM_TEXT before it reads pixels.
 */
#include "GdiTestUtil.h"

#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace {

TEST(Mapping, HiEnglishIsThousandthsOfAnInchWithYUp)
{
    TestSurface s(200, 200);
    EXPECT_EQ(SetMapMode(s.dc, MM_HIENGLISH), MM_TEXT);
    // At 96 dots per inch, 1000 units are 96 pixels; y grows upwards.
    POINT p[2] = {{1000, -1000}, {-500, 250}};
    LPtoDP(s.dc, p, 2);
    EXPECT_EQ(p[0].x, 96);
    EXPECT_EQ(p[0].y, 96);
    EXPECT_EQ(p[1].x, -48);
    EXPECT_EQ(p[1].y, -24);
    // Device to logical and back returns to the same pixel for every pixel.
    for (int d = -300; d <= 300; d += 7) {
        // A pixel is about 10.4 units wide, so rounding to whole units moves a point by far less
        // than half a pixel and the way back finds the same pixel. Negative values are included
        // because rounding must work on both sides of zero.
        POINT q{d, -d};
        DPtoLP(s.dc, &q, 1);
        LPtoDP(s.dc, &q, 1);
        EXPECT_EQ(q.x, d);
        EXPECT_EQ(q.y, -d);
    }
    // Logical points survive the trip to within one pixel's worth of units.
    for (int l = -20000; l <= 20000; l += 1234) {
        POINT q{l, l};
        LPtoDP(s.dc, &q, 1);
        DPtoLP(s.dc, &q, 1);
        // In this direction up to half a pixel is lost, about 5.2 units, plus 1 for rounding to
        // whole units.
        EXPECT_NEAR(q.x, l, 1000.0 / 96 / 2 + 1);
        EXPECT_NEAR(q.y, l, 1000.0 / 96 / 2 + 1);
    }
    // Viewport origin moves the logical origin on the device; the clip box comes back in logical units.
    SetViewportOrgEx(s.dc, 0, 200, nullptr);
    // With the origin at the bottom-left corner, the 200 pixels reach up to 200 * 1000 / 96 = 2083
    // units, so top is greater than bottom.
    RECT box;
    GetClipBox(s.dc, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_NEAR(box.top, 2083, 6);
    EXPECT_EQ(box.bottom, 0);
    EXPECT_NEAR(box.right, 2083, 6);
    // Drawing lands at the mapped position.
    MoveToEx(s.dc, 0, 1000, nullptr);
    LineTo(s.dc, 1000, 1000);
    // Logical y 1000 lies 96 pixels above the origin at 200, on row 104. GetPixel maps its
    // arguments too, so the mapping is reset before the rows are read as plain pixels.
    SetMapMode(s.dc, MM_TEXT);
    SetViewportOrgEx(s.dc, 0, 0, nullptr);
    EXPECT_EQ(s.At(10, 104), RGB(0, 0, 0));
    EXPECT_EQ(s.At(10, 103), RGB(255, 255, 255));
}

TEST(Mapping, MetricAndEnglishModesScaleByTheirUnits)
{
    TestSurface s(10, 10);
    struct Case {
        int mode;
        int unitsPerInch;
    };
    for (Case c : {Case{MM_LOMETRIC, 254}, Case{MM_HIMETRIC, 2540}, Case{MM_LOENGLISH, 100}, Case{MM_TWIPS, 1440}}) {
        SetMapMode(s.dc, c.mode);
        // One inch in the units of each mode must give 96 pixels, with y negative because these
        // modes point upwards.
        POINT p{c.unitsPerInch, c.unitsPerInch};
        LPtoDP(s.dc, &p, 1);
        EXPECT_EQ(p.x, 96) << c.mode;
        EXPECT_EQ(p.y, -96) << c.mode;
    }
}

TEST(Mapping, IsotropicKeepsOneScaleAndAnisotropicDoesNot)
{
    TestSurface s(10, 10);
    SetMapMode(s.dc, MM_ISOTROPIC);
    SetWindowExtEx(s.dc, 100, 100, nullptr);
    SetViewportExtEx(s.dc, 400, -200, nullptr);
    SIZE vp;
    GetViewportExtEx(s.dc, &vp);
    // The requested scales are 4 across and 2 down. The smaller one wins, so the width shrinks
    // from 400 to 200 while the height keeps its sign.
    EXPECT_EQ(vp.cx, 200);
    EXPECT_EQ(vp.cy, -200);
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetViewportExtEx(s.dc, 400, -200, nullptr);
    // The window extents of 100 set above still apply after the mode change, so 100 units now
    // reach the full 400 and -200.
    POINT p{100, 100};
    LPtoDP(s.dc, &p, 1);
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, -200);
    // Window origin maps onto the viewport origin.
    SetWindowOrgEx(s.dc, 50, 50, nullptr);
    SetViewportOrgEx(s.dc, 5, 5, nullptr);
    POINT o{50, 50};
    LPtoDP(s.dc, &o, 1);
    EXPECT_EQ(o.x, 5);
    EXPECT_EQ(o.y, 5);
    // A zero window extent would be a divisor in the mapping, so it is refused.
    EXPECT_FALSE(SetWindowExtEx(s.dc, 0, 10, nullptr));
}

TEST(Mapping, ScaledExtentsAndMovedOriginsSaturateInsteadOfOverflowing)
{
    TestSurface s(10, 10);
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowExtEx(s.dc, INT_MAX, INT_MIN, nullptr);
    // The arguments are a multiplier and a divisor for x, then for y. INT_MAX * 4 / 2 is too
    // large, and INT_MIN * -1 is one more than INT_MAX, so both stop at INT_MAX.
    ASSERT_TRUE(ScaleWindowExtEx(s.dc, 4, 2, -1, 1, nullptr));
    SIZE ext;
    GetWindowExtEx(s.dc, &ext);
    EXPECT_EQ(ext.cx, INT_MAX);
    EXPECT_EQ(ext.cy, INT_MAX);
    SetViewportExtEx(s.dc, INT_MIN, 6, nullptr);
    // INT_MIN / -1 overflows in plain int arithmetic and must stop at INT_MAX; the height is an
    // ordinary 6 * 2 / 3 = 4.
    ASSERT_TRUE(ScaleViewportExtEx(s.dc, 1, -1, 2, 3, nullptr));
    GetViewportExtEx(s.dc, &ext);
    EXPECT_EQ(ext.cx, INT_MAX);
    EXPECT_EQ(ext.cy, 4);
    // Origins moved past the int range stop at its ends.
    SetWindowOrgEx(s.dc, INT_MAX - 1, INT_MIN + 1, nullptr);
    ASSERT_TRUE(OffsetWindowOrgEx(s.dc, 5, -5, nullptr));
    POINT org;
    GetWindowOrgEx(s.dc, &org);
    EXPECT_EQ(org.x, INT_MAX);
    EXPECT_EQ(org.y, INT_MIN);
    SetViewportOrgEx(s.dc, INT_MIN, INT_MAX, nullptr);
    // Doubling each end of the range must leave the origin at that end instead of wrapping to the
    // other sign.
    ASSERT_TRUE(OffsetViewportOrgEx(s.dc, INT_MIN, INT_MAX, nullptr));
    GetViewportOrgEx(s.dc, &org);
    EXPECT_EQ(org.x, INT_MIN);
    EXPECT_EQ(org.y, INT_MAX);
}

TEST(Mapping, ClassWrappersForwardToTheDeviceContext)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bm;
    CDC screen;
    screen.Attach(CreateScreenIC());
    ASSERT_TRUE(bm.CreateCompatibleBitmap(&screen, 20, 20));
    CBitmap* old = dc.SelectObject(&bm);
    ASSERT_NE(old, nullptr);
    dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
    // The last two numbers are width and height, so the frame covers pixels 2 to 11. The top-right
    // corner belongs to the right edge and takes the second colour, and the inside stays
    // untouched.
    dc.Draw3dRect(2, 2, 10, 10, RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(11, 11), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(11, 2), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, RGB(0, 255, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(0, 15);
    dc.LineTo(20, 15);
    EXPECT_EQ(dc.GetPixel(7, 15), RGB(0, 255, 0));
    dc.SelectObject(oldPen);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, "Arial"));
    LOGFONT lf;
    font.GetLogFont(&lf);
    // Sizes are in tenths of a point: 100 * 96 / 720 = 13.3, cut to 13. The negative sign asks for
    // character height without internal leading.
    EXPECT_EQ(lf.lfHeight, -13); // 10 points at 96 dots per inch
    // The extreme sizes scale without overflowing: 96 / 720 of them, as a height in pixels.
    for (const auto& [tenths, height] : {std::pair{INT_MAX, -286331152}, std::pair{INT_MIN, -286331153}}) {
        CFont huge;
        ASSERT_TRUE(huge.CreatePointFont(tenths, "Arial"));
        huge.GetLogFont(&lf);
        // INT_MAX * 96 / 720 is 286331152.9 and is cut, not rounded. A negative size gives a
        // negative height too, so both results have the same sign.
        EXPECT_EQ(lf.lfHeight, height) << tenths;
    }
    CRgn r1;
    CRgn r2;
    r1.CreateRectRgn(0, 0, 10, 10);
    r2.CreateEllipticRgn(0, 0, 10, 10);
    EXPECT_TRUE(r1.PtInRegion(0, 0));
    EXPECT_FALSE(r2.PtInRegion(0, 0));
    EXPECT_TRUE(r2.PtInRegion(5, 5));
    try {
        // A user-defined dash style needs a dash array, which this constructor cannot take, so
        // creation fails and the constructor throws.
        CPen bad(PS_USERSTYLE, 1, RGB(0, 0, 0));
        ADD_FAILURE() << "no exception";
    } catch (CResourceException* e) {
        // MFC exceptions are thrown by pointer, and the catcher has to release them.
        e->Delete();
    }
    dc.SelectObject(old);
    CBitmap check;
    ASSERT_TRUE(check.LoadOEMBitmap(OBM_CHECK));
    BITMAP info;
    check.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidth, GetSystemMetrics(SM_CXMENUCHECK));
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(1234));
}

} // namespace
