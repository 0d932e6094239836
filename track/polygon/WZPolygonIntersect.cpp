// WZPolygon: intersections with other objects and parallel copies of another polygon.

#include "track/polygon/WZPolygon.h"

#include "track/line/WZLine.h"

#include <cmath>

namespace {

// Finds where a polygon meets another object and reshapes a polygon to run parallel to another
// one. Intersect walks the segments in order and stops at the first crossing it accepts, settling
// position in plan first. MakeParallel overwrites this polygon's vertices with the offset outline
// of a source that has the same number of vertices. Both depend on line crossings, so parallel or
// zero-length segments need their own fallback.
constexpr int kNothingFound = 5032;

bool OnSegment(const WZLine& line, const WZVector3& p)
{
    const double t = line.ParameterOfPoint(p);
    // The ends are tested by coincidence, because rounding can put the parameter of an end point
    // slightly outside 0 to 1.
    return (t > 0.0 && t < 1.0) || WZVector3::CoincidePlan(p, line.mStart) || WZVector3::CoincidePlan(p, line.mEnd);
}

// The interior vertex of the polygon that p coincides with in plan, or null.
const WZColorVertex* InteriorVertexAt(const std::vector<WZColorVertex>& v, const WZVector3& p)
{
    // Writing i + 1 < size avoids the unsigned wraparound that size() - 1 would give on an empty
    // vector.
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        if (WZVector3::CoincidePlan(v[i].pos, p))
            return &v[i];
    }
    return nullptr;
}

WZVector3 LeftNormal(double heading)
{
    return WZVector3(std::cos(heading + qvx::kPi / 2.0), std::sin(heading + qvx::kPi / 2.0), 0.0);
}

double Heading(const WZVector3& a, const WZVector3& b)
{
    return std::atan2(b.y - a.y, b.x - a.x);
}

// Where the plan lines a1-a2 and b1-b2 cross; z along the first line (that of b1 when it is too short).
bool CrossLines(const WZVector3& a1, const WZVector3& a2, const WZVector3& b1, const WZVector3& b2, WZVector3& out)
{
    const double dax = a2.x - a1.x, day = a2.y - a1.y;
    const double dbx = b2.x - b1.x, dby = b2.y - b1.y;
    const double det = dax * dby - day * dbx;
    if (std::fabs(det) < 1e-12)
        return false;
    // The parameter is not limited, as these are unbounded lines. For (0,0)-(10,0) and
    // (4,-1)-(4,1), det is 20 and t is 0.4, giving (4,0).
    const double t = ((b1.x - a1.x) * dby - (b1.y - a1.y) * dbx) / det;
    out.x = a1.x + t * dax;
    out.y = a1.y + t * day;
    out.z = WZVector3::Distance(a1, a2) > 1e-11 ? a1.z + t * (a2.z - a1.z) : b1.z;
    return true;
}

} // namespace

// Returns 0 with the crossing in out. On failure out may still hold a rejected candidate, so
// callers must test the result first.
int WZPolygon::Intersect(WZVector3& out, WZObject* other, BOOL check)
{
    if (other == nullptr)
        return kNothingFound;
    WZLine a, b;
    FirstSegment(a);
    if (other->GetKind() == qvx::kKindPolygon) {
        auto* poly = dynamic_cast<WZPolygon*>(other);
        if (poly == nullptr)
            return kNothingFound;
        poly->FirstSegment(b);
        for (int i = 0; NextSegment(a, i);) {
            for (int j = 0; poly->NextSegment(b, j);) {
                if (b.Intersect(out, &a, check) != 0)
                    continue;
                // An interior vertex at the crossing supplies its exact height. This polygon's
                // vertices are tried before the other's.
                const WZColorVertex* at = InteriorVertexAt(mVertices, out);
                if (at == nullptr)
                    at = InteriorVertexAt(poly->mVertices, out);
                if (at != nullptr) {
                    out.z = at->pos.z;
                    return 0;
                }
                if (OnSegment(a, out) && OnSegment(b, out)) {
                    WZVector3 nearest;
                    NearestPointOnObject(nearest, out);
                    out.z = nearest.z;
                    return 0;
                }
            }
        }
        return kNothingFound;
    }
    auto* otherLine = dynamic_cast<WZLine*>(other);
    for (int i = 0; NextSegment(a, i);) {
        // Resets out for each segment, so a candidate rejected earlier does not carry over.
        a.GetCenter(out);
        if (a.Intersect(out, other, check) != 0)
            continue;
        const WZVector3 d = a.mEnd - a.mStart;
        const double g = d.PlanLengthSq();
        // A segment without plan length would make the division below meaningless.
        if (std::fabs(g) <= 1e-13)
            continue;
        const double f = ((out.x - a.mStart.x) * d.x + (out.y - a.mStart.y) * d.y) / g;
        const bool withinOther = otherLine != nullptr ? otherLine->IsWithinPlanSpan(out) != 0
                                                      : other->IsPointInside(out) != 0;
        // The crossing must lie strictly inside this segment: on (0,0)-(10,0), x = 4 gives f =
        // 0.4, while x = 12 gives 1.2 and is skipped.
        if (!(f > 0.0 && f < 1.0) || !withinOther)
            continue;
        if (!check)
            return 0;
        // With check set, a crossing at an end of the segment or of the other object is not
        // accepted and the search goes on.
        if (!WZVector3::CoincidePlan(out, a.mStart) && !WZVector3::CoincidePlan(out, a.mEnd) &&
            !WZVector3::CoincidePlan(out, other->GetStartPoint()) && !WZVector3::CoincidePlan(out, other->GetEndPoint()))
            return 0;
    }
    return kNothingFound;
}

// Invalid input is refused before any vertex changes. The sign of distance does not choose the
// side; the current position of this polygon does.
int WZPolygon::MakeParallel(WZObject* source, double distance, const WZVector3* reference)
{
    auto* other = dynamic_cast<WZPolygon*>(source);
    const int n = GetVertexCount();
    if (other == nullptr || other == this || other->GetKind() != qvx::kKindPolygon || other->GetVertexCount() != n ||
        n <= 1)
        return qvx::kErrInvalidArgument;
    const auto theirs = [&](int i) -> const WZVector3& { return other->mVertices[static_cast<size_t>(i)].pos; };
    double d = distance;
    const int h = NearestVertexIndex(reference != nullptr ? *reference : mMid);
    if (h < n) {
        const WZVector3& k = theirs(h);
        const WZVector3& toward = h + 1 < n ? theirs(h + 1) : theirs(h - 1);
        const double theta = Heading(k, toward) + qvx::kPi / 2.0;
        const WZVector3 offset(d * std::cos(theta), d * std::sin(theta), 0.0);
        const WZVector3& own = mVertices[static_cast<size_t>(h)].pos;
        // Picks the side nearer to this polygon's own vertex. For a source along +x, a distance of
        // 2 and an own vertex at y = -2, d becomes -2.
        if (WZVector3::PlanDistanceSq(own, k + offset) > WZVector3::PlanDistanceSq(own, k - offset))
            d = -d;
        // At the last vertex the heading was taken backwards, so its left is the right of the
        // travel direction and the sign must be turned.
        if (h == n - 1)
            d = -d;
    }
    const bool otherOpen = other->IsOpen() != 0;
    for (int k = 1; k < n; ++k) {
        const WZVector3& p = theirs(k - 1);
        const WZVector3& y = theirs(k);
        const WZVector3 shift = LeftNormal(Heading(p, y)) * d;
        WZVector3& target = mVertices[static_cast<size_t>(k)].pos;
        // Vertex 0 gets only the shift of the first segment here and keeps its height; a closed
        // source corrects it after the loop.
        if (k == 1) {
            mVertices[0].pos.x = p.x + shift.x;
            mVertices[0].pos.y = p.y + shift.y;
        }
        const bool hasNext = k + 1 < n || !otherOpen;
        if (!hasNext) {
            target = WZVector3(y.x + shift.x, y.y + shift.y, y.z);
            continue;
        }
        const WZVector3& q = k + 1 < n ? theirs(k + 1) : theirs(0);
        const WZVector3 shift2 = LeftNormal(Heading(y, q)) * d;
        WZLine lineA(p + shift, y + shift, nullptr);
        lineA.mStart.z = p.z;
        lineA.mEnd.z = y.z;
        WZLine lineB(y + shift2, q + shift2, nullptr);
        lineB.mStart.z = y.z;
        lineB.mEnd.z = q.z;
        WZVector3 crossing = y;
        // Corners go where the two shifted segments cross: for (0,0), (10,0), (10,10) and d = 1
        // that is (9,1). Without a crossing, as on a straight run, the vertex is simply shifted.
        if (lineA.Intersect(crossing, &lineB, FALSE) == 0)
            target = crossing;
        else
            target = WZVector3(y.x + shift.x, y.y + shift.y, y.z);
    }
    if ((!otherOpen || other->IsClosedNow()) && n > 2) {
        // Extends the last vertex along the source's closing edge, giving a line to cross with the
        // first segment so that vertex 0 becomes a proper corner too.
        const WZVector3 t = mVertices.back().pos + (theirs(0) - theirs(n - 1));
        WZVector3 crossing;
        if (CrossLines(mVertices[0].pos, mVertices[1].pos, t, mVertices.back().pos, crossing)) {
            mVertices[0].pos.x = crossing.x;
            mVertices[0].pos.y = crossing.y;
            mVertices[0].pos.z = crossing.z;
        }
    }
    DropTriangles();
    RefreshPlanBounds();
    return 0;
}
