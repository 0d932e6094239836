/*
 * Checks the arithmetic behind the 3D view on plain numbers, mostly as tables of cases with their
 * expected values. The culling tests depend on a chain: ComputeProjection sizes a cone, PlaceCone
 * sets it in the scene through a LookAt matrix, and SphereMayBeVisible tests spheres against it.
 * The easing and bounding sphere tests instead drive an object that keeps its state from one call
 * to the next.
 */
#include "render3d/ViewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

using namespace qvx::view3d;

namespace {

// The cone of a camera at eye looking at target with a 40 degree view, aspect 1, clip 0.025..10.
ViewCone ConeLookingAt(const WZVector3& eye, const WZVector3& target, double fov = 40.0)
{
    ViewCone cone;
    // The order matters: the angles and radius need no camera and come first, then PlaceCone sets
    // that shape at the eye. Both calls take the same clip distances.
    ComputeProjection(fov, 1.0, 0.025, 10.0, cone);
    PlaceCone(LookAt(eye, target), eye, 0.025, 10.0, cone);
    return cone;
}

// The point a column-major matrix takes p to.
WZVector3 Apply(const Matrix4& m, const WZVector3& p)
{
    // There is no divide by w, so this suits LookAt matrices but not a perspective projection.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

} // namespace

TEST(ViewportLayoutTest, MonoStereoAndNarrowWindows)
{
    struct Case {
        int width;
        StereoMode stereo;
        int x, secondX, viewportWidth;
        bool twoPass;
    };
    // Side by side, each half keeps 12 pixels clear at both edges: 1000 gives 500 - 24 = 476, the
    // second half starting at 500 + 12 = 512. At 50 a half is 25 and one pixel remains; at 49 none
    // would, so one full-width pass is expected.
    const Case cases[] = {
        {1000, StereoMode::kOff, 0, 0, 1000, false},
        {1000, StereoMode::kSideBySide, 12, 512, 476, true},
        {50, StereoMode::kSideBySide, 12, 37, 1, true},
        {49, StereoMode::kSideBySide, 0, 0, 49, false},
        {32, StereoMode::kSideBySide, 0, 0, 32, false},
        {1000, StereoMode::kAnaglyph, 0, 0, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const ViewportLayout layout = LayoutViewport(c.width, 500, c.stereo, 1.0);
        EXPECT_EQ(layout.x, c.x);
        EXPECT_EQ(layout.secondX, c.secondX);
        EXPECT_EQ(layout.width, c.viewportWidth);
        EXPECT_EQ(layout.height, 500);
        EXPECT_EQ(layout.twoPass, c.twoPass);
    }
    EXPECT_DOUBLE_EQ(LayoutViewport(1000, 500, StereoMode::kOff, 1.5).aspect, 3.0);
    EXPECT_DOUBLE_EQ(LayoutViewport(1000, 500, StereoMode::kSideBySide, 1.0).aspect, 476.0 / 500.0);
}

TEST(ProjectionTest, WideFieldsProjectAsAskedButConeStopsAt80)
{
    ViewCone cone;
    const ProjectionValues wide = ComputeProjection(100.0, 1.0, 0.025, 10.0, cone);
    EXPECT_DOUBLE_EQ(wide.fovY, 100.0);
    EXPECT_DOUBLE_EQ(wide.coneAngle, 80.0);
    ViewCone at80;
    ComputeProjection(80.0, 1.0, 0.025, 10.0, at80);
    EXPECT_DOUBLE_EQ(cone.radius, at80.radius);
    EXPECT_DOUBLE_EQ(cone.cos2, at80.cos2);
    EXPECT_DOUBLE_EQ(ComputeProjection(0.1, 1.0, 0.025, 10.0, cone).coneAngle, 0.25);

    // The cone reaches the far plane's corners: half-diagonal over depth.
    ComputeProjection(60.0, 1.0, 1.0, 11.0, cone);
    // The depth is 11 - 1 = 10, from near to far plane. The radius belongs to a sphere centred
    // midway, 5 from the far plane: sqrt(80.67 + 25), about 10.28.
    const double f = 11.0 * std::tan(std::numbers::pi / 6.0);
    const double a = std::atan(std::sqrt(2.0) * f / 10.0);
    EXPECT_NEAR(cone.sin2, std::sin(a) * std::sin(a), 1e-12);
    EXPECT_NEAR(cone.radius, std::sqrt(2.0 * f * f + 25.0), 1e-12);
}

TEST(LookAtTest, MapsEyeToOriginAndTargetDownMinusZ)
{
    const WZVector3 eyes[] = {{0.0, 0.0, 0.0}, {1.0, -2.0, 0.5}, {3.0, 3.0, 10.0}};
    const WZVector3 targets[] = {{1.0, 0.0, 0.0}, {4.0, 2.0, 0.0}, {3.0, 3.0, 0.0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Matrix4 m = LookAt(eyes[i], targets[i]);
        const WZVector3 e = Apply(m, eyes[i]);
        EXPECT_NEAR(e.LengthSq(), 0.0, 1e-20);
        const WZVector3 t = Apply(m, targets[i]);
        const double distance = std::sqrt(WZVector3::DistanceSq(eyes[i], targets[i]));
        EXPECT_NEAR(t.x, 0.0, 1e-12);
        EXPECT_NEAR(t.y, 0.0, 1e-12);
        EXPECT_NEAR(t.z, -distance, 1e-12);
    }
    // Straight down: a valid matrix whose side vector is x.
    const Matrix4 down = LookAt({3.0, 3.0, 10.0}, {3.0, 3.0, 0.0});
    // Entries 0, 4 and 8 form the first row of the column-major matrix, which is the camera's side
    // vector.
    EXPECT_DOUBLE_EQ(down[0], 1.0);
    EXPECT_DOUBLE_EQ(down[4], 0.0);
    EXPECT_DOUBLE_EQ(down[8], 0.0);
    for (double v : down)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(LookAtTest, TargetOverTheEyeMovesOneAlongX)
{
    WZVector3 target(2.0, 3.0, -5.0);
    // Sharing x and y is enough, though z differs by 6. The target changes in place, so the second
    // call finds them apart.
    EXPECT_TRUE(SeparateTargetFromEye({2.0, 3.0, 1.0}, target));
    EXPECT_DOUBLE_EQ(target.x, 3.0);
    EXPECT_DOUBLE_EQ(target.y, 3.0);
    EXPECT_FALSE(SeparateTargetFromEye({2.0, 3.0, 1.0}, target));
}

TEST(StereoPairTest, FollowFocalAndReverseAimTheDisplacedEye)
{
    // Looking north from the origin: the displaced eye stands west, or east when reversed.
    const WZVector3 eye(0.0, 0.0, 0.0);
    const WZVector3 target(0.0, 10.0, 0.0);
    struct Case {
        const char* what;
        StereoSettings settings;
        WZVector3 firstEye, firstTarget, secondTarget;
    };
    // The settings list the eye displacement, the focal value, then the follow and reverse flags.
    // The rows that do not follow fit 0.15 + 10 * (focal / 100)^2: 50 gives 2.65 and 100 gives
    // 10.15.
    const Case cases[] = {
        {"following at 0: both eyes on the target", {0.1, 0.0, true, false}, {-0.1, 0, 0}, {0, 10, 0}, {0, 10, 0}},
        {"following at 100: parallel eyes", {0.1, 100.0, true, false}, {-0.1, 0, 0}, {-0.1, 10, 0}, {0, 10, 0}},
        {"reversed", {0.1, 100.0, true, true}, {0.1, 0, 0}, {0.1, 10, 0}, {0, 10, 0}},
        {"not following: the focal distance", {0.1, 50.0, false, false}, {-0.1, 0, 0}, {0, 2.65, 0}, {0, 2.65, 0}},
        {"focal beyond 100 is 100", {0.1, 400.0, false, false}, {-0.1, 0, 0}, {0, 10.15, 0}, {0, 10.15, 0}},
        {"a damaged focal is 0", {0.1, std::nan(""), false, false}, {-0.1, 0, 0}, {0, 0.15, 0}, {0, 0.15, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StereoCameras pair = StereoPair(eye, target, c.settings);
        for (const auto& [got, want] : {std::pair{pair.firstEye, c.firstEye}, std::pair{pair.firstTarget, c.firstTarget},
                                        std::pair{pair.secondEye, eye}, std::pair{pair.secondTarget, c.secondTarget}}) {
            EXPECT_NEAR(got.x, want.x, 1e-9);
            EXPECT_NEAR(got.y, want.y, 1e-9);
            EXPECT_NEAR(got.z, want.z, 1e-9);
        }
    }
}

TEST(SphereCullTest, InsideTouchingBehindAndHoldingTheEye)
{
    const WZVector3 eye(0.0, 0.0, 0.0);
    const ViewCone cone = ConeLookingAt(eye, {1.0, 0.0, 0.0});
    // Half-angle of the cone, to place spheres just on and just off its surface.
    const double a = std::asin(std::sqrt(cone.sin2));
    const double d = 3.0;
    const double off = d * std::tan(a);
    struct Case {
        const char* what;
        WZVector3 centre;
        double radius;
        bool visible;
    };
    // The half-angle is about 27.3 degrees, so off is about 1.55. An extra 0.2 along y is 0.2 *
    // cos(a), about 0.18, from the surface and clears the radius 0.1; 0.05 gives 0.04 and reaches
    // in. The sphere at 40 lies on the axis, so only a limit on depth can reject it.
    const Case cases[] = {
        {"ahead", {d, 0.0, 0.0}, 0.1, true},
        {"behind", {-d, 0.0, 0.0}, 0.1, false},
        {"beside, clear of the cone", {d, off + 0.2, 0.0}, 0.1, false},
        {"beside, its edge inside", {d, off + 0.05, 0.0}, 0.1, true},
        {"far beyond the far plane", {40.0, 0.0, 0.0}, 0.1, false},
        {"behind but holding the eye", {-0.5, 0.0, 0.0}, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SphereMayBeVisible(cone, c.centre, c.radius), c.visible);
    }
}

TEST(SphereCullTest, SphereTouchingTheConeExactlyIsDrawn)
{
    ViewCone cone;
    cone.apex = {0.0, 0.0, 0.0};
    cone.axis = {1.0, 0.0, 0.0};
    cone.centre = {5.0, 0.0, 0.0};
    // Large enough to hold both test points, so only the cone's angle decides.
    cone.radius = 100.0;
    // A 45 degree cone: a point at (x, x) lies on its surface.
    cone.cos2 = 0.5;
    cone.sin2 = 0.5;
    cone.invSin = std::sqrt(2.0);
    // Radius 0 centred on the surface: |P|^2 cos^2 equals (D.P)^2.
    EXPECT_TRUE(SphereMayBeVisible(cone, {3.0, 3.0, 0.0}, 0.0));
    // Here 18.0601 * 0.5 = 9.03 exceeds 3^2 = 9, while the point before gave exactly 9 on both
    // sides.
    EXPECT_FALSE(SphereMayBeVisible(cone, {3.0, 3.01, 0.0}, 0.0));
}

TEST(FieldOfViewEasingTest, OneStepFollowsTheSpring)
{
    FieldOfViewEasing e;
    e.current = 40.0;
    e.target = 80.0;
    // One frame at 60 frames a second.
    EXPECT_TRUE(e.Step(1000.0 / 60.0));
    // Time goes in as milliseconds; this step covers only about 0.08 of the 40 degrees.
    EXPECT_NEAR(e.current, 40.0824408, 1e-7);
}

TEST(FieldOfViewEasingTest, HeldWithinItsRangeAndSettles)
{
    struct Case {
        double target;
        double settlesAt;
    };
    for (const Case c : {Case{100.0, 80.0}, Case{0.1, 0.25}, Case{55.0, 55.0}}) {
        SCOPED_TRACE(c.target);
        FieldOfViewEasing e;
        e.current = 40.0;
        e.target = c.target;
        // About 33 seconds of simulated time. Targets 100 and 0.1 lie outside the range, so the
        // value must stop at 80 or 0.25 and still count as settled.
        for (int i = 0; i < 2000; ++i)
            e.Step(16.6667);
        EXPECT_NEAR(e.current, c.settlesAt, 1e-9);
        EXPECT_TRUE(e.Settled()) << "no more frames wanted, even short of an unreachable target";
        EXPECT_GE(e.current, kMinFieldOfView);
        EXPECT_LE(e.current, kMaxFieldOfView);
    }
    FieldOfViewEasing still;
    still.current = still.target = 60.0;
    still.velocity = 3.0;
    // Already at its target, the easing drops leftover velocity instead of drifting away.
    EXPECT_FALSE(still.Step(16.6667));
    EXPECT_EQ(still.velocity, 0.0);
}

TEST(AutoLightTest, SouthEastAboveTheDrawing)
{
    const WZVector3 lower(1.0, 2.0, 0.0), upper(4.0, 6.0, 0.0);
    // The 3 by 4 box has diagonal 5, so the light is expected at (3.75, -25.5, 27.5).
    const double d = 5.0 + 0.5;
    const WZVector3 p = AutoLightPosition(lower, upper);
    EXPECT_DOUBLE_EQ(p.x, 1.0 + d / 2.0);
    EXPECT_DOUBLE_EQ(p.y, 2.0 - 5.0 * d);
    EXPECT_DOUBLE_EQ(p.z, 5.0 * d);
}

TEST(BoundingSphereTest, GrowsToHoldBothWithHalfTheSpanAsRadius)
{
    BoundingSphere s;
    s.Grow({0.0, 0.0, 0.0}, 1.0);
    EXPECT_DOUBLE_EQ(s.radius, 1.0);
    s.Grow({4.0, 0.0, 0.0}, 1.0);
    // From -1 to 5: radius 3 about x = 2.
    EXPECT_DOUBLE_EQ(s.radius, 3.0);
    EXPECT_DOUBLE_EQ(s.centre.x, 2.0);
    EXPECT_DOUBLE_EQ(s.radiusSq, 9.0);
    // This one spans 2 to 3, within -1 to 5; the next spans -8 to 12.
    s.Grow({2.5, 0.0, 0.0}, 0.5);
    EXPECT_DOUBLE_EQ(s.radius, 3.0) << "a sphere inside changes nothing";
    s.Grow({2.0, 0.0, 0.0}, 10.0);
    EXPECT_DOUBLE_EQ(s.radius, 10.0) << "a sphere round it replaces it";
}
