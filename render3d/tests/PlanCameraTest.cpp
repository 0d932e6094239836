#include "render3d/PlanCamera.h"
#include "render3d/ViewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qvx::view3d;

namespace {

const Box kRoom{{0.0, 0.0, 0.0}, {4.0, 3.0, 0.5}};

TEST(PlanCamera, CamerasThatShowNothingOfThePlanAreFound)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Box> cars{{{1.0, 1.0, 0.0}, {1.3, 1.05, 0.06}}};
    struct Case {
        const char* what;
        WZVector3 eye, target;
        double farClip;
        CameraFault fault;
    };
    const Case cases[] = {
        {"over the room", {2.0, -2.0, 2.0}, {2.0, 1.5, 0.0}, 10.0, CameraFault::kNone},
        {"standing in the room looking out", {2.0, 1.5, 0.2}, {2.0, -5.0, 0.2}, 10.0, CameraFault::kNone},
        {"beside the room, looking past its corner", {5.0, -1.0, 1.0}, {6.0, 2.0, 0.0}, 10.0, CameraFault::kNone},
        {"NaN", {nan, 0.0, 1.0}, {2.0, 1.5, 0.0}, 10.0, CameraFault::kNotFinite},
        {"at 1e12", {1e12, 0.0, 1.0}, {2.0, 1.5, 0.0}, 10.0, CameraFault::kNotFinite},
        {"at itself", {2.0, -2.0, 2.0}, {2.0, -2.0, 2.0}, 10.0, CameraFault::kLooksAtItself},
        {"inside the car", {1.1, 1.02, 0.03}, {2.0, 1.02, 0.03}, 10.0, CameraFault::kInsideObject},
        {"turned away", {2.0, -2.0, 2.0}, {2.0, -9.0, 2.0}, 10.0, CameraFault::kLooksAway},
        {"beyond the far plane", {2.0, -50.0, 2.0}, {2.0, 1.5, 0.0}, 10.0, CameraFault::kLooksAway},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraLook look;
        look.eye = c.eye;
        look.target = c.target;
        look.farClip = c.farClip;
        EXPECT_EQ(FindCameraFault(look, kRoom, cars), c.fault);
    }
}

// The view of the whole plan sees every corner of it, inside the far plane: checked with the view
// cone the frame culls with.
TEST(PlanCamera, TheWholePlanViewSeesEveryCorner)
{
    const Box plans[] = {kRoom, {{-100.0, -2.0, 0.0}, {100.0, 2.0, 0.0}}, {{5.0, 5.0, 1.0}, {5.0, 5.0, 1.0}}};
    for (const Box& plan : plans) {
        const CameraLook look = WholePlanView(plan, 40.0, 10.0);
        EXPECT_EQ(FindCameraFault(look, plan, {}), CameraFault::kNone);
        EXPECT_GE(look.farClip, 10.0);
        ViewCone cone;
        ComputeProjection(look.fieldOfView, 1.0, 0.025, look.farClip, cone);
        PlaceCone(LookAt(look.eye, look.target), look.eye, 0.025, look.farClip, cone);
        // From above at an angle, as a layout is looked at from its edge.
        const WZVector3 sight = look.target - look.eye;
        const double down = std::atan2(-sight.z, std::hypot(sight.x, sight.y)) * 180.0 / 3.14159265358979323846;
        EXPECT_NEAR(down, 40.0, 1e-9);
        for (int corner = 0; corner < 8; ++corner) {
            const WZVector3 p((corner & 1) ? plan.upper.x : plan.lower.x, (corner & 2) ? plan.upper.y : plan.lower.y,
                              (corner & 4) ? plan.upper.z : plan.lower.z);
            EXPECT_TRUE(SphereMayBeVisible(cone, p, 1e-6)) << "corner " << corner;
        }
    }
}

// The ground of a plan without terrain reaches round it and lies under it, at z = 0 at most.
TEST(PlanCamera, TheGroundLiesUnderThePlanWithAMarginRound)
{
    Box ground;
    ASSERT_TRUE(GroundUnder(kRoom, ground));
    EXPECT_DOUBLE_EQ(ground.lower.x, -0.6);
    EXPECT_DOUBLE_EQ(ground.upper.x, 4.6);
    EXPECT_DOUBLE_EQ(ground.lower.y, -0.6);
    EXPECT_DOUBLE_EQ(ground.upper.y, 3.6);
    EXPECT_DOUBLE_EQ(ground.lower.z, ground.upper.z);
    EXPECT_LT(ground.lower.z, 0.0);
    EXPECT_GT(ground.lower.z, -0.01);
    // A river bed under the ground plane takes the ground down with it; a single point gets a patch.
    ASSERT_TRUE(GroundUnder({{0.0, 0.0, -0.2}, {1.0, 1.0, 0.3}}, ground));
    EXPECT_LT(ground.lower.z, -0.2);
    ASSERT_TRUE(GroundUnder({{1.0, 1.0, 0.5}, {1.0, 1.0, 0.5}}, ground));
    EXPECT_NEAR(ground.upper.x - ground.lower.x, 0.1, 1e-12);
    EXPECT_FALSE(GroundUnder({{1.0, 1.0, 1.0}, {-1.0, -1.0, -1.0}}, ground));
}

} // namespace
