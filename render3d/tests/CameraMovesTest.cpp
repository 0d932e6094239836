#include "render3d/CameraMoves.h"
#include "render3d/KeyNavigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

using namespace qvx::view3d;

namespace {

// At height 1, one metre west of the target, looking east (+x); left is +y.
CameraRecord LookingEast()
{
    return {WZVector3(0.0, 0.0, 1.0), WZVector3(1.0, 0.0, 1.0), WZVector3()};
}

void ExpectPoint(const WZVector3& actual, const WZVector3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

bool Finite(const CameraRecord& c)
{
    for (const WZVector3* p : {&c.eye, &c.target, &c.origin}) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z))
            return false;
    }
    return true;
}

} // namespace

TEST(CameraMovesTest, EachOperationMovesTheWayItsKeySays)
{
    struct Case {
        const char* name;
        std::function<bool(CameraRecord&)> move;
        WZVector3 eye, target, origin;
    };
    const double quarter = qvx::kPi / 2.0;
    const Case cases[] = {
        {"strafe left", [](CameraRecord& c) { return Strafe(c, 0.1, false); }, {0, 0.1, 1}, {1, 0.1, 1}, {}},
        {"strafe following keeps the target", [](CameraRecord& c) { return Strafe(c, 0.1, true); }, {0, 0.1, 1},
         {1, 0, 1}, {}},
        {"walk", [](CameraRecord& c) { return Walk(c, 0.5); }, {0.5, 0, 1}, {1.5, 0, 1}, {}},
        {"fly forward", [](CameraRecord& c) { return Fly(c, -0.25, false); }, {0.25, 0, 1}, {1.25, 0, 1}, {}},
        {"dolly a tenth in", [](CameraRecord& c) { return Dolly(c, 1.0); }, {0.1, 0, 1}, {1, 0, 1}, {}},
        {"zoom out in plan", [](CameraRecord& c) { return ZoomPlan(c, 1.0); }, {-1, 0, 1}, {1, 0, 1}, {}},
        {"turn left", [=](CameraRecord& c) { return Turn(c, quarter); }, {0, 0, 1}, {0, 1, 1}, {}},
        {"orbit", [=](CameraRecord& c) { return Orbit(c, quarter); }, {1, -1, 1}, {1, 0, 1}, {}},
        {"raise", [](CameraRecord& c) { return Raise(c, 0.5, false); }, {0, 0, 1.5}, {1, 0, 1.5}, {}},
        {"raise following", [](CameraRecord& c) { return Raise(c, 0.5, true); }, {0, 0, 1.5}, {1, 0, 1}, {}},
        {"pan origin", [](CameraRecord& c) { return PanOrigin(c, 0.2); }, {0, 0, 1}, {1, 0, 1}, {0, 0.2, 0}},
        {"raise origin", [](CameraRecord& c) { return RaiseOrigin(c, 0.2); }, {0, 0, 1}, {1, 0, 1}, {0, 0, 0.2}},
        {"move origin", [](CameraRecord& c) { return MoveOrigin(c, 0.2); }, {0, 0, 1}, {1, 0, 1}, {-0.2, 0, 0}},
        {"turn round", [](CameraRecord& c) { return TurnRound(c); }, {0, 0, 1}, {-1, 0, 1}, {}},
    };
    for (const Case& c : cases) {
        CameraRecord camera = LookingEast();
        EXPECT_TRUE(c.move(camera)) << c.name;
        ExpectPoint(camera.eye, c.eye, std::string(c.name) + " eye");
        ExpectPoint(camera.target, c.target, std::string(c.name) + " target");
        ExpectPoint(camera.origin, c.origin, std::string(c.name) + " origin");
    }
}

TEST(CameraMovesTest, TiltKeepsTheDistanceAndStopsShortOfVertical)
{
    CameraRecord camera = LookingEast();
    ASSERT_TRUE(Tilt(camera, 0.3));
    EXPECT_NEAR(WZVector3::Distance(camera.eye, camera.target), 1.0, 1e-12);
    EXPECT_NEAR(camera.target.z - camera.eye.z, std::sin(0.3), 1e-12);
    for (int i = 0; i < 20; ++i)
        Tilt(camera, 0.3);
    EXPECT_GT(PlanDistance(camera), 0.005) << "the plan heading survives";
    EXPECT_GT(camera.target.x, camera.eye.x) << "still facing east";
}

TEST(CameraMovesTest, TheEyeNeverReachesTheTarget)
{
    // Dollying in stops at a tenth of a metre, flying at a followed target short of it.
    CameraRecord camera = LookingEast();
    for (int i = 0; i < 500; ++i)
        Dolly(camera, 5.0);
    EXPECT_GE(WZVector3::Distance(camera.eye, camera.target), kMinDollyDistance);
    camera = LookingEast();
    for (int i = 0; i < 500; ++i)
        Fly(camera, -1.0, true);
    EXPECT_GE(PlanDistance(camera), kMinPlanDistance);

    // Any sequence of moves with any amounts keeps the eye off the target and everything finite.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> amount(-3.0, 3.0);
    std::uniform_int_distribution<int> which(0, 12);
    camera = LookingEast();
    for (int i = 0; i < 20000; ++i) {
        const double x = amount(random) * (i % 97 == 0 ? 1e300 : 1.0);
        const bool following = i % 3 == 0;
        switch (which(random)) {
        case 0: Strafe(camera, x, following); break;
        case 1: Walk(camera, x); break;
        case 2: Fly(camera, x, following); break;
        case 3: Dolly(camera, x); break;
        case 4: ZoomPlan(camera, x); break;
        case 5: Turn(camera, x); break;
        case 6: Orbit(camera, x); break;
        case 7: Tilt(camera, x); break;
        case 8: Raise(camera, x, following); break;
        case 9: PanOrigin(camera, x); break;
        case 10: RaiseOrigin(camera, x); break;
        case 11: MoveOrigin(camera, x); break;
        default: TurnRound(camera); break;
        }
        ASSERT_TRUE(Finite(camera)) << "step " << i;
        ASSERT_GE(PlanDistance(camera), kMinPlanDistance) << "step " << i;
    }
}

TEST(CameraMovesTest, SpeedFieldOfViewAndWheelSteps)
{
    double free = 1.0, engineer = 1.0;
    for (int i = 0; i < 3; ++i) {
        free = ScaleCameraSpeed(free, 2.0);
        engineer = ScaleCameraSpeed(engineer, 1.25);
    }
    EXPECT_EQ(free, 8.0);
    EXPECT_EQ(engineer, 1.953125);
    // Page Up held for ever stays within bounds, as does Page Down; a backing speed keeps its sign.
    double up = 1.0, down = 1.0, back = -1.0;
    for (int i = 0; i < 5000; ++i) {
        up = ScaleCameraSpeed(up, 2.0);
        down = ScaleCameraSpeed(down, 0.5);
        back = ScaleCameraSpeed(back, 2.0);
    }
    EXPECT_EQ(up, kMaxCameraSpeed);
    EXPECT_EQ(down, kMinCameraSpeed);
    EXPECT_EQ(back, -kMaxCameraSpeed);
    EXPECT_EQ(ScaleCameraSpeed(0.0, 2.0), 0.0);
    EXPECT_EQ(ScaleCameraSpeed(std::numeric_limits<double>::quiet_NaN(), 2.0), 1.0);

    EXPECT_EQ(StepFieldOfView(72.0, false, true), 80.0);
    EXPECT_NEAR(StepFieldOfView(72.0, false, false), 79.9999999999992, 1e-12);
    EXPECT_LT(StepFieldOfView(72.0, false, false), 80.0);
    EXPECT_EQ(StepFieldOfView(40.0, true, true), 30.0);
    EXPECT_EQ(StepFieldOfView(0.26, true, false), 0.25);

    WheelNotches notches;
    EXPECT_EQ(notches.Count(120), 1.0);
    EXPECT_EQ(notches.Count(240), 2.0);
    EXPECT_EQ(notches.Count(-120), -1.0);
    EXPECT_EQ(notches.Count(0), 0.0);
    WheelNotches bigFirst;
    EXPECT_EQ(bigFirst.Count(240), 1.0);
    EXPECT_EQ(bigFirst.Count(120), 1.0) << "a smaller delta becomes the notch";
}

TEST(KeyNavigationTest, ArrowsInTheFreeCamera)
{
    struct Case {
        const char* name;
        Arrow arrow;
        KeyModifiers keys;
        bool flyMode;
        WZVector3 eye;
    };
    const double s = 2.0;
    const Case cases[] = {
        {"left strafes left", Arrow::kLeft, {}, false, {0, 0.02 * s, 1}},
        {"shift+right strafes right further", Arrow::kRight, {true}, false, {0, -0.1 * s, 1}},
        {"up walks", Arrow::kUp, {}, false, {0.05 * s, 0, 1}},
        {"shift+down walks back further", Arrow::kDown, {true}, false, {-0.25 * s, 0, 1}},
        {"up in fly mode flies", Arrow::kUp, {}, true, {0.05 * s, 0, 1}},
    };
    for (const Case& c : cases) {
        CameraRecord camera = LookingEast();
        NavigationModes modes;
        modes.flyMode = c.flyMode;
        EXPECT_TRUE(StepArrow(camera, c.arrow, c.keys, modes, s)) << c.name;
        ExpectPoint(camera.eye, c.eye, c.name);
    }

    // Ctrl+Up looks up; Alt+Ctrl+Up tilts down without Shift and up with it.
    CameraRecord camera = LookingEast();
    StepArrow(camera, Arrow::kUp, {false, true, false}, {}, 1.0);
    EXPECT_GT(camera.target.z, 1.0);
    camera = LookingEast();
    StepArrow(camera, Arrow::kUp, {false, true, true}, {}, 1.0);
    EXPECT_LT(camera.target.z, 1.0);
    camera = LookingEast();
    StepArrow(camera, Arrow::kUp, {true, true, true}, {}, 1.0);
    EXPECT_GT(camera.target.z, 1.0);

    // Alt+Up raises the camera, Alt+Left strafes.
    camera = LookingEast();
    StepSystemArrow(camera, Arrow::kUp, {false, false, true}, {}, 1.0);
    EXPECT_NEAR(camera.eye.z, 1.02, 1e-12);
    EXPECT_NEAR(camera.target.z, 1.02, 1e-12);
    camera = LookingEast();
    StepSystemArrow(camera, Arrow::kLeft, {false, false, true}, {}, 1.0);
    EXPECT_NEAR(camera.eye.y, 0.02, 1e-12);
}

TEST(KeyNavigationTest, WheelTurnsAndDollies)
{
    CameraRecord camera = LookingEast();
    ASSERT_TRUE(StepWheel(camera, 1.0, {}, {}, 1.0));
    // One notch turns the view 2 degrees to the right.
    EXPECT_NEAR(std::atan2(camera.target.y, camera.target.x - camera.eye.x), -2.0 * qvx::kPi / 180.0, 1e-12);
    camera = LookingEast();
    ASSERT_TRUE(StepWheel(camera, 1.0, {false, true}, {}, 1.0));
    EXPECT_NEAR(camera.eye.x, 0.05, 1e-12) << "Ctrl dollies by n x 2 x s x 0.25 tenths";
    camera = LookingEast();
    KeyModifiers middle;
    middle.middleButton = true;
    ASSERT_TRUE(StepWheel(camera, 1.0, middle, {}, 1.0));
    EXPECT_NEAR(std::atan2(camera.target.y, camera.target.x - camera.eye.x), -8.0 * qvx::kPi / 180.0, 1e-12);
}

TEST(KeyNavigationTest, EngineerSpeedKeys)
{
    EngineerDrive drive;
    EXPECT_EQ(EngineerUp(drive, false), DriveAction::kStartMotion);
    EXPECT_EQ(drive.speed, 0.0025);
    EXPECT_FALSE(drive.backing);
    drive.motionRunning = true;
    EXPECT_EQ(EngineerUp(drive, false), DriveAction::kNone);
    EXPECT_DOUBLE_EQ(drive.speed, 0.0025 * 1.15);
    EXPECT_EQ(EngineerUp(drive, true), DriveAction::kNone);
    EXPECT_DOUBLE_EQ(drive.speed, 0.0025 * 1.15 * 1.5);

    EngineerDrive backing{0.0025, true, true};
    EXPECT_EQ(EngineerUp(backing, false), DriveAction::kStopTrain);
    EXPECT_EQ(backing.speed, 0.0);

    EngineerDrive stopped{0.0, false, true};
    EXPECT_EQ(EngineerDown(stopped, false), DriveAction::kNone);
    EXPECT_TRUE(stopped.backing);
    EXPECT_EQ(stopped.speed, 0.0025);
    EngineerDrive slow{0.0025, false, true};
    EXPECT_EQ(EngineerDown(slow, false), DriveAction::kStopTrain);
}
