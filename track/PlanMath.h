#pragma once
// Small geometry that the track pieces share: plan (x, y) measures of model-space points, the
// flattening onto the plan and a few constants.

#include "foundation/WZVector3.h"

#include <cmath>

namespace qvx::track {

constexpr double kSqrtPi = 1.7724538509055159;
// Degrees in a radian.
constexpr double kDegrees = 57.29577951308232;

inline double PlanDistance(const WZVector3& a, const WZVector3& b)
{
    return std::sqrt(WZVector3::PlanDistanceSq(a, b));
}

// Heading of the plan direction from one point to another, in radians.
inline double PlanAngle(const WZVector3& from, const WZVector3& to)
{
    return std::atan2(to.y - from.y, to.x - from.x);
}

// z of the cross product of the plan parts of two vectors.
inline double PlanCross(const WZVector3& a, const WZVector3& b)
{
    return a.x * b.y - a.y * b.x;
}

// The point or vector on the plan: z = 0.
inline WZVector3 Flat(const WZVector3& v)
{
    return {v.x, v.y, 0.0};
}

// The point a fraction t of the way from b to a.
inline WZVector3 Lerp(const WZVector3& a, const WZVector3& b, double t)
{
    return a * t + b * (1.0 - t);
}

} // namespace qvx::track
