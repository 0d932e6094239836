// WZPolygon: lengths, distances, nearest points and heights from the vertex list, and the transforms
// and height edits.

#include "track/polygon/WZPolygon.h"

#include "foundation/RandomMT.h"
#include "objects/DrawContext.h"
#include "objects/WZTextureRef.h"
#include "preferences/CWZPreferences.h"
#include "track/line/WZLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Slack on squared plan distances: two candidates this close count as equally near, and the higher
// one is then preferred.
constexpr double kTie = 1e-9;
// Start value of the minimum searches. A candidate must score below it to be picked at all, so a
// search without one keeps its fallback.
constexpr double kStartMin = 9999999999999.0;
constexpr double kStartMin2D = 9999999999999.9;
// Lies just under kStartMin2D, so a best value still above it shows that neither the anchor nor a
// segment gave a usable plan distance.
constexpr double kNoSegment = 9e12;
// Start value of the height searches. It also comes back as the result, with its sign, when there
// is nothing to search.
constexpr double kHeightStart = 999999999999999.0;
constexpr double kNoPlaneHeight = 9999999999.9;

double PlanDistSq(const WZVector3& a, const WZVector3& b)
{
    return WZVector3::PlanDistanceSq(a, b);
}

// Plan projection parameter of p onto s-e; 0 for a segment too short.
double PlanParameter(const WZVector3& s, const WZVector3& e, const WZVector3& p)
{
    // The result is not clamped: below 0 means p projects before s, above 1 beyond e. With s
    // (0,0), e (10,0) and p (4,3), dx is 10 and dd 100, which gives 40 / 100 = 0.4.
    const double dx = e.x - s.x, dy = e.y - s.y;
    const double dd = dx * dx + dy * dy;
    // The limit applies to the squared length, so it catches segments shorter than about 3e-7 and
    // avoids dividing by almost nothing.
    return dd <= 1e-13 ? 0.0 : ((p.x - s.x) * dx + (p.y - s.y) * dy) / dd;
}

// 3D projection parameter of p onto s-e; 0 for a segment too short.
double Parameter3D(const WZVector3& s, const WZVector3& e, const WZVector3& p)
{
    const WZVector3 d = e - s;
    const double dd = d.LengthSq();
    return dd <= 1e-13 ? 0.0 : WZVector3::Dot(p - s, d) / dd;
}

// Both ends are excluded. A segment too short to project on has parameter 0 and so is never
// inside, which sends callers to their end-point branch.
bool Inside3D(const WZVector3& s, const WZVector3& e, const WZVector3& p)
{
    const double t = Parameter3D(s, e, p);
    return t > 0.0 && t < 1.0;
}

// Squared 3D distance from p to the infinite line through s and e, clamped at 0.
double LineDistSq(const WZVector3& s, const WZVector3& e, const WZVector3& p)
{
    const WZVector3 d = e - s;
    const double dd = d.LengthSq();
    const WZVector3 w = p - s;
    // With no usable direction the line shrinks to the point s.
    if (dd <= 1e-32)
        return w.LengthSq();
    const double t = WZVector3::Dot(w, d);
    // Pythagoras without building the foot point: |w|² minus the squared projection. For s
    // (0,0,0), e (10,0,0), p (4,3,0) that is 25 - 40² / 100 = 9. Rounding can push the difference
    // just below 0 when p lies on the line, and Distance3D takes a square root of it, hence the
    // clamp.
    return std::max(0.0, w.LengthSq() - t * t / dd);
}

// The end of s-e nearer in plan to p (the end point on a tie).
const WZVector3& PlanNearerEnd(const WZVector3& s, const WZVector3& e, const WZVector3& p)
{
    // On a segment that is vertical in plan both ends tie, so e is returned whatever the height of
    // p.
    return PlanDistSq(p, s) < PlanDistSq(p, e) ? s : e;
}

// The distance a segment has from p in the line's own sense: to the line when p projects inside it,
// else to its plan-nearer end.
double SegmentDistSq(const WZVector3& s, const WZVector3& e, const WZVector3& p)
{
    // The end is chosen in plan but the distance to it is measured in 3D, so height differences
    // still count in the ranking.
    return Inside3D(s, e, p) ? LineDistSq(s, e, p) : WZVector3::DistanceSq(p, PlanNearerEnd(s, e, p));
}

// The plan candidate of the nearest-point search on one segment, and whether it lies on it.
bool PlanCandidate(const WZVector3& s, const WZVector3& e, const WZVector3& p, WZVector3& out)
{
    const double dx = e.x - s.x, dy = e.y - s.y;
    const double dd = dx * dx + dy * dy;
    if (dd <= 1e-24) {
        out = s;
    } else {
        const double t = ((p.x - s.x) * dx + (p.y - s.y) * dy) / dd;
        out = s + (e - s) * t;
    }
    const double t = PlanParameter(s, e, out);
    // The foot is projected again to test its position. The coincidence checks also admit a foot
    // right at an end, which the strict range leaves out, and the foot s of a segment without plan
    // length.
    return (t > 0.0 && t < 1.0) || WZVector3::CoincidePlan(out, s) || WZVector3::CoincidePlan(out, e);
}

// Divides only the first three coefficients. When points move apart by f, dividing by f keeps
// coefficient times offset unchanged: 0.5 * 4 equals 0.25 * 8 for f = 2. Callers must keep f away
// from 0.
void ScalePlaneAbc(double* plane, double f)
{
    for (int i = 0; i < 3; ++i)
        plane[i] /= f;
}

// Turns a vector without a position, so the rotation centre plays no part. The sense differs by
// axis: with cosine 0 and sine 1, the default case takes +x to +y, case 0 takes +y to -z, and case
// 1 takes +x to +z. Any axis other than 0 and 1 means z.
WZVector3 RotateDirection(const WZVector3& d, const WZRotation& r, int axis)
{
    const double c = r.cosine, s = r.sine;
    switch (axis) {
    case 0: return WZVector3(d.x, d.y * c + d.z * s, d.z * c - d.y * s);
    case 1: return WZVector3(d.x * c - d.z * s, d.y, d.z * c + d.x * s);
    default: return WZVector3(d.x * c - d.y * s, d.y * c + d.x * s, d.z);
    }
}

WZVector3 RotatedPoint(const WZVector3& p, const WZRotation& r, int axis)
{
    return r.center + RotateDirection(p - r.center, r, axis);
}

WZVector3 FromFloats(const float* f)
{
    return WZVector3::FromFloat3(f);
}

// Normals are stored as floats while positions stay double, so every trip through here rounds to
// single precision.
void ToFloats(const WZVector3& v, float* f)
{
    f[0] = static_cast<float>(v.x);
    f[1] = static_cast<float>(v.y);
    f[2] = static_cast<float>(v.z);
}

} // namespace

// ------------------------------------------------------------------------------------------- segment walk

int WZPolygon::SegmentCount() const
{
    // A closed polygon has one segment more than an open one because the last vertex joins the
    // first: four vertices give 4 or 3. The loops below rely on this count to keep GetSegment in
    // range.
    const int n = GetVertexCount();
    if (n == 0)
        return 0;
    return IsClosedNow() ? n : n - 1;
}

// Does no range check: index must lie in 0 to SegmentCount() - 1, which also rules out the modulo
// by zero on an empty polygon.
void WZPolygon::GetSegment(int index, WZVector3& start, WZVector3& end) const
{
    const int n = GetVertexCount();
    start = mVertices[static_cast<size_t>(index)].pos;
    // The modulo wraps the closing segment: with 4 vertices, index 3 runs from vertex 3 back to
    // vertex 0.
    end = mVertices[static_cast<size_t>((index + 1) % n)].pos;
}

// Prepares the line and returns the start index for NextSegment, but loads no ends yet.
// NextSegment writes only mStart and mEnd, so the document and number set here last for the whole
// walk.
int WZPolygon::FirstSegment(WZLine& line) const
{
    line.SetDocument(mDoc, TRUE);
    line.SetNumber(-1);
    return 0;
}

// The index moves on only after a success, so calls past the end keep returning FALSE and leave
// ends untouched. A closed triangle yields indices 0, 1 and 2, then stops at 3.
BOOL WZPolygon::NextSegmentEnds(WZVector3 ends[2], int& index) const
{
    if (index < 0 || index >= SegmentCount())
        return FALSE;
    GetSegment(index, ends[0], ends[1]);
    ++index;
    return TRUE;
}

BOOL WZPolygon::NextSegment(WZLine& line, int& index) const
{
    WZVector3 ends[2];
    if (!NextSegmentEnds(ends, index))
        return FALSE;
    line.mStart = ends[0];
    line.mEnd = ends[1];
    return TRUE;
}

// ------------------------------------------------------------------------------------------- lengths

double WZPolygon::Length3D() const
{
    // A lone vertex has no length, even when the polygon is closed and SegmentCount() reports one
    // segment from the vertex to itself.
    if (mVertices.size() < 2)
        return 0.0;
    double sum = 0.0;
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        sum += WZVector3::Distance(s, e);
    }
    return sum;
}

double WZPolygon::Length2D() const
{
    if (mVertices.size() < 2)
        return 0.0;
    double sum = 0.0;
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        sum += std::sqrt(PlanDistSq(s, e));
    }
    return sum;
}

// Squares the total, not the parts: segments of 3 and 4 give 49, not 25.
double WZPolygon::LengthSquared3D() const
{
    const double l = Length3D();
    return l * l;
}

double WZPolygon::LengthSquared2D() const
{
    const double l = Length2D();
    return l * l;
}

double WZPolygon::PlanPerimeter() const
{
    const size_t n = mVertices.size();
    if (n == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 1; i < n; ++i)
        sum += std::sqrt(PlanDistSq(mVertices[i - 1].pos, mVertices[i].pos));
    // The closing edge is decided by IsOpen() here, while Length2D goes through SegmentCount() and
    // so by IsClosedNow(). The two lengths agree only as long as those two tests do.
    if (!IsOpen())
        sum += std::sqrt(PlanDistSq(mVertices[n - 1].pos, mVertices[0].pos));
    return sum;
}

// Measures in 3D. One vertex gives 0, but an empty polygon returns the start value kStartMin2D, so
// a caller must not take that for a length.
double WZPolygon::ShortestSegmentLength() const
{
    if (mVertices.size() == 1)
        return 0.0;
    double best = kStartMin2D;
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        best = std::min(best, WZVector3::Distance(s, e));
    }
    return best;
}

// An empty polygon returns -kHeightStart, and GetMinElevation returns +kHeightStart, so the
// minimum then exceeds the maximum.
double WZPolygon::GetMaxElevation() const
{
    double z = -kHeightStart;
    for (const WZColorVertex& v : mVertices)
        z = std::max(z, v.pos.z);
    return z;
}

double WZPolygon::GetMinElevation() const
{
    double z = kHeightStart;
    for (const WZColorVertex& v : mVertices)
        z = std::min(z, v.pos.z);
    return z;
}

// Looks at vertices only: a point in the middle of a segment does not coincide.
BOOL WZPolygon::Coincides2D(const WZVector3& p) const
{
    return std::any_of(mVertices.begin(), mVertices.end(),
                       [&](const WZColorVertex& v) { return WZVector3::CoincidePlan(v.pos, p); });
}

BOOL WZPolygon::Coincides3D(const WZVector3& p) const
{
    return std::any_of(mVertices.begin(), mVertices.end(),
                       [&](const WZColorVertex& v) { return WZVector3::Coincide(v.pos, p); });
}

// ------------------------------------------------------------------------------------------- vertices

WZVector3 WZPolygon::NearestVertex(const WZVector3& p) const
{
    if (mVertices.size() < 2)
        return mStart;
    // During tool feedback the last two vertices are left out of the search. Five vertices leave 3
    // to search, and two still leave vertex 0, so there is always an answer.
    const size_t left = (mFlags2 & qvx::kFlag2ToolFeedback) ? 2 : 0;
    const size_t n = mVertices.size() > left ? mVertices.size() - left : 1;
    size_t best = 0;
    double bestDist = kStartMin;
    for (size_t i = 0; i < n; ++i) {
        const double d = PlanDistSq(mVertices[i].pos, p);
        // Vertices stacked over one plan position tie, and the higher one wins: after a vertex at
        // z 0, one at z 5 in the same place replaces it.
        if (d < bestDist || (d < bestDist + kTie && mVertices[i].pos.z > mVertices[best].pos.z)) {
            best = i;
            bestDist = d;
        }
    }
    return mVertices[best].pos;
}

WZVector3 WZPolygon::FarthestVertex(const WZVector3& p) const
{
    if (mVertices.size() < 2)
        return mStart;
    const size_t left = (mFlags2 & qvx::kFlag2ToolFeedback) ? 2 : 0;
    const size_t n = mVertices.size() > left ? mVertices.size() - left : 1;
    size_t best = 0;
    // Starts below any squared distance, so vertex 0 is always taken first. Later ties keep the
    // earlier vertex, with no preference for height.
    double bestDist = -kStartMin;
    for (size_t i = 0; i < n; ++i) {
        const double d = PlanDistSq(mVertices[i].pos, p);
        if (d > bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return mVertices[best].pos;
}

// Returns the vertex count, one past the last index, when nothing was found, as on an empty
// polygon. Callers must compare before indexing. Feedback vertices are searched too, and a tie
// keeps the lower index.
int WZPolygon::NearestVertexIndex(const WZVector3& p) const
{
    int best = GetVertexCount();
    double bestDist = kStartMin;
    for (int i = 0; i < GetVertexCount(); ++i) {
        const double d = PlanDistSq(mVertices[static_cast<size_t>(i)].pos, p);
        if (d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

// Turns the past-the-end index into a null pointer. The result points into the vertex storage, so
// adding or removing vertices can leave it dangling.
WZColorVertex* WZPolygon::FindNearestVertexRecord(const WZVector3& p)
{
    const int i = NearestVertexIndex(p);
    return i < GetVertexCount() ? &mVertices[static_cast<size_t>(i)] : nullptr;
}

void WZPolygon::FarthestPoint(WZVector3& out, const WZVector3& p) const
{
    out = mStart;
    // Below zero, so that even a vertex lying exactly on p replaces the mStart fallback.
    double best = -1.0;
    for (const WZColorVertex& v : mVertices) {
        const double d = WZVector3::DistanceSq(v.pos, p);
        if (d > best) {
            best = d;
            out = v.pos;
        }
    }
}

// ------------------------------------------------------------------------------------------- nearest points

void WZPolygon::NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment,
                                        double* parameter) const
{
    // Fallback for too few vertices or for a p whose foot misses every segment; the direction then
    // stays the unit x axis.
    out = mStart;
    WZVector3 direction(1.0, 0.0, 0.0);
    if (mVertices.size() >= 2) {
        double best = kStartMin;
        WZVector3 s, e, candidate;
        for (int i = 0; i < SegmentCount(); ++i) {
            GetSegment(i, s, e);
            if (!PlanCandidate(s, e, p, candidate))
                continue;
            // The candidate comes from plan geometry, but segments compete by 3D distance. Where
            // two cross in plan at different heights, the one closer to p in height wins.
            const double d = SegmentDistSq(s, e, p);
            if (d < best) {
                best = d;
                out = candidate;
                const WZVector3 d3 = e - s;
                const double l = d3.Length();
                // Callers receive a unit vector along the segment, not its ends. A length under
                // 1e-11 cannot be normalised, so the x axis stands in.
                direction = l >= 1e-11 ? d3 * (1.0 / l) : WZVector3(1.0, 0.0, 0.0);
            }
        }
    }
    if (segment != nullptr)
        *segment = direction;
    if (parameter != nullptr)
        *parameter = 0.0;
}

void WZPolygon::NearestPointOnObject(WZVector3& out, const WZVector3& p) const
{
    NearestPointWithSegment(out, p, nullptr, nullptr);
}

void WZPolygon::ClosestPoint3D(WZVector3& out, const WZVector3& p) const
{
    out = mStart;
    if (mVertices.size() < 2)
        return;
    double best = kStartMin;
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        const WZVector3 d = e - s;
        const double dd = d.LengthSq();
        const double t = dd <= 1e-32 ? 0.0 : WZVector3::Dot(p - s, d) / dd;
        const WZVector3 candidate = s + d * t;
        // The candidate is the foot on the infinite line, also when t lies outside 0 to 1. The
        // score then uses the nearer end, so a segment far from p does not win through its
        // extension.
        const double score = t > 0.0 && t < 1.0 ? WZVector3::DistanceSq(p, candidate)
                                                : std::min(WZVector3::DistanceSq(p, s), WZVector3::DistanceSq(p, e));
        if (score < best) {
            best = score;
            out = candidate;
        }
    }
}

double WZPolygon::DistanceSquared3D(const WZVector3& p, BOOL clamp) const
{
    if (mVertices.size() == 1)
        return WZVector3::DistanceSq(p, mVertices[0].pos);
    // The anchor counts as a point of the polygon, so the result never exceeds the distance to it.
    // It is also the whole answer when there are no segments.
    double best = WZVector3::DistanceSq(p, mAnchor);
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        // Without clamp the infinite line is measured. For the segment (0,0,0) to (10,0,0) and p
        // (13,4,0) that gives 16, while clamping measures to the end and gives 9 + 16 = 25.
        const double d = !clamp || Inside3D(s, e, p) ? LineDistSq(s, e, p)
                                                     : WZVector3::DistanceSq(p, PlanNearerEnd(s, e, p));
        best = std::min(best, d);
    }
    return best;
}

double WZPolygon::Distance3D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared3D(p, clamp));
}

// The flag is ignored: a segment counts only if the plan foot lies on it.
double WZPolygon::DistanceSquared2D(const WZVector3& p, BOOL) const
{
    if (mVertices.size() == 1)
        return PlanDistSq(p, mVertices[0].pos);
    double best = std::min(kStartMin2D, PlanDistSq(p, mAnchor));
    int segments = SegmentCount();
    // While the polygon is rubber-band feedback, the segment to the cursor vertex does not count.
    if ((mFlags2 & qvx::kFlag2ToolFeedback) && segments > 0 && !IsClosedNow())
        --segments;
    WZVector3 s, e, candidate;
    for (int i = 0; i < segments; ++i) {
        GetSegment(i, s, e);
        if (PlanCandidate(s, e, p, candidate))
            best = std::min(best, PlanDistSq(p, candidate));
    }
    // Still at the start value means that no candidate was near enough, so the start point is
    // measured instead.
    return best > kNoSegment ? PlanDistSq(p, mStart) : best;
}

// Not simply the root of DistanceSquared2D: this one keeps the segment to the cursor vertex during
// feedback, so the two can differ then.
double WZPolygon::Distance2D(const WZVector3& p, BOOL) const
{
    if (mVertices.size() == 1)
        return std::sqrt(PlanDistSq(p, mVertices[0].pos));
    double best = std::min(kStartMin2D, PlanDistSq(p, mAnchor));
    WZVector3 s, e, candidate;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        if (PlanCandidate(s, e, p, candidate))
            best = std::min(best, PlanDistSq(p, candidate));
    }
    return std::sqrt(best > kNoSegment ? PlanDistSq(p, mStart) : best);
}

WZVector3 WZPolygon::NearestEndOrMiddle(const WZVector3& p) const
{
    // An empty polygon has no vertex 0 to fall back on: its start point answers.
    if (mVertices.empty())
        return mStart;
    if (mVertices.size() < 2)
        return mVertices[0].pos;
    size_t n = mVertices.size();
    // Leaves out the last vertex during feedback, and with it the midpoint of the segment leading
    // to it.
    if ((mFlags2 & qvx::kFlag2ToolFeedback) && n > 1)
        --n;
    WZVector3 best = mVertices[0].pos;
    double score = kStartMin;
    for (size_t i = 0; i < n; ++i) {
        const WZVector3& v = mVertices[i].pos;
        const double d = PlanDistSq(v, p);
        if (d < score || (d < score + kTie && v.z > best.z)) {
            best = v;
            score = d;
        }
        if (i == 0)
            continue;
        // Midpoints are built between consecutive vertices only; the closing segment of a closed
        // polygon offers none.
        const WZVector3 mid = (mVertices[i - 1].pos + v) * 0.5;
        const double m = 2.0 * std::sqrt(PlanDistSq(mid, p));
        if (m < score || (m < score + kTie && best.z < v.z)) {
            best = mid;
            score = m;
        }
    }
    // The anchor must be strictly nearer in plan to replace the vertex or midpoint found.
    return PlanDistSq(mAnchor, p) < PlanDistSq(best, p) ? mAnchor : best;
}

// Tests the segments, not the enclosed area: TRUE when p projects strictly between the ends of
// some segment, however far away it is. For the segment (0,0,0) to (10,0,0), the point (5,100,0)
// qualifies. Points at the polygon's own start or end are refused first.
BOOL WZPolygon::IsPointInside(const WZVector3& p) const
{
    if (WZVector3::CoincidePlan(p, mStart) || WZVector3::CoincidePlan(p, mEnd))
        return FALSE;
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        if (Inside3D(s, e, p))
            return TRUE;
    }
    return FALSE;
}

double WZPolygon::AngleAtPoint(const WZVector3& p) const
{
    double best = kStartMin;
    WZLine chosen;
    bool found = false;
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        const double dd = PlanDistSq(s, e);
        double d = 0.0;
        if (dd < 1e-15) {
            d = PlanDistSq(p, s);
        } else {
            const double t = PlanParameter(s, e, p);
            if (t > 0.0 && t < 1.0) {
                const WZVector3 f = dd < 1e-24 ? s : s + (e - s) * t;
                d = PlanDistSq(p, f);
            } else {
                d = PlanDistSq(p, PlanNearerEnd(s, e, p));
            }
        }
        // The strict comparison keeps the earlier segment on a tie. At a vertex shared by segments
        // 0 and 1, the angle is therefore that of segment 0.
        if (d < best) {
            best = d;
            chosen.mStart = s;
            chosen.mEnd = e;
            found = true;
        }
    }
    return found ? chosen.AngleAtPoint(p) : 0.0;
}

double WZPolygon::GetEndAngle(BOOL atEnd) const
{
    // Only the value 1 selects the last vertex; other values of atEnd take the first.
    return AngleAtPoint(atEnd == 1 ? GetLastVertex() : GetFirstVertex());
}

double WZPolygon::GetHighestAt(const WZVector3& p) const
{
    double best = kStartMin, height = -kHeightStart;
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        // Height of the segment's line at p, extended beyond the ends as the parameter is not
        // clamped. From z 0 to z 20 with parameter 0.4 it is 8. A segment vertical in plan has no
        // single height there, so its start counts.
        const double h = PlanDistSq(s, e) <= 1e-24 ? s.z : s.z + (e.z - s.z) * PlanParameter(s, e, p);
        const double d = SegmentDistSq(s, e, p);
        if (d < best && h > height) {
            best = d;
            height = h;
        }
    }
    return height;
}

double WZPolygon::GetLowestAt(const WZVector3& p) const
{
    double best = kStartMin, height = kHeightStart;
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        const double h = PlanDistSq(s, e) <= 1e-24 ? s.z : s.z + (e.z - s.z) * PlanParameter(s, e, p);
        const double d = SegmentDistSq(s, e, p);
        if (d < best && h < height) {
            best = d;
            height = h;
        }
    }
    return height;
}

double WZPolygon::DistanceAlongPath(const WZVector3& p) const
{
    double best = kStartMin, running = 0.0;
    WZVector3 nearestEnd = p;
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        const double d = SegmentDistSq(s, e, p);
        if (d < best) {
            best = d;
            nearestEnd = e;
            running += std::sqrt(PlanDistSq(s, e));
        }
    }
    return running - std::sqrt(PlanDistSq(p, nearestEnd));
}

// Plan direction of the straight chord from first to last vertex; the vertices between have no
// influence. atan2 can be negative, so a full turn is added to keep the result from 0 up to 2 pi:
// a last vertex straight below the first in plan gives 3/2 pi instead of -1/2 pi.
double WZPolygon::GetHeading() const
{
    const WZVector3& s = GetFirstVertex();
    const WZVector3& e = GetLastVertex();
    double a = std::atan2(e.y - s.y, e.x - s.x);
    if (a < 0.0)
        a += 2.0 * qvx::kPi;
    return a;
}

// Uses the plane of the first three vertices, not the stored normal. For (0,0,0), (10,0,10) and
// (0,10,0) the normal is proportional to (-1,0,1), so the height at x = 4 is 4.
double WZPolygon::PlaneHeightAt(const WZVector3& p) const
{
    if (mVertices.size() < 3)
        return 0.0;
    const WZVector3& a = mVertices[0].pos;
    WZVector3 n = WZVector3::Cross(mVertices[1].pos - a, mVertices[2].pos - a);
    // Three vertices in a line span no plane; a horizontal one through vertex 0 is used then.
    n = n.LengthSq() < 1e-32 ? WZVector3(0.0, 0.0, 1.0) : n * (1.0 / n.Length());
    // A vertical plane has no height over a plan point, and the division by n.z below would fail.
    if (std::fabs(n.z) < 1e-11)
        return kNoPlaneHeight;
    return a.z - (n.x * (p.x - a.x) + n.y * (p.y - a.y)) / n.z;
}

// Tells how far the surface lies below z, as a negative number: a surface at 3 with z 5 gives -2,
// one at or above z gives 0. It reads the stored mNormal, which must match the vertices. A
// vertical plane takes the large height and so gives 0 for ordinary z.
double WZPolygon::GetSurfaceDrop(const WZVector3& p, double z) const
{
    if (mVertices.size() < 3)
        return 99999999999.9;
    const WZVector3& a = mVertices[0].pos;
    const WZVector3 n = FromFloats(mNormal);
    const double e = std::fabs(n.z) < 1e-11 ? kNoPlaneHeight : a.z - (n.x * (p.x - a.x) + n.y * (p.y - a.y)) / n.z;
    return e < z ? e - z : 0.0;
}

// Order and start vertex do not matter. Each vertex only needs some partner in the other polygon,
// and several may share the same one. Two empty polygons do not count as equal.
BOOL WZPolygon::HasSameVertices(const WZPolygon& other) const
{
    if (mVertices.empty() || mVertices.size() != other.mVertices.size())
        return FALSE;
    return std::all_of(mVertices.begin(), mVertices.end(),
                       [&](const WZColorVertex& v) { return other.Coincides3D(v.pos); });
}

int WZPolygon::CountSharedVertices(const WZPolygon& a, const WZPolygon& b) const
{
    const auto near = [](const WZPolygon& poly, const WZVector3& p) {
        // The limit is on the squared distance, about 3e-6 in length.
        return std::any_of(poly.mVertices.begin(), poly.mVertices.end(),
                           [&](const WZColorVertex& v) { return WZVector3::DistanceSq(v.pos, p) < 1e-11; });
    };
    return static_cast<int>(std::count_if(mVertices.begin(), mVertices.end(), [&](const WZColorVertex& v) {
        return near(a, v.pos) && near(b, v.pos);
    }));
}

// Counts vertices of this polygon, which need not be neighbours, and stops at the second match.
// The limit is again squared, about 3e-5 in length.
BOOL WZPolygon::SharesVerticesWith(const WZPolygon& other) const
{
    int matches = 0;
    for (const WZColorVertex& v : mVertices) {
        const bool shared = std::any_of(other.mVertices.begin(), other.mVertices.end(), [&](const WZColorVertex& o) {
            return WZVector3::DistanceSq(v.pos, o.pos) <= 1e-9;
        });
        if (shared && ++matches >= 2)
            return TRUE;
    }
    return FALSE;
}

void WZPolygon::CollectPieces(CObList& list)
{
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        // The list holds plain pointers and CObList does not delete its elements, so whoever
        // receives the list has to free these lines.
        auto* line = new WZLine(s, e, nullptr);
        line->mLayer = mLayer;
        line->RefreshPlanBounds();
        list.AddTail(line);
    }
}

// ------------------------------------------------------------------------------------------- transforms

void WZPolygon::Translate(const WZVector3& v)
{
    mStart += v;
    mEnd += v;
    mMid += v;
    mAnchor += v;
    mCenter += v;
    for (WZColorVertex& vertex : mVertices)
        vertex.pos += v;
    // The texture origin is moved by the same vector, so its position relative to the vertices is
    // kept.
    if (mTextureRef != nullptr) {
        mTextureRef->mOrigin[0] += v.x;
        mTextureRef->mOrigin[1] += v.y;
        mTextureRef->mOrigin[2] += v.z;
    }
}

void WZPolygon::Translate2D(double dx, double dy)
{
    const WZVector3 v(dx, dy, 0.0);
    mStart += v;
    mEnd += v;
    mCenter += v;
    for (WZColorVertex& vertex : mVertices)
        vertex.pos += v;
    if (mTextureRef != nullptr) {
        mTextureRef->mOrigin[0] += dx;
        mTextureRef->mOrigin[1] += dy;
    }
}

void WZPolygon::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    // Dividing by the zoom turns pixels into drawing units: 50 pixels at zoom 2 move the polygon
    // by 25.
    Translate2D(dx / view.Zoom(), dy / view.Zoom());
}

void WZPolygon::ScaleAbout(double factor, const WZVector3* center)
{
    // Must be a copy: mStart is rescaled first, and center may point at one of the polygon's own
    // points. A reference would shift the centre halfway through.
    const WZVector3 c = center != nullptr ? *center : mStart;
    const auto scale = [&](WZVector3& p) { p = c + (p - c) * factor; };
    scale(mStart);
    scale(mEnd);
    for (WZColorVertex& v : mVertices)
        scale(v.pos);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs != nullptr && prefs->mResizeLineWidths != 0)
        mWidth = static_cast<float>(mWidth * factor);
    if (mTextureRef != nullptr) {
        // Indexing from &c.x relies on x, y and z lying next to each other in WZVector3.
        for (int i = 0; i < 3; ++i)
            mTextureRef->mOrigin[i] = (&c.x)[i] + (mTextureRef->mOrigin[i] - (&c.x)[i]) * factor;
        // A zero factor collapses the points, but the coefficients are divided by it and so are
        // left as they were.
        if (factor != 0.0) {
            ScalePlaneAbc(mTextureRef->mPlaneS, factor);
            ScalePlaneAbc(mTextureRef->mPlaneT, factor);
        }
    }
}

void WZPolygon::ScaleX(double factor, const WZVector3* center)
{
    // Read before mStart.x changes. With no centre given, the start point keeps its x and the rest
    // scales around it.
    const double c = center != nullptr ? center->x : mStart.x;
    mStart.x = c + factor * (mStart.x - c);
    mEnd.x = c + factor * (mEnd.x - c);
    for (WZColorVertex& v : mVertices)
        v.pos.x = c + factor * (v.pos.x - c);
    if (mTextureRef != nullptr) {
        mTextureRef->mOrigin[0] = c + factor * (mTextureRef->mOrigin[0] - c);
        if (factor != 0.0)
            ScalePlaneAbc(mTextureRef->mPlaneS, factor);
    }
}

void WZPolygon::ScaleY(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->y : mStart.y;
    mStart.y = c + factor * (mStart.y - c);
    mEnd.y = c + factor * (mEnd.y - c);
    for (WZColorVertex& v : mVertices)
        v.pos.y = c + factor * (v.pos.y - c);
    if (mTextureRef != nullptr) {
        mTextureRef->mOrigin[1] = c + factor * (mTextureRef->mOrigin[1] - c);
        if (factor != 0.0)
            ScalePlaneAbc(mTextureRef->mPlaneT, factor);
    }
}

// Heights only: with centre 2 and factor 3, z 5 becomes 2 + 3 * 3 = 11. The texture reference is
// left alone.
void WZPolygon::ScaleZ(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->z : mStart.z;
    mStart.z = c + factor * (mStart.z - c);
    mEnd.z = c + factor * (mEnd.z - c);
    for (WZColorVertex& v : mVertices)
        v.pos.z = c + factor * (v.pos.z - c);
}

void WZPolygon::ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center)
{
    const LONG oldWidth = oldRect.right - oldRect.left;
    // Only the widths set the ratio, and it scales all three axes. The cast keeps fractions: 150
    // over 100 gives 1.5, not 1. A zero old width leaves the polygon unchanged.
    if (oldWidth != 0)
        ScaleAbout(static_cast<double>(newRect.right - newRect.left) / oldWidth, center);
}

void WZPolygon::MirrorX(const WZVector3& p)
{
    // Reflection in the plane x = p.x: with p.x = 10, a point at 7 goes to 13.
    mStart.x = 2.0 * p.x - mStart.x;
    mEnd.x = 2.0 * p.x - mEnd.x;
    for (WZColorVertex& v : mVertices)
        v.pos.x = 2.0 * p.x - v.pos.x;
    if (mKind != qvx::kKindPolygon)
        return;
    if (mTextureRef != nullptr)
        mTextureRef->mOrigin[0] = 2.0 * p.x - mTextureRef->mOrigin[0];
    // A reflection turns the winding round, so the vertex order is reversed. mNormal is read for
    // the negation only after that call, and the plan bounds come last because the extent has
    // moved.
    Reverse();
    SetNormal(FromFloats(mNormal) * -1.0);
    RefreshPlanBounds();
}

void WZPolygon::MirrorY(const WZVector3& p)
{
    mStart.y = 2.0 * p.y - mStart.y;
    mEnd.y = 2.0 * p.y - mEnd.y;
    for (WZColorVertex& v : mVertices)
        v.pos.y = 2.0 * p.y - v.pos.y;
    if (mKind != qvx::kKindPolygon)
        return;
    if (mTextureRef != nullptr)
        mTextureRef->mOrigin[1] = 2.0 * p.y - mTextureRef->mOrigin[1];
    Reverse();
    SetNormal(FromFloats(mNormal) * -1.0);
    RefreshPlanBounds();
}

void WZPolygon::MirrorZ(const WZVector3& p)
{
    mStart.z = 2.0 * p.z - mStart.z;
    mEnd.z = 2.0 * p.z - mEnd.z;
    for (WZColorVertex& v : mVertices)
        v.pos.z = 2.0 * p.z - v.pos.z;
    if (mKind != qvx::kKindPolygon)
        return;
    Reverse();
    RefreshPlanBounds();
}

namespace {

// Shared by the three axis rotations. Points turn about r.center, while normals and plane
// coefficients turn as pure directions.
void RotateAll(WZPolygon& poly, const WZRotation& r, int axis)
{
    poly.mStart = RotatedPoint(poly.mStart, r, axis);
    poly.mEnd = RotatedPoint(poly.mEnd, r, axis);
    // Derived from the rotated ends, so this has to follow the two lines above.
    poly.mAnchor = (poly.mStart + poly.mEnd) * 0.5;
    poly.mCenter = poly.mAnchor;
    ToFloats(RotateDirection(FromFloats(poly.mNormal), r, axis), poly.mNormal);
    for (WZColorVertex& v : poly.mVertices) {
        v.pos = RotatedPoint(v.pos, r, axis);
        ToFloats(RotateDirection(FromFloats(v.normal), r, axis), v.normal);
    }
    if (WZTextureRef* t = poly.GetTextureRef()) {
        // The pointers refer to the texture reference's own arrays, so the results are written in
        // place. Only the first three coefficients turn.
        for (double* plane : {t->mPlaneS, t->mPlaneT}) {
            const WZVector3 d = RotateDirection(WZVector3(plane[0], plane[1], plane[2]), r, axis);
            plane[0] = d.x;
            plane[1] = d.y;
            plane[2] = d.z;
        }
        const WZVector3 o = RotatedPoint(WZVector3(t->mOrigin[0], t->mOrigin[1], t->mOrigin[2]), r, axis);
        t->mOrigin[0] = o.x;
        t->mOrigin[1] = o.y;
        t->mOrigin[2] = o.z;
    }
}

} // namespace

void WZPolygon::RotateZ(const WZRotation& r)
{
    RotateAll(*this, r, 2);
}

void WZPolygon::RotateX(const WZRotation& r)
{
    RotateAll(*this, r, 0);
}

void WZPolygon::RotateY(const WZRotation& r)
{
    RotateAll(*this, r, 1);
}

void WZPolygon::TransformByMatrix(const WZMatrix& m)
{
    WZVector3 origin;
    WZMatrix::TransformPoint(origin, m);
    // Transforms a vector as a direction by subtracting the image of the origin, which cancels the
    // translation. With a shift of (5,0,0), (0,0,1) goes to (5,0,1) and comes back as (0,0,1).
    const auto direction = [&](WZVector3 d) {
        WZMatrix::TransformPoint(d, m);
        return d - origin;
    };
    WZMatrix::TransformPoint(mStart, m);
    WZMatrix::TransformPoint(mEnd, m);
    ToFloats(direction(FromFloats(mNormal)), mNormal);
    WZMatrix::TransformPoint(mCenter, m);
    mAnchor = mCenter;
    for (WZColorVertex& v : mVertices) {
        WZMatrix::TransformPoint(v.pos, m);
        ToFloats(direction(FromFloats(v.normal)), v.normal);
    }
    if (mTextureRef != nullptr) {
        for (double* plane : {mTextureRef->mPlaneS, mTextureRef->mPlaneT}) {
            const WZVector3 d = direction(WZVector3(plane[0], plane[1], plane[2]));
            plane[0] = d.x;
            plane[1] = d.y;
            plane[2] = d.z;
        }
        WZVector3 o(mTextureRef->mOrigin[0], mTextureRef->mOrigin[1], mTextureRef->mOrigin[2]);
        WZMatrix::TransformPoint(o, m);
        mTextureRef->mOrigin[0] = o.x;
        mTextureRef->mOrigin[1] = o.y;
        mTextureRef->mOrigin[2] = o.z;
    }
    // In 3D mode the moved vertices no longer match what the display list holds, so it is marked
    // stale.
    if (mDoc != nullptr && mDoc->mIn3DMode)
        MarkDisplayListStale();
}

void WZPolygon::RaiseBy(double dz)
{
    for (WZColorVertex& v : mVertices)
        v.pos.z += dz;
    if (mTextureRef != nullptr)
        mTextureRef->mOrigin[2] += dz;
}

// With relative set, z is an offset: 2 turns height 5 into 7, otherwise into 2. The texture origin
// follows the same rule.
void WZPolygon::SetAllElevations(double z, BOOL relative)
{
    for (WZColorVertex& v : mVertices)
        v.pos.z = relative ? v.pos.z + z : z;
    if (mTextureRef != nullptr)
        mTextureRef->mOrigin[2] = relative ? mTextureRef->mOrigin[2] + z : z;
}

void WZPolygon::EvenGrade()
{
    if (mVertices.empty())
        return;
    // Both end heights are read up front because the loop overwrites the last vertex as well.
    const double a = mVertices.front().pos.z, b = mVertices.back().pos.z;
    const double length = PlanPerimeter();
    // Guards the division below against vertices that all lie at practically one plan position.
    if (length < 0.01)
        return;
    double running = 0.0;
    for (size_t i = 0; i + 1 < mVertices.size(); ++i) {
        const double step = std::sqrt(PlanDistSq(mVertices[i].pos, mVertices[i + 1].pos));
        // Height follows the share of plan length covered so far. On an open polygon with steps 10
        // and 30 and heights 0 to 8, the middle vertex gets 8 * 10 / 40 = 2 and the last one 8.
        mVertices[i + 1].pos.z = a + (b - a) * (running + step) / length;
        running += step;
    }
}

int WZPolygon::RandomHeights(double upper, double lower, double spread)
{
    const int n = GetVertexCount();
    if (n < 3)
        return n;
    // The first and last vertices keep their heights, so fewer than three vertices leave nothing
    // to change.
    for (int i = 1; i + 1 < n; ++i) {
        WZColorVertex& v = mVertices[static_cast<size_t>(i)];
        const double z = v.pos.z;
        bool taken = false;
        for (int draw = 0; draw < 40 && !taken; ++draw) {
            const double r = static_cast<double>(CRandomMT::Next());
            // Maps r from 0 to 4294967295 onto z - spread to z + spread: with z 10 and spread 3, 0
            // gives 7 and the top value 13.
            const double m = r / 4294967295.0 * 2.0 * spread + z - spread;
            // Both limits are offsets from the old height, so lower is normally negative. A window
            // outside the spread can never be hit, and the 40 draws keep the loop finite.
            if (z + lower <= m && m <= z + upper) {
                v.pos.z = m;
                taken = true;
            }
        }
        // Falls back on the previous vertex's height, which may itself have just been randomised.
        if (!taken)
            v.pos.z = mVertices[static_cast<size_t>(i - 1)].pos.z;
    }
    return n;
}

void WZPolygon::TakeVertexDataFrom(const WZPolygon& other)
{
    if (IsOpen() || mVertices.size() < 3)
        return;
    for (WZColorVertex& v : mVertices) {
        for (const WZColorVertex& o : other.mVertices) {
            // Matching ignores height, so this is how a vertex takes over the other polygon's z.
            // The first match wins, and vertices without one keep their data.
            if (WZVector3::CoincidePlan(v.pos, o.pos)) {
                v.pos = o.pos;
                v.colour = o.colour;
                break;
            }
        }
    }
    int channels[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        // Sums each 8-bit channel separately, as adding packed colours would carry from one into
        // the next. A red of 255, 0 and 0 averages to 85.
        for (int c = 0; c < 3; ++c)
            channels[c] += static_cast<int>((mVertices[i].colour >> (8 * c)) & 0xFF);
    }
    mColor = RGB(channels[0] / 3, channels[1] / 3, channels[2] / 3);
    // Has to come after the copying, because the new heights tilt the plane.
    ComputeNormalFromFirstThree();
}
