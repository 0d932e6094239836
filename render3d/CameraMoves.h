#pragma once
// The camera operations of 3D navigation as functions of the camera record, so keys, wheel and
// mouse reach the same maths that tests drive without a window. Every operation answers whether it
// moved the camera; a move that would put the eye onto the target, or make anything non-finite, is
// not made.

#include "foundation/WZVector3.h"

namespace qvx::view3d {

// Eye and target are relative to the 3D origin; the working camera is eye + origin.
struct CameraRecord {
    WZVector3 eye;
    WZVector3 target;
    WZVector3 origin;
};

// Closest the eye may come to the target in plan, and along the view line for a dolly.
constexpr double kMinPlanDistance = 0.0001;
constexpr double kMinDollyDistance = 0.1;
// The camera speed stays within these (by magnitude) so repeated doubling never overflows a move.
constexpr double kMinCameraSpeed = 1e-6;
constexpr double kMaxCameraSpeed = 1e6;

double PlanDistance(const CameraRecord& camera);

// Sideways, to the left for positive x, by x plan distances; the target stays when following.
bool Strafe(CameraRecord& camera, double x, bool following);
// Along the plan view direction by x plan distances.
bool Walk(CameraRecord& camera, double x);
// Against the view vector by x view vectors (negative x flies forward).
bool Fly(CameraRecord& camera, double x, bool following);
// The eye towards the target by x tenths of the distance.
bool Dolly(CameraRecord& camera, double x);
// The eye onto the line from the target through it at (1 + x) plan distances.
bool ZoomPlan(CameraRecord& camera, double x);
// The target about the eye by x radians in plan.
bool Turn(CameraRecord& camera, double x);
// The eye about the target by x radians in plan.
bool Orbit(CameraRecord& camera, double x);
// The target about the eye in the vertical plane by x radians (up for positive x), short of
// straight up or down.
bool Tilt(CameraRecord& camera, double x);
// Eye z (and target z unless following) by x plan distances.
bool Raise(CameraRecord& camera, double x, bool following);
// The origin sideways by x, raised by x plan distances, moved back along the heading.
bool PanOrigin(CameraRecord& camera, double x);
bool RaiseOrigin(CameraRecord& camera, double x);
bool MoveOrigin(CameraRecord& camera, double x);
// The target to the other side of the eye at the eye's height.
bool TurnRound(CameraRecord& camera);

// Page Up and Page Down: the speed times factor, kept within the bounds by magnitude (0 stays 0).
double ScaleCameraSpeed(double speed, double factor);
// Numpad + (zoomIn) and Numpad -: the next target field of view, within 0.25..80.
double StepFieldOfView(double target, bool zoomIn, bool shift);

// Wheel deltas counted in notches of the smallest delta seen.
class WheelNotches {
public:
    double Count(int delta);

private:
    int mSmallest = 0;
};

} // namespace qvx::view3d
