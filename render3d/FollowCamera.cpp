#include "render3d/FollowCamera.h"

#include <algorithm>
#include <cmath>

namespace qvx::view3d {

namespace {

// Below this squared plan distance the object stood still: its heading stays.
constexpr double kMinTravelSq = 1e-12;
// The look-from target stays at least this far ahead of the eye.
constexpr double kMinLookAhead = 0.1;
// Following starts with the eye at least this many times the object's reach from it.
constexpr double kFollowReaches = 3.0;

bool PlanUnit(const WZVector3& v, WZVector3& unit)
{
    const double lengthSq = v.x * v.x + v.y * v.y;
    if (!(lengthSq > kMinTravelSq) || !std::isfinite(lengthSq))
        return false;
    const double length = std::sqrt(lengthSq);
    unit = WZVector3(v.x / length, v.y / length, 0.0);
    return true;
}

// v turned in plan by the turn that brings from onto to (both plan unit vectors).
WZVector3 TurnInPlan(const WZVector3& v, const WZVector3& from, const WZVector3& to)
{
    const double c = from.x * to.x + from.y * to.y;
    const double s = from.x * to.y - from.y * to.x;
    return WZVector3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

// The eye's offset from the object when following starts: the view's own, drawn back along its line
// to kFollowReaches times the object's reach when it is nearer.
WZVector3 FollowOffset(const WZVector3& offset, double reach)
{
    const double least = std::isfinite(reach) ? kFollowReaches * std::max(reach, 0.0) : 0.0;
    const double length = std::sqrt(offset.LengthSq());
    if (!(length > 0.0) || length >= least)
        return offset;
    return offset * (least / length);
}

bool Differs(const WZVector3& a, const WZVector3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

} // namespace

FollowMode FollowModeOf(const MovingObjectCamera& camera)
{
    if (!camera.HasObject())
        return FollowMode::kNone;
    if (camera.lookFrom)
        return camera.lookAt ? FollowMode::kLookAt : FollowMode::kLookFrom;
    return camera.follow ? FollowMode::kFollow : FollowMode::kNone;
}

bool FollowStep(FollowTrack& track, FollowMode mode, const FollowedPlace& place, WZVector3& eye, WZVector3& target)
{
    const WZVector3& position = place.centre;
    if (mode == FollowMode::kNone || !std::isfinite(position.x) || !std::isfinite(position.y) ||
        !std::isfinite(position.z)) {
        track.started = false;
        return false;
    }
    const bool starting = !track.started || track.number != place.number;
    if (starting) {
        track.started = true;
        track.number = place.number;
        track.last = position;
        PlanUnit(target - eye, track.heading);
    }
    const WZVector3 oldHeading = track.heading;
    const WZVector3 travelled = position - track.last;
    PlanUnit(travelled, track.heading);
    track.last = position;
    const WZVector3 oldEye = eye;
    const WZVector3 oldTarget = target;
    switch (mode) {
    case FollowMode::kFollow:
        // The view keeps its direction onto the object, at least a few times the object's size
        // away; then the eye goes where the object goes, so the keys that move it nearer or back
        // keep their distance.
        eye = starting ? position + FollowOffset(eye - target, place.reach) : eye + travelled;
        target = position;
        break;
    case FollowMode::kLookAt:
        eye = position + TurnInPlan(eye - target, oldHeading, track.heading);
        target = position;
        break;
    case FollowMode::kLookFrom: {
        const double ahead = std::max(std::hypot(target.x - eye.x, target.y - eye.y), kMinLookAhead);
        const double reach = std::isfinite(place.reach) ? std::max(place.reach, 0.0) : 0.0;
        eye = position + track.heading * reach + WZVector3(0.0, 0.0, place.cabHeight);
        target = eye + track.heading * ahead;
        break;
    }
    case FollowMode::kNone:
        break;
    }
    return Differs(eye, oldEye) || Differs(target, oldTarget);
}

} // namespace qvx::view3d
