// The document's navigation step: the camera moved by the mouse navigator's amounts each frame.

#include "document/CDocInfo.h"
#include "foundation/SharedUtilities.h"

#include <cmath>

namespace {

// Exact comparison without tolerance, so even the smallest change counts as movement.
bool SameVector(const WZVector3& a, const WZVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The point turned by angle a about the centre in plan.
void TurnInPlan(WZVector3& p, double cx, double cy, double a)
{
    // Both offsets are taken before the point is written, since the new y needs the old x.
    const double dx = p.x - cx;
    const double dy = p.y - cy;
    p.x = cx + dx * std::cos(a) - dy * std::sin(a);
    p.y = cy + dy * std::cos(a) + dx * std::sin(a);
}

} // namespace

// Works out the next camera from one navigator sample and stores it only if the result is usable.
// The modifiers choose the movement: both look around, shift slides, ctrl orbits and neither
// walks. Each has a variant for following a consist.
qvx::NavigationOutcome CDocInfo::NavigateStep()
{
    const qvx::NavigationSample& n = mNavigation;
    qvx::NavigationOutcome outcome;
    if (!n.enabled)
        return outcome;
    outcome.keepAnimating = n.activity > 0.0;
    mNavigatorSpeed = n.speed * 10.0;
    bool ctrl = n.ctrl;
    bool shift = n.shift;
    // The right button alone stands in for a modifier: ctrl while following, shift otherwise.
    if (!ctrl && !shift && n.rightButton)
        (n.following ? ctrl : shift) = true;
    const double t = n.frameTime;
    const double k = n.speedFactor;
    // The amounts grow with frame time, so speed does not depend on the frame rate: at factor 1
    // and vertical 100, one frame of 20 gives 10 and two frames of 10 give 5 each.
    const double m = t * 0.005 * k * n.vertical;
    const double u = t * 0.001 * k * n.horizontal * n.halfFactor;
    const double v = t * 0.000628 * k * n.halfFactor * n.turn;
    outcome.updateCursor = n.buttonHeld;
    // Written as a negated comparison so that a NaN activity counts as idle too.
    if (!n.buttonHeld && !(n.activity > 0.0))
        return outcome;
    if (!std::isfinite(m) || !std::isfinite(u) || !std::isfinite(v) || !IsFinitePoint(n.backward) ||
        !IsFinitePoint(n.left) || !IsFinitePoint(n.viewPointShift))
        return outcome;

    // Copies are changed and stored together at the end, so a rejected step leaves no half-moved
    // camera.
    WZVector3 eye = mCameraEye;
    WZVector3 target = mCameraTarget;
    WZVector3 shiftBy = mCameraShift;
    WZVector3 follow = mFollowOffset;
    const WZVector3& b = n.backward;
    const WZVector3& s = n.left;
    if (shift && ctrl) {
        // Look around.
        if (n.following) {
            eye.x += m * b.x + u * s.x;
            eye.y += m * b.y + u * s.y;
        } else {
            // The eye stays put while the line of sight is turned about the x axis and then the y
            // axis, weighted by the left vector's parts.
            const double a = -m * s.x;
            const WZVector3 d = target - eye;
            target.y = eye.y + d.y * std::cos(a) + d.z * std::sin(a);
            target.z = eye.z + d.z * std::cos(a) - d.y * std::sin(a);
            const double a2 = -m * s.y;
            // Taken again because the first turn has changed the target.
            const WZVector3 d2 = target - eye;
            target.z = eye.z + d2.z * std::cos(a2) + d2.x * std::sin(a2);
            target.x = eye.x + d2.x * std::cos(a2) - d2.z * std::sin(a2);
            target.x += 50.0 * u * s.x;
            target.y += 50.0 * u * s.y;
        }
    } else if (shift) {
        // Slide.
        if (n.following) {
            follow = follow - (target - eye);
            shiftBy = shiftBy + WZVector3(u * s.x, u * s.y, -m);
        } else {
            // Eye and target move by the same step, so the viewing direction is kept.
            const WZVector3 step(50.0 * u * s.x, 50.0 * u * s.y, -m);
            target = target + step;
            eye = eye + step;
        }
    } else if (ctrl) {
        // Orbit.
        double a = 0.0;
        double cx = 0.0;
        double cy = 0.0;
        if (n.following) {
            shiftBy.z -= 0.025 * m;
            a = -0.25 * v;
            cx = target.x + shiftBy.x - n.viewPointShift.x;
            cy = target.y + shiftBy.y - n.viewPointShift.y;
        } else {
            eye.z -= m;
            target.z -= m;
            a = 50.0 * u;
            cx = target.x - n.viewPointShift.x;
            cy = target.y - n.viewPointShift.y;
        }
        // Only the eye turns, so its plan distance from the centre is unchanged.
        TurnInPlan(eye, cx, cy, a);
    } else if (n.following) {
        // Walk beside the followed consist.
        const WZVector3 turn(v * s.x, v * s.y, 0.0);
        shiftBy = shiftBy + turn + WZVector3(m * b.x, m * b.y, 0.0);
        target = target + turn;
    } else {
        // Walk.
        target = target + WZVector3(v * s.x, v * s.y, 0.0);
        const WZVector3 step(2.0 * m * b.x, 2.0 * m * b.y, 0.0);
        target = target + step;
        eye = eye + step;
    }
    // A step that would bring the eye onto the target or leave the numbers keeps the camera.
    if (!IsFinitePoint(eye) || !IsFinitePoint(target) || !IsFinitePoint(shiftBy) || !IsFinitePoint(follow) ||
        WZVector3::DistanceSq(eye, target) < 1e-18)
        return outcome;
    outcome.moved = !SameVector(eye, mCameraEye) || !SameVector(target, mCameraTarget) ||
        !SameVector(shiftBy, mCameraShift) || !SameVector(follow, mFollowOffset);
    mCameraEye = eye;
    mCameraTarget = target;
    mCameraShift = shiftBy;
    mFollowOffset = follow;
    return outcome;
}
