// The camera keeping to a moving object: each mode over a few frames of a car turning a corner; and
// the slab the cut-away cross section draws.

#include "render3d/FollowCamera.h"
#include "render3d/SectionSlab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qvx::view3d;

namespace {

void ExpectNear(const WZVector3& a, const WZVector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

} // namespace

TEST(FollowCameraTest, ModesFromTheSwitchesNeedAnObject)
{
    struct Case {
        int number;
        bool follow, lookFrom, lookAt;
        FollowMode mode;
    };
    const Case cases[] = {
        {4, false, false, false, FollowMode::kNone},   {4, true, false, false, FollowMode::kFollow},
        {4, true, true, false, FollowMode::kLookFrom}, {4, true, true, true, FollowMode::kLookAt},
        {0, true, true, true, FollowMode::kNone},
    };
    for (const Case& c : cases) {
        const MovingObjectCamera camera{c.number, c.follow, c.lookFrom, c.lookAt};
        EXPECT_EQ(FollowModeOf(camera), c.mode) << c.number << c.follow << c.lookFrom << c.lookAt;
    }
}

// Following puts the object where the view looked, the eye at the view's offset from it, then carries
// the eye along with it; an eye the keys moved back keeps its new distance.
TEST(FollowCameraTest, FollowingKeepsTheEyesOffsetFromTheObject)
{
    FollowTrack track;
    WZVector3 eye(0.0, -2.0, 1.0), target(0.0, 0.0, 0.0);
    ASSERT_TRUE(FollowStep(track, FollowMode::kFollow, FollowedPlace{7, WZVector3(1.0, 0.0, 0.0), 0.0, 0.03}, eye, target));
    ExpectNear(target, WZVector3(1.0, 0.0, 0.0));
    ExpectNear(eye, WZVector3(1.0, -2.0, 1.0));
    ASSERT_TRUE(FollowStep(track, FollowMode::kFollow, FollowedPlace{7, WZVector3(1.0, 3.0, 0.5), 0.0, 0.03}, eye, target));
    ExpectNear(eye, WZVector3(1.0, 1.0, 1.5));
    ExpectNear(target, WZVector3(1.0, 3.0, 0.5));
    // Backed away by a key (eye and target moved back together), the eye stays that far off.
    eye = eye + WZVector3(0.0, -4.0, 0.0);
    target = target + WZVector3(0.0, -4.0, 0.0);
    ASSERT_TRUE(FollowStep(track, FollowMode::kFollow, FollowedPlace{7, WZVector3(1.0, 5.0, 0.5), 0.0, 0.03}, eye, target));
    ExpectNear(eye, WZVector3(1.0, -1.0, 1.5));
    ExpectNear(target, WZVector3(1.0, 5.0, 0.5));
    EXPECT_FALSE(FollowStep(track, FollowMode::kFollow, FollowedPlace{7, WZVector3(1.0, 5.0, 0.5), 0.0, 0.03}, eye, target))
        << "an object standing still moves nothing";

    // A view looking from close by (0.5 from its target) starts three reaches (3 x 0.4) from the
    // object, along the same line.
    FollowTrack near;
    eye = WZVector3(0.0, -0.3, 0.4);
    target = WZVector3(0.0, 0.0, 0.0);
    ASSERT_TRUE(FollowStep(near, FollowMode::kFollow, FollowedPlace{9, WZVector3(2.0, 0.0, 0.0), 0.4, 0.03}, eye, target));
    ExpectNear(eye, WZVector3(2.0, -0.72, 0.96));
}

TEST(FollowCameraTest, LookingFromTheObjectRidesAtItsFrontLookingWhereItTravels)
{
    FollowTrack track;
    const double r = std::sqrt(0.5);
    // The camera looks north-east first: the first frame keeps that direction.
    WZVector3 eye(0.0, 0.0, 0.0), target(3.0, 3.0, 0.0);
    FollowStep(track, FollowMode::kLookFrom, FollowedPlace{7, WZVector3(5.0, 5.0, 0.1), 1.0, 0.025}, eye, target);
    ExpectNear(eye, WZVector3(5.0 + r, 5.0 + r, 0.125));
    const double ahead = std::sqrt(18.0);
    ExpectNear(target, WZVector3(5.0 + r + 3.0, 5.0 + r + 3.0, 0.125));
    // The car runs west: the eye goes to its new front and looks that way, as far ahead as before.
    FollowStep(track, FollowMode::kLookFrom, FollowedPlace{7, WZVector3(4.0, 5.0, 0.1), 1.0, 0.025}, eye, target);
    ExpectNear(eye, WZVector3(3.0, 5.0, 0.125));
    ExpectNear(target, WZVector3(3.0 - ahead, 5.0, 0.125));
}

TEST(FollowCameraTest, LookingAtTheObjectRidesBehindItAndTurnsWithIt)
{
    FollowTrack track;
    // Behind a car heading east, looking east at it.
    WZVector3 eye(-2.0, 0.0, 1.0), target(0.0, 0.0, 0.0);
    EXPECT_FALSE(FollowStep(track, FollowMode::kLookAt, FollowedPlace{7, WZVector3(0.0, 0.0, 0.0), 0.0, 0.025}, eye, target))
        << "the first frame takes the camera as it is";
    FollowStep(track, FollowMode::kLookAt, FollowedPlace{7, WZVector3(1.0, 0.0, 0.0), 0.0, 0.025}, eye, target);
    ExpectNear(eye, WZVector3(-1.0, 0.0, 1.0));
    // The car turns north: the camera swings round behind it, at the same height and distance.
    FollowStep(track, FollowMode::kLookAt, FollowedPlace{7, WZVector3(1.0, 1.0, 0.0), 0.0, 0.025}, eye, target);
    ExpectNear(target, WZVector3(1.0, 1.0, 0.0));
    ExpectNear(eye, WZVector3(1.0, -1.0, 1.0));
    // Another object, to the east: the camera takes it as it stands, without a turn towards it.
    FollowStep(track, FollowMode::kLookAt, FollowedPlace{8, WZVector3(5.0, 1.0, 0.0), 0.0, 0.025}, eye, target);
    ExpectNear(eye, WZVector3(5.0, -1.0, 1.0));
}

TEST(FollowCameraTest, NoModeOrNoPlaceMovesNothingAndStartsAfresh)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const WZVector3& place : {WZVector3(nan, 0.0, 0.0), WZVector3(0.0, 0.0, INFINITY)}) {
        FollowTrack track;
        track.started = true;
        WZVector3 eye(0.0, -2.0, 1.0), target;
        EXPECT_FALSE(FollowStep(track, FollowMode::kFollow, FollowedPlace{7, place, 0.0, 0.025}, eye, target));
        ExpectNear(eye, WZVector3(0.0, -2.0, 1.0));
        EXPECT_FALSE(track.started);
    }
    FollowTrack track;
    WZVector3 eye(0.0, -2.0, 1.0), target;
    EXPECT_FALSE(FollowStep(track, FollowMode::kNone, FollowedPlace{7, WZVector3(5.0, 5.0, 5.0), 0.0, 0.025}, eye, target));
    ExpectNear(target, WZVector3());
}

TEST(FollowCameraTest, CrossSectionSlabSurroundsThePointLookedAt)
{
    double nearClip = 0.025, farClip = 10.0;
    SectionSlab(WZVector3(0.0, 0.0, 1.0), WZVector3(3.0, 4.0, 0.0), nearClip, farClip);
    EXPECT_DOUBLE_EQ(nearClip, 4.975);
    EXPECT_DOUBLE_EQ(farClip, 5.025);
    SectionSlab(WZVector3(), WZVector3(0.01, 0.0, 0.0), nearClip, farClip);
    EXPECT_DOUBLE_EQ(nearClip, kSectionMinNear) << "never behind the eye";
    SectionSlab(WZVector3(), WZVector3(NAN, 0.0, 0.0), nearClip, farClip);
    EXPECT_DOUBLE_EQ(farClip, 0.035) << "a camera that is not a number leaves the slab";
}
