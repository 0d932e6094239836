/*
 * Moves the field of view towards its target by one damped spring step per frame, keeps it in
 * range, and tells whether anything is left to ease.
 */
#include "document/CameraRecord.h"

#include <algorithm>
#include <cmath>

namespace qvx {

bool FieldOfViewEasing::Step(double dtMs)
{
    constexpr double kOmega = 0.004;
    if (std::abs(current - target) > 0.001) {
        const double x = kOmega * dtMs;
        // Approximates exp(-x) and stays between 0 and 1 however long the frame: 250 ms gives x =
        // 1 and k = 1 / 2.715, about 0.37.
        const double k = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
        const double c = current - target;
        const double t = (velocity + kOmega * c) * dtMs;
        velocity = (velocity - kOmega * t) * k;
        current = target + (c + t) * k;
    }
    const double unclamped = current;
    current = std::clamp(current, kMinFieldOfView, kMaxFieldOfView);
    // Held at the end of the range, the value has no speed left to carry.
    if (current != unclamped)
        velocity = 0.0;
    if (std::abs(current - target) <= 0.001) {
        current = target;
        velocity = 0.0;
        return false;
    }
    return true;
}

bool FieldOfViewEasing::Settled() const
{
    // The target is clamped here as well, so a target of 100 counts as reached at 80.
    return current == std::clamp(target, kMinFieldOfView, kMaxFieldOfView) && velocity == 0.0;
}

} // namespace qvx
