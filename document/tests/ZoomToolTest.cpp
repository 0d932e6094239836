/*
 * Drives the zoom tool through a fake view and checks the resulting zoom, scroll position and view
 * history. The fixture connects a new document to fake services and the view, then looks the tool
 * up in the document's tool set. The tests call its mouse handlers or zoom methods directly and
 * read the outcome from the view's context, the document or the recorded service calls.
 */
#include "document/QvxDoc.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/tests/ToolFakes.h"
#include "objects/tests/WhiteSurface.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZZoomTool.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qvx::test;

namespace {

constexpr int kMethodZoomOut = 23;
constexpr int kMethodZoomBack = 21;

class ZoomToolTest : public QvxTestFolder {
protected:
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        UsePreferences(1, 10);
        // With option 0 a press and release on one pixel zooms at once; tests that set 1 or 2 need
        // a further press to finish the rectangle.
        Prefs().mCMCOption = 0;
        Prefs().mCMCDistance = 3;
        Prefs().mCenterAfterZoom = 0;
        doc = std::make_unique<CQvxDoc>();
        doc->mDocInfo.SetServices(&services);
        ASSERT_TRUE(doc->OnNewDocument());
        doc->Tools().SetPlanView(&view);
        doc->mDocInfo.SetZoom(1.0);
        doc->mDocInfo.mDrawingMin = WZVector3();
        doc->mDocInfo.mDrawingMax = WZVector3(10.0, 10.0, 1.0);
        view.context.mZoom = 1.0;
        doc->SelectTool(qvx::kToolSelect, qvx::kMethodSelect, 0);
        zoom = dynamic_cast<WZZoomTool*>(doc->Tools().ToolOfKind(qvx::kToolZoom));
        ASSERT_NE(zoom, nullptr);
    }
    void TearDown() override
    {
        // The document goes first, while the view, the services and the test folder it was set up
        // with still exist.
        doc.reset();
        QvxTestFolder::TearDown();
    }
    CWZPreferences& Prefs() { return *CWZPreferences::Instance(); }
    void Click(int x, int y)
    {
        zoom->OnLButtonDown(view, 0, x, y);
        zoom->OnLButtonUp(view, 0, x, y);
    }
    // The world point under a device point of the view.
    WZVector3 Under(int x, int y) const
    {
        // Adds the scroll, then divides by the zoom: at zoom 2 and scroll 100, pixel 100 is world
        // (100 + 100) / 2 = 100.
        const double z = view.context.Zoom();
        return WZVector3((x + view.context.mScrollOrigin.x) / z, (y + view.context.mScrollOrigin.y) / z, 0.0);
    }
    // Steps until the history refuses, which leaves it at that end, so a run the other way then
    // counts its whole length.
    int Steps(bool back)
    {
        int steps = 0;
        while (back ? zoom->CanStepBack() : zoom->CanStepForward()) {
            back ? zoom->StepBack() : zoom->StepForward();
            ++steps;
        }
        return steps;
    }

    // Members are destroyed in reverse order, so doc must stay declared after the services and
    // view whose addresses it is given.
    ToolServices services;
    FakeToolView view;
    std::unique_ptr<CQvxDoc> doc;
    WZZoomTool* zoom = nullptr;
};

TEST_F(ZoomToolTest, TheHistoryStartsEmptyAndPickingUsesTheDocumentsZoom)
{
    EXPECT_FALSE(zoom->CanStepBack());
    EXPECT_FALSE(zoom->CanStepForward());
    WZPrototypeObject* back = doc->Tools().FindPrototype(kMethodZoomBack);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->IsAvailable(&doc->mDocInfo));
    double z = 0.0;
    WZVector3 position;
    EXPECT_FALSE(zoom->CurrentView(2, z, position));
    doc->mDocInfo.SetZoom(4.0);
    EXPECT_DOUBLE_EQ(doc->mDocInfo.GetPickTolerance(false), 3.0 * kPlanUnitsPerPixel / 4.0);
}

TEST_F(ZoomToolTest, AClickOnOnePixelZoomsInByTwoAtTheCursor)
{
    const WZVector3 before = Under(100, 50);
    Click(100, 50);
    EXPECT_FALSE(view.captured);
    EXPECT_DOUBLE_EQ(view.context.mZoom, 2.0);
    EXPECT_DOUBLE_EQ(doc->mDocInfo.mZoom, 2.0);
    const WZVector3 after = Under(100, 50);
    // At zoom 2 one pixel covers 0.5 world units, so the point may shift by a pixel at most.
    EXPECT_NEAR(after.x, before.x, 0.5);
    EXPECT_NEAR(after.y, before.y, 0.5);
    EXPECT_DOUBLE_EQ(doc->mDocInfo.GetPickTolerance(false), 1.5 * kPlanUnitsPerPixel) << "the history's zoom";
}

TEST_F(ZoomToolTest, ADraggedRectangleFillsTheView)
{
    zoom->OnLButtonDown(view, 0, 0, 0);
    zoom->OnMouseMove(view, 0, 200, 150);
    zoom->OnLButtonUp(view, 0, 200, 150);
    // Enlarging 200 by 150 pixels to 800 by 600 gives a zoom of 4, and the rectangle's centre
    // (100, 75) lands on pixel (400, 300).
    EXPECT_DOUBLE_EQ(view.context.mZoom, 4.0);
    const WZVector3 centre = Under(400, 300);
    EXPECT_NEAR(centre.x, 100.0, 0.5);
    EXPECT_NEAR(centre.y, 75.0, 0.5);
}

TEST_F(ZoomToolTest, ClickMoveClickArmsAndTheNextPressFinishesTheRectangle)
{
    Prefs().mCMCOption = 2;
    zoom->OnLButtonDown(view, 0, 0, 0);
    // The release is 2 pixels off on each axis, under the mCMCDistance of 3 from SetUp, so it arms
    // the tool instead of finishing a tiny rectangle.
    zoom->OnLButtonUp(view, 0, 2, 2);
    EXPECT_TRUE(view.captured) << "armed";
    EXPECT_DOUBLE_EQ(view.context.mZoom, 1.0);
    zoom->OnMouseMove(view, 0, 400, 300);
    zoom->OnLButtonDown(view, 0, 400, 300);
    EXPECT_FALSE(view.captured);
    EXPECT_DOUBLE_EQ(view.context.mZoom, 2.0);
}

TEST_F(ZoomToolTest, BackStopsAfter31StepsOf33ZoomsAndEachDirectionKeepsItsOwn)
{
    // Alternating factors keep the zoom between 1 and 2, away from the limit. In direction 4
    // below, two zooms allow one step back, so n recorded views give n - 1 steps; 31 steps after
    // 33 zooms mean that 32 views are kept.
    for (int i = 0; i < 33; ++i)
        zoom->ZoomByFactor(i % 2 == 0 ? 2.0 : 0.5);
    EXPECT_EQ(Steps(true), 31);
    EXPECT_EQ(Steps(false), 31);

    view.context.mViewDirection = 4;
    EXPECT_FALSE(zoom->CanStepBack()) << "direction 4 has no views yet";
    zoom->ZoomByFactor(2.0);
    zoom->ZoomByFactor(2.0);
    EXPECT_EQ(Steps(true), 1);
    view.context.mViewDirection = 2;
    EXPECT_EQ(Steps(true), 31);
}

TEST_F(ZoomToolTest, ARectangleOrPointWithoutAreaStopsAtTheLimit)
{
    Prefs().mCMCOption = 1;
    zoom->OnLButtonDown(view, 0, 100, 100);
    zoom->OnLButtonUp(view, 0, 100, 100);
    // The second press hits the same point, so the rectangle has no width to divide by. The zoom
    // must then be the limit over the drawing's extent of 10, not infinity.
    zoom->OnLButtonDown(view, 0, 100, 100);
    const double limit = WZZoomTool::kZoomExtentLimit / 10.0;
    EXPECT_DOUBLE_EQ(view.context.mZoom, limit);
    EXPECT_TRUE(std::isfinite(doc->mDocInfo.mZoom));
    EXPECT_TRUE(zoom->IsAtMaximum(2));
    EXPECT_FALSE(zoom->IsZoomInAvailable());
    services.calls.clear();
    zoom->ZoomByFactor(2.0);
    EXPECT_DOUBLE_EQ(view.context.mZoom, limit);
    EXPECT_EQ(services.calls.back(), "status Zoom is at maximum.");
}

TEST_F(ZoomToolTest, ZoomOutHalvesAndKeepsThePreviousTool)
{
    zoom->ZoomByFactor(4.0);
    // Selecting this method acts at once, taking the zoom from 4 to 2, and the Select tool chosen
    // in SetUp stays current.
    doc->SelectTool(qvx::kToolZoom, kMethodZoomOut, 0);
    EXPECT_DOUBLE_EQ(view.context.mZoom, 2.0);
    EXPECT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolSelect);
}

TEST_F(ZoomToolTest, TheRubberBandDrawnTwiceLeavesTheSurfaceAsItWas)
{
    WhiteSurface surface;
    view.dc = &surface.dc;
    zoom->OnLButtonDown(view, 0, 10, 10);
    zoom->OnMouseMove(view, 0, 50, 60);
    EXPECT_TRUE(surface.Dark(10, 30));
    zoom->OnMouseMove(view, 0, 70, 80);
    // This point is on the bottom edge of the first rectangle but inside the second, so it is dark
    // only if the old outline remains.
    EXPECT_FALSE(surface.Dark(30, 60)) << "the first rectangle is erased";
    EXPECT_TRUE(surface.Dark(70, 30));
    zoom->Cancel(view);
    EXPECT_FALSE(view.captured);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x)
            ASSERT_FALSE(surface.Dark(x, y)) << x << "," << y;
    }
    EXPECT_DOUBLE_EQ(view.context.mZoom, 1.0);
}

} // namespace

TEST_F(ZoomToolTest, TheViewCentresOnTheCameraOrTheOriginAtItsZoom)
{
    zoom->ZoomByFactor(4.0);
    const double before = view.context.mZoom;
    doc->mDocInfo.mCameraEye = WZVector3(3.0, 7.0, 1.5);
    doc->mDocInfo.mOrigin3D = WZVector3(-2.0, 5.0, 0.0);
    const CPoint centre = view.client.CenterPoint();
    zoom->CenterOnCamera();
    EXPECT_DOUBLE_EQ(view.context.mZoom, before);
    // The tolerance is one pixel: 1 / 4 = 0.25 world units at zoom 4. Only x and y of the eye and
    // the origin are compared.
    EXPECT_NEAR(Under(centre.x, centre.y).x, 3.0, 1.0 / before);
    EXPECT_NEAR(Under(centre.x, centre.y).y, 7.0, 1.0 / before);
    zoom->CenterOn3DOrigin();
    EXPECT_NEAR(Under(centre.x, centre.y).x, -2.0, 1.0 / before);
    EXPECT_NEAR(Under(centre.x, centre.y).y, 5.0, 1.0 / before);
}
