/*
 * Works out viewports, projection values, the view matrix, stereo cameras and bounding spheres by
 * plain arithmetic on its arguments. The culling cone is filled in two steps: ComputeProjection
 * sets its radius and angle terms, and PlaceCone adds apex, axis and centre, taking the direction
 * from a LookAt matrix. Both steps need the same clip distances, or the sphere's centre and radius
 * no longer belong together.
 */
#include "render3d/ViewGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qvx::view3d {

namespace {

constexpr double kDegreesToRadians = std::numbers::pi / 180.0;

WZVector3 Normalised(const WZVector3& v)
{
    const double length = std::sqrt(v.LengthSq());
    return length > 0.0 ? v * (1.0 / length) : v;
}

} // namespace

ViewportLayout LayoutViewport(int width, int height, StereoMode stereo, double aspectCorrection)
{
    ViewportLayout layout;
    layout.height = height;
    // Halves too narrow to hold a picture fall back to one viewport as well.
    if (stereo == StereoMode::kSideBySide && width > kMinSideBySideWidth && width / 2 - 24 > 0) {
        layout.twoPass = true;
        // A width of 800 gives two pictures of 376, starting at 12 and 412, which leaves 12 pixels
        // at each edge and 24 between them.
        layout.width = width / 2 - 24;
        layout.x = 12;
        layout.secondX = width - layout.width - 12;
    } else {
        layout.twoPass = stereo == StereoMode::kAnaglyph;
        layout.width = width;
    }
    // An empty window keeps the default aspect of 1, so a projection computed from it does not
    // divide by zero.
    if (layout.width > 0 && layout.height > 0)
        layout.aspect = aspectCorrection * layout.width / layout.height;
    return layout;
}

ProjectionValues ComputeProjection(double fieldOfView, double aspect, double nearClip, double farClip,
                                   ViewCone& cone)
{
    ProjectionValues values;
    values.nearClip = nearClip;
    values.farClip = farClip;
    values.fovY = fieldOfView / aspect;
    values.coneAngle = std::clamp(values.fovY, kMinFieldOfView, kMaxFieldOfView);
    const double halfAngle = values.coneAngle * kDegreesToRadians;
    const double depth = farClip - nearClip;
    const double f = farClip * std::tan(halfAngle / 2.0);
    const double fa = f * aspect;
    // Equals minus half the depth: the sphere is centred midway between the clip planes and
    // reaches the corners of the far one.
    const double middle = nearClip + depth / 2.0 - farClip;
    cone.radius = std::sqrt(f * f + fa * fa + middle * middle);
    // Measured to the corner of the far plane, not to its edge, so the cone encloses the
    // rectangular picture.
    const double a = std::atan(std::sqrt(fa * fa + f * f) / depth);
    const double s = std::sin(a);
    const double c = std::cos(a);
    cone.cos2 = c * c;
    cone.sin2 = s * s;
    cone.invSin = s > 0.0 ? 1.0 / s : 1e300;
    return values;
}

Matrix4 LookAt(const WZVector3& eye, const WZVector3& target)
{
    const WZVector3 up(0.0, 0.0, 1.0);
    const WZVector3 f = Normalised(target - eye);
    WZVector3 s = WZVector3::Cross(f, up);
    // Looking straight up or down leaves no sideways direction in the cross product; the x vector
    // chosen instead makes the picture's up +y in both cases.
    if (s.LengthSq() < 1e-10)
        s = WZVector3(-f.z, 0.0, 0.0);
    else
        s = Normalised(s);
    const WZVector3 u = WZVector3::Cross(s, f);
    return {s.x, u.x, -f.x, 0.0,
            s.y, u.y, -f.y, 0.0,
            s.z, u.z, -f.z, 0.0,
            -WZVector3::Dot(s, eye), -WZVector3::Dot(u, eye), WZVector3::Dot(f, eye), 1.0};
}

void PlaceCone(const Matrix4& view, const WZVector3& eye, double nearClip, double farClip, ViewCone& cone)
{
    // Elements 2, 6 and 10 of a LookAt matrix hold the negated viewing direction, so negating them
    // gives it back.
    const WZVector3 forward(-view[2], -view[6], -view[10]);
    cone.apex = eye;
    cone.axis = forward;
    cone.centre = eye + forward * (nearClip + (farClip - nearClip) / 2.0);
}

WZVector3 StereoEyeOffset(const WZVector3& eye, const WZVector3& target, double separation)
{
    // Crossing with down instead of up points to the viewer's left: looking along +y, the offset
    // runs along -x.
    const WZVector3 side = WZVector3::Cross(target - eye, WZVector3(0.0, 0.0, -1.0));
    const double length = std::sqrt(side.LengthSq());
    return length > 0.0 ? side * (separation / length) : WZVector3(separation, 0.0, 0.0);
}

double FocalDistance(double focal)
{
    const double f = std::isfinite(focal) ? std::clamp(focal, 0.0, 100.0) : 0.0;
    return 0.1 * (1.0 + (f / 10.0) * (f / 10.0) + 0.5);
}

StereoCameras StereoPair(const WZVector3& eye, const WZVector3& target, const StereoSettings& settings)
{
    const WZVector3 sight = target - eye;
    const double length = std::sqrt(sight.LengthSq());
    const WZVector3 ahead = length > 0.0 ? sight * (1.0 / length) : WZVector3(0.0, 1.0, 0.0);
    const WZVector3 side = StereoEyeOffset(eye, eye + ahead, settings.separation) * (settings.reverse ? -1.0 : 1.0);
    const double focal = std::isfinite(settings.focal) ? std::clamp(settings.focal, 0.0, 100.0) : 0.0;
    StereoCameras cameras;
    cameras.secondEye = eye;
    cameras.secondTarget = settings.follow ? target : eye + ahead * FocalDistance(focal);
    // When following at focal 100 the aim shifts by the whole eye offset, so the two lines of
    // sight are parallel.
    const WZVector3 aimShift = settings.follow ? side * (focal / 100.0) : WZVector3(0.0, 0.0, 0.0);
    cameras.firstEye = eye + side;
    cameras.firstTarget = cameras.secondTarget + aimShift;
    return cameras;
}

bool SeparateTargetFromEye(const WZVector3& eye, WZVector3& target)
{
    if (WZVector3::PlanDistanceSq(eye, target) >= 1e-9)
        return false;
    target.x += 1.0;
    return true;
}

WZVector3 AutoLightPosition(const WZVector3& lower, const WZVector3& upper)
{
    const double d = std::sqrt(WZVector3::DistanceSq(upper, lower)) + 0.5;
    return {lower.x + d * 0.5, lower.y - d * 5.0, upper.z + d * 5.0};
}

void BoundingSphere::Grow(const WZVector3& otherCentre, double otherRadius)
{
    if (radiusSq < 0.0) {
        centre = otherCentre;
        radius = otherRadius;
        radiusSq = radius * radius;
        return;
    }
    const double distance = std::sqrt(WZVector3::DistanceSq(centre, otherCentre));
    // Coinciding centres end here or in the next test, so the division by distance below does not
    // meet zero.
    if (distance + otherRadius <= radius)
        return;
    if (distance + radius <= otherRadius) {
        centre = otherCentre;
        radius = otherRadius;
    } else {
        // The new sphere spans from the far side of one to the far side of the other: half is the radius.
        const double span = distance + radius + otherRadius;
        const double newRadius = span / 2.0;
        // Radius 1 at 0 and radius 2 at 5 span 8: the new radius is 4 and the centre moves 3,
        // covering -1 to 7.
        centre = centre + (otherCentre - centre) * ((newRadius - radius) / distance);
        radius = newRadius;
    }
    radiusSq = radius * radius;
}

} // namespace qvx::view3d
