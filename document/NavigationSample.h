#pragma once
// One frame of mouse navigation as the 3D view samples it for the document's navigation step: the
// navigator's amounts, the frame time, the modifier keys and the view's directions.

#include "foundation/WZVector3.h"

namespace qvx {

struct NavigationSample {
    // Navigation is on and the keyboard focus is on the document's 3D view.
    bool enabled = false;
    // The navigator's amounts.
    bool buttonHeld = false;
    double horizontal = 0.0;
    double vertical = 0.0;
    double turn = 0.0;
    double speed = 0.0;
    double activity = 0.0;
    // The view's frame time in milliseconds.
    double frameTime = 0.0;
    double speedFactor = 1.0;
    // Applied to side steps and turning.
    double halfFactor = 1.0;
    bool shift = false;
    bool ctrl = false;
    bool rightButton = false;
    // A consist is followed: moves go to the camera shift and follow offset.
    bool following = false;
    // Opposite the viewing direction, and the viewing direction turned left in plan.
    WZVector3 backward;
    WZVector3 left;
    // Its x and y shift the centre of the orbit.
    WZVector3 viewPointShift;
};

// What a navigation step asks of the view.
struct NavigationOutcome {
    bool updateCursor = false;
    // The navigator is still moving: frames go on for a while.
    bool keepAnimating = false;
    bool moved = false;
};

} // namespace qvx
