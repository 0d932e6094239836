#include "render3d/PlanCamera.h"
#include "render3d/ViewGeometry.h"

#include <gtest/gtest.h>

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
        for (int corner = 0; corner < 8; ++corner) {
            const WZVector3 p((corner & 1) ? plan.upper.x : plan.lower.x, (corner & 2) ? plan.upper.y : plan.lower.y,
                              (corner & 4) ? plan.upper.z : plan.lower.z);
            EXPECT_TRUE(SphereMayBeVisible(cone, p, 1e-6)) << "corner " << corner;
        }
    }
}

} // namespace
