// WZPolygon: triangulation by ear clipping, the group's surface records and point containment.

#include "objects/SurfaceTriangleRecord.h"
#include "track/polygon/EarClipping.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <cmath>

namespace {

// The vertex count without trailing copies of the first vertex (all of them, or only one).
int WithoutClosingCopies(const std::vector<WZColorVertex>& v, bool allCopies)
{
    // At least one vertex remains, even if all coincide. For A, B, C, A, A the result is 3 when
    // all copies are removed and 4 when only one is.
    int n = static_cast<int>(v.size());
    while (n > 1 && WZVector3::Coincide(v[static_cast<size_t>(n - 1)].pos, v[0].pos)) {
        --n;
        if (!allCopies)
            break;
    }
    return n;
}

// Solves for the weights of c (u) and b (v) in plan; z plays no part. For (0,0), (4,0), (0,4) and
// the point (1,1) both are 0.25, so it lies inside. Points on an edge do not count, and a triangle
// without area contains nothing.
bool InsidePlanTriangle(const WZVector3& a, const WZVector3& b, const WZVector3& c, const WZVector3& p)
{
    const double e1x = b.x - a.x, e1y = b.y - a.y;
    const double e2x = c.x - a.x, e2y = c.y - a.y;
    const double wx = p.x - a.x, wy = p.y - a.y;
    const double d11 = e1x * e1x + e1y * e1y, d22 = e2x * e2x + e2y * e2y, d12 = e1x * e2x + e1y * e2y;
    const double w1 = wx * e1x + wy * e1y, w2 = wx * e2x + wy * e2y;
    const double det = d11 * d22 - d12 * d12;
    if (det == 0.0)
        return false;
    const double s = 1.0 / det;
    const double u = (d11 * w2 - w1 * d12) * s;
    const double v = (w1 * d22 - w2 * d12) * s;
    return u > 1e-20 && v > 1e-20 && u + v < 1.0;
}

// The three-vertex plan test; with floatFirst the values are made single before they are subtracted.
bool InsideThreeVertexPlan(const std::vector<WZColorVertex>& v, const WZVector3& p, bool floatFirst)
{
    const auto f = [&](double value) { return floatFirst ? static_cast<double>(static_cast<float>(value)) : value; };
    float px[3], py[3];
    for (int i = 0; i < 3; ++i) {
        px[i] = static_cast<float>(f(v[static_cast<size_t>(i)].pos.x));
        py[i] = static_cast<float>(f(v[static_cast<size_t>(i)].pos.y));
    }
    const float qx = static_cast<float>(f(p.x)), qy = static_cast<float>(f(p.y));
    const float c = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const float edge = (px[j] - px[i]) * (qy - py[i]) - (py[j] - py[i]) * (qx - px[i]);
        // Multiplying by the triangle's own signed area makes the test independent of its winding.
        // The small negative limit lets points on an edge count as inside, unlike in
        // InsidePlanTriangle.
        if (!(c * edge > -1e-20f))
            return false;
    }
    return true;
}

bool InsidePrism(const WZVector3& q1, const WZVector3& q2, const WZVector3& q3, const WZVector3& p)
{
    // The normal crossed with an edge points into the triangle, so p must lie on the inner side of
    // all three edges. Distance along the normal is not limited: for a triangle in the ground
    // plane, a point 50 above its inside still passes. Triangles with almost no area are refused.
    const WZVector3 n = WZVector3::Cross(q2 - q1, q3 - q1);
    if (n.Length() < 1e-9)
        return false;
    return WZVector3::Dot(p - q1, WZVector3::Cross(n, q2 - q1)) > -1e-20 &&
           WZVector3::Dot(p - q2, WZVector3::Cross(n, q3 - q2)) > -1e-20 &&
           WZVector3::Dot(p - q3, WZVector3::Cross(n, q1 - q3)) > -1e-20;
}

} // namespace

// The result is complete or empty: a clipping that does not reach count - 2 triangles is thrown
// away and 0 returned. The normal is computed from all vertices and handed out even then. A square
// with a repeated first vertex has 5 vertices, counts as 4 and gives 2 triangles.
int WZPolygon::Triangulate(std::vector<PolygonTriangle>& out, float* normal, int minimum) const
{
    float local[3];
    float* n = normal != nullptr ? normal : local;
    const WZVector3 plane = ComputeNormalOf(GetVertexCount());
    n[0] = static_cast<float>(plane.x);
    n[1] = static_cast<float>(plane.y);
    n[2] = static_cast<float>(plane.z);
    out.clear();
    const int count = WithoutClosingCopies(mVertices, true);
    if (count < std::max(3, minimum) || count >= qvx::poly::kClipBuffer)
        return 0;
    std::vector<qvx::poly::ClipTriangle> clipped;
    clipped.reserve(static_cast<size_t>(count - 2));
    if (qvx::poly::ClipEars(mVertices.data(), count, n, qvx::poly::ClipRules{}, clipped) != count - 2)
        return 0;
    out.reserve(clipped.size());
    for (const qvx::poly::ClipTriangle& t : clipped) {
        PolygonTriangle p;
        p.v[0] = static_cast<std::uint16_t>(t.a);
        p.v[1] = static_cast<std::uint16_t>(t.b);
        p.v[2] = static_cast<std::uint16_t>(t.c);
        out.push_back(p);
    }
    return count - 2;
}

// Replaces the stored triangles and also overwrites mNormal, both even when the result is 0.
int WZPolygon::BuildTriangleCache(int minimum)
{
    return Triangulate(mTriangles, mNormal, minimum);
}

// Fills the caller's list from index on and moves index behind the last record. Existing entries
// are overwritten and later ones appended. Unlike Triangulate, it clips with the stored mNormal,
// so that has to be current, and it removes only one closing copy.
int WZPolygon::BuildTriangleRecords(std::vector<SurfaceTriangleRecord>& records, int& index, BOOL reversed)
{
    const int n = WithoutClosingCopies(mVertices, false);
    if (n < 3 || n > qvx::kPolyMaxClipVertices)
        return 0;
    const auto write = [&](int a, int b, int c) {
        SurfaceTriangleRecord r = SurfaceTriangleRecord::Of(this, mVertices[static_cast<size_t>(a)].pos,
                                                            mVertices[static_cast<size_t>(b)].pos,
                                                            mVertices[static_cast<size_t>(c)].pos);
        if (index >= 0 && static_cast<size_t>(index) < records.size())
            records[static_cast<size_t>(index)] = r;
        else
            records.push_back(r);
        ++index;
    };
    if (n == 3) {
        write(0, 1, 2);
        return 1;
    }
    // If the first pass does not yield n - 2 triangles, a second one runs with reversed rules.
    // Resetting index makes it write over the records of the first. The reversed pass is final, so
    // its count is returned even if it is short; callers must compare it themselves when they need
    // full cover.
    const int first = index;
    for (const bool reverse : {reversed != 0, true}) {
        index = first;
        qvx::poly::ClipRules rules;
        rules.convex = reverse ? -1e-5f : 1e-5f;
        rules.block = -1e-5f;
        rules.tie = 1e-5f;
        rules.reversed = reverse;
        std::vector<qvx::poly::ClipTriangle> clipped;
        const int added = qvx::poly::ClipEars(mVertices.data(), n, mNormal, rules, clipped);
        for (const qvx::poly::ClipTriangle& t : clipped)
            write(t.a, t.b, t.c);
        if (added == n - 2 || reverse)
            return added;
    }
    return 0;
}

BOOL WZPolygon::IsConcave() const
{
    const int n = GetVertexCount();
    if (n <= 3)
        return FALSE;
    const auto p = [&](int i) { return mVertices[static_cast<size_t>(i % n)].pos; };
    WZVector3 f = WZVector3::Cross(p(1) - p(0), p(2) - p(0));
    // When the first three vertices lie on one line there is no reference direction, and the
    // outline is treated as concave.
    if (f.LengthSq() < 1e-24)
        return TRUE;
    f = f * (1.0 / f.Length());
    // The corner at vertex 1 gives the reference normal. This loop visits the corners at 2 to n -
    // 1 and then 0, the indices wrapping round. Straight corners have no direction and are passed
    // over; one corner turning against the reference is enough.
    for (int i = 3; i <= n + 1; ++i) {
        const WZVector3 t1 = p(i - 2), t2 = p(i - 1), t3 = p(i);
        const WZVector3 m = WZVector3::Cross(t2 - t1, t3 - t1);
        if (m.LengthSq() <= 1e-24)
            continue;
        if (WZVector3::Dot(m * (1.0 / m.Length()), f) < 0.0)
            return TRUE;
    }
    return FALSE;
}

BOOL WZPolygon::ContainsPointPlan(const WZVector3& p)
{
    const size_t n = mVertices.size();
    if (n <= 2)
        return FALSE;
    if (n == 3) {
        // A triangle that stands almost vertical has no usable area in plan and contains no point.
        if (std::fabs(mNormal[2]) < 1e-5f)
            return FALSE;
        return InsideThreeVertexPlan(mVertices, p, false);
    }
    // The triangles are built on first use and kept in the object, which is why this method is not
    // const. If clipping fails the list stays empty, the answer is FALSE and the next call tries
    // again.
    if (mTriangles.empty())
        BuildTriangleCache(4);
    for (const PolygonTriangle& t : mTriangles) {
        if (InsidePlanTriangle(mVertices[t.v[0]].pos, mVertices[t.v[1]].pos, mVertices[t.v[2]].pos, p))
            return TRUE;
    }
    return FALSE;
}

BOOL WZPolygon::ContainsPlanPoint(const WZVector3& p) const
{
    const size_t n = mVertices.size();
    if (n <= 2)
        return FALSE;
    if (n == 3) {
        if (std::fabs(mNormal[2]) < 1e-5f)
            return FALSE;
        return InsideThreeVertexPlan(mVertices, p, true);
    }
    std::vector<PolygonTriangle> temporary;
    const std::vector<PolygonTriangle>* triangles = &mTriangles;
    // Being const, this test builds missing triangles in a local list on each call. The local
    // normal receives Triangulate's result, so mTriangles and mNormal stay untouched.
    if (mTriangles.empty()) {
        float normal[3];
        Triangulate(temporary, normal, 4);
        triangles = &temporary;
    }
    for (const PolygonTriangle& t : *triangles) {
        if (InsidePlanTriangle(mVertices[t.v[0]].pos, mVertices[t.v[1]].pos, mVertices[t.v[2]].pos, p))
            return TRUE;
    }
    return FALSE;
}

BOOL WZPolygon::ContainsPoint3D(const WZVector3& p) const
{
    const size_t n = mVertices.size();
    if (n <= 2)
        return FALSE;
    if (n == 3) {
        // For a single triangle all points are rounded to float before the same edge test as in
        // InsidePrism, which runs in double for the larger outlines.
        const auto f = [](const WZVector3& v) {
            return WZVector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
        };
        const WZVector3 a = f(mVertices[0].pos), b = f(mVertices[1].pos), c = f(mVertices[2].pos), q = f(p);
        const WZVector3 normal = WZVector3::Cross(b - a, c - a);
        if (normal.Length() < 1e-9)
            return FALSE;
        return WZVector3::Dot(q - a, WZVector3::Cross(normal, b - a)) > -1e-20 &&
               WZVector3::Dot(q - b, WZVector3::Cross(normal, c - b)) > -1e-20 &&
               WZVector3::Dot(q - c, WZVector3::Cross(normal, a - c)) > -1e-20;
    }
    std::vector<PolygonTriangle> temporary;
    const std::vector<PolygonTriangle>* triangles = &mTriangles;
    // As in ContainsPlanPoint, missing triangles are built for this call only.
    if (mTriangles.empty()) {
        float normal[3];
        Triangulate(temporary, normal, 4);
        triangles = &temporary;
    }
    for (const PolygonTriangle& t : *triangles) {
        if (InsidePrism(mVertices[t.v[0]].pos, mVertices[t.v[1]].pos, mVertices[t.v[2]].pos, p))
            return TRUE;
    }
    return FALSE;
}

// Takes one sample per segment: a fifth of the way along it, then a fifth of the way towards
// mAnchor. For the segment (0,0) to (10,0) and the anchor (5,5) that is (2.6, 1). The step off the
// edge keeps polygons that merely share a border from counting as overlapping. Only this polygon
// supplies samples, so swapping the two can change the answer.
BOOL WZPolygon::OverlapsPolygon(const WZPolygon& other) const
{
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        const WZVector3 a = s + (e - s) * 0.2;
        const WZVector3 toAnchor = mAnchor - a;
        const double length = toAnchor.Length();
        // A sample already at the anchor has no direction to move in and is left out.
        if (length * length < qvx::kCoincideSq)
            continue;
        const WZVector3 t = a + toAnchor * 0.2;
        if (other.ContainsPoint3D(t))
            return TRUE;
    }
    return FALSE;
}
