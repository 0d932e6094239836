#include "dwgkit/core/DwgKitMatrix.h"

#include <cmath>

namespace {

// Below this, both x and y of the extrusion direction mean it lies close to the world's z axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

bool Normalise(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
    return true;
}

DwgKitPoint3 PointOf(const double v[4]) { return DwgKitPoint3{v[0], v[1], v[2]}; }

} // namespace

void DwgKitMatrixIdentity(DwgKitMatrix m)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
    }
}

void DwgKitTransformVector4(const double v[4], const DwgKitMatrix m, double out[4])
{
    double result[4];
    for (int c = 0; c < 4; ++c)
        result[c] = v[0] * m[0][c] + v[1] * m[1][c] + v[2] * m[2][c] + v[3] * m[3][c];
    for (int c = 0; c < 4; ++c)
        out[c] = result[c];
}

void DwgKitCrossPoint(const DwgKitPoint3& a, const DwgKitPoint3& b, double out[4])
{
    out[0] = a.y * b.z - a.z * b.y;
    out[1] = a.z * b.x - a.x * b.z;
    out[2] = a.x * b.y - a.y * b.x;
    out[3] = 1.0;
}

void DwgKitArbitraryAxis(const DwgKitPoint3& extrusion, DwgKitMatrix out)
{
    DwgKitMatrixIdentity(out);
    double n[3] = {extrusion.x, extrusion.y, extrusion.z};
    if (!Normalise(n))
        return;
    const DwgKitPoint3 normal{n[0], n[1], n[2]};
    const bool nearZ = std::fabs(n[0]) < kArbitraryAxisLimit && std::fabs(n[1]) < kArbitraryAxisLimit;
    double ax[4];
    DwgKitCrossPoint(nearZ ? DwgKitPoint3{0, 1, 0} : DwgKitPoint3{0, 0, 1}, normal, ax);
    Normalise(ax);
    double ay[4];
    DwgKitCrossPoint(normal, PointOf(ax), ay);
    Normalise(ay);
    for (int c = 0; c < 3; ++c) {
        out[0][c] = ax[c];
        out[1][c] = ay[c];
        out[2][c] = n[c];
    }
}

DwgKitPoint3 DwgKitOcsToWcs(const DwgKitPoint3& extrusion, const DwgKitPoint3& p)
{
    DwgKitMatrix ocs;
    DwgKitArbitraryAxis(extrusion, ocs);
    const double v[4] = {p.x, p.y, p.z, 1.0};
    double w[4];
    DwgKitTransformVector4(v, ocs, w);
    return PointOf(w);
}
