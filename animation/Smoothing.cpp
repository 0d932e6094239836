/*
 * Computes one step of a critically damped spring; SmoothToward turns the smoothing time into a
 * frequency and passes it to SmoothTowardOmega.
 */
#include "animation/Smoothing.h"

#include <cmath>

namespace qvx {

double SmoothTowardOmega(double value, double& rate, double target, double omega, double dt)
{
    const double x = omega * dt;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
    const double e = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
    const double change = value - target;
    const double k = (rate + omega * change) * dt;
    rate = (rate - omega * k) * e;
    return target + (change + k) * e;
}

double SmoothToward(double value, double& rate, double target, double smoothingTime, double dt)
{
    // Written as a negation so that NaN is caught too.
    if (!(smoothingTime > 0.0) || !std::isfinite(smoothingTime)) {
        rate = 0.0;
        return target;
    }
    return SmoothTowardOmega(value, rate, target, 2.0 / smoothingTime, dt);
}

} // namespace qvx
