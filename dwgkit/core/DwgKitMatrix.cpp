/*
 * Builds and applies 4x4 matrices for row vectors, so the left factor of a product acts first. The
 * in-place helpers either go through DwgKitMatrixMultiply or change rows directly.
 * DwgKitArbitraryAxis turns an extrusion direction into a frame, and DwgKitOcsToWcs sends a point
 * through that frame with DwgKitTransformVector4. No state is kept between calls, and a direction
 * without a usable length gives a fallback result rather than an error.
 */
#include "dwgkit/core/DwgKitMatrix.h"

#include <cmath>

namespace {

// Below this, both x and y of the extrusion direction mean it lies close to the world's z axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

bool Normalise(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The negated test also catches NaN. Squares that overflow make the length infinite, so
    // (1e200, 0, 0) is refused too; v is then left unchanged.
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
    return true;
}

DwgKitPoint3 PointOf(const double v[4]) { return DwgKitPoint3{v[0], v[1], v[2]}; }

void TranslationOf(const DwgKitPoint3& t, DwgKitMatrix out)
{
    DwgKitMatrixIdentity(out);
    out[3][0] = t.x;
    out[3][1] = t.y;
    out[3][2] = t.z;
}

} // namespace

void DwgKitMatrixIdentity(DwgKitMatrix m)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
    }
}

void DwgKitMatrixMultiply(const DwgKitMatrix a, const DwgKitMatrix b, DwgKitMatrix out)
{
    // Collected apart from out, since the translate functions pass m as both input and output and
    // later cells still need the old values.
    double result[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            result[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            out[r][c] = result[r][c];
    }
}

// With m scaling by 2 and t = (1, 0, 0), the shift is scaled too and row 3 ends as (2, 0, 0);
// DwgKitMatrixPostTranslate would give (1, 0, 0).
void DwgKitMatrixPreTranslate(DwgKitMatrix m, const DwgKitPoint3& t)
{
    DwgKitMatrix translation;
    TranslationOf(t, translation);
    DwgKitMatrixMultiply(translation, m, m);
}

void DwgKitMatrixPostTranslate(DwgKitMatrix m, const DwgKitPoint3& t)
{
    DwgKitMatrix translation;
    TranslationOf(t, translation);
    DwgKitMatrixMultiply(m, translation, m);
}

void DwgKitMatrixScaleAbout(DwgKitMatrix m, double sx, double sy, double sz)
{
    const double factors[3] = {sx, sy, sz};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            m[r][c] *= factors[r];
    }
}

void DwgKitMatrixRotateZ(DwgKitMatrix m, double angle)
{
    const double cs = std::cos(angle), sn = std::sin(angle);
    for (int c = 0; c < 4; ++c) {
        // Both old values are read first because each new row needs them. On the identity, a
        // quarter turn gives rows (0, 1) and (-1, 0), which send (1, 0) to (0, 1).
        const double x = m[0][c], y = m[1][c];
        m[0][c] = cs * x + sn * y;
        m[1][c] = -sn * x + cs * y;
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
    // The reference axis must not be nearly parallel to the normal, or the product would have
    // almost no length. For (0, 0, -1) the y axis is used: x becomes (-1, 0, 0), y becomes (0, 1,
    // 0), and the point (2, 3, 0) lands on (-2, 3, 0).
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

DwgKitPoint3 DwgKitTransformPoint(const DwgKitMatrix m, const DwgKitPoint3& p)
{
    const double v[4] = {p.x, p.y, p.z, 1.0};
    double w[4];
    DwgKitTransformVector4(v, m, w);
    // The fourth component is dropped without dividing by it, which suits matrices whose last
    // column is 0, 0, 0, 1.
    return PointOf(w);
}

double DwgKitDistance3(const DwgKitPoint3& a, const DwgKitPoint3& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

DwgKitPoint3 DwgKitRotateAboutAxis(const DwgKitPoint3& p, const DwgKitPoint3& origin, const DwgKitPoint3& axis,
                                   double angle)
{
    double k[3] = {axis.x, axis.y, axis.z};
    if (!Normalise(k))
        return p;
    // Rodrigues: v cos + (k x v) sin + k (k . v)(1 - cos), about the origin of the axis.
    const double v[3] = {p.x - origin.x, p.y - origin.y, p.z - origin.z};
    const double cs = std::cos(angle), sn = std::sin(angle);
    // The length of v along the axis, which the turn must preserve; this holds only because k has
    // unit length.
    const double dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    const double cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] * cs + cross[i] * sn + k[i] * dot * (1.0 - cs);
    return DwgKitPoint3{origin.x + out[0], origin.y + out[1], origin.z + out[2]};
}
