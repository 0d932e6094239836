/*
 * Turns arrow keys and wheel notches into camera moves, and Up and Down into throttle steps for
 * driving a train. The camera functions hold no state: sign, step size and choice of move follow
 * from the arrow, the held keys and the navigation modes, and s scales most steps. ArrowOfKey
 * comes first, then either StepArrow or StepSystemArrow, which use different moves for the same
 * arrow. The throttle functions change an EngineerDrive and return what the caller must do to the
 * motion.
 */
#include "render3d/KeyNavigation.h"

#include <cmath>

namespace qvx::view3d {

namespace {

constexpr unsigned kKeyLeft = 0x25;
constexpr unsigned kKeyUp = 0x26;
constexpr unsigned kKeyRight = 0x27;
constexpr unsigned kKeyDown = 0x28;
constexpr double kDegree = qvx::kPi / 180.0;
constexpr double kEngineerStart = 0.0025;

// Left and Up carry the signs the rules give; Right and Down the opposite.
double SignOf(Arrow arrow)
{
    return arrow == Arrow::kLeft || arrow == Arrow::kUp ? 1.0 : -1.0;
}

bool Sideways(Arrow arrow)
{
    return arrow == Arrow::kLeft || arrow == Arrow::kRight;
}

bool SidewaysStep(CameraRecord& camera, const KeyModifiers& keys, const NavigationModes& modes, double v)
{
    // Ctrl and Alt together are settled here. Other key combinations that reach this branch fall
    // through to the last two returns, as does Alt alone in the branch below.
    if (modes.lookFrom || !modes.following || keys.ctrl) {
        if (keys.alt && keys.ctrl)
            return modes.followed ? Orbit(camera, v) : Turn(camera, v);
    } else if (!keys.alt) {
        if (modes.followed)
            return modes.arrowsRotate ? Orbit(camera, v) : Strafe(camera, v, modes.following);
        return modes.arrowsRotate ? Turn(camera, v) : Strafe(camera, v, modes.following);
    }
    // The sign is reversed compared with the orbits above. For Left with s = 1, Ctrl gives
    // Orbit(-0.02), while Ctrl and Alt with modes.followed set give Orbit(0.02).
    if (keys.ctrl || modes.followed)
        return Orbit(camera, -v);
    return modes.arrowsRotate ? Turn(camera, v) : Strafe(camera, v, modes.following);
}

bool ForwardStep(CameraRecord& camera, const KeyModifiers& keys, const NavigationModes& modes, double s)
{
    const double large = keys.shift ? 0.25 : 0.05;
    // Plain arrows while following move the origin; without modes.followed the result is false and
    // the camera stays as it was.
    if (modes.following && !modes.lookFrom && !modes.flyMode && !keys.ctrl && !keys.alt)
        return modes.followed && MoveOrigin(camera, -s * large);
    const double f = keys.shift ? 0.1 : 0.02;
    if (!keys.alt && keys.ctrl)
        return Tilt(camera, s * f);
    if (keys.alt && keys.ctrl)
        return Tilt(camera, keys.shift ? s * 0.1 : -s * 0.02);
    if (modes.flyMode)
        return Fly(camera, -s * large, modes.following);
    return Walk(camera, s * large);
}

} // namespace

// For any other key arrow keeps its old value, so it may be used only after true.
bool ArrowOfKey(unsigned key, Arrow& arrow)
{
    switch (key) {
    case kKeyLeft:
        arrow = Arrow::kLeft;
        return true;
    case kKeyUp:
        arrow = Arrow::kUp;
        return true;
    case kKeyRight:
        arrow = Arrow::kRight;
        return true;
    case kKeyDown:
        arrow = Arrow::kDown;
        return true;
    default:
        return false;
    }
}

bool StepArrow(CameraRecord& camera, Arrow arrow, const KeyModifiers& keys, const NavigationModes& modes, double s)
{
    const double sign = SignOf(arrow);
    // Right with Shift and s = 2 gives -1 * 2 * 0.1 = -0.2. The forward step is passed on
    // unscaled, because ForwardStep picks its factor by the kind of move.
    if (Sideways(arrow))
        return SidewaysStep(camera, keys, modes, sign * s * (keys.shift ? 0.1 : 0.02));
    return ForwardStep(camera, keys, modes, sign * s);
}

bool StepSystemArrow(CameraRecord& camera, Arrow arrow, const KeyModifiers& keys, const NavigationModes& modes,
                     double s)
{
    const double v = SignOf(arrow) * s * (keys.shift ? 0.1 : 0.02);
    const bool aroundFollowed = modes.following && !modes.lookFrom && modes.followed;
    if (Sideways(arrow)) {
        if (keys.ctrl)
            return Turn(camera, v);
        if (aroundFollowed)
            return PanOrigin(camera, -v);
        return Strafe(camera, v, modes.following);
    }
    // The order matters: the origin is raised only without fly mode and Ctrl, the next test takes
    // whatever else is outside fly mode, and only fly mode reaches Tilt and Dolly.
    if (aroundFollowed && !modes.flyMode && !keys.ctrl)
        return RaiseOrigin(camera, v);
    if (!modes.flyMode)
        return Raise(camera, v, modes.following);
    if (keys.ctrl)
        return Tilt(camera, v);
    return Dolly(camera, -SignOf(arrow) * s * (keys.shift ? 0.25 : 0.05));
}

bool StepWheel(CameraRecord& camera, double notches, const KeyModifiers& keys, const NavigationModes& modes,
               double s)
{
    const double n = keys.middleButton ? notches * 4.0 : notches;
    const double e = keys.shift ? 10.0 : 2.0;
    // One notch with s = 1 moves by 1 * 2 * 0.25 = 0.5, with Shift by 2.5, and the middle button
    // makes either four times as much.
    if (keys.ctrl)
        return Dolly(camera, n * e * s * 0.25);
    // A fixed angle that does not depend on s: one notch is -2 degrees, or -8 with the middle
    // button. Flyover is tested before Shift, so there Shift gives -10 degrees instead of the
    // s-scaled step below.
    const double angle = e * n * -kDegree;
    if (modes.flyover)
        return Turn(camera, angle);
    if (keys.shift)
        return modes.following ? Orbit(camera, n * -0.05 * s) : Turn(camera, n * -0.05 * s);
    if (modes.following)
        return Orbit(camera, angle);
    return Turn(camera, angle);
}

// Speed is kept as a size and backing gives the direction, so Up slows a backing train and speeds
// up a forward one.
DriveAction EngineerUp(EngineerDrive& drive, bool shift)
{
    if (!drive.motionRunning) {
        drive.speed = kEngineerStart;
        drive.backing = false;
        return DriveAction::kStartMotion;
    }
    if (drive.backing) {
        // The limit is just above the start speed of 0.0025, so a train at that speed stops
        // despite rounding.
        if (std::abs(drive.speed) <= 0.002501) {
            drive.speed = 0.0;
            return DriveAction::kStopTrain;
        }
        drive.speed *= shift ? 0.66666666667 : 0.87;
        return DriveAction::kNone;
    }
    // Braking can leave a forward train below the start speed: 0.0028 * 0.87 is about 0.00244. The
    // next Up then lifts it to 0.0025 instead of multiplying; at 0.0025 itself it goes on to
    // 0.002875.
    if (std::abs(drive.speed) <= 0.002499)
        drive.speed = kEngineerStart;
    else
        drive.speed *= shift ? 1.5 : 1.15;
    return DriveAction::kNone;
}

DriveAction EngineerDown(EngineerDrive& drive, bool shift)
{
    // A standing train starts backwards. A forward train therefore needs one press to stop and
    // another to reverse, and motion that is already running is not started again.
    if (!(drive.speed > 0.0)) {
        drive.speed = kEngineerStart;
        drive.backing = true;
        return drive.motionRunning ? DriveAction::kNone : DriveAction::kStartMotion;
    }
    if (drive.backing) {
        drive.speed *= shift ? 1.5 : 1.15;
        return DriveAction::kNone;
    }
    if (drive.speed <= 0.002501) {
        drive.speed = 0.0;
        return DriveAction::kStopTrain;
    }
    drive.speed *= shift ? 0.666666667 : 0.87;
    return DriveAction::kNone;
}

} // namespace qvx::view3d
