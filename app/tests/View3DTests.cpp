// The document's 3D view in the program: entering it through the frame's switch, its frames, sizing,
// off-screen pictures and going away again.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "animation/ThrottleReportRing.h"
#include "animation/WZAnimation.h"
#include "animation/WZRollingStockData.h"
#include "app/AppMessages.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/WZStatusBar.h"
#include "app/tests/TrainFixtures.h"
#include "app/tests/ShellFixture.h"
#include "app/view3d/QvxView3D.h"
#include "commands/DocCommands.h"
#include "document/CDocInfo.h"
#include "document/DocBars.h"
#include "document/QvxDoc.h"
#include "foundation/HiResClock.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/Desktop.h"
#include "platform/user/System.h"
#include "preferences/CWZPreferences.h"
#include "render3d/OpenGLView.h"
#include "render3d/PickRecords.h"
#include "render3d/ViewStatus.h"
#include "render3d/WZSnapshot.h"
#include "render3d/WZTexture.h"
#include "render3d/WZViewPoint.h"
#include "scripting/lua/LuaScriptManager.h"
#include "testsupport/TempFolder.h"
#include "objects/WZPoint.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/turnout/WZTurnout.h"
#include "ui/animation/AnimationBar.h"
#include "ui/animation/C3DAdjustDlg.h"
#include "ui/animation/ThrottleDlg.h"

#include <GL/gl.h>
#include <lua.h>

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;

class View3DTest : public qvx::test::ShellTest {
protected:
    CChildFrame& Child() { return *dynamic_cast<CChildFrame*>(Main().MDIGetActive()); }
    CQvxDoc& Doc() { return *app.GetActiveDocument(); }

    // A straight along x under a camera that looks down at it from the south, on white.
    void AddStraightInView()
    {
        CDocInfo& info = Doc().Info();
        auto* line = new WZLine(WZVector3(0.0, 0.0, 0.0), WZVector3(0.4, 0.0, 0.0), &info);
        line->SetLayer(info.mCurrentLayer, FALSE);
        info.AssignObjectNumber(line, TRUE, nullptr);
        info.AddObject(line, FALSE, TRUE);
        info.mCameraEye = WZVector3(0.2, -0.5, 0.5);
        info.mCameraTarget = WZVector3(0.2, 0.0, 0.0);
        info.mBackground3D = 0xFFFFFF;
    }
    // The program started with the straight in view and shown in 3D; view stays null when the start
    // failed or this machine has no GL context (the test is then failed or skipped).
    void StraightIn3D(COpenGLView*& view)
    {
        ASSERT_TRUE(Start());
        AddStraightInView();
        COpenGLView* entered = Enter();
        ASSERT_NE(entered, nullptr) << "the frame's 3D view is the render view";
        if (!entered->IsReady())
            GTEST_SKIP() << "no GL context on this machine";
        view = entered;
    }
    // The same in the program's own 3D view.
    void StraightIn3D(CQvxView3D*& view)
    {
        COpenGLView* entered = nullptr;
        StraightIn3D(entered);
        if (entered == nullptr)
            return;
        view = dynamic_cast<CQvxView3D*>(entered);
        ASSERT_NE(view, nullptr);
    }
    COpenGLView* Enter()
    {
        if (Child().SwitchTo3DView() != 1)
            return nullptr;
        Pump();
        auto* view = dynamic_cast<COpenGLView*>(Child().GetActiveView());
        if (view != nullptr)
            view->MoveWindow(0, 0, 240, 160);
        return view;
    }
    // A car of rolling stock in the plan: a plate from x0 to x1 across y = 0, a little above the rails.
    WZGroup* AddCar(double x0, double x1)
    {
        CDocInfo& info = Doc().Info();
        WZGroup* car = MakeRollingStockCar(info, x0, x1, 0.02, 0.02);
        info.AssignObjectNumber(car, TRUE, nullptr);
        info.AddObject(car, FALSE, TRUE);
        return car;
    }
    // A straight turnout from the origin, in the plan.
    WZTurnout* AddStraightTurnout()
    {
        CDocInfo& info = Doc().Info();
        WZTurnout* turnout = MakeStraightTurnout(info);
        if (turnout != nullptr)
            info.AddObject(turnout, TRUE, TRUE);
        return turnout;
    }
    static const WZObject& Plate(WZGroup* car) { return *static_cast<WZObject*>(car->mMembers.GetHead()); }
    DocCommands& Commands() { return *dynamic_cast<DocCommands*>(Doc().CommandTarget()); }
    static WZRollingStockData& CarRecord(WZGroup* car)
    {
        return *dynamic_cast<WZRollingStockData*>(car->GetRollingStockData());
    }
    // A client point (on a 3-pixel grid) whose hit records satisfy wanted; (-1, -1) for none. The
    // points nearest the middle, where the camera looks, are tried first: each pick draws the scene.
    template <class Wanted> static CPoint FindPick(COpenGLView& view, Wanted wanted)
    {
        std::vector<CPoint> grid;
        for (int y = 2; y < view.ClientHeight(); y += 3)
            for (int x = 2; x < view.ClientWidth(); x += 3)
                grid.emplace_back(x, y);
        const CPoint middle(view.ClientWidth() / 2, view.ClientHeight() / 2);
        const auto distance = [&middle](const CPoint& p) {
            return (p.x - middle.x) * (p.x - middle.x) + (p.y - middle.y) * (p.y - middle.y);
        };
        std::stable_sort(grid.begin(), grid.end(),
                         [&](const CPoint& a, const CPoint& b) { return distance(a) < distance(b); });
        for (const CPoint& p : grid)
            if (wanted(view.PickAt(p.x, p.y)))
                return p;
        return CPoint(-1, -1);
    }
    static bool Names(const std::vector<qvx::view3d::HitRecord>& hits, const WZObject& object)
    {
        for (const qvx::view3d::HitRecord& hit : hits)
            if (hit.first == static_cast<std::uint32_t>(object.GetNumber()))
                return true;
        return false;
    }
    static int Inked(const std::vector<std::uint32_t>& pixels)
    {
        int count = 0;
        for (std::uint32_t p : pixels)
            count += (p & kWhite) != kWhite ? 1 : 0;
        return count;
    }
    // Pixels near black, as a point is drawn: neither the background nor the ground under the plan.
    static int Dark(const std::vector<std::uint32_t>& pixels)
    {
        int count = 0;
        for (std::uint32_t p : pixels)
            count += ((p >> 16) & 0xFF) < 64 && ((p >> 8) & 0xFF) < 64 && (p & 0xFF) < 64 ? 1 : 0;
        return count;
    }
};

TEST_F(View3DTest, EnteringShowsTheDocumentAndSizingFollowsTheWindow)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    CRect client;
    view->GetClientRect(&client);
    ASSERT_GT(client.Width(), 200);
    EXPECT_EQ(view->ClientWidth(), client.Width());
    EXPECT_EQ(view->ClientHeight(), client.Height());
    EXPECT_EQ(view->StaticScene().size(), 1u);
    ASSERT_TRUE(view->RenderFrame());
    const std::vector<std::uint32_t> first = view->CapturedPixels();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(client.Width() * client.Height()));
    EXPECT_GT(Inked(first), 50) << "the straight is drawn";
    EXPECT_FALSE(view->WantsFrame()) << "nothing more to draw until something changes";

    // A side of 0 changes nothing, neither the size nor the viewport.
    view->SendMessage(WM_SIZE, 0, MAKELPARAM(0, 100));
    view->SendMessage(WM_SIZE, 0, MAKELPARAM(100, 0));
    EXPECT_EQ(view->ClientWidth(), client.Width());
    EXPECT_EQ(view->Viewport().width, client.Width());
    EXPECT_EQ(view->Viewport().height, client.Height());

    // The window's picture is the captured frame.
    view->Invalidate(FALSE);
    view->UpdateWindow();
    EXPECT_EQ(view->CapturedPixels(), first);

    // Swap control is never available.
    EXPECT_FALSE(view->VSync().Supported());
    EXPECT_EQ(view->VSync().Interval(), 0);
}

TEST_F(View3DTest, StatusBarClicksStepTheHintsOnlyIn3D)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    CWnd* bar = Main().GetDlgItem(CWZStatusBar::kBarId);
    ASSERT_NE(bar, nullptr);
    const int first = view->HintIndex();
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    const int next = view->HintIndex();
    EXPECT_NE(next, first) << "a left click shows the next hint";
    EXPECT_STREQ(Main().GetStatusText().GetString(), qvx::view3d::HintText(view->LastHint()));
    EXPECT_FALSE(Main().GetStatusText().IsEmpty());
    EXPECT_EQ(CWZPreferences::Instance()->mCurrent3DHint, next) << "kept for the next 3D view";
    bar->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 4));
    EXPECT_EQ(view->HintIndex(), first) << "a right click the one before";
    bar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    EXPECT_EQ(view->HintIndex(), next);

    // Back in the plan the bar's clicks are its own again.
    ASSERT_EQ(Child().SwitchToPlanView(), 1);
    Pump();
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));

    // The next 3D view goes on from there.
    COpenGLView* again = Enter();
    ASSERT_NE(again, nullptr);
    again->SendMessage(kMsgEntered3D, 0, 0);
    EXPECT_EQ(again->HintIndex(), next);
}

TEST_F(View3DTest, OffscreenPictureLeavesTheWindowAsItWas)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    ASSERT_TRUE(view->RenderFrame());
    const std::vector<std::uint32_t> before = view->CapturedPixels();
    const auto viewport = view->Viewport();
    const auto projection = view->Projection();

    std::vector<std::uint32_t> picture;
    std::string error;
    ASSERT_TRUE(view->RenderOffscreen(480, 400, picture, error)) << error;
    EXPECT_EQ(picture.size(), 480u * 400u);
    EXPECT_GT(Inked(picture), 100);
    EXPECT_EQ(view->Viewport().width, viewport.width);
    EXPECT_EQ(view->Viewport().height, viewport.height);
    EXPECT_EQ(view->Projection().fovY, projection.fovY);
    EXPECT_EQ(view->ClientWidth(), viewport.width);
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(view->CapturedPixels(), before) << "the next frame is the same picture";

    // Sizes no context can have fail with a reason and change nothing.
    for (const auto& [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{20000, 10}}) {
        error.clear();
        EXPECT_FALSE(view->RenderOffscreen(w, h, picture, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(picture.empty());
    }
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(view->CapturedPixels(), before);
}

// A point of a shown plan (a car's truck pivot is one) is a dot in 3D on the plan's ground, not a marker
// square metres wide whose edges cross the sky; the window's frame and a picture of the same size agree.
TEST_F(View3DTest, APointOfAShownPlanIsADotInTheFrameAsInAPicture)
{
    ASSERT_TRUE(Start());
    CDocInfo& info = Doc().Info();
    EXPECT_FALSE(info.mMarkerSwitch) << "the plan view shows no object markers";
    auto* point = new WZPoint(&info);
    point->SetStartPoint(WZVector3(0.2, 0.0, 0.0));
    point->SetLayer(info.mCurrentLayer, FALSE);
    info.AssignObjectNumber(point, TRUE, nullptr);
    info.AddObject(point, FALSE, TRUE);
    info.mCameraEye = WZVector3(0.2, -0.5, 0.5);
    info.mCameraTarget = WZVector3(0.2, 0.0, 0.0);
    info.mBackground3D = 0xFFFFFF;
    COpenGLView* view = Enter();
    ASSERT_NE(view, nullptr);
    if (!view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    for (int frame = 0; frame < 2; ++frame) { // the second calls the shared point list
        ASSERT_TRUE(view->RenderFrame());
        const std::vector<std::uint32_t> shown = view->CapturedPixels();
        EXPECT_GT(Dark(shown), 0) << "frame " << frame;
        EXPECT_LE(Dark(shown), 4) << "frame " << frame;
        std::vector<std::uint32_t> picture;
        std::string error;
        ASSERT_TRUE(view->RenderOffscreen(view->ClientWidth(), view->ClientHeight(), picture, error)) << error;
        EXPECT_EQ(picture, shown) << "frame " << frame;
    }
}

TEST_F(View3DTest, AScriptsViewSwitchActsOnItsOwnDocumentOnlyTowardsTheViewItNamesAndTheScriptHearsOfIt)
{
    ASSERT_TRUE(Start());
    AddStraightInView();
    CDocInfo& info = Doc().Info();
    const auto ask = [&](WPARAM view, const void* document) {
        Main().SendMessage(appmsg::kToggle3DView, view, reinterpret_cast<LPARAM>(document));
        Pump();
    };
    // The document's script hears of each switch once the view is up.
    ASSERT_NE(info.RunConsoleScript("heard = '' function on3D() heard = heard .. '3' end "
                                    "function on2D() heard = heard .. '2' end"),
              nullptr);
    const auto heard = [&info] {
        lua_State* state = dynamic_cast<CLuaScriptManager&>(*info.mScriptManager).MainState();
        lua_getglobal(state, "heard");
        const std::string text = lua_tostring(state, -1);
        lua_pop(state, 1);
        return text;
    };
    const int elsewhere = 0;
    ask(appmsg::kView3D, &elsewhere);
    ask(appmsg::kView2D, &info);
    EXPECT_FALSE(info.mIn3DMode);
    // Asked twice before the frame took it, the plan goes to 3D once and stays there.
    ask(appmsg::kView3D, &info);
    auto* view = dynamic_cast<COpenGLView*>(Child().GetActiveView());
    ASSERT_NE(view, nullptr);
    if (!view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    ask(appmsg::kView3D, &info);
    EXPECT_TRUE(info.mIn3DMode);
    EXPECT_EQ(dynamic_cast<COpenGLView*>(Child().GetActiveView()), view);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (view->Entered3DCount() == 0 && std::chrono::steady_clock::now() < until) {
        Pump();
        app.OnIdle(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(heard(), "3");
    ask(appmsg::kView2D, &info);
    EXPECT_FALSE(info.mIn3DMode);
    EXPECT_EQ(heard(), "32");
}

// Switched to 3D before the plan counted down to onOpen, the document's script is loaded all the
// same: it hears onOpen, then on3D.
TEST_F(View3DTest, ASwitchTo3DBeforeOnOpenLoadsTheDocumentScriptFirst)
{
    ASSERT_TRUE(Start());
    AddStraightInView();
    CDocInfo& info = Doc().Info();
    info.mAnimationScript = "heard = '' function onOpen() heard = heard .. 'o' end "
                            "function on3D() heard = heard .. '3' end";
    Doc().mOnOpenCountdown = 3;
    Main().SendMessage(appmsg::kToggle3DView, appmsg::kView3D, reinterpret_cast<LPARAM>(&info));
    Pump();
    auto* view = dynamic_cast<COpenGLView*>(Child().GetActiveView());
    ASSERT_NE(view, nullptr);
    if (!view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (view->Entered3DCount() == 0 && std::chrono::steady_clock::now() < until) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(info.mConsoleScript, nullptr);
    lua_State* state = dynamic_cast<CLuaScriptManager&>(*info.mScriptManager).MainState();
    lua_getglobal(state, "heard");
    EXPECT_STREQ(lua_tostring(state, -1), "o3");
    lua_pop(state, 1);
    EXPECT_EQ(Doc().mOnOpenCountdown, 0);
}

TEST_F(View3DTest, StartMessageArrivesAndLeavingDropsOnlyTheViewsMessages)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (view->Entered3DCount() == 0 && std::chrono::steady_clock::now() < until) {
        Pump();
        app.OnIdle(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(view->Entered3DCount(), 1);

    app.mTimedMessages.Clear();
    app.mTimedMessages.PostTimedMessage(view->m_hWnd, kMsgEntered3D, 100000, 0, 0.0);
    app.mTimedMessages.PostTimedMessage(Main().m_hWnd, WM_NULL, 100000, 0, 0.0);
    ASSERT_EQ(Child().SwitchToPlanView(), 1);
    Pump();
    EXPECT_EQ(app.mTimedMessages.Size(), 1u) << "the main frame's message stays";
}

TEST_F(View3DTest, LeavingFreesDisplayListsAndWaitsForAHungStepOnlySoLong)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    ASSERT_TRUE(view->RenderFrame());
    CDocInfo& info = Doc().Info();
    auto* line = static_cast<WZObject*>(info.mObjects.GetHead());
    EXPECT_NE(line->mDisplayList, 0u) << "frames replay the piece's list";

    // A calculation step that never ends: closing goes on after its bounded wait.
    int fakeThread = 0;
    info.mCalcThread = &fakeThread;
    info.mStepDone.Reset();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Child().SwitchToPlanView(), 1);
    const auto waited = std::chrono::steady_clock::now() - start;
    info.mCalcThread = nullptr;
    EXPECT_GE(waited, std::chrono::milliseconds(900)) << "the step was given its time";
    EXPECT_EQ(line->mDisplayList, 0u);
}

TEST_F(View3DTest, AStepThatTimesOutLeavesTheLastWorkingCamera)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    ASSERT_TRUE(view->RenderFrame());
    const std::vector<std::uint32_t> before = view->CapturedPixels();

    // The calculation thread hangs halfway through writing the camera.
    CDocInfo& info = Doc().Info();
    int fakeThread = 0;
    info.mCalcThread = &fakeThread;
    info.mStepDone.Reset();
    view->mMultiThreaded = true;
    view->mFrameStepWaitMs = 100;
    info.mCameraEye = WZVector3(5.0, 5.0, 5.0);
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(view->CapturedPixels(), before) << "drawn from the camera of the last frame";

    // Once the step is done the new camera is taken.
    info.mStepDone.Set();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_NE(view->CapturedPixels(), before);
    info.mCalcThread = nullptr;
    view->mMultiThreaded = false;
}

TEST_F(View3DTest, AnaglyphPassesWriteTheirOwnChannels)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    // View > Anaglyphic reaches the view through the document.
    Doc().Info().mAnaglyphic = true;
    Doc().UpdateAllViews(nullptr);
    EXPECT_EQ(view->mStereo, qvx::view3d::StereoMode::kAnaglyph);
    view->mEyeSeparation = 0.05;
    CRect client;
    view->GetClientRect(&client);
    view->SendMessage(WM_SIZE, 0, MAKELPARAM(client.Width(), client.Height()));
    EXPECT_TRUE(view->Viewport().twoPass);
    EXPECT_EQ(view->Viewport().width, client.Width()) << "both passes fill the window";

    // The displaced eye draws first into one channel; the camera itself into the other two. Where
    // only one pass drew the line, the pixel shows the channels the other pass left white.
    struct Case {
        bool redGreen;
        std::uint32_t firstPassOnly;  // the line of the displaced eye alone
        std::uint32_t secondPassOnly; // the line of the camera alone
    };
    const Case cases[] = {{false, 0x0000FFFF, 0x00FF0000}, {true, 0x00FF00FF, 0x0000FF00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redGreen);
        view->mRedGreen = c.redGreen;
        ASSERT_TRUE(view->RenderFrame());
        int first = 0, second = 0;
        for (std::uint32_t p : view->CapturedPixels()) {
            // Channels read as full (above 200) or empty (below 100) for this count.
            const auto level = [p](int shift) {
                const int v = static_cast<int>((p >> shift) & 0xFF);
                return v > 200 ? 0xFF : v < 100 ? 0 : -1;
            };
            const int r = level(16), g = level(8), b = level(0);
            if (r < 0 || g < 0 || b < 0)
                continue;
            const auto rgb = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
            first += rgb == c.firstPassOnly ? 1 : 0;
            second += rgb == c.secondPassOnly ? 1 : 0;
        }
        EXPECT_GT(first, 10);
        EXPECT_GT(second, 10);
    }
}

TEST_F(View3DTest, SceneListsLeaveOutLinesTooShortToSee)
{
    ASSERT_TRUE(Start());
    AddStraightInView();
    CDocInfo& info = Doc().Info();
    auto* tiny = new WZLine(WZVector3(1.0, 1.0, 0.0), WZVector3(1.0 + 1e-13, 1.0, 0.0), &info);
    tiny->SetLayer(info.mCurrentLayer, FALSE);
    info.AssignObjectNumber(tiny, TRUE, nullptr);
    info.AddObject(tiny, FALSE, TRUE);
    COpenGLView* view = Enter();
    ASSERT_NE(view, nullptr);
    if (!view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(view->StaticScene().size(), 1u);
    EXPECT_NE(view->StaticScene()[0], tiny);
}

TEST_F(View3DTest, SceneWithoutLightsGetsOneWhenAutoLightIsOn)
{
    ASSERT_TRUE(Start());
    AddStraightInView();
    // A camera with eye and target at the origin looks at the middle of the drawing.
    CDocInfo& info = Doc().Info();
    info.mCameraEye = info.mCameraTarget = WZVector3();
    WZVector3 lower, upper;
    info.GetDrawingExtents(lower, upper);
    COpenGLView* view = Enter();
    EXPECT_NEAR(info.mCameraTarget.x, (lower.x + upper.x) / 2, 1e-12);
    EXPECT_NEAR(info.mCameraTarget.y, (lower.y + upper.y) / 2, 1e-12);
    ASSERT_NE(view, nullptr);
    if (!view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    EXPECT_TRUE(view->SceneLights().empty());
    EXPECT_TRUE(view->UsesAutoLight());
    view->mAutoLightPreference = false;
    view->RebuildSceneLists();
    EXPECT_FALSE(view->UsesAutoLight());
}

TEST_F(View3DTest, BadCameraValuesFromAFileGetDefaults)
{
    ASSERT_TRUE(Start());
    CDocInfo& info = Doc().Info();
    info.mNearClip = -1.0;
    info.mFarClip = std::numeric_limits<double>::quiet_NaN();
    info.mFieldOfView = std::numeric_limits<double>::infinity();
    info.mCameraEye = WZVector3(std::numeric_limits<double>::quiet_NaN(), 5e9, -5e9);
    COpenGLView* view = Enter();
    ASSERT_NE(view, nullptr);
    if (!view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    EXPECT_EQ(info.mNearClip, 0.025);
    EXPECT_EQ(info.mFarClip, 10.0);
    EXPECT_EQ(info.mFieldOfView, 40.0);
    EXPECT_TRUE(std::isfinite(info.mCameraEye.x));
    EXPECT_LE(info.mCameraEye.y, 100000.0);
    EXPECT_GE(info.mCameraEye.z, -1000000.0);
    EXPECT_TRUE(view->RenderFrame());
}

} // namespace

TEST_F(View3DTest, KeysAndWheelMoveTheCameraAtTheNextFrame)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    ASSERT_TRUE(view->RenderFrame());
    const std::vector<std::uint32_t> before = view->CapturedPixels();
    CDocInfo& info = Doc().Info();
    const WZVector3 eye = info.mCameraEye;
    view->SetFocus();

    // Up walks towards the target by a twentieth of the plan distance, applied by the frame.
    user::TypeKey(VK_UP);
    Pump();
    view->RenderFrame();
    EXPECT_NEAR(info.mCameraEye.y, eye.y + 0.5 * 0.05, 1e-9);
    EXPECT_NEAR(info.mCameraEye.x, eye.x, 1e-9);
    EXPECT_NE(view->CapturedPixels(), before) << "the picture follows the camera";

    // Page Up doubles the speed of the next step; Shift+Numpad - widens the field of view.
    const WZVector3 walked = info.mCameraEye;
    user::TypeKey(VK_PRIOR);
    user::TypeKey(VK_UP);
    Pump();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(info.mCameraSpeed, 2.0);
    EXPECT_NEAR(info.mCameraEye.y - walked.y, 2.0 * 0.05 * 0.5, 1e-9) << "the target walks along";
    info.mFieldOfView = 72.0;
    view->FieldOfView().target = 72.0;
    user::TypeKey(VK_SUBTRACT, true);
    Pump();
    EXPECT_EQ(info.mFieldOfView, 80.0);
    EXPECT_TRUE(info.mModified);

    // A wheel notch over the window turns the view 2 degrees (times the speed-free factor); one
    // outside it does nothing.
    CRect window;
    view->GetWindowRect(&window);
    const WZVector3 target = info.mCameraTarget;
    user::InjectWheel(120, window.right + 50, window.top + 10);
    Pump();
    view->RenderFrame();
    EXPECT_NEAR(info.mCameraTarget.x, target.x, 1e-12);
    user::InjectWheel(120, window.left + 20, window.top + 20);
    Pump();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_GT(std::abs(info.mCameraTarget.x - target.x), 1e-4);
}

TEST_F(View3DTest, RandomInputKeepsTheCameraFinite)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    view->SetFocus();
    CDocInfo& info = Doc().Info();
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const int keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT, VK_ADD, VK_SUBTRACT, VK_INSERT,
                        VK_HOME, VK_END, 'R'};
    const UINT mouse[] = {0, MK_SHIFT, MK_CONTROL, MK_MBUTTON, MK_SHIFT | MK_CONTROL};
    CRect window;
    view->GetWindowRect(&window);
    for (int i = 0; i < 400; ++i) {
        const int key = keys[next() % std::size(keys)];
        view->SendMessage(i % 3 == 0 ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        const short delta = static_cast<short>(static_cast<int>(next() % 2000) - 1000);
        view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(mouse[next() % std::size(mouse)], delta),
                          MAKELPARAM(window.left + 5, window.top + 5));
        const UINT flags = mouse[next() % std::size(mouse)];
        view->SendMessage(i % 2 == 0 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, flags,
                          MAKELPARAM(next() % 300, next() % 200));
        view->RenderFrame();
        for (const WZVector3* p : {&info.mCameraEye, &info.mCameraTarget, &info.mOrigin3D})
            ASSERT_TRUE(std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z)) << "step " << i;
        ASSERT_TRUE(std::isfinite(info.mCameraSpeed));
    }
}

TEST_F(View3DTest, AShiftClickOnATurnoutThrowsItsRoute)
{
    ASSERT_TRUE(Start());
    CDocInfo& info = Doc().Info();
    WZTurnout* turnout = AddStraightTurnout();
    ASSERT_NE(turnout, nullptr);
    WZObject* leg = turnout->Part(WZTurnout::kDivergingLeg);
    ASSERT_NE(leg, nullptr);
    WZVector3 middle;
    turnout->GetCenter(middle);
    info.mCameraTarget = middle;
    info.mCameraEye = middle + WZVector3(0.0, -0.05, 0.6);
    info.mBackground3D = 0xFFFFFF;
    COpenGLView* view = Enter();
    ASSERT_NE(view, nullptr);
    if (!view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->RenderFrame());

    // A pixel where the diverging leg is the nearest thing under the cursor.
    const CPoint onLeg = FindPick(*view, [&](const std::vector<qvx::view3d::HitRecord>& hits) {
        const int nearest = qvx::view3d::NearestRecord(hits);
        return nearest >= 0 &&
               hits[static_cast<std::size_t>(nearest)].first == static_cast<std::uint32_t>(turnout->GetNumber()) &&
               hits[static_cast<std::size_t>(nearest)].second == static_cast<std::uint32_t>(leg->GetNumber());
    });
    ASSERT_GE(onLeg.x, 0) << "the diverging leg is named in selection mode";

    // A plain click only clears the selection; Shift+click throws the points, and again back. (The
    // clicks are apart, or the second would be a double click.)
    info.SelectObject(turnout, FALSE, TRUE, FALSE);
    ASSERT_FALSE(info.mSelection.IsEmpty());
    CPoint screen = onLeg;
    view->ClientToScreen(&screen);
    user::Click(screen.x, screen.y);
    Pump();
    EXPECT_FALSE(turnout->IsThrown(1));
    EXPECT_TRUE(info.mSelection.IsEmpty());
    user::Click(screen.x + 40, screen.y + 40);
    Pump();
    user::InjectKey(VK_SHIFT, true);
    user::Click(screen.x, screen.y);
    user::InjectKey(VK_SHIFT, false);
    Pump();
    EXPECT_TRUE(turnout->IsThrown(1));
    EXPECT_FALSE(turnout->IsThrown(2));
    // Throwing sounds "switch.wav" (the empty sound folder lacks it: it is noted as missing).
    const qvx::test::TempFolder sounds{"qvx-switch-sound-"};
    CWZPreferences::Instance()->mSoundsOn = 1;
    CWZPreferences::Instance()->mSoundPath = (sounds.Path().string() + "/").c_str();
    EXPECT_EQ(view->SwitchTurnoutAt(leg->GetNumber(), turnout->GetNumber()), 1);
    EXPECT_FALSE(turnout->IsThrown(1));
    EXPECT_NE(info.mMissingSounds.Find("switch.wav"), nullptr);
    EXPECT_EQ(view->SwitchTurnoutAt(0, turnout->GetNumber() + 1000), 0) << "no turnout of that number";
}

TEST_F(View3DTest, AShiftClickUncouplesTheCarStandingOnATurnoutAndARightClickFollowsACar)
{
    ASSERT_TRUE(Start());
    CDocInfo& info = Doc().Info();
    WZTurnout* turnout = AddStraightTurnout();
    ASSERT_NE(turnout, nullptr);
    WZVector3 middle;
    turnout->GetCenter(middle);
    // Three cars coupled in a row, the middle one standing on the turnout.
    WZGroup* front = AddCar(middle.x - 0.13, middle.x - 0.06);
    WZGroup* onTurnout = AddCar(middle.x - 0.05, middle.x + 0.05);
    WZGroup* rear = AddCar(middle.x + 0.06, middle.x + 0.16);
    CarRecord(front).mRearNeighbour = onTurnout->GetNumber();
    CarRecord(onTurnout).mFrontNeighbour = front->GetNumber();
    CarRecord(onTurnout).mRearNeighbour = rear->GetNumber();
    CarRecord(rear).mFrontNeighbour = onTurnout->GetNumber();
    info.mCameraTarget = middle;
    info.mCameraEye = middle + WZVector3(0.0, -0.05, 0.6);
    info.mBackground3D = 0xFFFFFF;
    COpenGLView* view = Enter();
    ASSERT_NE(view, nullptr);
    if (!view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->RenderFrame());

    // Where the car and, behind it, the turnout are hit, and where the rear car is.
    const CPoint overTurnout = FindPick(*view, [&](const std::vector<qvx::view3d::HitRecord>& hits) {
        return Names(hits, *turnout) && Names(hits, Plate(onTurnout));
    });
    ASSERT_GE(overTurnout.x, 0) << "the car over the turnout is named in selection mode";
    const CPoint onRear = FindPick(*view, [&](const std::vector<qvx::view3d::HitRecord>& hits) {
        return Names(hits, Plate(rear));
    });
    ASSERT_GE(onRear.x, 0);

    // Shift+click: the car leaves the neighbour whose middle is nearer (the shorter front car), the
    // turnout stays; a second Shift+click frees its other end.
    CPoint screen = overTurnout;
    view->ClientToScreen(&screen);
    Doc().SetModifiedFlag(FALSE);
    const auto shiftClick = [&] {
        user::InjectKey(VK_SHIFT, true);
        user::Click(screen.x, screen.y);
        user::InjectKey(VK_SHIFT, false);
        Pump();
    };
    shiftClick();
    EXPECT_FALSE(turnout->IsThrown(1));
    EXPECT_FALSE(turnout->IsThrown(2));
    EXPECT_EQ(CarRecord(onTurnout).mFrontNeighbour + CarRecord(onTurnout).mRearNeighbour, rear->GetNumber())
        << "uncoupled from one neighbour only";
    EXPECT_EQ(CarRecord(front).mRearNeighbour, 0);
    EXPECT_TRUE(Doc().IsModified()) << "the couplings are kept in the file";
    user::Click(screen.x + 40, screen.y + 40);
    Pump();
    shiftClick();
    EXPECT_EQ(CarRecord(onTurnout).mRearNeighbour, 0);
    EXPECT_EQ(CarRecord(rear).mFrontNeighbour, 0);
    EXPECT_FALSE(turnout->IsThrown(1));

    // A right click on a car follows it; a plain click there only clears the selection.
    CPoint rearScreen = onRear;
    view->ClientToScreen(&rearScreen);
    user::Click(rearScreen.x, rearScreen.y, user::RightButton);
    Pump();
    EXPECT_EQ(Commands().MovingCamera().number, rear->GetNumber());
    EXPECT_TRUE(Commands().MovingCamera().follow);
    user::Click(rearScreen.x + 40, rearScreen.y + 40);
    Pump();
    info.SelectObject(rear, FALSE, TRUE, FALSE);
    ASSERT_FALSE(info.mSelection.IsEmpty());
    user::Click(rearScreen.x, rearScreen.y);
    Pump();
    EXPECT_TRUE(info.mSelection.IsEmpty());
    EXPECT_EQ(CarRecord(rear).mFrontNeighbour, 0);
}

TEST_F(View3DTest, WithTheGroupEditorOpenHomeStartsNothingAndEnterClosesIt)
{
    CQvxView3D* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    WZGroup* car = AddCar(0.1, 0.3);
    Doc().Info().mIn3DMode = true;
    view->OpenGroupEditor(*car);
    EXPECT_FALSE(view->IsMotionRunning()) << "the scene stands while the group is edited";
    view->SetFocus();
    user::TypeKey(VK_HOME);
    Pump();
    EXPECT_FALSE(view->IsMotionRunning());
    view->SendMessage(kMsgStartMotion);
    EXPECT_FALSE(view->IsMotionRunning());
    user::TypeKey(VK_RETURN);
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_EQ(dynamic_cast<COpenGLView*>(Child().GetActiveView()), nullptr) << "Done leaves 3D";
}

TEST_F(View3DTest, TabLeavesTheViewAndEndStopsMotion)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    view->SetFocus();
    user::TypeKey(VK_HOME);
    Pump();
    EXPECT_TRUE(view->IsMotionRunning());
    EXPECT_TRUE(view->WantsFrame()) << "motion asks for frames";
    user::TypeKey(VK_END);
    Pump();
    EXPECT_FALSE(view->IsMotionRunning());
    view->SendMessage(kMsgStartMotion);
    EXPECT_TRUE(view->IsMotionRunning());
    // Recording numbered frames when Tab leaves: the recording ends with the view, and the clock
    // runs in real time again.
    const qvx::test::TempFolder frames{"qvx-tab-frames-"};
    CWZPreferences::Instance()->mRecordPath = frames.Path().string().c_str();
    auto* recorded = dynamic_cast<CQvxView3D*>(view);
    ASSERT_NE(recorded, nullptr);
    ASSERT_TRUE(recorded->StartFrameSeries());
    EXPECT_TRUE(TheClock().IsFixedStep());
    // As the program's switch into 3D leaves it.
    Doc().Info().mIn3DMode = true;
    user::TypeKey(VK_TAB);
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_EQ(dynamic_cast<COpenGLView*>(Child().GetActiveView()), nullptr) << "back in the plan";
    EXPECT_FALSE(TheClock().IsFixedStep());
}

TEST_F(View3DTest, ASnapshotRestoredIn3DReachesTheNextFrame)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    CDocInfo& info = Doc().Info();
    info.mFieldOfView = 25.0;
    auto* snapshot = dynamic_cast<WZSnapshot*>(info.TakeSnapshot());
    ASSERT_NE(snapshot, nullptr);
    const WZVector3 eye = info.mCameraEye;
    info.mCameraEye = eye + WZVector3(0.3, 0.0, 0.0);
    info.mFieldOfView = 60.0;
    view->FieldOfView().target = view->FieldOfView().current = 60.0;
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_FALSE(view->WantsFrame());

    info.RestoreSnapshot(snapshot->mName.c_str());
    EXPECT_TRUE(view->WantsFrame()) << "the camera changed";
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(view->FieldOfView().target, 25.0);
    EXPECT_NEAR(info.mCameraEye.x, eye.x, 1e-12);
}

TEST_F(View3DTest, TheProgramMakesViewPointsOfKind47)
{
    ASSERT_TRUE(Start());
    const ObjectFactory factory = FindObjectFactory(qvx::kKindViewPoint);
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<WZObject> made(factory(&Doc().Info()));
    const auto* point = dynamic_cast<const WZViewPoint*>(made.get());
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->mDistance3, -30.48) << "imperial unless MetricDefaults is on";
}

TEST_F(View3DTest, ALeftDragFliesTheCameraAndItGlidesToRestAfterwards)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    ASSERT_TRUE(view->RenderFrame());
    CDocInfo& info = Doc().Info();
    const WZVector3 eye = info.mCameraEye;
    const int x = view->ClientWidth() / 2;
    const int y = view->ClientHeight() / 2;

    // The press is sampled by a frame; then the pointer goes up and the camera walks on (it looks
    // along +y) as long as the button is held, without turning.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(info.mCameraEye.y, eye.y) << "a press alone moves nothing";
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 60));
    // Each frame steps as long as frames take: these come at about 60 a second.
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        ASSERT_TRUE(view->RenderFrame());
    }
    EXPECT_GT(info.mCameraEye.y, eye.y + 0.01);
    EXPECT_NEAR(info.mCameraEye.x, eye.x, 1e-9);
    EXPECT_NEAR(info.mCameraEye.z, eye.z, 1e-9) << "walking keeps the height";
    EXPECT_TRUE(view->IsNavigating());
    EXPECT_TRUE(view->WantsFrame()) << "frames go on while the button is held";
    EXPECT_GT(info.mNavigatorSpeed, 0.0);

    // Let go, the camera glides a little further and comes to rest.
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y - 60));
    const WZVector3 released = info.mCameraEye;
    int frames = 0;
    while (view->WantsFrame() && frames < 3000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(view->RenderFrame());
        ++frames;
    }
    EXPECT_LT(frames, 3000) << "the glide ends";
    EXPECT_GT(info.mCameraEye.y, released.y);
    const WZVector3 rest = info.mCameraEye;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(info.mCameraEye.y, rest.y);

    // The frames draw from the document's working camera: the stored one plus the 3D origin.
    EXPECT_TRUE(info.mWorkingCamera.valid);
    EXPECT_NEAR(info.mWorkingCamera.eye.y, info.mCameraEye.y + info.mOrigin3D.y, 1e-12);
}

TEST_F(View3DTest, TexturesAreUploadedByTheFrameGreyInDisplayStyleZeroAndFreedOnLeaving)
{
    ASSERT_TRUE(Start());
    AddStraightInView();
    CDocInfo& info = Doc().Info();
    auto* texture = new WZTexture;
    texture->mWidth = 2;
    texture->mHeight = 2;
    for (int i = 0; i < 4; ++i)
        texture->mPixels.insert(texture->mPixels.end(), {255, 0, 0, 255});
    info.mTextures.AddTail(texture);
    info.mColorMode = 1;
    COpenGLView* view = Enter();
    ASSERT_NE(view, nullptr);
    if (!view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->RenderFrame());
    ASSERT_NE(texture->mGLName, 0u);
    const auto firstTexel = [&] {
        std::vector<unsigned char> texels(2 * 2 * 4);
        glBindTexture(GL_TEXTURE_2D, texture->mGLName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return std::vector<int>{texels[0], texels[1], texels[2]};
    };
    EXPECT_EQ(firstTexel(), (std::vector<int>{255, 0, 0}));

    // The grey display style uploads a grey copy; the texture's own pixels stay red.
    info.mColorMode = 0;
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    const std::vector<int> grey = firstTexel();
    EXPECT_NEAR(grey[0], 77, 1);
    EXPECT_EQ(grey[1], grey[0]);
    EXPECT_EQ(grey[2], grey[0]);
    EXPECT_EQ(texture->mPixels[0], 255);

    // A picture on a context of its own uploads there and leaves the window's texture as it was.
    const unsigned int name = texture->mGLName;
    std::vector<std::uint32_t> pixels;
    std::string error;
    ASSERT_TRUE(view->RenderOffscreen(64, 48, pixels, error)) << error;
    EXPECT_EQ(texture->mGLName, name);
    EXPECT_EQ(texture->mUploaded, 1);

    ASSERT_EQ(Child().SwitchToPlanView(), 1);
    Pump();
    EXPECT_EQ(texture->mGLName, 0u) << "every GL name ends at 0";
    EXPECT_EQ(texture->mUploaded, 0);
}

// Each plan's throttles show only while its tab is the chosen one: another plan's window stays clear.
TEST_F(View3DTest, AThrottleHidesWhileAnotherPlanIsChosenAndComesBackWithItsPlan)
{
    ASSERT_TRUE(Start());
    AddStraightInView();
    AddCar(0.1, 0.3)->SetLocomotive(TRUE);
    auto* view = dynamic_cast<CQvxView3D*>(Enter());
    ASSERT_NE(view, nullptr);
    if (!view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_EQ(view->Throttles().size(), 1u);
    const CThrottleDlg& throttle = *view->Throttles().front();
    CMDIChildWnd* trainFrame = Main().MDIGetActive();
    EXPECT_TRUE(throttle.IsWindowVisible());

    app.OnFileNew();
    Pump();
    ASSERT_NE(Main().MDIGetActive(), trainFrame) << "the new plan is the chosen one";
    EXPECT_FALSE(throttle.IsWindowVisible());
    Main().MDIActivate(trainFrame);
    Pump();
    EXPECT_TRUE(throttle.IsWindowVisible());
}

// The throttle has no keys of its own: with its slider clicked, Home and End start and stop the view's
// motion and leave the slider where it stood.
TEST_F(View3DTest, KeysInAThrottleDriveTheViewNotItsSlider)
{
    ASSERT_TRUE(Start());
    AddStraightInView();
    AddCar(0.1, 0.3)->SetLocomotive(TRUE);
    auto* view = dynamic_cast<CQvxView3D*>(Enter());
    ASSERT_NE(view, nullptr);
    if (!view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    // As the program's switch into 3D leaves it.
    Doc().Info().mIn3DMode = true;
    ASSERT_EQ(view->Throttles().size(), 1u);
    CThrottleDlg& throttle = *view->Throttles().front();
    CWnd* slider = throttle.GetDlgItem(CThrottleDlg::kSpeedSlider);
    ASSERT_NE(slider, nullptr);
    slider->SetFocus();
    const auto position = [&] { return throttle.SendDlgItemMessage(CThrottleDlg::kSpeedSlider, TBM_GETPOS, 0, 0); };
    const LRESULT before = position();

    user::TypeKey(VK_HOME);
    RunAsTheProgram();
    EXPECT_TRUE(view->IsMotionRunning());
    user::TypeKey(VK_END);
    RunAsTheProgram();
    EXPECT_FALSE(view->IsMotionRunning());
    EXPECT_EQ(position(), before) << "End is the view's stop, not the slider's far end";
}

// Each plan's tab brings its own mode: the plan in 2D its Tool Kit, library and data bars and the 2D
// buttons, the plan in 3D none of those bars and the 3D buttons.
TEST_F(View3DTest, AChosenPlanTabShowsTheBarsAndButtonsOfItsOwnMode)
{
    ASSERT_TRUE(Start());
    AddStraightInView();
    CDocInfo& info = Doc().Info();
    IProgramServices& services = app.Services();
    std::vector<CWnd*> planBars;
    for (UINT caption : {5176u, kLibraryBarCaption, kDataBarCaption}) {
        planBars.push_back(FindBarByCaption(services, caption));
        ASSERT_NE(planBars.back(), nullptr) << caption;
        ASSERT_TRUE(planBars.back()->IsWindowVisible()) << caption;
    }
    const auto barsShown = [&planBars] {
        int shown = 0;
        for (CWnd* bar : planBars)
            shown += bar->IsWindowVisible() ? 1 : 0;
        return shown;
    };
    const auto buttonsOf = [this](bool in3D) { return Main().MenuBarCommandButtons() == Main().MenuBarButtonList(in3D); };
    Main().SendMessage(appmsg::kToggle3DView, appmsg::kView3D, reinterpret_cast<LPARAM>(&info));
    Pump();
    auto* view = dynamic_cast<COpenGLView*>(Child().GetActiveView());
    if (view == nullptr || !view->IsReady())
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(info.mIn3DMode);
    EXPECT_EQ(barsShown(), 0);
    CMDIChildWnd* planIn3D = Main().MDIGetActive();

    app.OnFileNew();
    Pump();
    ASSERT_NE(Main().MDIGetActive(), planIn3D) << "the new plan is the chosen one";
    EXPECT_EQ(barsShown(), 3) << "the plan in 2D has its editing bars";
    EXPECT_TRUE(buttonsOf(false));
    CMDIChildWnd* planIn2D = Main().MDIGetActive();

    Main().MDIActivate(planIn3D);
    Pump();
    EXPECT_EQ(barsShown(), 0) << "back on the plan in 3D";
    EXPECT_TRUE(buttonsOf(true));
    Main().MDIActivate(planIn2D);
    Pump();
    EXPECT_EQ(barsShown(), 3);
    EXPECT_TRUE(buttonsOf(false));
}

TEST_F(View3DTest, ThrottleReportsSetTheBrakeButtonAndAVideoTakesOneFrameInOversample)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    CDocInfo& info = Doc().Info();
    const ObjectFactory factory = FindObjectFactory(qvx::kKindGroup);
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<WZObject> made(factory(&info));
    auto* group = dynamic_cast<WZGroup*>(made.get());
    ASSERT_NE(group, nullptr);
    CThrottleDlg throttle(info, *group, view);
    ASSERT_TRUE(throttle.Open(0));
    const auto brakePushed = [&] {
        return (throttle.SendDlgItemMessage(CThrottleDlg::kBrake, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    };
    qvx::ThrottleReport lamp;
    lamp.kind = qvx::ThrottleReport::kBrakeLamp;
    lamp.throttle = &throttle;
    lamp.a = 1.0;
    throttle.SendMessage(kMsgThrottleAction, 3, reinterpret_cast<LPARAM>(&lamp));
    EXPECT_TRUE(brakePushed());
    lamp.a = 0.0;
    throttle.SendMessage(kMsgThrottleAction, 3, reinterpret_cast<LPARAM>(&lamp));
    EXPECT_FALSE(brakePushed()) << "kind 3 with a = 0 releases the button";
    EXPECT_EQ(throttle.SendMessage(kMsgThrottleAction, 3, 0), kNoThrottleReport);
    throttle.DestroyWindow();

    // Oversample 3: the clock steps a third of a video frame per drawn frame, one frame in three is kept.
    view->StartVideoClock(30.0, 3);
    const std::int64_t start = TheClock().SteppedTime();
    for (int i = 0; i < 6; ++i) {
        view->RequestRedraw();
        ASSERT_TRUE(view->RenderFrame());
    }
    EXPECT_EQ(TheClock().SteppedTime() - start, 6 * 111111);
    EXPECT_TRUE(TheClock().IsFixedStep());
    view->StopVideoClock();
    EXPECT_FALSE(TheClock().IsFixedStep());
}

// The Animations bar of a station whose door (a marked member group) shares its first phase: the
// pop-up over the station's branch offers "Show hierarchy", which gives the door a branch of its own
// and is kept in the plan; a click on a phase while the calculation thread holds the document waits
// a second, then is dropped with a word in the status bar.
TEST_F(View3DTest, TheBarsPopUpShowsAGroupsHierarchyAndABusyClickIsDropped)
{
    ASSERT_TRUE(Start());
    CDocInfo& info = Doc().Info();
    const auto group = [&info](const char* name, const char* phase) {
        auto* made = new WZGroup(&info);
        made->SetName(name);
        made->SetLayer(info.mCurrentLayer, FALSE);
        made->mAnimations = new CObList;
        auto* record = new WZAnimation();
        record->mPhase = phase;
        record->mPeriod = 10;
        record->mDelta = 0.1;
        made->mAnimations->AddTail(record);
        return made;
    };
    WZGroup* station = group("Station", "First phase");
    WZGroup* door = group("Door", "First phase");
    door->SetAllowPiggybacks(TRUE);
    station->AddMember(door);
    info.AssignObjectNumber(station, TRUE, nullptr);
    info.AddObject(station, FALSE, TRUE);
    info.mIn3DMode = true;
    CAnimationBar* bar = Main().AnimationBar();
    ASSERT_NE(bar, nullptr);
    bar->Rebuild(&info, nullptr);
    CTreeCtrl& tree = bar->Tree();
    const HTREEITEM branch = tree.GetRootItem();
    ASSERT_NE(branch, nullptr);
    ASSERT_EQ(tree.GetNextSiblingItem(tree.GetChildItem(branch)), nullptr) << "one phase item for both groups";

    CMenu phaseMenu;
    phaseMenu.CreatePopupMenu();
    bar->ExtendMenuFor(tree.GetChildItem(branch), &phaseMenu);
    EXPECT_EQ(phaseMenu.GetMenuItemCount(), 0) << "nothing for a phase";
    const auto offered = [&](UINT tick) {
        CMenu menu;
        menu.CreatePopupMenu();
        bar->ExtendMenuFor(tree.GetRootItem(), &menu);
        CString text;
        menu.GetMenuString(0, text, MF_BYPOSITION);
        EXPECT_STREQ(text.GetString(), "Show hierarchy");
        EXPECT_EQ(menu.GetMenuItemID(0), CAnimationBar::kShowHierarchy);
        EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, tick);
        EXPECT_NE(menu.GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    };
    offered(MF_UNCHECKED);
    info.mModified = false;
    bar->SendMessage(WM_COMMAND, CAnimationBar::kShowHierarchy, 0);
    EXPECT_TRUE(station->GetFlag1Bit0400()) << "the station shows its hierarchy";
    EXPECT_TRUE(info.mModified) << "the plan keeps it";
    const HTREEITEM doorBranch = tree.GetChildItem(tree.GetRootItem());
    ASSERT_NE(doorBranch, nullptr);
    EXPECT_EQ(tree.GetItemText(doorBranch).Find("Door"), 0);
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(doorBranch)), "First phase");
    offered(MF_CHECKED);

    // The calculation thread steps the records: a click waits for it no longer than a second.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread step([&] {
        info.mDocumentMutex.Lock();
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        info.mDocumentMutex.Unlock();
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const HTREEITEM phase = tree.GetNextSiblingItem(doorBranch);
    ASSERT_NE(phase, nullptr);
    const auto before = std::chrono::steady_clock::now();
    const bool clicked = bar->ClickItem(phase, false);
    const auto waited = std::chrono::steady_clock::now() - before;
    release = true;
    step.join();
    EXPECT_FALSE(clicked);
    EXPECT_LT(waited, std::chrono::seconds(5));
    auto* status = dynamic_cast<CWZStatusBar*>(Main().GetDlgItem(CWZStatusBar::kBarId));
    ASSERT_NE(status, nullptr);
    EXPECT_NE(status->GetPaneText(0).Find("busy"), -1) << status->GetPaneText(0).GetString();
    EXPECT_FALSE(static_cast<WZAnimation*>(station->mAnimations->GetHead())->mRunning);
    EXPECT_TRUE(bar->ClickItem(phase, false)) << "free again, the click starts the phase";
    EXPECT_TRUE(static_cast<WZAnimation*>(station->mAnimations->GetHead())->mRunning);
    info.mIn3DMode = false;
    bar->Clear();
}

// Videos of the 3D view: 95 frames at 30 a second show "Recording...  0:03"; where ffprobe and ffmpeg
// are installed, they decode every frame, and the last decoded frame is the drawn one byte for byte
// (uncompressed) or close to it (Motion JPEG, PSNR at least 35 dB).
TEST_F(View3DTest, AVideoCountsItsSecondsAndOutsidePlayersDecodeTheDrawnFrames)
{
    CQvxView3D* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    const bool players = std::system("command -v ffprobe >/dev/null 2>&1 && command -v ffmpeg >/dev/null 2>&1") == 0;
    const auto output = [](const std::string& command) {
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return out;
        char buffer[65536];
        for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
        return out;
    };
    const qvx::test::TempFolder folder{"qvx-view-video-"};
    CWZPreferences::Instance()->mAVIFramesPerSecond = 30;
    constexpr int kFrames = 95;
    for (const int codec : {0, 1}) {
        SCOPED_TRACE(codec);
        const std::string path = folder.File("run" + std::to_string(codec) + ".avi");
        // The video takes the size of the frame last drawn.
        view->RequestRedraw();
        ASSERT_TRUE(view->RenderFrame());
        ASSERT_TRUE(view->StartRecording(path.c_str(), codec, 90));
        for (int i = 0; i < kFrames; ++i) {
            view->RequestRedraw();
            ASSERT_TRUE(view->RenderFrame());
        }
        auto* status = dynamic_cast<CWZStatusBar*>(Main().GetDlgItem(CWZStatusBar::kBarId));
        ASSERT_NE(status, nullptr);
        EXPECT_STREQ(status->GetPaneText(0).GetString(), "Recording...  0:03");
        const int width = view->CaptureWidth();
        const int height = view->CaptureHeight();
        const std::vector<std::uint32_t> drawn = view->CapturedPixels();
        EXPECT_GT(Inked(drawn), 0) << "the straight is in the picture";
        view->StopRecording(CString());
        ASSERT_TRUE(std::filesystem::exists(path));
        if (!players)
            continue;
        EXPECT_EQ(output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                         "stream=nb_frames,nb_read_frames -of csv=p=0 '" + path + "'"),
                  std::to_string(kFrames) + "," + std::to_string(kFrames) + "\n");
        const std::string raw = output("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt bgr24 -");
        const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 3;
        ASSERT_EQ(raw.size(), frameBytes * kFrames);
        ASSERT_EQ(drawn.size(), static_cast<std::size_t>(width) * height);
        int differing = 0;
        double squares = 0.0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Drawn bottom row first as B, G, R, unused; decoded top row first as B, G, R.
                const std::uint32_t pixel = drawn[static_cast<std::size_t>(height - 1 - y) * width + x];
                const std::size_t at = frameBytes * (kFrames - 1) + 3 * (static_cast<std::size_t>(y) * width + x);
                for (int c = 0; c < 3; ++c) {
                    const int d = static_cast<std::uint8_t>(raw[at + c]) - static_cast<int>((pixel >> (8 * c)) & 0xFF);
                    differing += d != 0 ? 1 : 0;
                    squares += static_cast<double>(d) * d;
                }
            }
        }
        if (codec == 0) {
            EXPECT_EQ(differing, 0);
        } else {
            const double mse = squares / static_cast<double>(frameBytes);
            EXPECT_GE(mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0, 35.0);
        }
    }
}

// Mesa's selection mode keeps two buffers of its own once a context has picked, and the driver
// does not free them with the context; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n";
}

TEST_F(View3DTest, TheStereoAdjustWindowOpensWhereItWasLeftAndStaysOnTheDesktop)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    CRect desktop;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &desktop, 0);
    {
        C3DAdjustDlg adjust(*view);
        ASSERT_TRUE(adjust.Open());
        CRect first;
        adjust.GetWindowRect(&first);
        EXPECT_TRUE(desktop.PtInRect(first.TopLeft())) << "at first over the view";
        adjust.SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Pump();
    }
    EXPECT_EQ(app.GetProfileInt(C3DAdjustDlg::kSection, "DlgLeft", 0), 300u);
    EXPECT_EQ(app.GetProfileInt(C3DAdjustDlg::kSection, "DlgTop", 0), 200u);
    {
        C3DAdjustDlg adjust(*view);
        ASSERT_TRUE(adjust.Open());
        CRect placed;
        adjust.GetWindowRect(&placed);
        EXPECT_EQ(placed.TopLeft(), CPoint(300, 200));
    }
    // A place off the desktop (another screen, a damaged value) opens on it.
    app.WriteProfileInt(C3DAdjustDlg::kSection, "DlgLeft", -99999);
    app.WriteProfileInt(C3DAdjustDlg::kSection, "DlgTop", 99999);
    C3DAdjustDlg adjust(*view);
    ASSERT_TRUE(adjust.Open());
    CRect placed;
    adjust.GetWindowRect(&placed);
    EXPECT_EQ(placed.left, desktop.left);
    EXPECT_EQ(placed.bottom, desktop.bottom);
}

TEST_F(View3DTest, AdjustingStereoMarksWhereTheEyesConvergeForAMoment)
{
    COpenGLView* view = nullptr;
    StraightIn3D(view);
    if (view == nullptr)
        return;
    Doc().Info().mAnaglyphic = true;
    Doc().UpdateAllViews(nullptr);
    ASSERT_TRUE(view->RenderFrame());
    const std::vector<std::uint32_t> plain = view->CapturedPixels();

    view->ShowStereoOverlay(TheClock().NowMs() + COpenGLView::kStereoOverlayMs);
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_TRUE(view->StereoOverlayShown());
    EXPECT_TRUE(view->WantsFrame()) << "frames keep coming until the mark is gone";
    EXPECT_NE(view->CapturedPixels(), plain);

    // Ended (the window closed or left for another program): the next frame is as before and the last.
    view->ShowStereoOverlay(0.0);
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_FALSE(view->StereoOverlayShown());
    EXPECT_EQ(view->CapturedPixels(), plain);

    // Without stereo nothing is marked.
    Doc().Info().mAnaglyphic = false;
    Doc().UpdateAllViews(nullptr);
    view->ShowStereoOverlay(TheClock().NowMs() + COpenGLView::kStereoOverlayMs);
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_FALSE(view->StereoOverlayShown());
}

// No camera, light or follow state a plan may carry leaves the 3D view empty: a camera that would show
// nothing of the plan is replaced on entering by one that shows the whole plan.
TEST_F(View3DTest, NoSavedCameraLightOrFollowStateLeavesTheViewEmpty)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        WZVector3 eye, target, origin;
        bool darkLights;
    };
    // The straight runs from (0, 0, 0) to (0.4, 0, 0); the car's box spans x 0.6..0.8, z 0.02..0.12.
    const Case cases[] = {
        {"inside the car", {0.7, 0.0, 0.07}, {0.75, 0.0, 0.07}, {}, false},
        {"eye at NaN", {nan, nan, nan}, {0.2, 0.0, 0.0}, {}, false},
        {"target at NaN", {0.2, -0.5, 0.5}, {nan, 0.0, 0.0}, {}, false},
        {"looking at itself", {0.2, -0.5, 0.5}, {0.2, -0.5, 0.5}, {}, false},
        {"looking away", {0.2, -0.5, 0.5}, {0.2, -5.0, 0.5}, {}, false},
        {"far beyond the far plane", {0.2, -900.0, 5.0}, {0.2, 0.0, 0.0}, {}, false},
        {"origin at NaN", {0.2, -0.5, 0.5}, {0.2, 0.0, 0.0}, {nan, 0.0, 0.0}, false},
        {"origin far away", {0.2, -0.5, 0.5}, {0.2, 0.0, 0.0}, {5000.0, 0.0, 0.0}, false},
        {"no light at all", {0.2, -0.5, 0.5}, {0.2, 0.0, 0.0}, {}, true},
    };
    ASSERT_TRUE(Start());
    CDocInfo& info = Doc().Info();
    AddStraightInView();
    WZGroup* car = AddCar(0.6, 0.8);
    auto* roof = new WZPolygon(&info);
    roof->SetPlain(TRUE);
    for (const WZVector3& p : {WZVector3(0.6, -0.02, 0.12), WZVector3(0.8, -0.02, 0.12), WZVector3(0.8, 0.02, 0.12),
                               WZVector3(0.6, 0.02, 0.12), WZVector3(0.6, -0.02, 0.12)})
        roof->AddPoint(p, FALSE);
    roof->SetLayer(info.mCurrentLayer, FALSE);
    car->AddMember(roof);
    for (POSITION pos = car->Members().GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(car->Members().GetNext(pos))->SetColor(RGB(200, 30, 30));
    car->RefreshPlanBounds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        info.mCameraEye = c.eye;
        info.mCameraTarget = c.target;
        info.mOrigin3D = c.origin;
        info.mAmbientLightColor = c.darkLights ? 0 : 0x808080;
        COpenGLView* view = Enter();
        ASSERT_NE(view, nullptr);
        if (!view->IsReady())
            GTEST_SKIP() << "no GL context on this machine";
        ASSERT_TRUE(view->RenderFrame());
        EXPECT_GT(Inked(view->CapturedPixels()), 50) << "the plan is drawn";
        // Following the car, the plan stays in view frame after frame.
        view->SendMessage(kMsgThrottleFollow, static_cast<WPARAM>(car->GetNumber()), kFollowOn);
        for (int frame = 0; frame < 3; ++frame) {
            view->RequestRedraw();
            ASSERT_TRUE(view->RenderFrame());
        }
        EXPECT_GT(Inked(view->CapturedPixels()), 50) << "the plan is drawn while the car is followed";
        view->SendMessage(kMsgThrottleFollow, static_cast<WPARAM>(car->GetNumber()), kFollowOff);
        ASSERT_EQ(Child().SwitchToPlanView(), 1);
        Pump();
    }
}
