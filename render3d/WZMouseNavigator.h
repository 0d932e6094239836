#pragma once
// The mouse-navigation record a fly step reads: while the left button is held the pointer's
// distance from where it was pressed becomes turn and move rates, eased so the camera glides, and
// they fade out once the button is let go. A press outside the view rectangle is ignored until the
// button comes up.

#include "foundation/WZVector3.h"

#include <array>

class WZMouseNavigator {
public:
    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    WZMouseNavigator() = default;

    void SetViewport(const Rect& client, const Rect& view);
    // One fly step of dt (the rates are per step) with the pointer and buttons as they are now;
    // answers the left button.
    bool OnMouse(double dt, double pointerX, double pointerY, bool left, bool right);

    double PixelScale() const { return mPixelScale; }
    double Radius() const { return mRadius; }
    double Aspect() const { return mAspect; }
    bool PressedOutside() const { return mPressOutside; }
    bool JustPressed() const { return mJustPressed; }
    // The amounts the fly step reads: turn and move rates and the trackball angle.
    const std::array<double, 3>& Rates() const { return mRates; }
    double Angle() const { return mAngle; }
    double SpeedScale() const { return mSpeedScale; }

private:
    // One critically damped step of value towards target.
    static void Ease(double& value, double& velocity, double target, double omega, double dt);
    void Released(double dt);

    Rect mClient;
    Rect mView;
    double mCentreX = 0.0, mCentreY = 0.0;
    double mRadius = 0.0;
    std::array<double, 5> mGains{};
    double mAspect = 1.0;
    double mPixelScale = 1.0;
    bool mLeft = false, mRight = false, mPreviousLeft = false;
    bool mPressOutside = false, mJustPressed = false;
    double mPressX = 0.0, mPressY = 0.0;
    double mSmoothX = 0.0, mSmoothY = 0.0, mSmoothVelocityX = 0.0, mSmoothVelocityY = 0.0;
    WZVector3 mDisplacement;
    WZVector3 mLastDisplacement;
    double mLastLength = 0.0;
    double mTrackballAngle = 0.0;
    double mSpeedScale = 0.6, mSpeedVelocity = 0.0;
    std::array<double, 3> mRates{};
    std::array<double, 3> mRateVelocities{};
    double mAngle = 0.0, mAngleVelocity = 0.0;
};
