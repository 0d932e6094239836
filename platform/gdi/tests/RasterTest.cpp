#include "GdiTestUtil.h"
#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Three draws in a fixed order, blue first: the order of a call's arguments is the compiler's to
// choose, and the kept digests were made with blue drawn first.
COLORREF RandomColour(std::mt19937& rng)
{
    const auto blue = rng() % 256;
    const auto green = rng() % 256;
    const auto red = rng() % 256;
    return RGB(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
}

constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(Lines, HorizontalLineLeavesOutItsLastPixel)
{
    TestSurface s(8, 3);
    MoveToEx(s.dc, 1, 1, nullptr);
    LineTo(s.dc, 6, 1);
    EXPECT_EQ(s.Picture(kBlack), "........\n"
                                 ".#####..\n"
                                 "........\n");
    POINT p;
    GetCurrentPositionEx(s.dc, &p);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 1);
}

TEST(Lines, DiagonalAndSteepLinesStepOnePixelPerRow)
{
    TestSurface s(6, 6);
    MoveToEx(s.dc, 0, 0, nullptr);
    LineTo(s.dc, 5, 5);
    EXPECT_EQ(s.Picture(kBlack), "#.....\n"
                                 ".#....\n"
                                 "..#...\n"
                                 "...#..\n"
                                 "....#.\n"
                                 "......\n");
    s.Fill(kWhite);
    MoveToEx(s.dc, 1, 0, nullptr);
    LineTo(s.dc, 3, 6);
    EXPECT_EQ(s.Count(kBlack), 6);
    for (int y = 0; y < 6; ++y) {
        int inRow = 0;
        for (int x = 0; x < 6; ++x)
            inRow += s.At(x, y) == kBlack;
        EXPECT_EQ(inRow, 1) << "row " << y;
    }
}

TEST(Lines, PolylineJoinsSegmentsWithoutTheFinalPoint)
{
    TestSurface s(6, 6);
    const POINT pts[] = {{1, 1}, {4, 1}, {4, 4}};
    Polyline(s.dc, pts, 3);
    EXPECT_EQ(s.Picture(kBlack), "......\n"
                                 ".####.\n"
                                 "....#.\n"
                                 "....#.\n"
                                 "......\n"
                                 "......\n");
}

TEST(Lines, XorDrawnTwiceRestoresEveryPixel)
{
    TestSurface s(64, 48);
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        const COLORREF colour = RandomColour(rng);
        const int y = static_cast<int>(rng() % 48);
        const int x = static_cast<int>(rng() % 64);
        SetPixelV(s.dc, x, y, colour);
    }
    std::vector<COLORREF> before;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            before.push_back(s.At(x, y));
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(s.dc, pen);
    SetROP2(s.dc, R2_XORPEN);
    HGDIOBJ oldBrush = SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    for (int pass = 0; pass < 2; ++pass) {
        MoveToEx(s.dc, 3, 40, nullptr);
        LineTo(s.dc, 60, 5);
        Rectangle(s.dc, 10, 10, 30, 30);
        SelectObject(s.dc, GetStockObject(WHITE_PEN));
        Ellipse(s.dc, 20, 5, 50, 40);
        SelectObject(s.dc, pen);
    }
    bool changedInBetween = false;
    size_t k = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x, ++k)
            EXPECT_EQ(s.At(x, y), before[k]) << x << "," << y;
    SelectObject(s.dc, oldBrush);
    // One pass alone changes the picture.
    MoveToEx(s.dc, 3, 40, nullptr);
    LineTo(s.dc, 60, 5);
    k = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x, ++k)
            changedInBetween = changedInBetween || s.At(x, y) != before[k];
    EXPECT_TRUE(changedInBetween);
    SelectObject(s.dc, old);
    DeleteObject(pen);
}

TEST(Lines, AllBinaryRasterOperationsFollowTheirTruthTables)
{
    TestSurface s(1, 1);
    const COLORREF penColor = RGB(0x0F, 0x33, 0x55);
    const COLORREF dest = RGB(0x00, 0xFF, 0x5A);
    HPEN pen = CreatePen(PS_SOLID, 0, penColor);
    HGDIOBJ old = SelectObject(s.dc, pen);
    for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
        SetPixelV(s.dc, 0, 0, dest);
        SetROP2(s.dc, rop);
        MoveToEx(s.dc, 0, 0, nullptr);
        LineTo(s.dc, 1, 0);
        // Bit (p << 1 | d) of rop - 1 is the result.
        COLORREF expect = 0;
        for (int bit = 0; bit < 24; ++bit) {
            const int p = (penColor >> bit) & 1;
            const int d = (dest >> bit) & 1;
            expect |= static_cast<COLORREF>(((rop - 1) >> (p * 2 + d)) & 1) << bit;
        }
        EXPECT_EQ(s.At(0, 0), expect) << "rop2 " << rop;
    }
    SelectObject(s.dc, old);
    DeleteObject(pen);
}

TEST(Lines, CosmeticDashPatternsRepeat)
{
    struct Case {
        int style;
        std::vector<int> runs;
    };
    const Case cases[] = {{PS_DASH, {18, 6}}, {PS_DOT, {3, 3}}, {PS_DASHDOT, {9, 6, 3, 6}}, {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}}};
    for (const Case& c : cases) {
        TestSurface s(100, 1);
        SetBkMode(s.dc, TRANSPARENT);
        HPEN pen = CreatePen(c.style, 0, kBlack);
        HGDIOBJ old = SelectObject(s.dc, pen);
        MoveToEx(s.dc, 0, 0, nullptr);
        LineTo(s.dc, 100, 0);
        int period = 0;
        for (int r : c.runs)
            period += r;
        for (int x = 0; x < 100; ++x) {
            int pos = x % period;
            size_t k = 0;
            while (pos >= c.runs[k])
                pos -= c.runs[k++];
            EXPECT_EQ(s.At(x, 0), k % 2 == 0 ? kBlack : kWhite) << "style " << c.style << " x " << x;
        }
        SelectObject(s.dc, old);
        DeleteObject(pen);
    }
}

// A long dashed polyline keeps its pattern running over all its points; the figures of one
// PolyPolyline call each start the pattern afresh, as separate calls would.
TEST(Lines, LongFiguresAndManyFiguresDrawAsOneByOne)
{
    TestSurface whole(200, 2), pieces(200, 2), one(200, 2), many(200, 2);
    HPEN pen = CreatePen(PS_DASHDOT, 0, kBlack);
    for (TestSurface* t : {&whole, &pieces, &one, &many}) {
        SetBkMode(t->dc, TRANSPARENT);
        SelectObject(t->dc, pen);
    }
    MoveToEx(whole.dc, 0, 0, nullptr);
    LineTo(whole.dc, 199, 0);
    std::vector<POINT> row;
    for (int x = 0; x < 200; ++x)
        row.push_back(POINT{x, 0});
    Polyline(pieces.dc, row.data(), static_cast<int>(row.size()));
    EXPECT_EQ(pieces.Picture(kBlack), whole.Picture(kBlack));

    const POINT ends[6] = {{0, 0}, {150, 0}, {10, 1}, {190, 1}, {5, 0}, {40, 0}};
    const DWORD twos[3] = {2, 2, 2};
    for (int i = 0; i < 3; ++i) {
        MoveToEx(one.dc, ends[2 * i].x, ends[2 * i].y, nullptr);
        LineTo(one.dc, ends[2 * i + 1].x, ends[2 * i + 1].y);
    }
    EXPECT_TRUE(PolyPolyline(many.dc, ends, twos, 3));
    EXPECT_EQ(many.Picture(kBlack), one.Picture(kBlack));
    // A bad count stops the call there: the figures before it are drawn.
    TestSurface partly(200, 2);
    SelectObject(partly.dc, pen);
    const DWORD bad[3] = {2, 1, 2};
    EXPECT_FALSE(PolyPolyline(partly.dc, ends, bad, 3));
    EXPECT_EQ(partly.At(100, 0), kBlack);
    EXPECT_EQ(partly.At(100, 1), kWhite);
    for (TestSurface* t : {&whole, &pieces, &one, &many, &partly})
        SelectObject(t->dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// Drawing remembers what it found valid only until something is deleted: a deleted DC or pen is
// refused afterwards, on this thread and when another thread deleted it.
TEST(Handles, DeletedDcsAndPensAreRefusedAfterUse)
{
    HDC screen = CreateScreenIC();
    HDC dc = CreateCompatibleDC(screen);
    HPEN pen = CreatePen(PS_SOLID, 0, kBlack);
    EXPECT_TRUE(LineTo(dc, 1, 1));
    HGDIOBJ old = SelectObject(dc, pen);
    EXPECT_NE(old, nullptr);
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(LineTo(dc, 2, 2));

    HDC other = CreateCompatibleDC(screen);
    EXPECT_TRUE(LineTo(other, 1, 1));
    std::thread([other] { DeleteDC(other); }).join();
    EXPECT_FALSE(LineTo(other, 2, 2));
    DeleteDC(screen);
}

// A thread keeps what it looked up across deletes of other handles; a handle deleted elsewhere is
// refused however many deletes followed it.
TEST(Handles, ADeletedPenIsRefusedAfterAnyNumberOfOtherDeletes)
{
    TestSurface s(4, 4);
    for (int others : {0, 1, 63, 64, 65, 300}) {
        SCOPED_TRACE(others);
        HPEN gone = CreatePen(PS_SOLID, 0, kRed);
        HPEN kept = CreatePen(PS_SOLID, 0, kBlack);
        for (HPEN pen : {gone, kept})
            SelectObject(s.dc, SelectObject(s.dc, pen));
        std::thread([gone] { DeleteObject(gone); }).join();
        for (int i = 0; i < others; ++i)
            DeleteObject(CreatePen(PS_SOLID, 0, kRed));
        EXPECT_EQ(SelectObject(s.dc, gone), nullptr);
        HGDIOBJ old = SelectObject(s.dc, kept);
        ASSERT_NE(old, nullptr);
        s.Fill(kWhite);
        MoveToEx(s.dc, 0, 1, nullptr);
        EXPECT_TRUE(LineTo(s.dc, 4, 1));
        EXPECT_EQ(s.Count(kBlack), 4);
        SelectObject(s.dc, old);
        DeleteObject(kept);
    }
}

// Pens made after others were deleted carry only what they were made with, whatever memory they
// take over.
TEST(Handles, APenMadeAfterDeletesHasOnlyItsOwnAttributes)
{
    TestSurface s(6, 3);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<HPEN> gone;
        const DWORD dashes[] = {1, 1};
        LOGBRUSH lb{BS_SOLID, kRed, 0};
        for (int i = 0; i < 8; ++i)
            gone.push_back(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, &lb, 2, dashes));
        for (HPEN pen : gone)
            DeleteObject(pen);
        for (HPEN pen : gone)
            EXPECT_EQ(GetObjectType(pen), 0u);
        HPEN plain = CreatePen(PS_SOLID, 0, kBlack);
        EXPECT_EQ(GetObjectType(plain), static_cast<DWORD>(OBJ_PEN));
        LOGPEN lp{};
        ASSERT_EQ(GetObject(plain, sizeof lp, &lp), static_cast<int>(sizeof lp));
        EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
        EXPECT_EQ(lp.lopnColor, kBlack);
        s.Fill(kWhite);
        HGDIOBJ old = SelectObject(s.dc, plain);
        MoveToEx(s.dc, 0, 1, nullptr);
        LineTo(s.dc, 6, 1);
        SelectObject(s.dc, old);
        EXPECT_EQ(s.Count(kBlack), 6); // solid and one pixel wide
        DeleteObject(plain);
    }
}

TEST(Lines, OpaqueBackgroundFillsTheGapsOfStyledLines)
{
    TestSurface s(24, 1);
    SetBkColor(s.dc, kRed);
    HPEN pen = CreatePen(PS_DASH, 0, kBlack);
    HGDIOBJ old = SelectObject(s.dc, pen);
    MoveToEx(s.dc, 0, 0, nullptr);
    LineTo(s.dc, 24, 0);
    EXPECT_EQ(s.Count(kBlack), 18);
    EXPECT_EQ(s.Count(kRed), 6);
    SelectObject(s.dc, old);
    DeleteObject(pen);
}

TEST(Lines, WidePenCoversItsWidthWithRoundEnds)
{
    TestSurface s(40, 40);
    HPEN pen = CreatePen(PS_SOLID, 9, kBlack);
    HGDIOBJ old = SelectObject(s.dc, pen);
    MoveToEx(s.dc, 10, 20, nullptr);
    LineTo(s.dc, 30, 20);
    const RECT b = s.BoundsNot(kWhite);
    EXPECT_NEAR(b.top, 16, 1);
    EXPECT_NEAR(b.bottom, 25, 1);
    EXPECT_NEAR(b.left, 6, 1);
    EXPECT_NEAR(b.right, 35, 1);
    SelectObject(s.dc, old);
    DeleteObject(pen);
    // Flat caps stop at the end points.
    s.Fill(kWhite);
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 9, &lb, 0, nullptr);
    old = SelectObject(s.dc, pen);
    MoveToEx(s.dc, 10, 20, nullptr);
    LineTo(s.dc, 30, 20);
    const RECT f = s.BoundsNot(kWhite);
    EXPECT_NEAR(f.left, 10, 1);
    EXPECT_NEAR(f.right, 30, 1);
    SelectObject(s.dc, old);
    DeleteObject(pen);
}

// Wide strokes as the plan draws them and more: random figures with every cap and join, open and
// closed, whole and fractional device widths, partly off the surface, some through a clip region.
struct WideCase {
    std::vector<POINT> points;
    int width;
    DWORD capAndJoin;
    bool closed;
    int scale; // viewport units per 100 logical units
    bool clipped;
};

std::vector<WideCase> WideCases()
{
    const DWORD caps[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT};
    const DWORD joins[] = {PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER};
    std::mt19937 rng(28);
    std::vector<WideCase> cases;
    for (int i = 0; i < 180; ++i) {
        WideCase c;
        const int n = 1 + static_cast<int>(rng() % 6);
        for (int k = 0; k < n; ++k)
            c.points.push_back(POINT{static_cast<LONG>(rng() % 220) - 30, static_cast<LONG>(rng() % 170) - 25});
        if (i % 7 == 0 && n > 1)
            c.points[1] = c.points[0]; // a repeated point
        c.scale = i % 4 == 0 ? 100 : 9 + static_cast<int>(rng() % 100);
        // At least two pixels wide on the device: thinner pens draw one-pixel lines.
        const int device = 2 + static_cast<int>(rng() % 25);
        c.width = (device * 100 + c.scale - 1) / c.scale;
        c.capAndJoin = caps[i % 3] | joins[(i / 3) % 3];
        c.closed = (i / 9) % 2 == 1;
        c.clipped = i % 5 == 0;
        cases.push_back(std::move(c));
    }
    return cases;
}

void DrawWide(HDC dc, const WideCase& c, COLORREF colour, int rop2, HBRUSH brush)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, c.scale, c.scale, nullptr);
    HRGN clip = CreateEllipticRgn(20, 10, 140, 110);
    if (c.clipped)
        SelectClipRgn(dc, clip);
    LOGBRUSH lb{BS_SOLID, colour, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | c.capAndJoin, static_cast<DWORD>(c.width), &lb, 0, nullptr);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    const int oldRop = SetROP2(dc, rop2);
    const int count = static_cast<int>(c.points.size());
    if (c.closed)
        Polygon(dc, c.points.data(), count);
    else
        Polyline(dc, c.points.data(), count);
    if (count == 1) {
        MoveToEx(dc, c.points[0].x, c.points[0].y, nullptr);
        LineTo(dc, c.points[0].x, c.points[0].y);
    }
    SetROP2(dc, oldRop);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    SetMapMode(dc, MM_TEXT);
}

std::vector<BYTE> Pixels(const TestSurface& s)
{
    GdiPixelBuffer buffer;
    if (!GdiGetBitmapBuffer(s.bitmap, &buffer))
        return {};
    std::vector<BYTE> out;
    for (int y = 0; y < buffer.height; ++y)
        for (int x = 0; x < buffer.width * 4; ++x)
            out.push_back(x % 4 == 3 ? 0 : buffer.bits[y * buffer.stride + x]);
    return out;
}

TEST(Lines, WideStrokesCopiedPieceByPieceMatchTheirUnionFill)
{
    // Exclusive or onto black fills the union of the stroke's pieces once; a copy fills piece by
    // piece. Both must give the same pixels.
    TestSurface copied(160, 120, kBlack);
    TestSurface united(160, 120, kBlack);
    HGDIOBJ noBrush = GetStockObject(NULL_BRUSH);
    const std::vector<WideCase> cases = WideCases();
    const std::vector<BYTE> blank = Pixels(copied);
    size_t drawn = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        copied.Fill(kBlack);
        united.Fill(kBlack);
        DrawWide(copied.dc, cases[i], kRed, R2_COPYPEN, static_cast<HBRUSH>(noBrush));
        DrawWide(united.dc, cases[i], kRed, R2_XORPEN, static_cast<HBRUSH>(noBrush));
        const std::vector<BYTE> pixels = Pixels(copied);
        ASSERT_TRUE(pixels == Pixels(united));
        drawn += pixels != blank ? 1 : 0;
    }
    // The fixture is worth its cases only when most of them leave marks.
    EXPECT_GT(drawn, cases.size() * 3 / 4);
}

TEST(Lines, WideStrokesAndFilledPolygonsDrawAsBefore)
{
    // All cases over each other, filled polygons included, as the engine drew them before wide
    // strokes were filled piece by piece (a digest of every pixel).
    TestSurface s(160, 120);
    const std::vector<WideCase> cases = WideCases();
    std::mt19937 rng(5);
    for (const WideCase& c : cases) {
        const COLORREF colour = RandomColour(rng);
        HBRUSH brush = CreateSolidBrush(RandomColour(rng));
        DrawWide(s.dc, c, colour, R2_COPYPEN, brush);
        DeleteObject(brush);
    }
    uint64_t digest = 1469598103934665603ull;
    for (BYTE b : Pixels(s))
        digest = (digest ^ b) * 1099511628211ull;
    EXPECT_EQ(digest, 17098480273499945557ull);
}

// Small and degenerate figures as the plan paint draws thousands of them: thin bands and their
// outlines with pens two to five pixels wide, tiny and repeated points, slivers, flat tops and
// bottoms, concave, self-crossing and many-pointed polygons, vertices on pixel centres, figures
// across every edge of the surface; copied and exclusive-or, plain and clipped.
struct PieceCase {
    std::vector<POINT> points;
    int scale; // viewport units per 100 logical units
    POINT origin;
    int pen;   // 0 none, 1 one pixel, else the device width of a geometric pen
    DWORD capAndJoin;
    bool brush;
    bool closed;
    int rop2;
    int fillMode;
    int clip; // 0 none, 1 rectangle, 2 ellipse
};

std::vector<PieceCase> PieceCases()
{
    const DWORD caps[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT};
    const DWORD joins[] = {PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER};
    const int scales[] = {100, 50, 37, 150, 9, 100};
    std::mt19937 rng(1303);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (rng() % 10001) / 10000.0; };
    std::vector<PieceCase> cases;
    for (int i = 0; i < 1200; ++i) {
        PieceCase c;
        c.scale = scales[i % 6];
        const double unit = 100.0 / c.scale; // logical units per pixel
        // Near any edge of the 48 x 40 surface, or inside it.
        const double cx = uniform(-8, 56) * unit, cy = uniform(-8, 48) * unit;
        auto add = [&](double x, double y) { c.points.push_back(POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))}); };
        // y is drawn before x: the order of a call's arguments is the compiler's to choose, and the
        // kept digest was made in this one.
        auto addNear = [&](double xlo, double xhi, double ylo, double yhi) {
            const double y = uniform(ylo, yhi);
            const double x = uniform(xlo, xhi);
            add(cx + x * unit, cy + y * unit);
        };
        switch ((i / 6) % 9) {
        case 0: { // a band along a direction, as a track course
            const double a = uniform(0, 6.3), l = uniform(0.5, 30) * unit, h = uniform(0.3, 6) * unit;
            const double ux = std::cos(a), uy = std::sin(a);
            add(cx - ux * l - uy * h, cy - uy * l + ux * h);
            add(cx + ux * l - uy * h, cy + uy * l + ux * h);
            add(cx + ux * l + uy * h, cy + uy * l - ux * h);
            add(cx - ux * l + uy * h, cy - uy * l - ux * h);
            break;
        }
        case 1: // a small triangle
            for (int k = 0; k < 3; ++k)
                addNear(-4, 4, -4, 4);
            break;
        case 2: // one point, or two, or points on one line
            for (int k = 0, n = 1 + static_cast<int>(rng() % 4); k < n; ++k)
                add(cx + k * (i % 2) * unit, cy + k * ((i / 2) % 2) * 2 * unit);
            break;
        case 3: // a sliver
            add(cx, cy);
            addNear(5, 30, 0, 1.5);
            addNear(5, 30, 0, 1.5);
            break;
        case 4: { // flat top and bottom
            const double w = uniform(0, 12) * unit, h = uniform(0, 6) * unit, s = uniform(-3, 3) * unit;
            add(cx, cy);
            add(cx + w, cy);
            add(cx + w + s, cy + h);
            add(cx + s, cy + h);
            break;
        }
        case 5: // concave: a star
            for (int k = 0, n = 10; k < n; ++k) {
                const double r = (k % 2 == 0 ? 8 : 3) * unit;
                add(cx + r * std::cos(k * 0.628), cy + r * std::sin(k * 0.628));
            }
            break;
        case 6: { // a regular polygon of 3 to 80 corners, small or large
            const int n = 3 + static_cast<int>(rng() % 78);
            const double r = uniform(0.5, 25) * unit;
            for (int k = 0; k < n; ++k)
                add(cx + r * std::cos(k * 6.2831853 / n), cy + r * std::sin(k * 6.2831853 / n));
            break;
        }
        case 7: // any few points, crossing themselves or not
            for (int k = 0, n = 3 + static_cast<int>(rng() % 6); k < n; ++k)
                addNear(-10, 10, -10, 10);
            break;
        default: // a repeated point inside a quad
            add(cx, cy);
            add(cx, cy);
            addNear(1, 9, -2, 2);
            addNear(1, 9, 2, 6);
            break;
        }
        c.origin = POINT{static_cast<LONG>(rng() % 3), static_cast<LONG>(rng() % 3)};
        c.pen = static_cast<int>(rng() % 6);
        const DWORD cap = caps[rng() % 3];
        c.capAndJoin = cap | joins[rng() % 3];
        c.brush = rng() % 4 != 0;
        c.closed = rng() % 5 != 0;
        c.rop2 = rng() % 6 == 0 ? R2_XORPEN : R2_COPYPEN;
        c.fillMode = rng() % 2 == 0 ? ALTERNATE : WINDING;
        c.clip = static_cast<int>(rng() % 7 == 0 ? 1 + rng() % 2 : 0);
        cases.push_back(std::move(c));
    }
    return cases;
}

void DrawPiece(HDC dc, const PieceCase& c)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, c.scale, c.scale, nullptr);
    SetViewportOrgEx(dc, c.origin.x, c.origin.y, nullptr);
    HRGN clip = c.clip == 1 ? CreateRectRgn(3, 2, 41, 37) : CreateEllipticRgn(-6, 4, 40, 44);
    if (c.clip != 0)
        SelectClipRgn(dc, clip);
    HPEN pen = nullptr;
    if (c.pen == 1) {
        pen = CreatePen(PS_SOLID, 0, RGB(20, 200, 40));
    } else if (c.pen > 1) {
        LOGBRUSH lb{BS_SOLID, RGB(20, 200, 40), 0};
        const DWORD width = static_cast<DWORD>((c.pen * 100 + c.scale - 1) / c.scale);
        pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | c.capAndJoin, width, &lb, 0, nullptr);
    }
    HBRUSH brush = CreateSolidBrush(RGB(200, 90, 10));
    HGDIOBJ oldPen = SelectObject(dc, pen != nullptr ? pen : GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, c.brush ? brush : GetStockObject(NULL_BRUSH));
    const int oldRop = SetROP2(dc, c.rop2);
    const int oldMode = SetPolyFillMode(dc, c.fillMode);
    const int count = static_cast<int>(c.points.size());
    if (c.closed)
        Polygon(dc, c.points.data(), count);
    else
        Polyline(dc, c.points.data(), count);
    SetPolyFillMode(dc, oldMode);
    SetROP2(dc, oldRop);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    if (pen != nullptr)
        DeleteObject(pen);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetMapMode(dc, MM_TEXT);
}

TEST(Fills, SmallAndDegenerateFiguresDrawAsBefore)
{
    // Each case alone on a cleared surface, every pixel folded into one digest: the pixels the
    // engine drew before small pieces were walked down their two sides.
    TestSurface s(48, 40, RGB(90, 90, 255));
    const std::vector<BYTE> blank = Pixels(s);
    uint64_t digest = 1469598103934665603ull;
    size_t drawn = 0;
    for (const PieceCase& c : PieceCases()) {
        s.Fill(RGB(90, 90, 255));
        DrawPiece(s.dc, c);
        const std::vector<BYTE> pixels = Pixels(s);
        drawn += pixels != blank ? 1 : 0;
        for (BYTE b : pixels)
            digest = (digest ^ b) * 1099511628211ull;
    }
    EXPECT_GT(drawn, 800u);
    EXPECT_EQ(digest, 14316786012609495919ull);
}

TEST(Lines, CoordinatesBeyondSixteenBitsAreClippedNotWrapped)
{
    TestSurface s(20, 20);
    // A line from far left to far right through row 10: exactly that row, whole width.
    MoveToEx(s.dc, -100000, 10, nullptr);
    LineTo(s.dc, 100000, 10);
    EXPECT_EQ(s.Count(kBlack), 20);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(s.At(x, 10), kBlack);
    // A steep far-away line that would reappear when coordinates wrapped at 16 bits.
    s.Fill(kWhite);
    MoveToEx(s.dc, 65536 + 5, 0, nullptr);
    LineTo(s.dc, 65536 + 5, 20);
    EXPECT_EQ(s.Count(kBlack), 0);
    // A diagonal far outside crossing the surface lands where the exact line does.
    s.Fill(kWhite);
    MoveToEx(s.dc, -1000000, -1000000, nullptr);
    LineTo(s.dc, 1000000, 1000000);
    EXPECT_EQ(s.Count(kBlack), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(s.At(i, i), kBlack);
    // Huge filled rectangles clip as well.
    s.Fill(kWhite);
    HGDIOBJ old = SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(s.dc, -70000, 5, 70000, 8);
    EXPECT_EQ(s.Count(kBlack), 60);
    SelectObject(s.dc, old);
    // Extreme rectangles and regions saturate instead of overflowing.
    const RECT everything{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    FillRect(s.dc, &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s.Count(kBlack), 400);
    HRGN huge = CreateRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    OffsetRgn(huge, INT32_MAX, INT32_MAX);
    SelectClipRgn(s.dc, huge);
    MoveToEx(s.dc, 0, 0, nullptr);
    LineTo(s.dc, INT32_MAX, INT32_MAX);
    SelectClipRgn(s.dc, nullptr);
    DeleteObject(huge);
}

TEST(Lines, DirectAndRegionClippedPathsDrawTheSamePixels)
{
    // A clip region with one pixel cut out forces the general path; the rest must match the direct path.
    TestSurface direct(30, 30);
    TestSurface clipped(30, 30);
    HRGN all = CreateRectRgn(-5, -5, 35, 35);
    HRGN hole = CreateRectRgn(29, 0, 30, 1);
    CombineRgn(all, all, hole, RGN_DIFF);
    SelectClipRgn(clipped.dc, all);
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) {
        const int x0 = static_cast<int>(rng() % 80) - 25;
        const int y0 = static_cast<int>(rng() % 80) - 25;
        const int x1 = static_cast<int>(rng() % 80) - 25;
        const int y1 = static_cast<int>(rng() % 80) - 25;
        const COLORREF c = RGB(rng() % 256, rng() % 256, rng() % 256);
        HPEN pen = CreatePen(PS_SOLID, 0, c);
        for (HDC dc : {direct.dc, clipped.dc}) {
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, x0, y0, nullptr);
            LineTo(dc, x1, y1);
            SelectObject(dc, old);
        }
        DeleteObject(pen);
    }
    SelectClipRgn(clipped.dc, nullptr);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            if (x != 29 || y != 0) {
                ASSERT_EQ(direct.At(x, y), clipped.At(x, y)) << x << "," << y;
            }
        }
    }
    DeleteObject(all);
    DeleteObject(hole);
}

TEST(Fills, RectangleWithNullPenIsOnePixelSmaller)
{
    TestSurface s(10, 10);
    HGDIOBJ oldBrush = SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(s.dc, 2, 2, 7, 7);
    EXPECT_EQ(s.BoundsNot(kWhite).right, 7);
    EXPECT_EQ(s.Count(kBlack), 25);
    s.Fill(kWhite);
    HGDIOBJ oldPen = SelectObject(s.dc, GetStockObject(NULL_PEN));
    Rectangle(s.dc, 2, 2, 7, 7);
    EXPECT_EQ(s.Count(kBlack), 16);
    SelectObject(s.dc, oldPen);
    SelectObject(s.dc, oldBrush);
}

TEST(Fills, AlternateAndWindingDifferOnOverlappingLoops)
{
    // A pentagram: its centre is inside by the winding rule and outside by the alternate rule.
    const POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    TestSurface s(40, 40);
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    HGDIOBJ old = SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(s.dc, ALTERNATE);
    Polygon(s.dc, star, 5);
    EXPECT_EQ(s.At(20, 20), kWhite);
    EXPECT_EQ(s.At(20, 8), kBlack);
    s.Fill(kWhite);
    SetPolyFillMode(s.dc, WINDING);
    Polygon(s.dc, star, 5);
    EXPECT_EQ(s.At(20, 20), kBlack);
    EXPECT_EQ(s.At(20, 8), kBlack);
    SelectObject(s.dc, old);
}

TEST(Fills, PolygonFillsPixelCentresInside)
{
    TestSurface s(10, 10);
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    HGDIOBJ old = SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    const POINT square[] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    Polygon(s.dc, square, 4);
    EXPECT_EQ(s.Count(kBlack), 16);
    const RECT b = s.BoundsNot(kWhite);
    EXPECT_EQ(b.left, 2);
    EXPECT_EQ(b.right, 6);
    // Two squares in one call: disjoint pieces both fill.
    s.Fill(kWhite);
    const POINT two[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {5, 5}, {8, 5}, {8, 8}, {5, 8}};
    const INT counts[] = {4, 4};
    PolyPolygon(s.dc, two, counts, 2);
    EXPECT_EQ(s.Count(kBlack), 4 + 9);
    SelectObject(s.dc, old);
}

TEST(Fills, HatchBrushesFollowTheBackgroundMode)
{
    TestSurface s(16, 16, kRed);
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlack);
    RECT r{0, 0, 16, 16};
    SetBkColor(s.dc, kWhite);
    FillRect(s.dc, &r, hatch);
    // A cross hatch has one line of each 8 rows and columns: 15 of 64 pixels.
    EXPECT_EQ(s.Count(kBlack), 4 * 15);
    EXPECT_EQ(s.Count(kWhite), 256 - 60);
    s.Fill(kRed);
    SetBkMode(s.dc, TRANSPARENT);
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    HGDIOBJ old = SelectObject(s.dc, hatch);
    Rectangle(s.dc, 0, 0, 17, 17);
    EXPECT_EQ(s.Count(kBlack), 60);
    EXPECT_EQ(s.Count(kRed), 256 - 60);
    SelectObject(s.dc, old);
    DeleteObject(hatch);
}

TEST(Fills, ExtremeBrushOriginsTileAsTheirRemainder)
{
    HBRUSH hatch = CreateHatchBrush(HS_FDIAGONAL, kBlack);
    const RECT r{0, 0, 16, 16};
    // INT_MIN is 0 and INT_MAX is 7 modulo the 8-pixel hatch.
    for (const auto& [far, near] : {std::pair{INT_MIN, 0}, std::pair{INT_MAX, 7}}) {
        TestSurface a(16, 16);
        TestSurface b(16, 16);
        SetBrushOrgEx(a.dc, far, far, nullptr);
        SetBrushOrgEx(b.dc, near, near, nullptr);
        FillRect(a.dc, &r, hatch);
        FillRect(b.dc, &r, hatch);
        EXPECT_EQ(a.Picture(kBlack), b.Picture(kBlack)) << far;
    }
    DeleteObject(hatch);
}

TEST(Fills, MonochromePatternBrushUsesTextAndBackgroundColoursAndOrigin)
{
    // Alternating pixels, as used for checked buttons.
    WORD bits[8];
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<WORD>((i % 2) ? 0xAAAA : 0x5555);
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(pattern);
    TestSurface s(8, 8);
    SetTextColor(s.dc, kRed);         // bit 0
    SetBkColor(s.dc, RGB(0, 0, 255)); // bit 1
    RECT r{0, 0, 8, 8};
    FillRect(s.dc, &r, brush);
    // Row 0 is 0x55: pixel 0 has bit 0, pixel 1 has bit 1.
    EXPECT_EQ(s.At(0, 0), kRed);
    EXPECT_EQ(s.At(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(s.At(0, 1), RGB(0, 0, 255));
    SetBrushOrgEx(s.dc, 1, 0, nullptr);
    FillRect(s.dc, &r, brush);
    EXPECT_EQ(s.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(s.At(1, 0), kRed);
    DeleteObject(brush);
    DeleteObject(pattern);
}

TEST(Fills, ColourPatternBrushTilesTheWholeBitmap)
{
    // A 16-pixel pattern repeats every 16 pixels, not every 8.
    TestSurface tile(16, 16, RGB(255, 255, 255));
    SetPixelV(tile.dc, 9, 0, RGB(255, 0, 0));
    HBRUSH brush = CreatePatternBrush(tile.bitmap);
    ASSERT_NE(brush, nullptr);
    TestSurface s(40, 2);
    RECT r{0, 0, 40, 2};
    FillRect(s.dc, &r, brush);
    EXPECT_EQ(s.At(9, 0), RGB(255, 0, 0));
    EXPECT_EQ(s.At(25, 0), RGB(255, 0, 0));
    EXPECT_EQ(s.At(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(s.At(17, 0), RGB(255, 255, 255));
    EXPECT_EQ(s.Count(RGB(255, 0, 0)), 2);
    DeleteObject(brush);
}

TEST(Clipping, DrawingStaysInsideTheClipRegion)
{
    TestSurface s(20, 20);
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(12, 12, 20, 20);
    HRGN both = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(SelectClipRgn(s.dc, both), COMPLEXREGION);
    RECT all{0, 0, 20, 20};
    FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s.Count(kBlack), 100 + 64);
    EXPECT_EQ(s.At(11, 11), CLR_INVALID);
    RECT box;
    EXPECT_EQ(GetClipBox(s.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 20);
    const RECT gap{10, 0, 12, 10};
    EXPECT_FALSE(RectVisible(s.dc, &gap));
    const RECT hit{9, 9, 13, 13};
    EXPECT_TRUE(RectVisible(s.dc, &hit));
    EXPECT_FALSE(PtVisible(s.dc, 11, 5));

    // Exclude and intersect narrow it further; removing the clip restores the whole surface.
    s.Fill(kWhite);
    ExcludeClipRect(s.dc, 0, 0, 5, 20);
    IntersectClipRect(s.dc, 0, 0, 20, 5);
    FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s.Count(kBlack), 25);
    SelectClipRgn(s.dc, nullptr);
    EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 20);

    // Lines and text are clipped too.
    s.Fill(kWhite);
    HRGN tri = nullptr;
    const POINT pts[] = {{0, 0}, {20, 0}, {0, 20}};
    tri = CreatePolygonRgn(pts, 3, ALTERNATE);
    SelectClipRgn(s.dc, tri);
    for (int y = 0; y < 20; ++y) {
        MoveToEx(s.dc, 0, y, nullptr);
        LineTo(s.dc, 20, y);
    }
    // Pixels outside the clip region cannot be read back through it.
    EXPECT_EQ(s.At(19, 19), CLR_INVALID);
    SelectClipRgn(s.dc, nullptr);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(s.At(x, y) == kBlack, PtInRegion(tri, x, y) != 0) << x << "," << y;
    DeleteObject(tri);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(both);
}

TEST(Clipping, SaveAndRestoreBringBackAttributesAndClip)
{
    TestSurface s(10, 10);
    const int level = SaveDC(s.dc);
    SetTextColor(s.dc, kRed);
    SetROP2(s.dc, R2_XORPEN);
    SetMapMode(s.dc, MM_LOENGLISH);
    IntersectClipRect(s.dc, 0, 0, 1, -1);
    HPEN pen = CreatePen(PS_SOLID, 0, kRed);
    SelectObject(s.dc, pen);
    // Deleting a selected pen defers until it is deselected.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_TRUE(RestoreDC(s.dc, level));
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(GetTextColor(s.dc), kBlack);
    EXPECT_EQ(GetROP2(s.dc), R2_COPYPEN);
    EXPECT_EQ(GetMapMode(s.dc), MM_TEXT);
    RECT box;
    GetClipBox(s.dc, &box);
    EXPECT_EQ(box.right, 10);
    EXPECT_FALSE(RestoreDC(s.dc, 1));
}

TEST(Shapes, EllipseArcAndPieStayInsideTheirBox)
{
    TestSurface s(40, 40);
    HGDIOBJ old = SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(s.dc, 5, 5, 35, 25);
    const RECT b = s.BoundsNot(kWhite);
    EXPECT_EQ(b.left, 5);
    EXPECT_EQ(b.top, 5);
    EXPECT_EQ(b.right, 35);
    EXPECT_EQ(b.bottom, 25);
    EXPECT_EQ(s.At(20, 15), kBlack);
    EXPECT_EQ(s.At(6, 6), kWhite);
    // A pie of the upper right quarter (counter-clockwise from 3 o'clock to 12 o'clock).
    s.Fill(kWhite);
    Pie(s.dc, 0, 0, 40, 40, 40, 20, 20, 0);
    EXPECT_EQ(s.At(28, 12), kBlack);
    EXPECT_EQ(s.At(12, 12), kWhite);
    EXPECT_EQ(s.At(28, 28), kWhite);
    // The arc direction reverses the chosen part.
    s.Fill(kWhite);
    SetArcDirection(s.dc, AD_CLOCKWISE);
    Pie(s.dc, 0, 0, 40, 40, 40, 20, 20, 0);
    EXPECT_EQ(s.At(28, 12), kWhite);
    EXPECT_EQ(s.At(12, 28), kBlack);
    SelectObject(s.dc, old);
}

TEST(Shapes, EdgesFocusRectAndFrameControls)
{
    TestSurface s(20, 20);
    RECT r{2, 2, 18, 18};
    DrawEdge(s.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    EXPECT_EQ(s.At(2, 2), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(s.At(17, 17), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(s.At(3, 3), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(s.At(16, 16), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.bottom, 16);
    // The focus rectangle toggles: twice restores.
    s.Fill(kRed);
    const RECT f{1, 1, 15, 9};
    DrawFocusRect(s.dc, &f);
    EXPECT_GT(s.Count(RGB(0, 255, 255)), 10);
    DrawFocusRect(s.dc, &f);
    EXPECT_EQ(s.Count(kRed), 400);
    RECT c{0, 0, 16, 14};
    EXPECT_TRUE(DrawFrameControl(s.dc, &c, DFC_CAPTION, DFCS_CAPTIONCLOSE));
    EXPECT_GT(s.Count(GetSysColor(COLOR_BTNTEXT)), 5);
    // Rectangles reaching the int limits draw without overflowing.
    RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    EXPECT_TRUE(DrawEdge(s.dc, &huge, EDGE_SUNKEN, BF_RECT | BF_MIDDLE));
    EXPECT_TRUE(DrawFrameControl(s.dc, &huge, DFC_SCROLL, DFCS_SCROLLUP));
    RECT inverted{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    EXPECT_TRUE(DrawFrameControl(s.dc, &inverted, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
}

} // namespace
