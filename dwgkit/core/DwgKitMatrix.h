#pragma once
// Matrix helpers of the toolkit: 4x4 matrices of doubles acting on row vectors (p' = p M, the
// translation in the last row), and the object coordinate system of an extrusion direction.

#include "dwgkit/core/DwgKitTypes.h"

using DwgKitMatrix = double[4][4];

void DwgKitMatrixIdentity(DwgKitMatrix m);
// out = a b (a's transform first); out may be a or b.
void DwgKitMatrixMultiply(const DwgKitMatrix a, const DwgKitMatrix b, DwgKitMatrix out);
// m = T m: the translation by t comes before m.
void DwgKitMatrixPreTranslate(DwgKitMatrix m, const DwgKitPoint3& t);
// m = m T: the translation by t comes after m.
void DwgKitMatrixPostTranslate(DwgKitMatrix m, const DwgKitPoint3& t);
// The first three rows scaled by sx, sy and sz: a scaling about the point m moves the origin to.
void DwgKitMatrixScaleAbout(DwgKitMatrix m, double sx, double sy, double sz);
// The first two rows turned by angle (radians, anticlockwise): a turn about the z axis through the
// point m moves the origin to, before m's own transform.
void DwgKitMatrixRotateZ(DwgKitMatrix m, double angle);
// The row vector v (four components) times m; out may be v.
void DwgKitTransformVector4(const double v[4], const DwgKitMatrix m, double out[4]);
// The point p transformed by m (as a row vector with a fourth component 1).
DwgKitPoint3 DwgKitTransformPoint(const DwgKitMatrix m, const DwgKitPoint3& p);
double DwgKitDistance3(const DwgKitPoint3& a, const DwgKitPoint3& b);
// p turned by angle (radians, anticlockwise seen against axis) about the line through origin along
// axis; p itself when the axis has no length.
DwgKitPoint3 DwgKitRotateAboutAxis(const DwgKitPoint3& p, const DwgKitPoint3& origin, const DwgKitPoint3& axis,
                                   double angle);
// a x b, with a fourth component 1 so that the result transforms as a point.
void DwgKitCrossPoint(const DwgKitPoint3& a, const DwgKitPoint3& b, double out[4]);
// The object coordinate system of an extrusion direction by the arbitrary axis algorithm: rows
// x, y and z axis (unit vectors) and the origin. A zero or non-finite direction is the world's z.
void DwgKitArbitraryAxis(const DwgKitPoint3& extrusion, DwgKitMatrix out);
// A point of the object coordinate system of extrusion in world coordinates.
DwgKitPoint3 DwgKitOcsToWcs(const DwgKitPoint3& extrusion, const DwgKitPoint3& p);
