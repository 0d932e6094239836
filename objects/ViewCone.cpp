/*
 * Tests a sphere against the sight cone using squared lengths and precomputed sines.
 */
#include "objects/ViewCone.h"

#include <cmath>

namespace qvx::view3d {

bool SphereMayBeVisible(const ViewCone& cone, const WZVector3& centre, double radius)
{
    if (std::sqrt(WZVector3::DistanceSq(centre, cone.centre)) > cone.radius + radius)
        return false;
    // Moving the apex back by radius / sin moves the cone's sides outward by exactly the sphere's
    // radius.
    const WZVector3 p = centre - (cone.apex - cone.axis * (radius * cone.invSin));
    const double dp = WZVector3::Dot(cone.axis, p);
    if (dp < 0.0 || p.LengthSq() * cone.cos2 > dp * dp)
        return false;
    const WZVector3 e = centre - cone.apex;
    const double d = -WZVector3::Dot(cone.axis, e);
    const double e2 = e.LengthSq();
    return !(d > 0.0 && e2 * cone.sin2 <= d * d && e2 > radius * radius);
}

} // namespace qvx::view3d
