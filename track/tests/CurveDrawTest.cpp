// Connection curves drawn in the plan and in 3D: curvature colours, highlighted end zones, free-end
// markers and tie lines, seen in the pixels; and the colouring rules on their own. Clothoid
// easements draw their tie lines the same way.

#include "document/tests/DocFixture.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gl/OffscreenGLContext.h"
#include "track/tests/UnitSquareGL.h"
#include "track/curve/CurveColouring.h"
#include "track/clothoid/WZClothoid.h"
#include "track/curve/WZCurve.h"

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using qvx::curve::CurveColouring;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kOrange = RGB(255, 192, 0);

TEST(CurveColouringRules, ColoursByCurvatureTypeAndEndZone)
{
    CurveColouring c;
    // Both results are fractions of the length 5.0: 0.2 of it is 1.0, twenty spacings of 0.05, and
    // 0.04 of it is 0.2, four spacings.
    c.SetZones(0.05, 5.0); // zone 0.2, first fraction 0.04
    EXPECT_DOUBLE_EQ(c.zone, 0.2);
    EXPECT_DOUBLE_EQ(c.first, 0.04);
    c.endHighlight = c.markStart = c.markEnd = true;
    struct Case {
        const char* name;
        double t;
        bool firstPiece, closing;
        COLORREF expected;
    };
    // Up to 0.04 the colour is plain orange. At 0.09, which is 0.04 plus a quarter of the 0.2
    // zone, half the orange is left: 255 / 2 cut to 127, and 192 / 2 = 96. The first and closing
    // pieces ignore the zones, even at a t where another piece would be tinted.
    const Case cases[] = {
        {"first piece keeps its colour", 0.02, true, false, kBlack},
        {"inside the first fraction", 0.03, false, false, kOrange},
        {"a quarter zone in: half way", 0.09 + 1e-9, false, false, RGB(127, 96, 0)},
        {"past the start zone", 0.5, false, false, kBlack},
        // The end blend stops at the orange instead of running past it.
        {"entering the end zone", 0.799, false, false, kOrange},
        {"closing piece keeps its colour", 1.0, false, true, kBlack},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(c.Shown(kBlack, k.t, k.firstPiece, k.closing), k.expected);
    }
    c.byCurvature = true;
    c.tooTight = 2.0;
    c.atConnect = 1.0;
    // The size of the curvature decides, not its sign: -2.5 exceeds the limit of 2.0 just as 2.5
    // would. 1.5 lies between the two limits and gets the connection colour, and 0.5 is under
    // both, so the given colour comes back.
    EXPECT_EQ(c.Base(kBlack, -2.5, 0.0), qvx::curve::kTooTightColour);
    EXPECT_EQ(c.Base(kBlack, 1.5, 0.0), qvx::curve::kConnectColourPlan);
    EXPECT_EQ(c.Base(kBlack, 0.5, 0.0), kBlack);
    // Curvature colouring goes off so that the type rule is seen alone; 1, 2 and 3 are merely
    // three values that can be told apart.
    c.byCurvature = false;
    c.byType = true;
    c.straightColour = 1;
    c.arcColour = 2;
    c.easementColour = 3;
    // A zero first curvature means a straight, whatever the second one is. Equal curvatures, or a
    // second one of zero, mean an arc; two different non-zero ones mean an easement.
    EXPECT_EQ(c.Base(kBlack, 0.0, 0.5), 1u);
    EXPECT_EQ(c.Base(kBlack, 0.5, 0.5), 2u);
    EXPECT_EQ(c.Base(kBlack, 0.5, 0.0), 2u);
    EXPECT_EQ(c.Base(kBlack, 0.5, 0.2), 3u);
}

class CurveDrawTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        // Column 0 of the scaled track dimensions. Row 3 is the tie spacing and row 4 the tie
        // length, which the tests below overwrite when they need ties of a known size.
        const double rows[CDocInfo::kTrackRows] = {0.03, 0.002, 0.002, 0.01, 0.02, 0.004, 0.001};
        for (int r = 0; r < CDocInfo::kTrackRows; ++r)
            doc->mTrackDimensionsScaled[r][0] = rows[r];
        // The centre line only: no rails or ties in the plan.
        doc->mDetailThresholds[0] = doc->mDetailThresholds[1] = doc->mDetailThresholds[2] = 100000;
        doc->mCurrentLayer->mBallast = 0;
        doc->mMarkerSwitch = false;
        // At 100 pixels a metre the quarter curve runs from about pixel (20, 20) to (50, 50), well
        // inside the 100 by 100 pixels that Count scans.
        view.mZoom = 100.0;
    }
    // A quarter circle of radius 0.3 from (0.2, 0.2) along x to (0.5, 0.5) along y, black track.
    std::unique_ptr<WZCurve> Quarter()
    {
        auto c = std::make_unique<WZCurve>(doc.get());
        c->mLayer = doc->mCurrentLayer;
        // With no easements and no upper bound on the radius, the right angle is filled by a
        // single arc of 0.5 - 0.2 = 0.3. The colour cases below depend on that radius.
        c->mNoEasements = 1;
        c->mMaxRadius = 0.0;
        c->Define({0.2, 0.2, 0}, {0.5, 0.5, 0}, {1, 0, 0}, {0, 1, 0}, 0.0);
        c->SetTrack(TRUE, FALSE);
        c->mColor = kBlack;
        c->RefreshPlanBounds();
        return c;
    }
    // Counts exact matches only, so a blended or tinted pixel belongs to neither of the colours it
    // lies between.
    static int Count(qvx::test::WhiteSurface& s, COLORREF colour)
    {
        int n = 0;
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                n += s.dc.GetPixel(x, y) == colour ? 1 : 0;
        return n;
    }
    // Curves made by Quarter keep a pointer to this document. They are locals of the test bodies,
    // so they are destroyed before the fixture and its document.
    std::unique_ptr<CDocInfo> doc;
    CDrawContext view;
};

TEST_F(CurveDrawTest, QuestionableTrackShowsTooTightRedAndBelowTheConnectRadiusBlue)
{
    view.mViewMode = 5;
    struct Case {
        const char* name;
        double layerMinimum, connectRadius;
        COLORREF shown;
    };
    // The curve's radius is 0.3. A layer minimum of 0.5 is above it, and the too-tight colour wins
    // although the connect radius of 0.6 is above it too. With a minimum of 0.2 only the connect
    // radius of 0.5 is missed; with 0.2 and 0.25 neither is.
    const Case cases[] = {
        {"tighter than the layer allows", 0.5, 0.6, qvx::curve::kTooTightColour},
        {"tighter than the connection radius", 0.2, 0.5, qvx::curve::kConnectColourPlan},
        {"within both", 0.2, 0.25, kBlack},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        doc->mCurrentLayer->mMinRadius = k.layerMinimum;
        doc->mMinimumRadius = k.connectRadius;
        auto c = Quarter();
        // Both ends count as joined, so no free-end markers add pixels to the counts.
        c->SetStartLink(1);
        c->SetEndLink(1);
        qvx::test::WhiteSurface surface;
        CPen pen(PS_SOLID, 1, kBlack);
        ASSERT_EQ(c->Draw2D(view, &pen, &surface.dc), 1);
        // The arc is about 0.3 * pi / 2 = 0.47 long, or 47 pixels, so 20 leaves room for the way
        // the line is rasterised.
        EXPECT_GT(Count(surface, k.shown), 20);
        for (COLORREF other : {qvx::curve::kTooTightColour, qvx::curve::kConnectColourPlan}) {
            if (other != k.shown) {
                EXPECT_EQ(Count(surface, other), 0);
            }
        }
    }
}

TEST_F(CurveDrawTest, FreeEndsGetMarkersInQuestionableTrack)
{
    view.mViewMode = 5;
    doc->mCurrentLayer->mMinRadius = 0.1;
    auto c = Quarter();
    // Draws the same curve on a fresh surface, changing only the end links, and counts every pixel
    // that is not white. Markers therefore show up as a larger count whatever their colour.
    const auto dark = [&](bool linked) {
        c->SetStartLink(linked ? 1 : 0);
        c->SetEndLink(linked ? 1 : 0);
        qvx::test::WhiteSurface surface;
        CPen pen(PS_SOLID, 1, kBlack);
        c->Draw2D(view, &pen, &surface.dc);
        return 10000 - Count(surface, RGB(255, 255, 255));
    };
    EXPECT_GT(dark(false), dark(true));
}

TEST_F(CurveDrawTest, HighlightedEndsFadeFromOrangeOnlyNearTheEnds)
{
    doc->mHighlightEndPoints = true;
    // Ties every 0.005: an end zone of 0.1 on a curve of length 0.47.
    doc->mTrackDimensionsScaled[3][0] = 0.005;
    auto c = Quarter();
    c->SetTrack(FALSE, FALSE);
    // Only the end's highlight is switched off; the start keeps its own, which gives one tinted
    // end and one plain end to compare.
    c->mMarkEnd = 0;
    qvx::test::WhiteSurface surface;
    CPen pen(PS_SOLID, 1, kBlack);
    c->Draw2D(view, &pen, &surface.dc);
    const auto tinted = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y) {
                const COLORREF p = surface.dc.GetPixel(x, y);
                // Any mix of black and the orange (255, 192, 0) has no blue, so a pixel that is
                // neither white nor pure black and has zero blue must come from the fade.
                n += p != RGB(255, 255, 255) && p != kBlack && GetBValue(p) == 0 ? 1 : 0;
            }
        return n;
    };
    // Near the start the line is tinted towards orange; round the unmarked end it is black.
    EXPECT_GT(tinted(22, 30, 17, 24), 0);
    EXPECT_EQ(tinted(45, 55, 40, 52), 0);
    // The rest of the line must still be drawn in black, so an empty window round the unmarked end
    // cannot pass merely because nothing was drawn.
    EXPECT_GT(Count(surface, kBlack), 10);
}

// The flexible-track command replaces a selected curve by separate pieces in its document.
TEST_F(CurveDrawTest, FlexTrackCommandReplacesTheCurveByItsPieces)
{
    auto owned = Quarter();
    owned->mNoEasements = 0;
    owned->mEntryEasementFactor = owned->mExitEasementFactor = 0.1;
    // On a right angle with legs of 0.9, a fixed radius of 0.4 with short easements does not reach
    // the ends. That leaves a straight on each side, hence five pieces.
    owned->Define({0.0, 0.0, 0}, {0.9, 0.9, 0}, {1, 0, 0}, {0, 1, 0}, 0.4);
    owned->RefreshPlanBounds();
    // Ownership passes to the document here. The command replaces the curve, so afterwards the
    // test reads the object list and no longer touches this pointer.
    WZCurve* curve = owned.release();
    doc->AssignObjectNumber(curve, FALSE, nullptr);
    doc->AddObject(curve, FALSE, FALSE);
    doc->SelectObject(curve, FALSE, TRUE, FALSE);
    doc->FlexTrackToObjects();
    std::vector<int> kinds;
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;)
        kinds.push_back(static_cast<WZObject*>(doc->mObjects.GetNext(pos))->GetKind());
    // The order counts as well as the kinds: the pieces must stand in the list as they follow each
    // other along the curve.
    EXPECT_EQ(kinds, (std::vector<int>{qvx::kKindLine, qvx::kKindSpiral, qvx::kKindCircle, qvx::kKindSpiral,
                                       qvx::kKindLine}));
}

// Its plan bounds reach as far as the layer's roadbed (else its ballast) while the document shows them.
TEST_F(CurveDrawTest, BoundsTakeInTheRoadbedWhileItShows)
{
    // Each call builds a new curve, so the bounds come from the layer and document settings of
    // that moment and not from an earlier result.
    const auto width = [&] {
        auto c = Quarter();
        c->GetBounds(view);
        return c->GetPaintRect().right - c->GetPaintRect().left;
    };
    const LONG track = width();
    doc->mCurrentLayer->mRoadbed = 1;
    doc->mCurrentLayer->mRoadbedWidth = 2.0;
    doc->mShowBallast = false;
    EXPECT_EQ(width(), track) << "no roadbed shown";
    doc->mShowBallast = true;
    // 2 m wide at 100 pixels a metre: 114 pixels either side in place of 40.
    EXPECT_EQ(width(), track + 2 * (114 - 40));
}

class CurveDraw3DTest : public CurveDrawTest {
protected:
    static constexpr int kSize = 100;
    void SetUp() override
    {
        CurveDrawTest::SetUp();
        // Without a usable GL context the skip returns from SetUp at once, and the test body does
        // not run.
        if (!qvx::test::LookAtUnitSquare(context, kSize))
            GTEST_SKIP() << context.LastError();
        // Ties are red while the tests draw the track in green, so a red pixel can only come from
        // a tie line.
        prefs->mRailroadTieColor = RGB(255, 0, 0);
        view.mColorMode = 3;
    }
    // Waits for the drawing to finish, reads the picture back and drops the top byte of each
    // pixel. Pure red is accepted at either end of the remaining three bytes, so the order of the
    // channels does not matter.
    int RedPixels()
    {
        glFinish();
        int n = 0;
        for (std::uint32_t p : context.ReadPixels()) {
            const std::uint32_t c = p & 0x00FFFFFF;
            n += c == 0x0000FFu || c == 0xFF0000u ? 1 : 0;
        }
        return n;
    }
    COffscreenGLContext context;
};

TEST_F(CurveDraw3DTest, TieLinesOnlyInTheTieLineMode)
{
    doc->mTrackDimensionsScaled[4][0] = 0.1; // ties 0.1 long
    doc->mTrackDimensionsScaled[3][0] = 0.05;
    // Mode 2 comes first on purpose: its red ties would still be in the buffer for mode 0 if each
    // pass did not clear it.
    for (int mode : {2, 0}) {
        SCOPED_TRACE(mode);
        doc->mTieMode = mode;
        auto c = Quarter();
        c->mColor = RGB(0, 255, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        c->Draw3D(view, 0, RGB(0, 255, 0));
        if (mode == 2) {
            EXPECT_GT(RedPixels(), 10);
        } else {
            EXPECT_EQ(RedPixels(), 0);
        }
    }
}

TEST_F(CurveDraw3DTest, ClothoidTieLinesOnlyInTheTieLineMode)
{
    doc->mTrackDimensionsScaled[4][0] = 0.1; // ties 0.1 long
    doc->mTrackDimensionsScaled[3][0] = 0.05;
    for (int mode : {2, 0}) {
        SCOPED_TRACE(mode);
        doc->mTieMode = mode;
        WZClothoid c(doc.get());
        c.mLayer = doc->mCurrentLayer;
        c.mTotalLength = 0.6;
        c.mEndRadius = 0.6;
        c.SetTrack(TRUE, FALSE);
        c.mColor = RGB(0, 255, 0);
        c.RefreshPlanBounds();
        // Shifts the easement into the unit square that the context looks at, so that its ties
        // land in the picture.
        c.Translate2D(0.2, 0.3);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        view.mNoListState = true;
        c.Draw3D(view, 0, RGB(0, 255, 0));
        if (mode == 2) {
            EXPECT_GT(RedPixels(), 10);
        } else {
            EXPECT_EQ(RedPixels(), 0);
        }
    }
}

} // namespace
