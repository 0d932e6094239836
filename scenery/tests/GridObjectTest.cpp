/*
 * Checks a rectangular grid object by building one known board and putting it through storage,
 * scaling and drawing. The storage tests send the board through a file archive and through a state
 * buffer, then compare what comes back, including damaged numbers and shortened records. The
 * drawing tests read pixels back, from a white bitmap for the plan and from an offscreen OpenGL
 * context for 3D. Object kinds have to be registered before an object is made from a state buffer,
 * so that test registers them first.
 */
#include "scenery/grid/WZGrid.h"

#include "objects/ByteBuffer.h"
#include "objects/tests/RecordBytes.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gl/OffscreenGLContext.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "scenery/tests/MadeFromState.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

using qvx::test::RecordArchive;

namespace {

// A board 2 m by 1 m at height 0.5, where 20 x 10 cells of 0.1 fill the rectangle exactly. The
// values differ from a new grid's, such as 100 columns, so a field that was not restored shows up.
// A copy made on the way out would reset mFlagC to 0, while the first test expects to read 7.
WZGrid Board()
{
    WZGrid grid;
    grid.mStart = WZVector3(0.2, 0.2, 0.5);
    grid.mEnd = WZVector3(2.2, 1.2, 0.5);
    grid.mColumns = 20;
    grid.mRows = 10;
    grid.mCellSize = 0.1;
    grid.mOpacity = 128;
    grid.mFlagA = 3;
    grid.mFlagB = 0;
    grid.mFlagC = 7;
    grid.mColor = RGB(10, 200, 30);
    return grid;
}

} // namespace

TEST(GridObject, FilesAndStateRecordsKeepTheGridAndCopiesDropTheLastFlag)
{
    qvx::test::RegisterSceneryKindsForTests();
    WZGrid grid = Board();
    RecordArchive archive;
    WZGrid read;
    // Starts at 1 so that the zero checked below has to come from Load.
    size_t unread = 1;
    ASSERT_EQ(archive.Load(archive.Store(grid), read, qvx::kCurrentFileVersion, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_TRUE(qvx::fields::Equal(WZGrid::Fields(), read, grid, true));
    EXPECT_EQ(read.mFlagC, 7);
    EXPECT_EQ(read.Texture(), nullptr);
    EXPECT_EQ(WZGrid(grid).mFlagC, 0) << "copies leave the last flag at its default";

    ByteBuffer buffer;
    ASSERT_TRUE(grid.WriteState(buffer, 0, 0));
    const std::unique_ptr<WZObject> owned = qvx::test::MadeFromState(buffer);
    ASSERT_NE(owned, nullptr);
    auto* copy = dynamic_cast<WZGrid*>(owned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mColumns, 20);
    EXPECT_EQ(copy->mRows, 10);
    EXPECT_EQ(copy->mCellSize, 0.1);
    EXPECT_EQ(copy->mColor, RGB(10, 200, 30));
    EXPECT_EQ(copy->mFlagA, 3);
    EXPECT_EQ(copy->mFlagB, 0);
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    // ReadState gets the record from byte 12 on. The cuts run from an empty range to one byte
    // short of the end, and each must be refused with null before a field is assigned: a new
    // grid's 100 columns stay, not the stored 20.
    for (const BYTE* cut = begin + 12; cut < end; ++cut) {
        WZGrid target;
        EXPECT_EQ(target.ReadState(begin + 12, cut), nullptr);
        EXPECT_EQ(target.mColumns, 100) << "a cut record changes nothing";
    }
}

TEST(GridObject, BadNumbersInFilesTakeDefaults)
{
    WZGrid grid = Board();
    grid.mCellSize = std::numeric_limits<double>::quiet_NaN();
    grid.mColumns = -5;
    grid.mEnd.x = std::numeric_limits<double>::infinity();
    RecordArchive archive;
    WZGrid read;
    ASSERT_EQ(archive.Load(archive.Store(grid), read, qvx::kCurrentFileVersion), "");
    EXPECT_EQ(read.mCellSize, 0.01);
    EXPECT_EQ(read.mColumns, 100);
    EXPECT_EQ(read.mEnd.x, 0.0);
}

TEST(GridObject, ScalingTheWidthByHalfAgainScalesDepthAndCellSize)
{
    WZGrid grid = Board();
    // With no centre given, the start corner stays put. Cells grow with the rectangle, so 20
    // columns of 0.15 still span the new width of 3.0.
    grid.ScaleAbout(1.5, nullptr);
    EXPECT_DOUBLE_EQ(grid.mEnd.x - grid.mStart.x, 3.0);
    EXPECT_DOUBLE_EQ(grid.mEnd.y - grid.mStart.y, 1.5);
    EXPECT_DOUBLE_EQ(grid.mCellSize, 0.15);
    EXPECT_EQ(grid.mStart.x, 0.2) << "about the start corner";
}

TEST(GridObject, ThePlanFillsTheRectangleUnlessItIsNarrowerThanAPixel)
{
    CDrawContext view;
    view.mZoom = 20.0;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    {
        WZGrid grid = Board();
        qvx::test::WhiteSurface surface;
        ASSERT_EQ(grid.Draw2D(view, &pen, &surface.dc), 1);
        const POINT inside = view.WorldToPlan(WZVector3(1.0, 0.7, 0.0));
        EXPECT_EQ(surface.dc.GetPixel(inside.x, inside.y), RGB(10, 200, 30));
    }
    WZGrid thin = Board();
    // At zoom 20 a width of 0.01 m comes to 0.2 pixel, so Draw2D reports 0 for nothing drawn.
    thin.mEnd.x = thin.mStart.x + 0.01;
    qvx::test::WhiteSurface surface;
    EXPECT_EQ(thin.Draw2D(view, &pen, &surface.dc), 0);
}

TEST(GridObject, In3DOnlyItsOutlineIsDrawnAtTheStartCornersHeightWhileTheDocumentShowsOutlines)
{
    constexpr int kSide = 64;
    COffscreenGLContext context;
    if (!context.Create(kSide, kSide) || !context.MakeCurrent())
        GTEST_SKIP() << context.LastError();
    // Seen from above, one pixel a decimetre: the board spans pixels 10..30 across and 10..20 up.
    WZGrid grid = Board();
    grid.mStart = WZVector3(1.0, 1.0, 0.5);
    grid.mEnd = WZVector3(3.0, 2.0, 4.0);
    glViewport(0, 0, kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 6.4, 0.0, 6.4, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Half a pixel of shift puts the edges on pixel centres: x = 1.0 lands at 10.5, the middle of
    // pixel 10. Lowering by 0.5 brings the start height to depth 0, while the end height would be
    // at 3.5, outside the -1..1 range, and be clipped.
    glTranslated(0.05, 0.05, -0.5);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const struct {
        const char* switches;
        bool outlinesOnly;
        bool outlinesToo;
        bool drawn;
    } cases[] = {
        {"neither switch", false, false, false},
        {"outlines only", true, false, true},
        {"outlines as well", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches);
        glClear(GL_COLOR_BUFFER_BIT);
        CDrawContext view;
        view.mOutlinesOnly = c.outlinesOnly;
        view.mOutlinesToo = c.outlinesToo;
        grid.Draw3D(view, 0, RGB(255, 255, 255));
        glFinish();
        std::vector<std::uint32_t> pixels;
        ASSERT_TRUE(context.ReadPixelsBottomUp(pixels));
        // Rows come bottom-up, so y counts the same way as in the projection. The mask drops the
        // top byte, leaving only colour to decide whether a pixel is lit.
        const auto lit = [&](int x, int y) { return (pixels[static_cast<size_t>(y) * kSide + x] & 0xFFFFFFu) != 0; };
        EXPECT_EQ(lit(20, 10), c.drawn) << "the near side";
        EXPECT_EQ(lit(20, 20), c.drawn) << "the far side, at the start's height although the end lies higher";
        EXPECT_EQ(lit(10, 15), c.drawn);
        EXPECT_EQ(lit(30, 15), c.drawn);
        EXPECT_FALSE(lit(20, 15)) << "the inside is not filled";
    }
}
