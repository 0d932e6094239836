#pragma once
// What the spline's editing files share: the connect methods they tell apart, the current-object
// code of a finished edit, and the tangent a control point's record holds.

#include "track/polygon/WZPolygon.h"

namespace qvx::spline {

constexpr int kGradeConnect = 64;
constexpr int kGradeConnectFixed = 65;
constexpr int kCurrentObjectDone = 72;

inline WZVector3 TangentOf(const WZPolygon::SplineRecord& r)
{
    return WZVector3(r[0], r[1], r[2]);
}

inline void SetTangent(WZPolygon::SplineRecord& r, const WZVector3& t)
{
    r[0] = t.x, r[1] = t.y, r[2] = t.z;
}

} // namespace qvx::spline
