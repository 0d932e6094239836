// Clothoids, spirals and routes drawn in the plan view (pixels of a GDI surface) and in 3D (pixels
// read back from an off-screen OpenGL context).

#include "document/tests/DocFixture.h"
#include "objects/TrackDrawState.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gl/OffscreenGLContext.h"
#include "track/tests/UnitSquareGL.h"
#include "track/clothoid/WZClothoid.h"
#include "track/route/WZTrack.h"
#include "track/spiral/WZSpiral.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Sets up a document and a view in which one plan unit is 100 pixels, so a test can turn a point
// of a curve into the pixel where it should appear.
class EasementDrawTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        // One value per row of the dimension table, written to column 0. The 0.1 in the fourth row
        // is the nominal tie spacing that the tie test divides by.
        const double rows[CDocInfo::kTrackRows] = {0.3, 0.02, 0.02, 0.1, 0.2, 0.04, 0.01};
        for (int r = 0; r < CDocInfo::kTrackRows; ++r)
            doc->mTrackDimensionsScaled[r][0] = rows[r];
        doc->mDetailThresholds[0] = 5;
        doc->mDetailThresholds[1] = 10;
        doc->mDetailThresholds[2] = 1000;
        doc->mCurrentLayer->mBallast = 0;
        // DarkNear multiplies by the same 100, so the two must change together: plan point (0.1,
        // 0.6) is looked for at pixel (10, 60).
        view.mZoom = 100.0;
    }
    template <class T>
    void Place(T& piece, bool track)
    {
        piece.mLayer = doc->mCurrentLayer;
        piece.SetTrack(track, FALSE);
        piece.mColor = RGB(0, 0, 0);
        piece.RefreshPlanBounds();
    }
    // Whether a dark pixel lies within two pixels of the plan point (the surface shows logical units;
    // a line leaves out its last pixel).
    static bool DarkNear(qvx::test::WhiteSurface& s, const WZVector3& p)
    {
        const int x = static_cast<int>(std::lround(p.x * 100.0));
        const int y = static_cast<int>(std::lround(p.y * 100.0));
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (s.Dark(x + dx, y + dy))
                    return true;
        return false;
    }
    std::unique_ptr<CDocInfo> doc;
    CDrawContext view;
};

TEST_F(EasementDrawTest, PlainCurvesFollowTheirPoints)
{
    WZClothoid clothoid(doc.get());
    clothoid.mStart = WZVector3(0.1, 0.1, 0.0);
    clothoid.mTotalLength = 0.6;
    clothoid.mEndRadius = 0.4;
    Place(clothoid, false);
    WZSpiral spiral(doc.get());
    spiral.mStart = WZVector3(0.1, 0.6, 0.0);
    spiral.mLength = 0.6;
    spiral.mArcRadius = 0.4;
    // Hides the first 0.3 of the curve. PlacedPoint still measures from the full curve's origin,
    // which is why the dark samples begin at 0.35 and the sample at 0.1 must stay white.
    spiral.SetStartLength(0.3);
    Place(spiral, false);
    qvx::test::WhiteSurface surface;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    EXPECT_EQ(clothoid.Draw2D(view, &pen, &surface.dc), 1);
    EXPECT_EQ(spiral.Draw2D(view, &pen, &surface.dc), 1);
    for (double s : {0.05, 0.3, 0.55})
        EXPECT_TRUE(DarkNear(surface, clothoid.PlacedPoint(s))) << s;
    for (double s : {0.35, 0.5, 0.6})
        EXPECT_TRUE(DarkNear(surface, spiral.PlacedPoint(s))) << s;
    // The spiral is drawn from its visible start only.
    EXPECT_FALSE(DarkNear(surface, spiral.PlacedPoint(0.1)));
}

TEST_F(EasementDrawTest, TrackStoresEvenTiesAndEmptyCurvesDrawNothing)
{
    WZSpiral spiral(doc.get());
    spiral.mStart = WZVector3(0.1, 0.2, 0.0);
    spiral.mLength = 0.75;
    spiral.mArcRadius = 0.5;
    Place(spiral, true);
    qvx::test::WhiteSurface surface;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    EXPECT_EQ(spiral.Draw2D(view, &pen, &surface.dc), 1);
    // The spacing is stretched or squeezed so that a whole number of ties fills the curve. A
    // length of 0.74, for example, gives round(7.4) = 7 intervals of about 0.1057 instead of 0.1.
    EXPECT_DOUBLE_EQ(view.TrackState().segmentTieSpacing, spiral.Length3D() / std::round(spiral.Length3D() / 0.1));
    EXPECT_TRUE(view.TrackState().trackDetailDrawn);

    WZClothoid empty(doc.get());
    Place(empty, true);
    // Emptied after Place, so the stored bounds still belong to the default length and Draw2D
    // itself has to notice the zero length and return 0.
    empty.mTotalLength = 0.0;
    qvx::test::WhiteSurface blank;
    EXPECT_EQ(empty.Draw2D(view, &pen, &blank.dc), 0);
}

TEST_F(EasementDrawTest, RouteOfOneVertexIsAStrokeAndHugeRoutesDrawNothing)
{
    WZTrack single(doc.get());
    single.AppendPoint(WZVector3(0.2, 0.3, 0.0));
    qvx::test::WhiteSurface surface;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    EXPECT_EQ(single.Draw2D(view, &pen, &surface.dc), 1);
    // The single vertex (0.2, 0.3) maps to pixel (20, 30). The stroke runs from there towards
    // larger x, still dark at 31 and over by 33.
    EXPECT_TRUE(surface.Dark(20, 30));
    EXPECT_TRUE(surface.Dark(31, 30));
    EXPECT_FALSE(surface.Dark(33, 30));

    WZTrack huge(doc.get());
    // The inclusive bound appends one vertex more than the drawing limit, the smallest route that
    // has to be refused.
    for (int i = 0; i <= WZTrack::kMaxDrawnVertices; ++i)
        huge.AppendPoint(WZVector3(0.001 * i, 0.5, 0.0));
    qvx::test::WhiteSurface untouched;
    EXPECT_EQ(huge.Draw2D(view, &pen, &untouched.dc), 0);
    // Pixel (10, 50) is 0.1 along the route, a place the line would cover if it were drawn.
    EXPECT_FALSE(untouched.Dark(10, 50));
}

// Repeats the document and view setup for OpenGL: the unit square fills a 100 by 100 off-screen
// image, so one pixel stands for 0.01 plan units.
class EasementDraw3DTest : public EasementDrawTest {
protected:
    static constexpr int kSize = 100;
    void SetUp() override
    {
        EasementDrawTest::SetUp();
        // Without a usable context the test is skipped with the context's own error text. A skip
        // raised in SetUp also keeps the test body from running.
        if (!qvx::test::LookAtUnitSquare(context, kSize))
            GTEST_SKIP() << context.LastError();
        view.mColorMode = 3;
        // The background is black, so LitNear can treat any colour other than black as drawn.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Reads the whole image back and searches a 3 by 3 block. The point must round to a pixel from
    // 1 to 98 in both directions, or the block would leave the image.
    bool LitNear(const WZVector3& p)
    {
        const std::vector<std::uint32_t> px = context.ReadPixels();
        const int x = static_cast<int>(std::lround(p.x * kSize));
        const int y = static_cast<int>(std::lround(p.y * kSize));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if ((px[static_cast<size_t>((kSize - 1 - (y + dy)) * kSize + x + dx)] & 0x00FFFFFF) != 0)
                    return true;
        return false;
    }
    COffscreenGLContext context;
};

TEST_F(EasementDraw3DTest, EasementsAppearAlongTheirCurve)
{
    WZSpiral spiral(doc.get());
    spiral.mStart = WZVector3(0.1, 0.2, 0.0);
    spiral.mLength = 0.6;
    spiral.mArcRadius = 0.4;
    Place(spiral, false);
    // Place has made the piece black, which LitNear could not tell from the background, so white
    // is set afterwards.
    spiral.mColor = RGB(255, 255, 255);
    WZClothoid clothoid(doc.get());
    clothoid.mStart = WZVector3(0.1, 0.6, 0.0);
    clothoid.mTotalLength = 0.6;
    clothoid.mEndRadius = 0.4;
    Place(clothoid, false);
    clothoid.mColor = RGB(255, 255, 255);
    spiral.Draw3D(view, 0, RGB(255, 255, 255));
    clothoid.Draw3D(view, 0, RGB(255, 255, 255));
    // Completes the queued drawing before the first pixels are read.
    glFinish();
    for (double s : {0.1, 0.3, 0.5}) {
        EXPECT_TRUE(LitNear(spiral.PlacedPoint(s))) << s;
        EXPECT_TRUE(LitNear(clothoid.PlacedPoint(s))) << s;
    }
    // This point lies between the two curves and shows that the image is not simply lit
    // everywhere.
    EXPECT_FALSE(LitNear(WZVector3(0.5, 0.45, 0.0)));
}
} // namespace
