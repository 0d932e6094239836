#pragma once
// The critically damped approach of a value toward a target that the animation records and the
// trains share: fast at first, settling without overshoot.

namespace qvx {

// The value after a time step dt, approaching target over the smoothing time; rate carries the
// value's speed between calls. A smoothing time <= 0 (or one that is not finite) answers the target
// at once with the rate cleared.
double SmoothToward(double value, double& rate, double target, double smoothingTime, double dt);

// The same with the angular frequency given directly (2 / smoothing time).
double SmoothTowardOmega(double value, double& rate, double target, double omega, double dt);

} // namespace qvx
