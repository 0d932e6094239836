#pragma once
// The document's 3D camera as the frames use it: the working eye and target the 3D view draws from
// (the stored ones plus the 3D origin, taken once the calculation step is done) and the field of
// view easing towards the stored one. The stored camera is CDocInfo's own, kept in its file.

#include "foundation/WZVector3.h"

namespace qvx {

constexpr double kMinFieldOfView = 0.25;
constexpr double kMaxFieldOfView = 80.0;

// One step of the critically damped easing of the field of view towards its target over dtMs.
struct FieldOfViewEasing {
    double current = 40.0;
    double target = 40.0;
    double velocity = 0.0;
    // True while the value still moves.
    bool Step(double dtMs);
    // Nothing left to ease: at the target, or held at the end of the range short of it.
    bool Settled() const;
};

struct WorkingCamera {
    WZVector3 eye;
    WZVector3 target;
    // False until a frame took the stored camera (and again on entering 3D).
    bool valid = false;
};

} // namespace qvx
