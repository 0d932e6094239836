#pragma once
// A car's speed under its throttle: the damped approach of the running speed toward the target,
// the maximum speed a page gives in scale km/h or mph, and the direction switches.

class WZGroup;
class WZRollingStockData;

namespace qvx {

// What the speed step reads of the document.
struct SpeedStepSettings {
    double momentum = 0.0;                // the train-momentum setting; 0: the speed jumps to the target
    double frameInterval = 1000.0 / 60.0; // milliseconds
    bool halted = false;                  // every train is halted
    bool braking = false;                 // the car's brake bit
};

// One step of the running speed (mSpeed) toward the target (mTargetSpeed), with its rate in
// mSpeedWork2. A target of the other sign brings the speed to exactly 0 first. Non-finite values in
// the record give a standstill.
void StepCarSpeed(WZRollingStockData& car, const SpeedStepSettings& settings);

// The stored maximum speed for a scale speed (km/h when metric, else mph) at the model scale; false
// and nothing stored when the scale or the speed gives no finite positive value.
bool SetMaximumSpeed(WZRollingStockData& car, double scaleSpeed, double modelScale, bool metric);

// The target speed as a fraction of the maximum; the car body's record follows.
void SetThrottle(WZRollingStockData& car, double fraction);

// The group's reversed bit set (reversed) or cleared; the hold byte and the throttle lock clear when
// the bit changes, and the running speed turns round, damped by 0.1 %, on every call.
void SetDirection(WZGroup& car, bool reversed);

// The train's brake, applied or released: while it is on the speed step slows the train by the
// braking factor. The group keeps it in its flags, as the file stores them.
void SetBrake(WZGroup& car, bool on);
bool IsBraking(const WZGroup& car);

// Target and both current speeds to 0, also in the car body's record.
void StopMotion(WZRollingStockData& car);

} // namespace qvx
