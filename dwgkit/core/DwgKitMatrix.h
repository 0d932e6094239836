#pragma once
// Matrix helpers of the toolkit: 4x4 matrices of doubles acting on row vectors (p' = p M, the
// translation in the last row), and the object coordinate system of an extrusion direction.

#include "dwgkit/core/DwgKitTypes.h"

using DwgKitMatrix = double[4][4];

void DwgKitMatrixIdentity(DwgKitMatrix m);
// The row vector v (four components) times m; out may be v.
void DwgKitTransformVector4(const double v[4], const DwgKitMatrix m, double out[4]);
// a x b, with a fourth component 1 so that the result transforms as a point.
void DwgKitCrossPoint(const DwgKitPoint3& a, const DwgKitPoint3& b, double out[4]);
// The object coordinate system of an extrusion direction by the arbitrary axis algorithm: rows
// x, y and z axis (unit vectors) and the origin. A zero or non-finite direction is the world's z.
void DwgKitArbitraryAxis(const DwgKitPoint3& extrusion, DwgKitMatrix out);
// A point of the object coordinate system of extrusion in world coordinates.
DwgKitPoint3 DwgKitOcsToWcs(const DwgKitPoint3& extrusion, const DwgKitPoint3& p);
