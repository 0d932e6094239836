/*
 * Moves a car's speed towards its target step by step and holds the controls that set target,
 * limit, direction and brake. The controls write the record and StepCarSpeed later acts on it,
 * with mSpeedWork2 carrying the rate of change from one step to the next. The throttle multiplies
 * the limit at the moment it is set, so a new maximum speed reaches the target only with the next
 * SetThrottle.
 */
#include "animation/CarSpeed.h"

#include "animation/Smoothing.h"
#include "animation/WZRollingStockData.h"
#include "objects/WZGroup.h"

#include <cmath>

namespace qvx {

namespace {

constexpr double kMphPerKmh = 0.621371192237334;

// Signs as the speed step compares them: 0 counts as positive.
bool IsNegativeSpeed(double v)
{
    return v < 0.0;
}

double SmoothingFactor(const WZRollingStockData& car, const SpeedStepSettings& settings)
{
    // Gaining speed uses the acceleration factor, anything else three quarters of the deceleration
    // factor. Braking shortens the result: a deceleration factor of 4 gives 3, and a braking
    // factor of 20 divides that by 3 to leave 1.
    double g = std::fabs(car.mTargetSpeed) > std::fabs(car.mSpeed) ? car.mAccelerationFactor
                                                                   : std::fabs(0.75 * car.mDecelerationFactor);
    if (settings.braking)
        g /= car.mBrakingFactor > 1.0 ? 0.15 * car.mBrakingFactor : 10.0;
    return g;
}

WZRollingStockData* BodyRecord(const WZRollingStockData& car)
{
    return car.mCompanion != nullptr ? dynamic_cast<WZRollingStockData*>(car.mCompanion->GetRollingStockData())
                                     : nullptr;
}

} // namespace

void StepCarSpeed(WZRollingStockData& car, const SpeedStepSettings& settings)
{
    double& speed = car.mSpeed;
    double& rate = car.mSpeedWork2;
    const double target = car.mTargetSpeed;
    // The target is left alone, so a car halted here picks up speed again once the halt ends.
    if (settings.halted || !std::isfinite(speed) || !std::isfinite(rate) || !std::isfinite(target)) {
        speed = 0.0;
        rate = 0.0;
        return;
    }
    if (!(settings.momentum > 0.0)) {
        speed = target;
        rate = 0.0;
        return;
    }
    // Drops a rate left over from an earlier target that leads away from the new one. Speed 5,
    // target 3 and rate 1 give a product of 2, so the rate restarts at 0.
    if (std::fabs(speed - target) > 1e-6 && std::fabs(rate) > 1e-8 && (speed - target) * rate > 0.0)
        rate = 0.0;
    // Momentum 2 with a factor of 3 gives 2 * 1.5 + 1 = 4. The added 1 keeps the time above zero
    // when the factor is 0.
    const double smoothingTime = settings.momentum * (SmoothingFactor(car, settings) * 0.5) + 1.0;
    speed = SmoothToward(speed, rate, target, smoothingTime, settings.frameInterval);
    // A car never runs against the sign of its target: still at -0.2 with a target of 3 it is set
    // to 0, and the next step starts from there.
    if (IsNegativeSpeed(speed) != IsNegativeSpeed(target) || !std::isfinite(speed)) {
        speed = 0.0;
        rate = 0.0;
        return;
    }
    // Ends the approach exactly on the target, which smoothing alone would only come close to.
    if (speed != 0.0 && std::fabs(speed - target) < 1e-8) {
        speed = target;
        rate = 0.0;
    }
}

bool SetMaximumSpeed(WZRollingStockData& car, double scaleSpeed, double modelScale, bool metric)
{
    // At scale 87 in metric units the divisor is 18792, so a scale speed of 100 is stored as about
    // 0.0053.
    const double divisor = modelScale * 216.0 * (metric ? 1.0 : kMphPerKmh);
    const double value = scaleSpeed / divisor;
    // Zero, negative and non-finite results are refused and the previous limit stays.
    if (!(divisor > 0.0) || !std::isfinite(value) || !(value > 0.0))
        return false;
    car.mMaxSpeed = value;
    return true;
}

void SetThrottle(WZRollingStockData& car, double fraction)
{
    if (!std::isfinite(fraction))
        return;
    car.mTargetSpeed = car.mMaxSpeed * fraction;
    // The body has a record of its own, so the target is copied to keep the two alike.
    if (WZRollingStockData* body = BodyRecord(car))
        body->mTargetSpeed = car.mTargetSpeed;
}

void SetDirection(WZGroup& car, bool reversed)
{
    auto* record = dynamic_cast<WZRollingStockData*>(car.GetRollingStockData());
    const bool changes = (car.IsReversed() != 0) != reversed;
    // Only a real change of direction releases the hold and the throttle lock, so the comparison
    // comes before the flag is rewritten.
    if (changes && record != nullptr) {
        record->mHold = false;
        record->mThrottleLocked = false;
    }
    if (reversed)
        car.mGroupFlags |= 0x0100;
    else
        car.mGroupFlags &= static_cast<unsigned short>(~0x0100);
    if (record != nullptr)
        record->mSpeed = -(record->mSpeed - 0.001 * record->mSpeed);
}

void SetBrake(WZGroup& car, bool on)
{
    // StepCarSpeed does not read this flag; it goes by the braking setting passed to it.
    car.SetFlag2Bit10(on ? TRUE : FALSE);
}

bool IsBraking(const WZGroup& car)
{
    return car.GetFlag2Bit10() != 0;
}

void StopMotion(WZRollingStockData& car)
{
    // The target is cleared with the speed, or the next step would set the car moving again.
    car.mTargetSpeed = 0.0;
    car.mSpeedWork = 0.0;
    car.mSpeed = 0.0;
    car.mSpeedWork2 = 0.0;
    if (WZRollingStockData* body = BodyRecord(car)) {
        body->mSpeed = 0.0;
        body->mTargetSpeed = 0.0;
        body->mSpeedWork = 0.0;
    }
}

} // namespace qvx
