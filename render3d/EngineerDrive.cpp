/*
 * Splits the engineer's travel into short steps for a callback and works out how far one frame
 * goes.
 */
#include "render3d/EngineerDrive.h"

#include <algorithm>
#include <cmath>

namespace qvx::view3d {

bool TrackMove(double distance, const std::function<bool(double step)>& place)
{
    double remaining = std::abs(distance);
    if (!std::isfinite(remaining) || remaining <= 0.0)
        return false;
    // A distance of 0.05 is placed as 0.02, 0.02 and about 0.01. Beyond 5000 * 0.02 = 100 metres
    // the rest is dropped, and the answer is still true.
    for (int i = 0; i < kMaxTrackSubSteps && remaining > 0.0; ++i) {
        const double step = std::min(remaining, kTrackSubStep);
        if (!place(step))
            return false;
        remaining -= step;
    }
    return true;
}

double FrameTrackDistance(double frameFactor, double speed, double planDistance)
{
    // A factor that is not finite counts as one whole period.
    const double factor = std::isfinite(frameFactor) ? std::clamp(frameFactor, 0.0, 10.0) : 1.0;
    const double d = factor * speed * 0.1 * planDistance;
    return std::isfinite(d) ? std::abs(d) : 0.0;
}

} // namespace qvx::view3d
