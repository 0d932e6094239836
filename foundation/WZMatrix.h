#pragma once
// 4x4 affine transform, stored row by row, acting on column vectors (p' = M p).
// Applying A after M is the product A x M.

#include "foundation/WZVector3.h"

struct WZMatrix {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    double& at(int r, int c) { return m[4 * r + c]; }
    double at(int r, int c) const { return m[4 * r + c]; }

    static WZMatrix Identity() { return WZMatrix(); }
    static WZMatrix Translation(double tx, double ty, double tz);

    // Builds the rotation R about the (unit) axis and replaces M by R x M; returns M.
    static WZMatrix& RotationAboutAxis(double angle, const WZVector3& axis, WZMatrix& M);
    // M := A x M; A and M may be the same matrix.
    static void PreMultiply(const WZMatrix& A, WZMatrix& M);
    // M := diag(sx, sy, sz, 1) x M.
    static void PreScale(WZMatrix& M, double sx, double sy, double sz);
    // M := R x M with the standard rotation about z, x or y.
    static void PreRotateZ(WZMatrix& M, double angle);
    static void PreRotateX(WZMatrix& M, double angle);
    static void PreRotateY(WZMatrix& M, double angle);

    // p := upper three rows of M applied to (x, y, z, 1).
    static void TransformPoint(WZVector3& p, const WZMatrix& M);
    static void ApplyToPoint(const WZMatrix& M, WZVector3& p) { TransformPoint(p, M); }
    // target := M source; target and source must be different points.
    static WZVector3& TransformPointTo(WZVector3& target, const WZVector3& source, const WZMatrix& M);

    // The 3x3 matrix left of the 4x4 matrix m4 when row r and column c are struck out.
    static void Minor(const double* m4, int r, int c, double* m3);
    static double Determinant3(const double* m3);
    static double Determinant(const WZMatrix& M);
    // out := transpose of the inverse of M (cofactors over the determinant);
    // 5007 and out untouched when the determinant is exactly 0.
    static int InverseTranspose(const WZMatrix& M, WZMatrix& out);
};
