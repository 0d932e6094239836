/*
 * Turns a held left drag into eased turn and move rates, one call per fly step. SetViewport comes
 * first, since it supplies the centre, the pixel scale and the thresholds the steps use. OnMouse
 * smooths the pointer, measures how far it is from the press point, lets that length steer a speed
 * scale and eases the rates towards the product of the two. With the button up, Released fades the
 * same rates from the last displacement. Eased values keep their velocities between calls, so
 * motion carries over from step to step.
 */
#include "render3d/WZMouseNavigator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// Ease rates per unit of dt: the larger the number, the sooner a value reaches its target. The
// pointer follows within a few units, while the speed scale needs thousands.
constexpr double kPointerOmega = 2.0;
constexpr double kSlowOmega = 0.002;
constexpr double kFastOmega = 0.0002;
constexpr double kOutputOmega = 0.02;

double Finite(double value)
{
    // A single NaN or infinity would otherwise stay in the eased state for good, as each step
    // builds on the one before.
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

void WZMouseNavigator::SetViewport(const Rect& client, const Rect& view)
{
    mClient = client;
    mView = view;
    const int width = std::abs(view.right - view.left);
    const int height = std::abs(view.bottom - view.top);
    const int hw = width / 2, hh = height / 2;
    mCentreX = hw;
    mCentreY = hh;
    // For an 800 by 600 view the halves are 400 and 300, spread is 62500 and its root 250, so a
    // displacement of 250 pixels counts as 1.
    const double spread = (static_cast<double>(hw) * hw + static_cast<double>(hh) * hh) / 4.0;
    mPixelScale = spread > 0.0 ? 1.0 / std::sqrt(spread) : 1.0;
    mRadius = std::min(hw, hh);
    mGains = {0.05 * mRadius, 0.2, 0.7, 0.49, 0.14};
    // A drag in progress is dropped: if the button is still held, the next OnMouse takes it as a
    // new press.
    mLeft = mRight = mPreviousLeft = mPressOutside = mJustPressed = false;
    mAspect = height > 0 ? static_cast<double>(width) / height : 1.0;
}

void WZMouseNavigator::Ease(double& value, double& velocity, double target, double omega, double dt)
{
    // k approximates exp(-x) and stays between 0 and 1 for a dt of 0 or more, so large steps do
    // not blow up. With x = 1, k is about 0.368, and a resting value 10 above its target ends
    // about 7.4 above it. A dt of 0 changes nothing.
    const double x = omega * dt;
    const double k = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
    const double c = value - target;
    const double t = (velocity + omega * c) * dt;
    velocity = Finite((velocity - omega * t) * k);
    value = Finite(target + (c + t) * k);
}

bool WZMouseNavigator::OnMouse(double dt, double pointerX, double pointerY, bool left, bool right)
{
    mRight = right;
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0, 1000.0) : 0.0;
    const int viewLeft = std::min(mView.left, mView.right), viewRight = std::max(mView.left, mView.right);
    const int viewTop = std::min(mView.top, mView.bottom), viewBottom = std::max(mView.top, mView.bottom);
    // Tested on the raw pointer, before the clamping below would bring it inside; a NaN position
    // counts as outside.
    const bool inside = pointerX >= viewLeft && pointerX <= viewRight && pointerY >= viewTop && pointerY <= viewBottom;
    const double x = std::clamp(Finite(pointerX), static_cast<double>(viewLeft), static_cast<double>(viewRight));
    const double y = std::clamp(Finite(pointerY), static_cast<double>(viewTop), static_cast<double>(viewBottom));
    // The step that sees the button come up only clears the flag; fading goes on from the step
    // after it.
    if (mPressOutside) {
        mPressOutside = left;
        mPreviousLeft = mLeft = left;
        return left;
    }
    if (left && !mPreviousLeft) {
        mJustPressed = true;
        // The smoothed pointer starts on the press point, so the displacement begins at zero and
        // not with a glide from where the last drag ended.
        mPressX = mSmoothX = x;
        mPressY = mSmoothY = y;
        mSmoothVelocityX = mSmoothVelocityY = 0.0;
        mDisplacement = {};
        if (!inside) {
            mPressOutside = true;
            mPreviousLeft = mLeft = left;
            return left;
        }
    }
    mLeft = left;
    if (!left) {
        Released(dt);
        mPreviousLeft = false;
        return false;
    }
    Ease(mSmoothX, mSmoothVelocityX, x, kPointerOmega, dt);
    Ease(mSmoothY, mSmoothVelocityY, y, kPointerOmega, dt);
    mDisplacement = {mPressX - mSmoothX, mPressY - mSmoothY, 0.0};
    // Worked out while the displacement is still in pixels: a drag by half the view's width gives
    // a quarter turn.
    mTrackballAngle = mCentreX > 0.0 ? mDisplacement.x * kHalfPi / mCentreX : 0.0;
    mDisplacement *= mPixelScale;
    if (std::hypot(x - mPressX, y - mPressY) > 1.0)
        mJustPressed = false;
    const double r = std::sqrt(mDisplacement.PlanLengthSq());
    const double deadZone = 8.0 * mPixelScale;
    // Between the dead zone and 0.2 the speed sinks towards 0.1, beyond 0.7 it climbs ten times
    // more slowly towards 1, and in between it holds. In an 800 by 600 view those limits are 8, 50
    // and 175 pixels.
    if (!mJustPressed && r > deadZone && r < mGains[1])
        Ease(mSpeedScale, mSpeedVelocity, 0.1, kSlowOmega, dt);
    else if (!mJustPressed && r > mGains[2])
        Ease(mSpeedScale, mSpeedVelocity, 1.0, kFastOmega, dt);
    const double squared = mSpeedScale * mSpeedScale;
    // Only the part beyond the dead zone counts, so rates grow from zero at its edge without a
    // jump: 20 pixels count as 12. copysign puts the direction back.
    const double beyond[3] = {std::copysign(std::max(std::abs(mDisplacement.x) - deadZone, 0.0), mDisplacement.x),
                              std::copysign(std::max(std::abs(mDisplacement.y) - deadZone, 0.0), mDisplacement.y), 0.0};
    for (std::size_t i = 0; i < mRates.size(); ++i)
        Ease(mRates[i], mRateVelocities[i], beyond[i] * squared * dt, kOutputOmega, dt);
    Ease(mAngle, mAngleVelocity, mTrackballAngle, kOutputOmega, dt);
    if (mJustPressed) {
        // Right after a press nothing moves yet.
        mRates = {};
        mRateVelocities = {};
        mAngle = mAngleVelocity = 0.0;
        // Until the drag begins the press point follows the pointer, so the one-pixel test above
        // measures the movement since the previous step.
        mPressX = x;
        mPressY = y;
    } else if (r > 20.0 * mPixelScale && ((x - mPressX) * (mCentreX - mPressX) < 0.0 || (y - mPressY) * (mCentreY - mPressY) < 0.0)) {
        // The press point drifts back towards the middle so that a held drag slows down.
        double vx = 0.0, vy = 0.0;
        // The velocities start from zero in each step, so the drift gathers no momentum.
        Ease(mPressX, vx, mCentreX, kFastOmega, dt);
        Ease(mPressY, vy, mCentreY, kFastOmega, dt);
    }
    mLastDisplacement = mDisplacement;
    mLastLength = r;
    mPreviousLeft = true;
    return true;
}

void WZMouseNavigator::Released(double dt)
{
    // Eased with a fixed step of 1, so the fade is paced by the number of calls; dt only scales
    // the targets below.
    Ease(mSpeedScale, mSpeedVelocity, 0.0, kOutputOmega, 1.0);
    // The cube makes the targets die away well before the speed scale does: at 0.5 it is already
    // down to 0.125.
    const double cubed = mSpeedScale * mSpeedScale * mSpeedScale;
    const double fading[3] = {cubed * dt * mLastDisplacement.x, cubed * dt * mLastDisplacement.y, 0.0};
    for (std::size_t i = 0; i < mRates.size(); ++i)
        Ease(mRates[i], mRateVelocities[i], fading[i], kOutputOmega, 1.0);
    Ease(mAngle, mAngleVelocity, 0.0, kOutputOmega, 1.0);
    mJustPressed = false;
}
