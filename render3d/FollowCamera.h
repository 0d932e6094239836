#pragma once
// The 3D camera keeping to a moving object, frame by frame, as a function of the object's place so
// tests drive it without a window. Eye and target are world points.

#include "foundation/WZVector3.h"

namespace qvx::view3d {

// A document's moving object and the camera modes that go with it: the camera keeps it in view
// (follow), rides on it (look from) or rides behind it looking at it (look at).
struct MovingObjectCamera {
    // Number of the moving object (Select as Moving Object); 0: none.
    int number = 0;
    bool follow = false;
    bool lookFrom = false;
    // Only with lookFrom: the camera keeps its place behind the object and looks at it.
    bool lookAt = false;

    bool HasObject() const { return number != 0; }
    // Follow moving object: off also ends riding with the object.
    void ToggleFollow()
    {
        follow = !follow;
        if (!follow)
            lookFrom = lookAt = false;
    }
    // Look from moving object: on rides on the object (and follows it), off rides no more.
    void ToggleLookFrom()
    {
        lookFrom = !lookFrom;
        lookAt = false;
        follow = follow || lookFrom;
    }
    // Look at moving object: ends riding when riding, else rides behind the object looking at it.
    void ToggleLookAt()
    {
        if (lookFrom) {
            lookFrom = lookAt = false;
            return;
        }
        lookFrom = lookAt = follow = true;
    }
};

enum class FollowMode {
    kNone,
    // The target stays on the object, the eye first at the view's offset from it (at least three
    // reaches away), then moving as the object moves (the keys move it nearer or farther).
    kFollow,
    // The eye rides at the object's front at cab height, looking the way it travels.
    kLookFrom,
    // The eye rides behind the object, turning as it turns, looking at it.
    kLookAt,
};
FollowMode FollowModeOf(const MovingObjectCamera& camera);

// What following keeps between frames: where the object was and which way it travels in plan.
struct FollowTrack {
    bool started = false;
    // The object followed: another one starts afresh.
    int number = 0;
    WZVector3 last;
    WZVector3 heading{1.0, 0.0, 0.0};
};

// Where the object is: its centre, how far its front reaches ahead of the centre, and the cab
// height above the centre a rider's eye takes.
struct FollowedPlace {
    int number = 0;
    WZVector3 centre;
    double reach = 0.0;
    double cabHeight = 0.0;
};

// Moves eye and target for the object now at place; true when either moved. The first step takes
// the heading from the camera's own plan direction, so the picture does not jump.
bool FollowStep(FollowTrack& track, FollowMode mode, const FollowedPlace& place, WZVector3& eye, WZVector3& target);

} // namespace qvx::view3d
