/*
 * Follows a sheet of water from its two corners to the pixels it draws. A rebuild squares the
 * corners and makes the simulation grid, and a change of the row count drops that grid until the
 * next rebuild. The file and state tests check that the values survive, that older layouts are
 * understood and that bad values are repaired. The terrain test places ground and water in one
 * document and reads the shore marks after preparation and steps. The picture tests draw into an
 * offscreen context and are skipped where none can be made.
 */
#include "scenery/water/WZWater.h"

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/DrawContext.h"
#include "objects/tests/RecordBytes.h"
#include "platform/gl/OffscreenGLContext.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"
#include "scenery/tests/MadeFromState.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

using qvx::test::RecordArchive;

namespace {

// The sum is 91 bytes, the water's own part at the end of a record. Its first 48 bytes come before
// the rows and columns, and the older-layout test uses that to find them.
constexpr size_t kOwnFileBytes = 48 + 8 + 2 + 16 + 4 + 3 + 4 + 2 + 4;  // without a texture

// The corners may be given in any order, and nothing is rebuilt here: the caller decides whether
// the raw or the squared sheet is tested.
WZWater Sheet(double x0, double y0, double x1, double y1)
{
    WZWater w;
    w.mStart = WZVector3(x0, y0, 0.25);
    w.mEnd = WZVector3(x1, y1, 0.25);
    return w;
}

}  // namespace

TEST(WaterObject, ADraggedRectangleBecomesASquareFromTheSmallerCorner)
{
    // The drag runs backwards over 3 by 1. The square starts at the smaller x and y and takes the
    // longer side, so it ends at (3, 3).
    WZWater w = Sheet(3.0, 1.0, 0.0, 0.0);
    w.Rebuild();
    EXPECT_EQ(w.mStart.x, 0.0);
    EXPECT_EQ(w.mStart.y, 0.0);
    EXPECT_EQ(w.mEnd.x, 3.0);
    EXPECT_EQ(w.mEnd.y, 3.0);
    ASSERT_NE(w.Simulation().Surface(), nullptr);
    EXPECT_EQ(w.Simulation().Surface()->mRows, 128);
    w.SetRows(7);
    EXPECT_EQ(w.Simulation().Surface(), nullptr);  // the next rebuild makes the new grid
    // The cell size still belongs to the 128 rows of the last rebuild; setting the rows to 7 has
    // not changed it.
    EXPECT_DOUBLE_EQ(w.mCellSize, 3.0 / 128.0);
    w.Rebuild();
    EXPECT_EQ(w.Simulation().Surface()->mRows, 7);
}

TEST(WaterObject, FilesRoundTripAndOlderVersionsReadTheirLayout)
{
    WZWater w = Sheet(0.0, 0.0, 2.0, 2.0);
    w.mRows = 300;
    w.mColumns = 40;
    // Deliberately not what the corners would give, 2 / 300, so a reader that worked the size out
    // again would be caught.
    w.mCellSize = 0.125;
    w.mRainIntensity = 9;
    w.mBoundary = 1;
    w.mWaveTrain = true;
    RecordArchive archive;
    const std::string current = archive.Store(w);
    {
        WZWater read;
        size_t unread = 1;
        ASSERT_EQ(archive.Load(current, read, qvx::kCurrentFileVersion, &unread), "");
        EXPECT_EQ(unread, 0u);
        EXPECT_EQ(read.mRows, 300);
        EXPECT_EQ(read.mColumns, 40);
        EXPECT_EQ(read.mCellSize, 0.125);
        EXPECT_EQ(read.mRainIntensity, 9);
        EXPECT_EQ(read.mBoundary, 1);
        EXPECT_TRUE(read.mWaveTrain);
    }
    {
        // Before 211 the file has no cell size: it comes from the corners.
        WZWater read;
        size_t unread = 1;
        // Written as version 191 and read as 210: with no bytes left over, both versions share one
        // layout. The size then comes from the side of 2 and the 300 rows.
        ASSERT_EQ(archive.Load(archive.Store(w, 191), read, 210, &unread), "");
        EXPECT_EQ(unread, 0u);
        EXPECT_DOUBLE_EQ(read.mCellSize, 2.0 / 300.0);
    }
    {
        // Before 215 rows and columns are 16-bit.
        std::string older = current;
        // Counted back from the end, because the part before the water's own bytes has no fixed
        // length in this test. In a record of n bytes the rows start at n - 43. The position must
        // be taken before the erase changes the size.
        const size_t at = older.size() - kOwnFileBytes + 48;
        const WORD narrow[2] = {300, 40};
        // Eight bytes for two 32-bit numbers are replaced by four for two 16-bit ones; everything
        // behind them moves up unchanged.
        older.erase(at, 8);
        older.insert(at, reinterpret_cast<const char*>(narrow), 4);
        WZWater read;
        size_t unread = 1;
        // Version 214 has narrow counts but already stores the cell size, so the 0.125 must be
        // read and not derived.
        ASSERT_EQ(archive.Load(older, read, 214, &unread), "");
        EXPECT_EQ(unread, 0u);
        EXPECT_EQ(read.mRows, 300);
        EXPECT_EQ(read.mColumns, 40);
        EXPECT_EQ(read.mCellSize, 0.125);
    }
}

TEST(WaterObject, GridsOutsideTheRangeAndBadNumbersAreRepaired)
{
    struct Case {
        int rows, columns, readRows, readColumns;
    };
    // Both counts are clamped to 1 to 1000, each on its own: 0 and -5 become 1, while 1001 and
    // 2000000 become 1000.
    for (const Case c : {Case{0, 1001, 1, 1000}, Case{-5, 1, 1, 1}, Case{1000, 2000000, 1000, 1000}}) {
        WZWater w = Sheet(0.0, 0.0, 1.0, 1.0);
        w.mRows = c.rows;
        w.mColumns = c.columns;
        // A size that is not a number would spread through all positions on the grid, so reading
        // must replace it with a positive one.
        w.mCellSize = std::nan("");
        RecordArchive archive;
        WZWater read;
        ASSERT_EQ(archive.Load(archive.Store(w), read, qvx::kCurrentFileVersion), "");
        EXPECT_EQ(read.mRows, c.readRows);
        EXPECT_EQ(read.mColumns, c.readColumns);
        EXPECT_GT(read.mCellSize, 0.0);
    }
}

TEST(WaterObject, StateRecordsRebuildTheWaterAndShortOnesChangeNothing)
{
    qvx::test::RegisterSceneryKindsForTests();
    WZWater w = Sheet(1.0, 2.0, 4.0, 5.0);
    w.mRows = 64;
    w.mRainSize = 77;
    w.mHeavy = true;
    ByteBuffer buffer;
    ASSERT_TRUE(w.WriteState(buffer, 0, 0));
    const std::unique_ptr<WZObject> owned = qvx::test::MadeFromState(buffer);
    ASSERT_NE(owned, nullptr);
    auto* copy = dynamic_cast<WZWater*>(owned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mRows, 64);
    EXPECT_EQ(copy->mRainSize, 77);
    EXPECT_TRUE(copy->mHeavy);
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    // Tries each possible short length of the part behind the first 12 bytes.
    for (const BYTE* cut = begin + 12; cut < end; ++cut) {
        WZWater target;
        EXPECT_EQ(target.ReadState(begin + 12, cut), nullptr);
        // The record holds 64 rows, but the target keeps its default of 128 even when the cut
        // comes after that value, so reading assigns nothing until the record proves complete.
        EXPECT_EQ(target.mRows, 128);
    }
}

TEST(WaterObject, TerrainAtOrAboveTheSurfaceIsShoreAtEveryStep)
{
    CDocInfo doc;
    // Ground at 0.5 from x = 0.5 on; the water's left part has no ground under it.
    WZPolygon outline(&doc);
    // The ground reaches past the water in y and to the right, so its only edge under the water is
    // the one at x = 0.5.
    for (const WZVector3& p : {WZVector3(0.5, -1.0, 0.5), WZVector3(3.0, -1.0, 0.5), WZVector3(3.0, 3.0, 0.5),
                               WZVector3(0.5, 3.0, 0.5)})
        outline.AppendPoint(p);
    auto* mesh = new WZMesh(&doc);
    const WZPolygon* polygons[] = {&outline};
    ASSERT_EQ(mesh->BuildFromPolygons(polygons, 1), 0);
    // The water remembers its terrain by number, so the mesh needs one before the water is
    // prepared.
    doc.AssignObjectNumber(mesh, FALSE, nullptr);
    doc.AddObject(mesh, TRUE, FALSE);
    auto* water = new WZWater(&doc);
    water->mStart = WZVector3(0.0, 0.0, 0.25);
    water->mEnd = WZVector3(1.0, 1.0, 0.25);
    water->SetRows(8);
    water->SetColumns(8);
    doc.AssignObjectNumber(water, FALSE, nullptr);
    doc.AddObject(water, TRUE, FALSE);

    water->PrepareFor3D();
    EXPECT_EQ(water->mTerrainNumber, mesh->GetNumber());
    CFluidSurface& surface = *water->Simulation().Surface();
    ASSERT_EQ(surface.mShore.mCount, 64);
    // Stepping twice shows that the marks outlast a step and are copied into the obstruction
    // field, which the simulation works with.
    water->Step(16.0, WaterSimulation::Clock{});
    water->Step(16.0, WaterSimulation::Clock{});
    for (int c = 0; c < 8; ++c) {
        // Column c lies c vertex spacings from the left edge. A mark of 1 is open water and 0 is
        // shore: ground at 0.5 stands above the surface at 0.25.
        const double expected = c * surface.mVertexSpacing < 0.5 ? 1.0 : 0.0;
        EXPECT_EQ(surface.mShore.At(3, c), expected) << c;
        EXPECT_EQ(surface.mObstruction.At(3, c), expected) << c;
    }

    // Water above the ground covers it.
    water->mStart.z = water->mEnd.z = 0.75;
    // The surface reference from before is used again, which works because the grid keeps its size
    // here; only its marks are filled anew. At 0.75 the water is above the ground, so all 64 cells
    // are open.
    water->PrepareFor3D();
    EXPECT_EQ(std::count(surface.mShore.mData.begin(), surface.mShore.mData.end(), 1.0), 64);
}

TEST(WaterObject, ARaindropRingsTheLitSurfaceSeenFromAbove)
{
    constexpr int kSide = 64;
    COffscreenGLContext context;
    if (!context.Create(kSide, kSide) || !context.MakeCurrent())
        GTEST_SKIP() << context.LastError();
    glViewport(0, 0, kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The unit square fills the picture, so one grid cell is about one pixel and grid positions
    // can be read as pixel positions.
    glOrtho(0.0, 1.0, 0.0, 1.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);  // straight down the view
    // Lets the colour set while drawing act as the material; with lighting on it would otherwise
    // be ignored.
    glEnable(GL_COLOR_MATERIAL);
    WZWater water;
    water.mStart = WZVector3(0.0, 0.0, 0.0);
    water.mEnd = WZVector3(1.0, 1.0, 0.0);
    water.SetRows(64);
    water.SetColumns(64);
    water.Rebuild();
    CFluidSurface& surface = *water.Simulation().Surface();
    CDrawContext view;
    view.mNoListState = true;
    // The spread between the brightest and darkest grey in a square of the picture (x, y and side in
    // pixels): a flat sheet is lit alike everywhere.
    std::vector<std::uint32_t> picture;
    const auto draw = [&]() {
        glClear(GL_COLOR_BUFFER_BIT);
        water.Draw3D(view, 0, 0);
        glFinish();
        picture = context.ReadPixels();
    };
    const auto shades = [&](int x0, int y0, int side) {
        // Both starts lie outside the range of a grey, which is a sum of three bytes from 0 to
        // 765, so the first pixel replaces them.
        int least = 1000, most = -1;
        for (int y = y0; y < y0 + side; ++y) {
            for (int x = x0; x < x0 + side; ++x) {
                const std::uint32_t pixel = picture[static_cast<size_t>(y) * kSide + x];
                const int grey = static_cast<int>((pixel & 0xFFu) + ((pixel >> 8) & 0xFFu) + ((pixel >> 16) & 0xFFu));
                least = std::min(least, grey);
                most = std::max(most, grey);
            }
        }
        return most - least;
    };
    draw();
    EXPECT_LE(shades(0, 0, kSide), 3);

    // A drop in the middle spreads as a ring; its slopes turn the light away, while the corners
    // it has not reached stay as they were.
    surface.mPotential.At(32, 32) = 1.0;
    // Each step carries the disturbance six cells further, so after two it covers at most cells 20
    // to 44. The corner squares checked below, 0 to 11 and 52 to 63, are still out of reach.
    for (int i = 0; i < 2; ++i)
        surface.Step();
    // The largest height by absolute value, since a wave goes both ways; the check after the loop
    // keeps the scaling from dividing by zero.
    double highest = 0.0;
    for (const double h : surface.mHeight.mData)
        highest = std::max(highest, std::fabs(h));
    ASSERT_GT(highest, 0.0);
    // Waves a cell high, so that their slopes show at this size.
    for (double& h : surface.mHeight.mData)
        h *= surface.mVertexSpacing / highest;
    // The heights were changed behind the surface's back, so without this flag the drawing would
    // use the old vertices.
    surface.mMeshDirty = true;
    draw();
    EXPECT_GE(shades(16, 16, 32), 30);
    EXPECT_LE(shades(0, 0, 12), 3);
    EXPECT_LE(shades(52, 52, 12), 3);
}

TEST(WaterObject, OutlinesOnlyLeaveOutTheSurfaceAndEitherSwitchDrawsTheEdge)
{
    constexpr int kSide = 64;
    COffscreenGLContext context;
    if (!context.Create(kSide, kSide) || !context.MakeCurrent())
        GTEST_SKIP() << context.LastError();
    glViewport(0, 0, kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Blue water whose edges run through the middles of pixel columns and rows 6 and 57.
    WZWater water;
    // A line through pixel centres lands in one known column or row; on a pixel boundary, rounding
    // would decide between two neighbours.
    water.mStart = WZVector3(6.5 / kSide, 6.5 / kSide, 0.0);
    water.mEnd = WZVector3(57.5 / kSide, 57.5 / kSide, 0.0);
    water.mColor = RGB(0, 0, 255);
    water.SetRows(16);
    water.SetColumns(16);
    water.Rebuild();
    // The surface is left out only by the first switch, while the edge appears with either of
    // them.
    const struct {
        const char* switches;
        bool outlinesOnly;
        bool outlinesToo;
        bool surface;
        bool edge;
    } cases[] = {
        {"neither switch", false, false, true, false},
        {"outlines only", true, false, false, true},
        {"outlines as well", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches);
        glClear(GL_COLOR_BUFFER_BIT);
        CDrawContext view;
        view.mNoListState = true;
        view.mOutlinesOnly = c.outlinesOnly;
        view.mOutlinesToo = c.outlinesToo;
        // Red edges on blue water let each be read from its own colour channel.
        water.Draw3D(view, 0, RGB(255, 0, 0));
        glFinish();
        const std::vector<std::uint32_t> picture = context.ReadPixels();
        // 0xAARRGGBB.
        const auto channel = [&](int x, int y, int shift) {
            return static_cast<int>((picture[static_cast<size_t>(y) * kSide + x] >> shift) & 0xFFu);
        };
        const auto red = [&](int x, int y) { return channel(x, y, 16); };
        const auto blue = [&](int x, int y) { return channel(x, y, 0); };
        EXPECT_EQ(blue(32, 32) > 128, c.surface) << "the surface in the middle";
        // The middle must stay free of red in all three cases, so the outline is no filled square
        // or grid of lines across it.
        EXPECT_EQ(red(32, 32), 0);
        // The middle of each side is probed. With both parts drawn, red must win there over the
        // blue surface.
        for (const auto& [x, y] : {std::pair{6, 32}, std::pair{57, 32}, std::pair{32, 6}, std::pair{32, 57}})
            EXPECT_EQ(red(x, y) > 128, c.edge) << "the edge at " << x << ", " << y;
    }
}
