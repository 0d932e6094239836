/*
 * Builds and combines 4x4 transforms, applies them to points and derives determinants and the
 * inverse transpose. The rotation functions fill in a local matrix that starts as the identity and
 * pass it to PreMultiply, so the new rotation acts after whatever M already does. Determinant,
 * Determinant3 and InverseTranspose all rest on one recursive expansion that strikes out a row and
 * a column until size 2 is left.
 */
#include "foundation/WZMatrix.h"

#include "foundation/ErrorCodes.h"

#include <cmath>

namespace {

double DeterminantN(const double* a, int n);

// Cofactor matrix of size n-1 without row r and column c.
void Strike(const double* a, int n, int r, int c, double* out)
{
    // Kept elements are packed row by row: for n = 3, r = 0, c = 1 the output is a[3], a[5], a[6],
    // a[8].
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (i == r)
            continue;
        for (int j = 0; j < n; ++j) {
            if (j != c)
                out[k++] = a[i * n + j];
        }
    }
}

// Laplace expansion along the row or column with the most exact zeros.
double DeterminantN(const double* a, int n)
{
    if (n == 1)
        return a[0];
    if (n == 2)
        return a[0] * a[3] - a[1] * a[2];
    // These arrays and minor below limit n to 4.
    int rowZeros[4] = {}, colZeros[4] = {};
    double rowSum[4] = {}, colSum[4] = {};
    int bestCol = 0, bestColCount = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double v = a[i * n + j];
            rowSum[i] += std::fabs(v);
            colSum[j] += std::fabs(v);
            if (v == 0.0) {
                ++rowZeros[i];
                // Counting while scanning makes the first column to reach the highest count win;
                // without any zero it stays column 0.
                if (++colZeros[j] > bestColCount) {
                    bestColCount = colZeros[j];
                    bestCol = j;
                }
            }
        }
    }
    int bestRow = 0;
    for (int i = 1; i < n; ++i) {
        if (rowZeros[i] > rowZeros[bestRow])
            bestRow = i;
    }
    // More zeros win, because each zero saves a whole minor. On a tie the line with the larger sum
    // of absolute values is taken, and the column if the sums are equal too. Translation(5, 6, 7)
    // has three zeros in row 3 and in column 0, both with sum 1, so column 0 is used and a single
    // minor is computed.
    bool alongRow;
    if (rowZeros[bestRow] != colZeros[bestCol])
        alongRow = rowZeros[bestRow] > colZeros[bestCol];
    else
        alongRow = colSum[bestCol] < rowSum[bestRow];

    double minor[9];
    double det = 0.0;
    for (int k = 0; k < n; ++k) {
        const int r = alongRow ? bestRow : k;
        const int c = alongRow ? k : bestCol;
        const double v = a[r * n + c];
        if (v == 0.0)
            continue;
        Strike(a, n, r, c, minor);
        // Signs alternate like a chessboard: r = 1, c = 2 adds to 3, which is odd, so the term is
        // subtracted.
        const double sign = ((r + c) & 1) ? -1.0 : 1.0;
        det += sign * v * DeterminantN(minor, n - 1);
    }
    return det;
}

}  // namespace

WZMatrix WZMatrix::Translation(double tx, double ty, double tz)
{
    WZMatrix t;
    t.m[3] = tx;
    t.m[7] = ty;
    t.m[11] = tz;
    return t;
}

WZMatrix& WZMatrix::RotationAboutAxis(double angle, const WZVector3& axis, WZMatrix& M)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = axis.x, y = axis.y, z = axis.z;
    // The angle is in radians and the axis passes through the origin. Its unit length is not
    // checked; for (0, 0, 1) the terms reduce to the matrix of PreRotateZ.
    WZMatrix R;
    R.m[0] = x * x + c * (1 - x * x);
    R.m[1] = x * y * (1 - c) - z * s;
    R.m[2] = x * z * (1 - c) + y * s;
    R.m[4] = x * y * (1 - c) + z * s;
    R.m[5] = y * y + c * (1 - y * y);
    R.m[6] = y * z * (1 - c) - x * s;
    R.m[8] = x * z * (1 - c) - y * s;
    R.m[9] = y * z * (1 - c) + x * s;
    R.m[10] = z * z + c * (1 - z * z);
    PreMultiply(R, M);
    return M;
}

void WZMatrix::PreMultiply(const WZMatrix& A, WZMatrix& M)
{
    // Both inputs are copied because M is overwritten while the sums still need its old elements,
    // and A may be M itself.
    const WZMatrix a = A;
    const WZMatrix old = M;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * r + k] * old.m[4 * k + c];
            M.m[4 * r + c] = sum;
        }
    }
}

void WZMatrix::PreScale(WZMatrix& M, double sx, double sy, double sz)
{
    const double s[3] = {sx, sy, sz};
    // All four columns are scaled, so the translation grows too: an x offset of 5 with sx = 2
    // becomes 10. The last row stays.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            M.m[4 * r + c] *= s[r];
    }
}

void WZMatrix::PreRotateZ(WZMatrix& M, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    WZMatrix R;
    // A positive angle turns x towards y: a quarter turn takes (1, 0, 0) to (0, 1, 0), apart from
    // rounding.
    R.m[0] = c; R.m[1] = -s; R.m[4] = s; R.m[5] = c;
    PreMultiply(R, M);
}

void WZMatrix::PreRotateX(WZMatrix& M, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    WZMatrix R;
    R.m[5] = c; R.m[6] = -s; R.m[9] = s; R.m[10] = c;
    PreMultiply(R, M);
}

void WZMatrix::PreRotateY(WZMatrix& M, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    WZMatrix R;
    // The sine signs are the other way round than about z and x, because a positive angle here
    // turns z towards x.
    R.m[0] = c; R.m[2] = s; R.m[8] = -s; R.m[10] = c;
    PreMultiply(R, M);
}

void WZMatrix::TransformPoint(WZVector3& p, const WZMatrix& M)
{
    // The copy is needed because TransformPointTo writes x before it reads the source again for y
    // and z.
    const WZVector3 q = p;
    TransformPointTo(p, q, M);
}

WZVector3& WZMatrix::TransformPointTo(WZVector3& target, const WZVector3& s, const WZMatrix& M)
{
    const double* m = M.m;
    // The last row of M is not read and nothing is divided by a fourth coordinate, so only affine
    // matrices are handled.
    target.x = m[0] * s.x + m[1] * s.y + m[2] * s.z + m[3];
    target.y = m[4] * s.x + m[5] * s.y + m[6] * s.z + m[7];
    target.z = m[8] * s.x + m[9] * s.y + m[10] * s.z + m[11];
    return target;
}

void WZMatrix::Minor(const double* m4, int r, int c, double* m3)
{
    Strike(m4, 4, r, c, m3);
}

double WZMatrix::Determinant3(const double* m3)
{
    return DeterminantN(m3, 3);
}

double WZMatrix::Determinant(const WZMatrix& M)
{
    return DeterminantN(M.m, 4);
}

int WZMatrix::InverseTranspose(const WZMatrix& M, WZMatrix& out)
{
    const double det = Determinant(M);
    // Only an exact zero is refused; a nearly singular matrix passes and gives very large
    // elements.
    if (det == 0.0)
        return qvx::kErrInvalidArgument;
    WZMatrix result;
    double m3[9];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            Minor(M.m, r, c, m3);
            const double sign = ((r + c) & 1) ? -1.0 : 1.0;
            // Row and column are not swapped, which leaves the inverse transposed: for
            // Translation(5, 0, 0) the -5 lands in m[12], not m[3]. Collecting in result lets out
            // be M itself.
            result.m[4 * r + c] = sign * Determinant3(m3) / det;
        }
    }
    out = result;
    return qvx::kOk;
}
