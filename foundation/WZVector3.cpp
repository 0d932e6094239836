/*
 * Computes lengths, distances and unit vectors, small dot products on float arrays, and turns of a
 * point about a centre.
 */
#include "foundation/WZVector3.h"

#include <cmath>

double WZVector3::Length() const
{
    return std::sqrt(LengthSq());
}

WZVector3& WZVector3::Normalize()
{
    const double len = Length();
    // Only an exact zero is left alone: a length of 1e-20 is still scaled up to 1, whereas
    // NormalizeWithLength returns the zero vector for it.
    if (len == 0.0)
        return *this;
    const double inv = 1.0 / len;
    x *= inv;
    y *= inv;
    z *= inv;
    return *this;
}

WZVector3 WZVector3::NormalizeWithLength(double& length) const
{
    length = Length();
    if (length < 1e-16) {
        length = 0.0;
        return {};
    }
    return *this * (1.0 / length);
}

double WZVector3::Distance(const WZVector3& a, const WZVector3& b)
{
    return std::sqrt(DistanceSq(a, b));
}

WZVector3& WZVector3::UnitDirection(const WZVector3& a, const WZVector3& b, WZVector3& out)
{
    // The difference is complete before out is written, so out may be a or b.
    out = a - b;
    out.Normalize();
    return out;
}

WZVector3 WZVector3::PlanUnitDirection(const WZVector3& a, const WZVector3& b)
{
    WZVector3 d(a.x - b.x, a.y - b.y, 0.0);
    return d.Normalize();
}

bool DotFloat3IsNegative(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] < 0.0f;
}

float DotFloat2(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1];
}

WZVector3 RotatePointX(const WZVector3& p, const WZVector3& c, double k, double s)
{
    // This turns against PreRotateX: k = 0, s = 1 takes the offset (0, 1, 0) to (0, 0, -1).
    const double dy = p.y - c.y, dz = p.z - c.z;
    return {p.x, c.y + k * dy + s * dz, c.z + k * dz - s * dy};
}

WZVector3 RotatePointY(const WZVector3& p, const WZVector3& c, double k, double s)
{
    // Likewise opposite to PreRotateY: positive s turns x towards z.
    const double dx = p.x - c.x, dz = p.z - c.z;
    return {c.x + k * dx - s * dz, p.y, c.z + k * dz + s * dx};
}
