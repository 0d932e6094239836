#pragma once
// SurfaceTriangleRecord: one triangle of a polygon in a group's table of surface triangles. The
// record points at the polygon without owning it.

#include "foundation/WZVector3.h"

class WZPolygon;

struct SurfaceTriangleRecord {
    WZPolygon* polygon = nullptr;
    WZVector3 normal{0.0, 0.0, 1.0};
    WZVector3 q1;
    WZVector3 q2;
    WZVector3 q3;

    // A record of the corners with their unit normal, (0, 0, 1) for a degenerate triangle.
    static SurfaceTriangleRecord Of(WZPolygon* polygon, const WZVector3& a, const WZVector3& b, const WZVector3& c)
    {
        SurfaceTriangleRecord r;
        r.polygon = polygon;
        r.q1 = a;
        r.q2 = b;
        r.q3 = c;
        const WZVector3 n = WZVector3::Cross(b - a, c - a);
        r.normal = n.LengthSq() < 1e-32 ? WZVector3(0.0, 0.0, 1.0) : n * (1.0 / n.Length());
        return r;
    }
};
