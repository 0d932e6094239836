// Splines drawn in the plan view (pixels of a GDI surface), sampled for drawing, and their bounds.

#include "document/tests/DocFixture.h"
#include "objects/WZLayer.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gl/OffscreenGLContext.h"
#include "track/tests/UnitSquareGL.h"
#include "track/spline/WZSpline.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>

namespace {

// Fixture for the drawing tests. At a zoom of 100 a coordinate between 0 and 1 lands in the 100 by
// 100 pixel square that CountColour scans, so the splines below stay inside the unit square.
class SplineDrawTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        view.mZoom = 100.0;
    }
    std::unique_ptr<WZSpline> Spline(std::vector<WZVector3> points)
    {
        // Built without a document, so a test that depends on a layer or on the current object
        // sets mDoc and mLayer itself.
        auto s = std::make_unique<WZSpline>(nullptr, qvx::spline::kRounded);
        s->SetControlPoints(points);
        s->mColor = RGB(0, 0, 0);
        s->Rebuild();
        return s;
    }
    int CountColour(qvx::test::WhiteSurface& surface, COLORREF colour)
    {
        int n = 0;
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                n += surface.dc.GetPixel(x, y) == colour ? 1 : 0;
        return n;
    }
    std::unique_ptr<CDocInfo> doc;
    CDrawContext view;
    CPen pen{PS_SOLID, 1, RGB(0, 0, 0)};
};

} // namespace

TEST_F(SplineDrawTest, OnePointIsAStubAndTooManyAreNotDrawn)
{
    // The point maps to pixel (20, 50), which is why row 50 is the one scanned. The stub is about
    // 12 pixels long, give or take an end pixel.
    auto one = Spline({WZVector3(0.2, 0.5, 0)});
    qvx::test::WhiteSurface surface;
    ASSERT_EQ(one->Draw2D(view, &pen, &surface.dc), 1);
    int row = 0;
    for (int x = 0; x < 100; ++x)
        row += surface.Dark(x, 50) ? 1 : 0;
    EXPECT_GE(row, 11);
    EXPECT_LE(row, 13);

    WZSpline many(nullptr, qvx::spline::kRounded);
    std::vector<WZVector3> points;
    // One point above the limit. The steps of 1e-4 keep the start of the row on the surface, so a
    // curve drawn by mistake would leave black pixels.
    for (int i = 0; i < qvx::spline::kMaxDrawnPoints + 1; ++i)
        points.emplace_back(i * 1e-4, 0.3, 0.0);
    many.SetControlPoints(points);
    qvx::test::WhiteSurface empty;
    EXPECT_EQ(many.Draw2D(view, &pen, &empty.dc), 0);
    EXPECT_EQ(CountColour(empty, RGB(0, 0, 0)), 0);
}

TEST_F(SplineDrawTest, CurvesFollowTheirSamplesAndTightOnesShowCyan)
{
    auto s = Spline({WZVector3(0.1, 0.1, 0), WZVector3(0.5, 0.2, 0), WZVector3(0.8, 0.8, 0)});
    // Document and layer are already set for the first drawing, so the lack of cyan there comes
    // from the spline not being the current object.
    s->mDoc = doc.get();
    s->mLayer = doc->mCurrentLayer;
    qvx::test::WhiteSurface plain;
    ASSERT_EQ(s->Draw2D(view, &pen, &plain.dc), 1);
    for (double f : {0.1, 0.5, 0.9}) {
        WZVector3 p;
        s->PointAtFraction(f, p);
        const int x = static_cast<int>(std::lround(p.x * 100.0));
        const int y = static_cast<int>(std::lround(p.y * 100.0));
        bool dark = false;
        // Accepts a dark pixel within two pixels either way, since the drawn line joins samples
        // and need not pass through the exact point.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                dark = dark || plain.Dark(x + dx, y + dy);
        EXPECT_TRUE(dark) << f;
    }
    EXPECT_EQ(CountColour(plain, RGB(0, 255, 255)), 0);

    // As the current track object on a layer whose minimum radius it breaks, it shows where.
    s->SetTrack(TRUE, FALSE);
    s->SetSimpleDrawing(TRUE);
    // A minimum of 100 is far above any radius this bend can have within one unit, so the curve
    // breaks it.
    doc->mCurrentLayer->mMinRadius = 100.0;
    doc->mCurrentObject = s.get();
    qvx::test::WhiteSurface tight;
    ASSERT_EQ(s->Draw2D(view, &pen, &tight.dc), 1);
    EXPECT_GT(CountColour(tight, RGB(0, 255, 255)), 20);
    // The document holds a plain pointer, and the spline is destroyed at the end of this body,
    // before the document.
    doc->mCurrentObject = nullptr;
}

TEST_F(SplineDrawTest, SamplesOfDegenerateSplinesAreFinite)
{
    // In turn: two equal points, a line with no length in plan, and a first segment almost too
    // short to have a direction.
    const std::vector<std::vector<WZVector3>> shapes = {
        {WZVector3(1, 1, 0), WZVector3(1, 1, 0)},
        {WZVector3(0, 0, 0), WZVector3(0, 0, 5)},
        {WZVector3(0, 0, 0), WZVector3(1e-9, 0, 0), WZVector3(2, 0, 0)},
    };
    for (const auto& shape : shapes) {
        auto s = Spline(shape);
        // A vertical tangent has no direction in plan. It replaces the fitted one, and the second
        // Rebuild brings it into the curve.
        s->mStartTangent = WZVector3(0, 0, 1);
        s->mStartFree = 0;
        s->Rebuild();
        for (const WZSpline::Sample& sample : s->SampleCurve(64.0, true)) {
            EXPECT_TRUE(std::isfinite(sample.point.x) && std::isfinite(sample.point.y) && std::isfinite(sample.point.z));
            EXPECT_TRUE(std::isfinite(sample.halfTurn));
        }
    }
}

TEST_F(SplineDrawTest, BoundsDropRepeatedControlPointsAndCoverTheCurve)
{
    auto s = Spline({WZVector3(0, 0, 0), WZVector3(1, 1, 0), WZVector3(1, 1, 0), WZVector3(2, 0, 0), WZVector3(2, 0, 0)});
    // GetBounds changes the spline as well as measuring it: a point equal to the one before it
    // goes, so five points become three and index 2 is now (2, 0, 0).
    s->GetBounds(view);
    ASSERT_EQ(s->GetVertexCount(), 3);
    EXPECT_EQ(s->ControlPoint(2).x, 2.0);
    EXPECT_EQ(s->mEnd.x, 2.0);
    WZVector3 top;
    s->PointAtFraction(0.5, top);
    const POINT p = view.WorldToPlan(top);
    // The screen rectangle keeps at least 40 pixels between its edges and the top of the curve,
    // and the paint rectangle adds another 40 on the left.
    EXPECT_GE(p.y, s->mScreenRect.top + 40);
    EXPECT_LE(p.y, s->mScreenRect.bottom - 40);
    EXPECT_EQ(s->mPaintRect.left, s->mScreenRect.left - 40);
}

namespace {

class SplineDraw3DTest : public SplineDrawTest {
protected:
    static constexpr int kSize = 100;
    void SetUp() override
    {
        SplineDrawTest::SetUp();
        // A skip in SetUp also keeps the test body from running, so machines without a usable
        // context don't report a failure.
        if (!qvx::test::LookAtUnitSquare(context, kSize))
            GTEST_SKIP() << context.LastError();
        view.mColorMode = 3;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The colours lit within a pixel of the point.
    std::vector<std::uint32_t> LitNear(const WZVector3& p)
    {
        const std::vector<std::uint32_t> px = context.ReadPixels();
        std::vector<std::uint32_t> lit;
        const int x = static_cast<int>(std::lround(p.x * kSize));
        const int y = static_cast<int>(std::lround(p.y * kSize));
        // The image is indexed with its rows reversed: y = 35 is read from row 64. The mask drops
        // the top byte, so the black background counts as unlit. The point must lie at least one
        // pixel inside the image.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (const std::uint32_t c = px[static_cast<size_t>((kSize - 1 - (y + dy)) * kSize + x + dx)] & 0x00FFFFFF)
                    lit.push_back(c);
        return lit;
    }
    COffscreenGLContext context;
};

} // namespace

TEST_F(SplineDraw3DTest, AFailedRouteIsRed)
{
    auto good = Spline({WZVector3(0.1, 0.3, 0), WZVector3(0.5, 0.35, 0), WZVector3(0.9, 0.3, 0)});
    auto failed = Spline({WZVector3(0.1, 0.7, 0), WZVector3(0.5, 0.75, 0), WZVector3(0.9, 0.7, 0)});
    failed->SetSplineType(qvx::spline::kRoute);
    // Set by hand after the last Rebuild, so Draw3D meets a failed route without one having to be
    // provoked.
    failed->mPath.mStatus = WZTrackPath::kErrPiecesApart;
    for (WZSpline* s : {good.get(), failed.get()}) {
        // Both are asked for in white, so red can only come from the failed status. The curves lie
        // some 40 pixels apart and can't light each other's neighbourhood.
        s->mColor = RGB(255, 255, 255);
        s->Draw3D(view, 0, RGB(255, 255, 255));
    }
    glFinish();
    WZVector3 p;
    good->PointAtFraction(0.5, p);
    const std::vector<std::uint32_t> white = LitNear(p);
    ASSERT_FALSE(white.empty());
    EXPECT_EQ(white.front(), 0xFFFFFFu);
    failed->PointAtFraction(0.5, p);
    const std::vector<std::uint32_t> red = LitNear(p);
    ASSERT_FALSE(red.empty());
    // Red is accepted in either byte order. White needs no such choice, as it reads the same both
    // ways.
    for (std::uint32_t c : red)
        EXPECT_TRUE(c == 0x0000FFu || c == 0xFF0000u) << std::hex << c;
}
