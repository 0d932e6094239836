#pragma once
// Small plan and scaling helpers the scenery objects share.

#include "foundation/WZVector3.h"

namespace qvx::scenery {

inline double PlanDistanceSq(const WZVector3& a, const WZVector3& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

inline WZVector3 ScaledAbout(const WZVector3& p, const WZVector3& c, double factor)
{
    return c + (p - c) * factor;
}

}  // namespace qvx::scenery
