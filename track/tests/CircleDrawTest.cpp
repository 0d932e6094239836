// Arcs and helices drawn as track through the document's track body: plan pixels of a GDI surface
// and 3D pixels read back from an off-screen OpenGL context, with the tie spacing they store.

#include "document/tests/DocFixture.h"
#include "objects/WZSymbol.h"
#include "objects/TrackDrawState.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gl/OffscreenGLContext.h"
#include "track/circle/WZHelix.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "track/tests/UnitSquareGL.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

class CircleDrawTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        // Standard 0 in model metres: gauge 0.3, rail width 0.02, rail height 0.02, ties every 0.1,
        // 0.2 long and 0.04 wide.
        const double rows[CDocInfo::kTrackRows] = {0.3, 0.02, 0.02, 0.1, 0.2, 0.04, 0.01};
        for (int r = 0; r < CDocInfo::kTrackRows; ++r)
            doc->mTrackDimensionsScaled[r][0] = rows[r];
        doc->mDetailThresholds[0] = 5;
        doc->mDetailThresholds[1] = 10;
        doc->mDetailThresholds[2] = 1000;
        doc->mCurrentLayer->mBallast = 0;
        view.mZoom = 100.0;
    }
    // An arc round (0.5, 0.5) of radius 0.3 from a0 to a1, as black track.
    template <class T = WZCircle>
    std::unique_ptr<T> Track(double a0, double a1)
    {
        auto c = std::make_unique<T>(doc.get());
        c->mLayer = doc->mCurrentLayer;
        c->mArcCenter = WZVector3(0.5, 0.5, 0.0);
        c->mArcRadius = 0.3;
        c->mStartAngle = a0;
        c->mEndAngle = a1;
        c->SetTrack(TRUE, FALSE);
        c->mColor = RGB(0, 0, 0);
        c->RefreshPlanBounds();
        return c;
    }
    std::unique_ptr<CDocInfo> doc;
    CDrawContext view;
};

// The surface shows logical units as pixels, the world point (x, y) at pixel (100 x, 100 y).
TEST_F(CircleDrawTest, PlanShowsRailsEitherSideOfTheArcAndStoresEvenTies)
{
    auto arc = Track(0.0, M_PI);
    qvx::test::WhiteSurface surface;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    EXPECT_EQ(arc->Draw2D(view, &pen, &surface.dc), 1);
    EXPECT_TRUE(view.TrackState().trackDetailDrawn);
    const double length = 0.3 * M_PI;
    EXPECT_DOUBLE_EQ(view.TrackState().segmentTieSpacing, length / std::round(length / 0.1));
    // Rails 0.16 either side of the centre line at the arc's top: radii 0.14 and 0.46.
    auto near = [&](int x, int y) { return surface.Dark(x, y) || surface.Dark(x, y - 1) || surface.Dark(x, y + 1); };
    EXPECT_TRUE(near(50, 64));
    EXPECT_TRUE(near(50, 96));
    // Ties reach 0.1 either side of the centre line only: nothing inside radius 0.2, nor below the arc.
    EXPECT_FALSE(surface.Dark(50, 55));
    EXPECT_FALSE(surface.Dark(50, 35));
}

TEST_F(CircleDrawTest, PlainArcAndTheCentreLineBelowTheRailThreshold)
{
    doc->mDetailThresholds[0] = 50;
    auto arc = Track(0.0, M_PI);
    qvx::test::WhiteSurface surface;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    arc->Draw2D(view, &pen, &surface.dc);
    EXPECT_FALSE(view.TrackState().trackDetailDrawn);
    EXPECT_TRUE(surface.Dark(50, 80) || surface.Dark(50, 79));
    EXPECT_FALSE(surface.Dark(50, 64));
}

// While the document marks arc centres, dotted radii run from the centre to both ends in the plan
// from above (not when printing), and the bounds reach the centre.
TEST_F(CircleDrawTest, MarkedCentresShowTheRadiusAndWidenTheBounds)
{
    doc->mMarkerSwitch = false;
    auto arc = Track(0.0, M_PI_2);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    auto radiusShown = [&](bool printing) {
        qvx::test::WhiteSurface surface;
        view.mPrinting = printing;
        arc->Draw2D(view, &pen, &surface.dc);
        view.mPrinting = false;
        // Between the centre (50, 50) and the start (80, 50), clear of the rails from x 64 on.
        int dark = 0;
        for (int x = 51; x < 62; ++x)
            dark += surface.Dark(x, 50) ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(radiusShown(false), 0);
    doc->mMarkArcCentres = true;
    const int dotted = radiusShown(false);
    EXPECT_GT(dotted, 2);
    EXPECT_LT(dotted, 11) << "a dotted line leaves gaps";
    EXPECT_EQ(radiusShown(true), 0);
    // The radius is written in the document's label: its colour and size.
    auto* label = dynamic_cast<WZSymbol*>(doc->DefaultSymbolToEdit());
    ASSERT_NE(label, nullptr);
    label->mColor = RGB(255, 0, 0);
    label->mHidden = true;
    doc->mSymbolTextSize = 0.1;
    {
        qvx::test::WhiteSurface surface;
        arc->Draw2D(view, &pen, &surface.dc);
        int red = 0;
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
            {
                const COLORREF c = surface.dc.GetPixel(x, y);
                red += GetRValue(c) > 200 && GetGValue(c) < 100 && GetBValue(c) < 100 ? 1 : 0;
            }
        EXPECT_GT(red, 10) << "the radius in the label's red, though the document hides its dimensions";
    }

    view.mZoom = 1000.0;
    auto high = Track(M_PI_4, 3 * M_PI_4);
    doc->mMarkArcCentres = false;
    high->GetBounds(view);
    EXPECT_GT(std::min(high->GetScreenRect().top, high->GetScreenRect().bottom), 600);
    doc->mMarkArcCentres = true;
    high->GetBounds(view);
    EXPECT_LT(std::min(high->GetScreenRect().top, high->GetScreenRect().bottom), 500);
}

TEST_F(CircleDrawTest, HelixPlanShowsTheWholeCircleAsTrack)
{
    auto helix = Track<WZHelix>(0.0, M_PI_2);
    qvx::test::WhiteSurface surface;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    helix->Draw2D(view, &pen, &surface.dc);
    // Chords lie inside the circle they cut: a rail is found within a few pixels inwards.
    auto inward = [&](int x, int y) {
        for (int dy = -1; dy <= 3; ++dy)
            if (surface.Dark(x, y + dy))
                return true;
        return false;
    };
    // Below the centre, outside the arc's quarter: the circle's rails, at the middle of a chord (the
    // rails of neighbouring chords leave small gaps at their outer corners).
    EXPECT_TRUE(inward(54, 35));
    EXPECT_TRUE(inward(54, 4));
    EXPECT_EQ(helix->GetKind(), qvx::kKindHelix);
}

class CircleDraw3DTest : public CircleDrawTest {
protected:
    static constexpr int kSize = 100;
    void SetUp() override
    {
        CircleDrawTest::SetUp();
        if (!qvx::test::LookAtUnitSquare(context, kSize))
            GTEST_SKIP() << context.LastError();
        prefs->mRailroadTieColor = RGB(255, 0, 0);
        view.mColorMode = 3;
    }
    std::vector<std::uint32_t> Pixels() { return context.ReadPixels(); }
    static bool LitNear(const std::vector<std::uint32_t>& px, int x, int y)
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if ((px[static_cast<size_t>((kSize - 1 - (y + dy)) * kSize + x + dx)] & 0x00FFFFFF) != 0)
                    return true;
        return false;
    }
    static void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    COffscreenGLContext context;
};

TEST_F(CircleDraw3DTest, RailsAndTieLinesAndACompiledListThatReplays)
{
    doc->mTieMode = 2;
    auto arc = Track(0.0, M_PI);
    arc->mColor = RGB(0, 255, 0);
    Clear();
    arc->Draw3D(view, 0, RGB(0, 255, 0));
    const auto first = Pixels();
    EXPECT_TRUE(LitNear(first, 50, 64));
    EXPECT_TRUE(LitNear(first, 50, 96));
    EXPECT_FALSE(LitNear(first, 50, 67)) << "nothing between the rails away from the ties";
    EXPECT_FALSE(LitNear(first, 50, 30));
    ASSERT_NE(arc->mDisplayList, 0u);
    EXPECT_FALSE(arc->IsDisplayListStale());

    // The second call replays the list: moving the arc without marking the list changes nothing.
    arc->mArcCenter.y = 0.2;
    arc->RefreshPlanBounds();
    Clear();
    arc->Draw3D(view, 0, RGB(0, 255, 0));
    EXPECT_EQ(Pixels(), first);
    arc->MarkDisplayListStale();
    Clear();
    arc->Draw3D(view, 0, RGB(0, 255, 0));
    EXPECT_NE(Pixels(), first);
    arc->DeleteDisplayList();
}

// The primitives GL was handed while draw ran (before culling and clipping); -1 without the query.
int PrimitivesGenerated(const std::function<void()>& draw)
{
    GLuint query = 0;
    glGenQueries(1, &query);
    if (query == 0 || glGetError() != GL_NO_ERROR)
        return -1;
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return glGetError() == GL_NO_ERROR ? static_cast<int>(count) : -1;
}

// The end-face bit closes the ballast at the arc's two ends, not at the joints between its segments,
// and is the arc's own again afterwards.
TEST_F(CircleDraw3DTest, EndFacesCloseTheBallastAtTheArcsEndsOnly)
{
    WZLayer* layer = doc->mCurrentLayer;
    layer->mBallast = 1;
    layer->mBallastInnerWidth = 0.4;
    layer->mBallastOuterWidth = 0.6;
    layer->mBallastHeight = 0.05;
    doc->mShowBallast = true;
    doc->mTieMode = 0;
    view.mNoListState = true;
    auto open = Track(0.0, M_PI);
    auto closed = Track(0.0, M_PI);
    closed->SetFlagBit14(TRUE);
    const int plain = PrimitivesGenerated([&] { open->Draw3D(view, 0, RGB(0, 255, 0)); });
    const int faced = PrimitivesGenerated([&] { closed->Draw3D(view, 0, RGB(0, 255, 0)); });
    const int quad = PrimitivesGenerated([] {
        glBegin(GL_QUADS);
        glVertex3d(0.0, 0.0, 0.0);
        glVertex3d(0.1, 0.0, 0.0);
        glVertex3d(0.1, 0.0, 0.1);
        glVertex3d(0.0, 0.0, 0.1);
        glEnd();
    });
    if (plain < 0 || faced < 0 || quad <= 0)
        GTEST_SKIP() << "no primitive count from this OpenGL";
    // Both faces of the first and of the final segment; none at the joints between them.
    EXPECT_EQ(faced - plain, 4 * quad);
    EXPECT_TRUE(closed->GetFlagBit14());
    EXPECT_FALSE(open->GetFlagBit14());
}

TEST_F(CircleDraw3DTest, HelixCoilsAreDrawnAsTrack)
{
    doc->mTieMode = 1;
    auto helix = Track<WZHelix>(0.0, M_PI);
    helix->mEnd.z = 0.5;
    helix->RefreshPlanBounds();
    Clear();
    view.mNoListState = true;
    helix->Draw3D(view, 0, RGB(0, 255, 0));
    const auto px = Pixels();
    // Seen from above, both rails of the coil at the far side of the circle.
    EXPECT_TRUE(LitNear(px, 50, 36));
    EXPECT_TRUE(LitNear(px, 50, 4));
    EXPECT_FALSE(LitNear(px, 50, 20));
    EXPECT_EQ(helix->mDisplayList, 0u);
}

} // namespace
