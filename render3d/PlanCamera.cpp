#include "render3d/PlanCamera.h"

#include <algorithm>
#include <cmath>

namespace qvx::view3d {

namespace {

constexpr double kLargestCoordinate = 1e9;
constexpr double kShortestSight = 1e-4;
// The smallest plan the whole-plan view frames, so that a single point still gets a view.
constexpr double kLeastRadius = 0.05;
// The field of view counts from the middle to the corner of a wide window.
constexpr double kCornerReach = 1.5;
constexpr double kPi = 3.14159265358979323846;
constexpr double kLookDownDegrees = 40.0;
// The ground reaches beyond the plan by this share of its longer side, and at least kLeastMargin.
constexpr double kGroundMargin = 0.15;
constexpr double kLeastMargin = 0.05;
// Far enough under track laid at z = 0 that the depth buffer keeps them apart.
constexpr double kGroundDepth = 0.001;

bool Finite(const WZVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) < kLargestCoordinate &&
           std::fabs(p.y) < kLargestCoordinate && std::fabs(p.z) < kLargestCoordinate;
}

bool Empty(const Box& box)
{
    return !Finite(box.lower) || !Finite(box.upper) || box.upper.x < box.lower.x || box.upper.y < box.lower.y ||
           box.upper.z < box.lower.z;
}

double HalfFieldRadians(double fieldOfView)
{
    const double degrees = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1.0, 170.0) : 40.0;
    return degrees * kPi / 360.0;
}

} // namespace

CameraFault FindCameraFault(const CameraLook& look, const Box& plan, const std::vector<Box>& solids)
{
    if (!Finite(look.eye) || !Finite(look.target))
        return CameraFault::kNotFinite;
    const WZVector3 sight = look.target - look.eye;
    const double sightLength = std::sqrt(sight.LengthSq());
    if (!(sightLength > kShortestSight))
        return CameraFault::kLooksAtItself;
    for (const Box& solid : solids) {
        if (!Empty(solid) && solid.Contains(look.eye))
            return CameraFault::kInsideObject;
    }
    if (Empty(plan))
        return CameraFault::kNone;
    const WZVector3 centre = (plan.lower + plan.upper) * 0.5;
    const double radius = std::sqrt(WZVector3::DistanceSq(plan.lower, plan.upper)) * 0.5;
    const WZVector3 toCentre = centre - look.eye;
    const double distance = std::sqrt(toCentre.LengthSq());
    if (distance <= radius)
        return CameraFault::kNone;
    const double farClip = std::isfinite(look.farClip) && look.farClip > 0.0 ? look.farClip : 10.0;
    if (distance - radius > farClip)
        return CameraFault::kLooksAway;
    const double cosine = std::clamp(WZVector3::Dot(sight, toCentre) / (sightLength * distance), -1.0, 1.0);
    const double offAxis = std::acos(cosine) - std::asin(radius / distance);
    return offAxis > HalfFieldRadians(look.fieldOfView) * kCornerReach ? CameraFault::kLooksAway : CameraFault::kNone;
}

CameraLook WholePlanView(const Box& plan, double fieldOfView, double farClip)
{
    CameraLook look;
    look.fieldOfView = fieldOfView;
    const bool empty = Empty(plan);
    look.target = empty ? WZVector3() : (plan.lower + plan.upper) * 0.5;
    const double radius =
        empty ? kLeastRadius : std::max(std::sqrt(WZVector3::DistanceSq(plan.lower, plan.upper)) * 0.5, kLeastRadius);
    const double distance = radius / std::sin(HalfFieldRadians(fieldOfView) * 0.9);
    // From the south and above: the track reads as a layout seen from its edge, not as a map.
    const double down = kLookDownDegrees * kPi / 180.0;
    const WZVector3 from(0.0, -std::cos(down), std::sin(down));
    look.eye = look.target + from * distance;
    const double far = std::isfinite(farClip) && farClip > 0.0 ? farClip : 10.0;
    // The ground reaches beyond the plan's sphere: its far corners are drawn too.
    look.farClip = std::max(far, (distance + 1.5 * radius) * 1.1);
    return look;
}

bool GroundUnder(const Box& plan, Box& ground)
{
    if (Empty(plan))
        return false;
    const double margin =
        std::max(kLeastMargin, kGroundMargin * std::max(plan.upper.x - plan.lower.x, plan.upper.y - plan.lower.y));
    const double z = std::min(plan.lower.z, 0.0) - kGroundDepth;
    ground = {WZVector3(plan.lower.x - margin, plan.lower.y - margin, z),
              WZVector3(plan.upper.x + margin, plan.upper.y + margin, z)};
    return true;
}

} // namespace qvx::view3d
