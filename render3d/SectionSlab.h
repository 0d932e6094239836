#pragma once
// The cut-away cross section: only a thin slab round the point looked at is drawn, so the scene
// shows cut along the section line the camera faces.

#include "foundation/WZVector3.h"

#include <algorithm>
#include <cmath>

namespace qvx::view3d {

// Half the slab's thickness, and the nearest the near plane may come to the eye.
constexpr double kSectionHalfSlab = 0.025;
constexpr double kSectionMinNear = 0.001;

// The clip distances of the slab round the plan distance from eye to target; left as they are
// when that distance is not a number.
inline void SectionSlab(const WZVector3& eye, const WZVector3& target, double& nearClip, double& farClip)
{
    const double distance = std::hypot(target.x - eye.x, target.y - eye.y);
    if (!std::isfinite(distance))
        return;
    nearClip = std::max(distance - kSectionHalfSlab, kSectionMinNear);
    farClip = distance + kSectionHalfSlab;
}

} // namespace qvx::view3d
