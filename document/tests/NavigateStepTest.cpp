// The document's navigation step: each modifier's move of eye and target by the navigator's
// amounts, following a consist, and the steps that move nothing; the steering switches.

#include "DocFixture.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A camera at (0, 0, 1) looking along +y at (0, 10, 1): backward is -y, left is -x. Frames of 100 ms
// make a vertical amount of 1 a move of 0.5, a horizontal one a side step of 0.1, a turn 0.0628.
void LookNorth(CDocInfo& doc)
{
    doc.mCameraEye = WZVector3(0.0, 0.0, 1.0);
    doc.mCameraTarget = WZVector3(0.0, 10.0, 1.0);
    doc.mCameraShift = WZVector3();
    doc.mFollowOffset = WZVector3();
    doc.mNavigation = {};
    doc.mNavigation.enabled = true;
    doc.mNavigation.buttonHeld = true;
    doc.mNavigation.frameTime = 100.0;
    doc.mNavigation.backward = WZVector3(0.0, -1.0, 0.0);
    doc.mNavigation.left = WZVector3(-1.0, 0.0, 0.0);
}

void ExpectNear(const WZVector3& got, const WZVector3& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
}

} // namespace

class NavigateStepTest : public DocTest {};

TEST_F(NavigateStepTest, EachModifierMovesEyeAndTargetItsWay)
{
    struct Case {
        const char* what;
        bool shift, ctrl, right, following;
        double horizontal, vertical, turn;
        WZVector3 eye, target, cameraShift;
    };
    const WZVector3 eye(0.0, 0.0, 1.0);
    const WZVector3 target(0.0, 10.0, 1.0);
    const Case cases[] = {
        {"walk forward", false, false, false, false, 0.0, 1.0, 0.0, {0.0, -1.0, 1.0}, {0.0, 9.0, 1.0}, {}},
        {"walk turning", false, false, false, false, 0.0, 0.0, 1.0, eye, {-0.0628, 10.0, 1.0}, {}},
        {"slide", true, false, false, false, 1.0, 1.0, 0.0, {-5.0, 0.0, 0.5}, {-5.0, 10.0, 0.5}, {}},
        {"right button slides", false, false, true, false, 1.0, 0.0, 0.0, {-5.0, 0.0, 1.0}, {-5.0, 10.0, 1.0}, {}},
        // A side amount of pi/10 turns the eye a quarter turn about the target.
        {"orbit", false, true, false, false, kPi / 10.0, 0.0, 0.0, {10.0, 10.0, 1.0}, target, {}},
        // A vertical amount of pi tips the target a quarter turn down about the eye.
        {"look around", true, true, false, false, 0.0, kPi, 0.0, eye, {0.0, 0.0, -9.0}, {}},
        {"walk beside a consist", false, false, false, true, 0.0, 1.0, 1.0, eye, {-0.0628, 10.0, 1.0},
            {-0.0628, -0.5, 0.0}},
        {"slide beside a consist", true, false, false, true, 1.0, 1.0, 0.0, eye, target, {-0.1, 0.0, -0.5}},
    };
    CDocInfo doc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LookNorth(doc);
        qvx::NavigationSample& n = doc.mNavigation;
        n.shift = c.shift;
        n.ctrl = c.ctrl;
        n.rightButton = c.right;
        n.following = c.following;
        n.horizontal = c.horizontal;
        n.vertical = c.vertical;
        n.turn = c.turn;
        n.speed = 0.3;
        const qvx::NavigationOutcome outcome = doc.NavigateStep();
        EXPECT_TRUE(outcome.moved);
        EXPECT_TRUE(outcome.updateCursor);
        ExpectNear(doc.mCameraEye, c.eye);
        ExpectNear(doc.mCameraTarget, c.target);
        ExpectNear(doc.mCameraShift, c.cameraShift);
        EXPECT_DOUBLE_EQ(doc.mNavigatorSpeed, 3.0);
    }
    // Sliding beside a consist takes the view line off the follow offset.
    ExpectNear(doc.mFollowOffset, WZVector3(0.0, -10.0, 0.0));
}

TEST_F(NavigateStepTest, NothingMovesWithoutFocusPressOrActivityOrOnBadNumbers)
{
    CDocInfo doc;
    LookNorth(doc);
    doc.mNavigation.vertical = 1.0;
    doc.mNavigation.enabled = false;
    EXPECT_FALSE(doc.NavigateStep().moved) << "the 3D view has no focus";

    LookNorth(doc);
    doc.mNavigation.vertical = 1.0;
    doc.mNavigation.buttonHeld = false;
    EXPECT_FALSE(doc.NavigateStep().moved) << "no button and no activity";
    doc.mNavigation.activity = 0.5;
    const qvx::NavigationOutcome coasting = doc.NavigateStep();
    EXPECT_TRUE(coasting.moved && coasting.keepAnimating && !coasting.updateCursor);

    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e308}) {
        LookNorth(doc);
        doc.mNavigation.vertical = bad;
        EXPECT_FALSE(doc.NavigateStep().moved);
        ExpectNear(doc.mCameraEye, WZVector3(0.0, 0.0, 1.0));
    }
    // A turn that would bring the target onto the eye keeps the camera.
    LookNorth(doc);
    doc.mCameraTarget = WZVector3(-0.0628, 0.0, 1.0);
    doc.mNavigation.turn = -1.0;
    EXPECT_FALSE(doc.NavigateStep().moved);
    ExpectNear(doc.mCameraTarget, WZVector3(-0.0628, 0.0, 1.0));
}

TEST_F(NavigateStepTest, SteeringCancelsTheOtherTurnElseStartsItsOwn)
{
    CDocInfo doc;
    doc.SteerLeft();
    EXPECT_TRUE(doc.mTurnLeft);
    doc.SteerRight();
    EXPECT_FALSE(doc.mTurnLeft);
    EXPECT_FALSE(doc.mTurnRight) << "a turn the other way is only cancelled";
    doc.SteerRight();
    doc.SteerRight();
    EXPECT_TRUE(doc.mTurnRight);
    EXPECT_FALSE(doc.mTurnLeft);
}
