/*
 * Works out the camera moves of 3D navigation. Each move changes the eye, target or origin in a
 * copy of the record and hands it to Commit, which either takes the whole copy or leaves the
 * camera as it was. Strafe, Walk and Raise scale with the plan distance, so the same input covers
 * more ground when the target is far off. The functions for speed, field of view and wheel notches
 * only compute numbers for the caller; WheelNotches alone remembers something between calls.
 */
#include "render3d/CameraMoves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qvx::view3d {

namespace {

// Shrinking loops give up after this many rounds; the factors reach any bound well before.
constexpr int kMaxShrinkRounds = 400;
// Tilting stops this far short of straight up or down, so the plan heading survives.
constexpr double kTiltMargin = 0.01;

bool FinitePoint(const WZVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Takes the moved camera when it is finite and keeps the eye off the target in plan.
bool Commit(CameraRecord& camera, const CameraRecord& moved)
{
    // Must come before the distance test: a NaN distance compares false with `<` and would pass
    // it.
    if (!FinitePoint(moved.eye) || !FinitePoint(moved.target) || !FinitePoint(moved.origin))
        return false;
    if (WZVector3::PlanDistanceSq(moved.eye, moved.target) < kMinPlanDistance * kMinPlanDistance)
        return false;
    camera = moved;
    return true;
}

// Not normalised: its length is the plan distance, so multiplying by x moves by x plan distances.
WZVector3 PlanOffset(const CameraRecord& camera)
{
    return {camera.target.x - camera.eye.x, camera.target.y - camera.eye.y, 0.0};
}

// Positive angles turn from +x towards +y: (1, 0) about the origin by a quarter turn gives (0, 1).
// The height stays.
WZVector3 RotatedInPlan(const WZVector3& p, const WZVector3& centre, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    return {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c, p.z};
}

} // namespace

double PlanDistance(const CameraRecord& camera)
{
    return std::sqrt(WZVector3::PlanDistanceSq(camera.eye, camera.target));
}

bool Strafe(CameraRecord& camera, double x, bool following)
{
    const WZVector3 d = PlanOffset(camera);
    // (-dy, dx) is the left perpendicular, already one plan distance long.
    const WZVector3 offset = WZVector3(-d.y, d.x, 0.0) * x;
    CameraRecord moved = camera;
    moved.eye += offset;
    // When following, only the eye moves, so the distance grows: from 10 away, x = 1 puts the eye
    // sqrt(200), about 14.1, from the target in plan.
    if (!following)
        moved.target += offset;
    return Commit(camera, moved);
}

bool Walk(CameraRecord& camera, double x)
{
    if (PlanDistance(camera) < kMinPlanDistance)
        return false;
    const WZVector3 offset = PlanOffset(camera) * x;
    CameraRecord moved = camera;
    moved.eye += offset;
    moved.target += offset;
    return Commit(camera, moved);
}

bool Fly(CameraRecord& camera, double x, bool following)
{
    const WZVector3 view = camera.target - camera.eye;
    const double length = view.Length();
    // An eye practically on the target cannot fly forward, but it can still back away.
    if (length < 0.01 && x < 0.0)
        return false;
    if (length > 1.0) {
        for (int round = 0; round < kMaxShrinkRounds && length - std::abs(x) < 0.25; ++round)
            x *= 0.975;
    }
    const WZVector3 offset = view * -x;
    CameraRecord moved = camera;
    moved.eye += offset;
    if (!following)
        moved.target += offset;
    return Commit(camera, moved);
}

bool Dolly(CameraRecord& camera, double x)
{
    const WZVector3 view = camera.target - camera.eye;
    const double distance = view.Length();
    // Written as a negated `>` so that a NaN distance is refused too. Closer than
    // kMinDollyDistance, only backing away is allowed.
    if (!(distance > 0.0) || (distance <= kMinDollyDistance && x > 0.0))
        return false;
    double step = x * 0.1 * distance;
    // Cuts the step to a quarter of the distance at most. At distance 8 with x = 4 the step is
    // 3.2, and five rounds bring it to about 1.89, under the limit of 2. An infinite step never
    // shrinks; the round limit ends the loop and Commit refuses the move.
    for (int round = 0; round < kMaxShrinkRounds && std::abs(step) > distance / 4.0; ++round)
        step *= 0.9;
    CameraRecord moved = camera;
    moved.eye += view * (step / distance);
    if (x > 0.0 && WZVector3::Distance(moved.eye, moved.target) < kMinDollyDistance)
        return false;
    return Commit(camera, moved);
}

bool ZoomPlan(CameraRecord& camera, double x)
{
    const double length = PlanDistance(camera);
    if (length < kMinPlanDistance)
        return false;
    // The floor keeps the eye on its own side of the target: at length 10, x = -0.2 gives 8, while
    // x = -1.5 would give -5 and is held at 0.01.
    const double wanted = std::max((1.0 + x) * length, 0.01);
    CameraRecord moved = camera;
    moved.eye.x = camera.target.x + (camera.eye.x - camera.target.x) / length * wanted;
    moved.eye.y = camera.target.y + (camera.eye.y - camera.target.y) / length * wanted;
    return Commit(camera, moved);
}

bool Turn(CameraRecord& camera, double x)
{
    CameraRecord moved = camera;
    moved.target = RotatedInPlan(camera.target, camera.eye, x);
    return Commit(camera, moved);
}

bool Orbit(CameraRecord& camera, double x)
{
    CameraRecord moved = camera;
    moved.eye = RotatedInPlan(camera.eye, camera.target, x);
    return Commit(camera, moved);
}

bool Tilt(CameraRecord& camera, double x)
{
    const WZVector3 d = camera.target - camera.eye;
    const double plan = std::sqrt(d.PlanLengthSq());
    if (plan < kMinPlanDistance)
        return false;
    const double radius = d.Length();
    const double limit = qvx::kPi / 2.0 - kTiltMargin;
    // The distance to the target stays and only the pitch changes. With 3 across and 4 up the
    // radius is 5 and the pitch about 0.927; x = 1 would pass the vertical, so the pitch stops
    // near 1.561, leaving about 0.05 across to hold the heading.
    const double pitch = std::clamp(std::atan2(d.z, plan) + x, -limit, limit);
    const double across = radius * std::cos(pitch);
    CameraRecord moved = camera;
    moved.target = {camera.eye.x + d.x / plan * across, camera.eye.y + d.y / plan * across,
                    camera.eye.z + radius * std::sin(pitch)};
    return Commit(camera, moved);
}

bool Raise(CameraRecord& camera, double x, bool following)
{
    const double dz = x * PlanDistance(camera);
    CameraRecord moved = camera;
    moved.eye.z += dz;
    if (!following)
        moved.target.z += dz;
    return Commit(camera, moved);
}

bool PanOrigin(CameraRecord& camera, double x)
{
    const double length = PlanDistance(camera);
    if (length < kMinPlanDistance)
        return false;
    const WZVector3 d = PlanOffset(camera);
    CameraRecord moved = camera;
    // Dividing by the length makes x a plain distance here, whereas RaiseOrigin and MoveOrigin
    // take x in plan distances.
    moved.origin += WZVector3(-d.y, d.x, 0.0) * (x / length);
    return Commit(camera, moved);
}

bool RaiseOrigin(CameraRecord& camera, double x)
{
    CameraRecord moved = camera;
    moved.origin.z += x * PlanDistance(camera);
    return Commit(camera, moved);
}

bool MoveOrigin(CameraRecord& camera, double x)
{
    if (PlanDistance(camera) < kMinPlanDistance)
        return false;
    CameraRecord moved = camera;
    moved.origin += PlanOffset(camera) * -x;
    return Commit(camera, moved);
}

bool TurnRound(CameraRecord& camera)
{
    const WZVector3 d = PlanOffset(camera);
    CameraRecord moved = camera;
    // The eye's height is used for the target, so the view is level after the turn whatever its
    // tilt was.
    moved.target = {camera.eye.x - d.x, camera.eye.y - d.y, camera.eye.z};
    return Commit(camera, moved);
}

double ScaleCameraSpeed(double speed, double factor)
{
    const double scaled = speed * factor;
    // Infinity times 0 ends here, for example: a finite speed is kept, any other falls back to 1.
    if (std::isnan(scaled))
        return std::isfinite(speed) ? speed : 1.0;
    // Zero is answered first, because the clamp below would raise it to kMinCameraSpeed.
    if (scaled == 0.0)
        return 0.0;
    return std::copysign(std::clamp(std::abs(scaled), kMinCameraSpeed, kMaxCameraSpeed), scaled);
}

double StepFieldOfView(double target, bool zoomIn, bool shift)
{
    // The factors come in reciprocal pairs, 0.9 with 1.111... and 0.75 with 4/3, so a step in and
    // a step out cancel unless a bound cuts one off.
    double factor = 0.0;
    if (zoomIn)
        factor = shift ? 1.0 - 0.25 : 1.0 - 0.1;
    else
        factor = shift ? 1.0 + 1.0 / 3.0 : 1.0 + 0.1111111111111;
    const double next = target * factor;
    if (!std::isfinite(next))
        return 40.0;
    return std::clamp(next, 0.25, 80.0);
}

double WheelNotches::Count(int delta)
{
    if (delta == 0)
        return 0.0;
    const int magnitude = std::abs(delta);
    // The unit only ever shrinks: deltas of 120, 30 and 120 count as 1, 1 and 4. Zero returned
    // earlier, so it never becomes the divisor.
    if (mSmallest == 0 || magnitude < mSmallest)
        mSmallest = magnitude;
    return static_cast<double>(delta) / mSmallest;
}

} // namespace qvx::view3d
