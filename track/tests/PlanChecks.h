// Checks on points and joins that several track tests share.

#pragma once

#include "foundation/WZVector3.h"
#include "objects/WZObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qvx::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline bool Near(const WZVector3& a, const WZVector3& b, double tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

inline double PlanGap(const WZVector3& a, const WZVector3& b)
{
    return std::sqrt(WZVector3::PlanDistanceSq(a, b));
}

// Outward directions of two pieces meeting at a point are opposite: this is how far they are not.
inline double Kink(const WZObject& a, const WZObject& b, const WZVector3& at)
{
    return std::fabs(std::remainder(a.AngleAtPoint(at) - b.AngleAtPoint(at) - M_PI, 2.0 * M_PI));
}

inline void ExpectAt(const WZVector3& p, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

} // namespace qvx::test
