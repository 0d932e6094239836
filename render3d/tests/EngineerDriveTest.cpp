// The engineer's view driven along the track: the sub-steps of a move, and in a view Up and Down
// in engineer mode setting the train's speed and starting motion instead of moving the camera.

#include "preferences/CWZPreferences.h"
#include "render3d/EngineerDrive.h"
#include "render3d/tests/TestViewWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

using namespace qvx::view3d;

TEST(EngineerDrive, AMoveIsMadeOfShortSnappedSteps)
{
    std::vector<double> steps;
    const auto record = [&](double step) { return steps.push_back(step), true; };
    EXPECT_TRUE(TrackMove(-0.05, record)) << "the caller gives the direction";
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_DOUBLE_EQ(steps[0], 0.02);
    EXPECT_NEAR(steps[2], 0.01, 1e-12);
    steps.clear();
    for (double bad : {0.0, std::nan(""), static_cast<double>(INFINITY)})
        EXPECT_FALSE(TrackMove(bad, record)) << bad;
    EXPECT_TRUE(steps.empty());
    // A huge move ends after the most sub-steps a frame may take.
    EXPECT_TRUE(TrackMove(1e9, record));
    EXPECT_EQ(steps.size(), static_cast<std::size_t>(kMaxTrackSubSteps));
    // Off the track the rest of the move is not made.
    int calls = 0;
    EXPECT_FALSE(TrackMove(0.1, [&](double) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_DOUBLE_EQ(FrameTrackDistance(1.0, 0.0025, 1.0), 0.00025);
    EXPECT_DOUBLE_EQ(FrameTrackDistance(1e9, -0.0025, 1.0), 0.0025) << "a long pause counts ten frames";
    EXPECT_EQ(FrameTrackDistance(1.0, 1e308, 1e308), 0.0);
}

TEST(EngineerDrive, UpAndDownInEngineerModeDriveTheTrain)
{
    setenv("QVX_REGISTRY", (std::filesystem::temp_directory_path() / "qvx-render3d-engineer-registry").c_str(), 1);
    auto prefs = std::make_unique<CWZPreferences>();
    qvx::test::TestViewWindow window;
    ASSERT_TRUE(window.Doc().OnNewDocument());
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    prefs->mSnapCameraToTrack = 1;
    CDocInfo& info = window.Doc().mDocInfo;
    info.mCameraSpeed = 0.0;
    const WZVector3 eye = info.mCameraEye;
    view->SendMessage(WM_KEYDOWN, VK_UP, 1);
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_DOUBLE_EQ(info.mCameraSpeed, 0.0025);
    EXPECT_TRUE(view->IsMotionRunning());
    EXPECT_FALSE(view->IsBacking());
    EXPECT_EQ(view->CameraModeText(), "Engineer F");
    EXPECT_DOUBLE_EQ(info.mCameraEye.x, eye.x) << "without track under it the camera stays";
    view->StopMotion(false);
    // From standstill Down backs; Up at the starting speed stops the train.
    info.mCameraSpeed = 0.0;
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_TRUE(view->IsBacking());
    EXPECT_DOUBLE_EQ(info.mCameraSpeed, 0.0025);
    view->SendMessage(WM_KEYDOWN, VK_UP, 1);
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(info.mCameraSpeed, 0.0);
    prefs->mSnapCameraToTrack = 0;
}
