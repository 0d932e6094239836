#pragma once
// Whether a camera taken from a file shows anything of the plan, and the camera that shows the whole
// plan when it does not. Pure maths, so tests need no GL context.

#include "foundation/WZVector3.h"

#include <vector>

namespace qvx::view3d {

struct Box {
    WZVector3 lower;
    WZVector3 upper;
    bool Contains(const WZVector3& p) const
    {
        return p.x > lower.x && p.x < upper.x && p.y > lower.y && p.y < upper.y && p.z > lower.z && p.z < upper.z;
    }
};

enum class CameraFault {
    kNone,
    kNotFinite,
    kLooksAtItself,
    kInsideObject,
    kLooksAway,
};

struct CameraLook {
    WZVector3 eye;    // absolute, origin added
    WZVector3 target; // absolute
    double fieldOfView = 40.0;
    double farClip = 10.0;
};

// Why the camera would draw nothing of a plan within the box, whose solid objects (cars, models,
// bodies) are the solids; kNone when it shows some of it. An empty box only checks the numbers.
CameraFault FindCameraFault(const CameraLook& look, const Box& plan, const std::vector<Box>& solids);

// A camera from the south, looking down at 40 degrees as over a layout's edge, that has the whole
// box in its field of view; farClip grows so that the far side of the plan is drawn.
CameraLook WholePlanView(const Box& plan, double fieldOfView, double farClip);

// The ground a plan without terrain stands on: the plan's rectangle with a margin round it, flat
// (lower.z == upper.z) just under the plan's lowest point and never above the ground plane z = 0.
// False, with ground unchanged, when the plan is empty.
bool GroundUnder(const Box& plan, Box& ground);

} // namespace qvx::view3d
