/*
 * Geometric tests and measurements on a single face, none of which change it. The plane, elevation
 * and plan containment methods read the stored normal, so it must be up to date with the corners
 * before they are called. The degeneracy, edge and angle methods work from the corner positions
 * alone.
 */
#include "foundation/ErrorCodes.h"
#include "terrain/mesh/MeshRecords.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kVerticalNormalZ = 1e-5;
constexpr float kInsideTolerance = -1e-20f;
constexpr double kOnEdgeSq = 1e-16;
constexpr double kShortEdgeSq = 1e-32;
constexpr double kParallelCosine = 1e-11;
constexpr double kRightAngle = qvx::kPi / 2.0;

double PlanDistanceToLineSq(const WZVector3& a, const WZVector3& b, const WZVector3& p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSq = dx * dx + dy * dy;
    if (lengthSq < kShortEdgeSq)
        return WZVector3::PlanDistanceSq(a, p);
    // The cross product is distance times length, so no root is needed: for a (0, 0), b (4, 0) and
    // p (1, 3) it is 12, and 144 / 16 gives 9. The line is unbounded, not cut off at a and b.
    const double cross = dx * (p.y - a.y) - dy * (p.x - a.x);
    return cross * cross / lengthSq;
}

WZVector3 UnitOrSelf(const WZVector3& v)
{
    const double lengthSq = v.LengthSq();
    return lengthSq < 1e-32 ? v : v * (1.0 / std::sqrt(lengthSq));
}

}  // namespace

bool MeshFace::IsDegenerate() const
{
    return WZVector3::DistanceSq(Corner(0), Corner(1)) < qvx::kCoincideSq ||
           WZVector3::DistanceSq(Corner(1), Corner(2)) < qvx::kCoincideSq ||
           WZVector3::DistanceSq(Corner(2), Corner(0)) < qvx::kCoincideSq;
}

bool MeshFace::ContainsPointPlan(const WZVector3& p) const
{
    // A face seen edge-on covers no plan area; the negated comparison also rejects a NaN normal.
    if (!(std::fabs(normal[2]) >= kVerticalNormalZ))
        return false;
    // The point must lie on one side of all three edges, whichever side that is, so both windings
    // work and points on an edge count as inside.
    bool allLeft = true, allRight = true;
    for (int i = 0; i < 3; ++i) {
        const WZVector3& a = corners[i]->pos;
        const WZVector3& b = corners[(i + 1) % 3]->pos;
        const float side = static_cast<float>(b.x - a.x) * static_cast<float>(p.y - a.y) -
                           static_cast<float>(b.y - a.y) * static_cast<float>(p.x - a.x);
        allLeft = allLeft && side >= kInsideTolerance;
        allRight = allRight && -side >= kInsideTolerance;
    }
    return allLeft || allRight;
}

bool MeshFace::PointOnEdgePlan(const WZVector3& p) const
{
    for (int i = 0; i < 3; ++i) {
        if (PlanDistanceToLineSq(Corner(i), Corner((i + 1) % 3), p) < kOnEdgeSq)
            return true;
    }
    return false;
}

double MeshFace::PlaneConstant() const
{
    return -WZVector3::Dot(Normal(), Corner(0));
}

int MeshFace::IntersectLine(const WZVector3& a, const WZVector3& b, WZVector3& hit) const
{
    const WZVector3 n = Normal();
    const WZVector3 direction = b - a;
    const double length = std::sqrt(direction.LengthSq());
    const double along = WZVector3::Dot(n, direction);
    // The cosine test takes the normal as unit length. On failure hit is left untouched.
    if (!(length > 0.0) || !(std::fabs(along / length) >= kParallelCosine))
        return qvx::kErrInvalidArgument;
    // With the plane z = 2, a at z = 0 and b at z = 4, t is 2 / 4 = 0.5. It may fall outside 0 to
    // 1, since the line is not limited to the stretch between a and b.
    const double t = -(WZVector3::Dot(n, a) + PlaneConstant()) / along;
    hit = a + direction * t;
    return qvx::kOk;
}

double MeshFace::ElevationAt(double x, double y) const
{
    const WZVector3 n = Normal();
    if (!(std::fabs(n.z) >= kParallelCosine))
        return qvx::kNoElevation;
    return -(n.x * x + n.y * y + PlaneConstant()) / n.z;
}

double MeshFace::SurfaceElevation(const WZVector3& p) const
{
    // Divides by nz unchecked: call it after ContainsPointPlan has accepted the point, which
    // ensures nz is not near zero.
    const float nx = normal[0], ny = normal[1], nz = normal[2];
    const WZVector3& k = corners[0]->pos;
    const float d = nx * static_cast<float>(k.x) + ny * static_cast<float>(k.y) + nz * static_cast<float>(k.z);
    return static_cast<double>((d - (nx * static_cast<float>(p.x) + ny * static_cast<float>(p.y))) / nz);
}

double MeshFace::AngleAt(int corner) const
{
    const WZVector3& c = corners[corner]->pos;
    const WZVector3 u = UnitOrSelf(corners[(corner + 1) % 3]->pos - c);
    const WZVector3 v = UnitOrSelf(corners[(corner + 2) % 3]->pos - c);
    // atan2 stays accurate near 0 and pi, where acos of the dot product loses digits, and needs no
    // clamping.
    return std::atan2(std::sqrt(WZVector3::Cross(u, v).LengthSq()), WZVector3::Dot(u, v));
}

double MeshFace::LargestAngle() const
{
    const double first = AngleAt(0);
    // A triangle has at most one angle above 90 degrees, so the first one found is the largest.
    if (first > kRightAngle)
        return first;
    const double second = AngleAt(1);
    if (second > kRightAngle)
        return second;
    return std::max({first, second, qvx::kPi - first - second});
}

// Gives 0 when no angle is obtuse, -1 when the obtuse one is at node and 1 when it is at another
// corner. With angles of 100, 40 and 40 degrees, the node at the first corner gets -1 and the
// other two get 1.
int MeshFace::ObtuseCorner(const WZMeshNode* node) const
{
    const double first = AngleAt(0);
    const double second = AngleAt(1);
    const double angles[3] = {first, second, qvx::kPi - first - second};
    for (int i = 0; i < 3; ++i) {
        if (angles[i] > kRightAngle)
            return corners[i] == node ? -1 : 1;
    }
    return 0;
}
