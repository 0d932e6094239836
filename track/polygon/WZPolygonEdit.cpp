// WZPolygon: appending, inserting and removing vertices, closing and opening, simplifying and
// subdividing, splitting and joining.

#include "track/polygon/WZPolygon.h"
#include "track/PlanMath.h"

#include "foundation/RandomMT.h"

#include <algorithm>
#include <cmath>

namespace {

// Two degrees in radians: the largest change of plan direction at a vertex that Simplify still
// takes as straight.
constexpr double kTurnLimit = 0.03490658503988659;

// Squared plan distance from p to the segment s-e as the nearest-segment searches measure it.
double SegmentPlanDistSq(const WZVector3& s, const WZVector3& e, const WZVector3& p)
{
    const double dx = e.x - s.x, dy = e.y - s.y;
    const double dd = dx * dx + dy * dy;
    // A segment with practically no plan length has no direction to project on, and dd would be a
    // zero divisor below; its start stands for the whole segment.
    if (dd < 1e-15)
        return WZVector3::PlanDistanceSq(p, s);
    // Position of p's foot along the segment: 0 at s, 1 at e.
    const double t = ((p.x - s.x) * dx + (p.y - s.y) * dy) / dd;
    if (t >= 0.0 && t <= 1.0) {
        // With the foot inside the segment the distance is the perpendicular one, |cross| /
        // length, squared here to avoid a root. For s (0,0), e (10,0), p (4,3): t = 0.4, cross =
        // -30, dd = 100, result 900 / 100 = 9.
        const double cross = (p.x - s.x) * dy - (p.y - s.y) * dx;
        return std::max(0.0, cross * cross / dd);
    }
    return std::min(WZVector3::PlanDistanceSq(p, s), WZVector3::PlanDistanceSq(p, e));
}

BYTE InterpolatedChannel(int k, int w, BYTE from, BYTE to)
{
    // Blends on a 0 to 1 scale and rounds to the nearest step: from 0 to 255 with k = 1 and w = 4
    // gives 63.75, stored as 64. w must not be 0, and k must stay within 0 to w for the result to
    // fit a BYTE.
    const double a = from / 255.0, b = to / 255.0;
    return static_cast<BYTE>(std::lround((static_cast<double>(k) / w * (b - a) + a) * 255.0));
}

using qvx::track::PlanAngle;

double AngleBetween(double a, double b)
{
    double d = std::fabs(a - b);
    // Folds the difference into 0 to pi, so directions on either side of the wrap compare as
    // close: 3.1 and -3.1 differ by 6.2, which becomes about 0.083.
    while (d > qvx::kPi)
        d = std::fabs(d - 2.0 * qvx::kPi);
    return d;
}

} // namespace

int WZPolygon::AppendPoint(const WZVector3& p, COLORREF colour)
{
    // A full polygon refuses the point without an error; the caller can tell only from the
    // returned count not having grown.
    if (GetVertexCount() >= qvx::kPolyMaxVertices)
        return GetVertexCount();
    mVertices.emplace_back(p, colour);
    // Splines carry one record per vertex, so both lists have to grow together.
    if (mKind == qvx::kKindSpline)
        mSplineRecords.push_back(SplineRecord{});
    DropTriangles();
    return GetVertexCount();
}

int WZPolygon::AppendVertex(const WZColorVertex& v)
{
    if (GetVertexCount() >= qvx::kPolyMaxVertices)
        return GetVertexCount();
    mVertices.push_back(v);
    if (mKind == qvx::kKindSpline)
        mSplineRecords.push_back(SplineRecord{});
    DropTriangles();
    return GetVertexCount();
}

int WZPolygon::InsertVertex(int index, const WZVector3& p)
{
    return InsertVertex(index, p, mColor);
}

int WZPolygon::InsertVertex(int index, const WZVector3& p, COLORREF colour)
{
    // With no vertices the index has no meaning and the point simply becomes the first one. Every
    // path returns the index passed in, even when it was clamped or the polygon was full, so the
    // result does not prove an insertion.
    if (mVertices.empty()) {
        AppendPoint(p, colour);
        return index;
    }
    if (GetVertexCount() >= qvx::kPolyMaxVertices)
        return index;
    const int at = std::clamp(index, 0, GetVertexCount());
    mVertices.insert(mVertices.begin() + at, WZColorVertex(p, colour));
    // The records may be shorter than the vertex list, because several edits here clear them;
    // inserting past their end would be undefined behaviour.
    if (mKind == qvx::kKindSpline && static_cast<size_t>(at) <= mSplineRecords.size())
        mSplineRecords.insert(mSplineRecords.begin() + at, SplineRecord{});
    DropTriangles();
    return index;
}

void WZPolygon::RemoveVertex(int index)
{
    if (index < 0 || index >= GetVertexCount())
        return;
    mVertices.erase(mVertices.begin() + index);
    // Polygons without spline records, or with cleared ones, lose only the vertex.
    if (static_cast<size_t>(index) < mSplineRecords.size())
        mSplineRecords.erase(mSplineRecords.begin() + index);
    DropTriangles();
}

void WZPolygon::DropLastVertex()
{
    // At least one vertex remains, so a polygon never becomes empty through this call.
    if (mVertices.size() > 1)
        RemoveVertex(GetVertexCount() - 1);
}

void WZPolygon::AppendClosingVertex()
{
    if (!mVertices.empty() && !WZVector3::Coincide(mVertices.back().pos, mVertices.front().pos))
        AppendPoint(mVertices.front().pos, 0);
}

void WZPolygon::AppendReversed()
{
    if (mVertices.size() <= 1)
        return;
    // Starts at the last but one vertex so that the turning point is not doubled: A B C becomes A
    // B C B A. The start index is fixed before the list grows, so appended vertices are not copied
    // again.
    for (int i = GetVertexCount() - 2; i >= 0; --i)
        AppendVertex(mVertices[static_cast<size_t>(i)]);
    RefreshPlanBounds();
}

void WZPolygon::Reverse()
{
    std::reverse(mVertices.begin(), mVertices.end());
    std::reverse(mSplineRecords.begin(), mSplineRecords.end());
    DropTriangles();
    // Reversing the order turns the winding round, so the normal has to flip with it. Two calls
    // restore the original state, which Join relies on.
    for (float& n : mNormal)
        n = -n;
}

void WZPolygon::RemoveDuplicateVertices()
{
    std::vector<WZColorVertex> kept;
    kept.reserve(mVertices.size());
    for (size_t i = 0; i < mVertices.size(); ++i) {
        // Each vertex is compared with its successor, so the last of a coincident run survives,
        // with its colour. The last and first vertices are not compared, which leaves a closing
        // vertex in place.
        if (i + 1 < mVertices.size() && WZVector3::Coincide(mVertices[i].pos, mVertices[i + 1].pos))
            continue;
        kept.push_back(mVertices[i]);
    }
    if (kept.size() != mVertices.size()) {
        mVertices = std::move(kept);
        mSplineRecords.clear();
        DropTriangles();
    }
    SetNormalLocked(FALSE);
}

void WZPolygon::RemoveRedundantVertices()
{
    const size_t n = mVertices.size();
    if (n < 3)
        return;
    // The first and last vertices are kept untested; those between are judged against the last
    // vertex kept, not against their original predecessor.
    std::vector<WZColorVertex> kept{mVertices.front()};
    for (size_t i = 1; i + 1 < n; ++i) {
        const WZVector3& last = kept.back().pos;
        const WZVector3& v = mVertices[i].pos;
        const WZVector3& next = mVertices[i + 1].pos;
        if (WZVector3::Coincide(v, last))
            continue;
        const WZVector3 d = v - last;
        const double dd = d.LengthSq();
        double off = 0.0;
        if (dd < 1e-16) {
            off = WZVector3::DistanceSq(next, last);
        } else {
            const WZVector3 w = next - last;
            const double t = WZVector3::Dot(w, d);
            // Squared distance of next from the line through last and v. For last (0,0,0), v
            // (1,0,0), next (2,1,0): 5 - 4 / 1 = 1, so v stays; with next (2,0,0) it is 4 - 4 = 0
            // and v goes. Rounding can push the difference just below zero, hence the max.
            off = std::max(0.0, w.LengthSq() - t * t / dd);
        }
        if (off < 1e-16)
            continue;
        // Only position is carried over: vertices after the first get colour 0.
        kept.emplace_back(v, 0);
    }
    kept.emplace_back(mVertices.back().pos, 0);
    mVertices = std::move(kept);
    mSplineRecords.clear();
    DropTriangles();
    SetNormalLocked(FALSE);
    RefreshPlanBounds();
}

void WZPolygon::Close()
{
    // The first position is repeated at the end only if the ends are apart; passing FALSE appends
    // it instead of searching for a segment. The flag is set either way.
    if (!mVertices.empty() && !WZVector3::Coincide(mVertices.back().pos, mVertices.front().pos))
        AddPointAtNearestSegment(mVertices.front().pos, mVertices.front().colour, FALSE);
    SetBit(mFlags, qvx::kFlagClosedOutline, TRUE);
}

void WZPolygon::Open()
{
    if (!IsClosedNow())
        return;
    // An outline marked open is closed by its last vertex, so that vertex goes. Otherwise the
    // closing segment is implied, and setting the open state removes it; a last vertex repeating
    // the first then goes too.
    if (IsOpen()) {
        DropLastVertex();
    } else {
        SetOpen(TRUE);
        if (mVertices.size() > 1 && WZVector3::Coincide(mVertices.back().pos, mVertices.front().pos))
            DropLastVertex();
    }
    SetBit(mFlags, qvx::kFlagClosedOutline, FALSE);
}

void WZPolygon::OpenAt(const WZVector3& p)
{
    if (!IsClosedNow() || mVertices.empty())
        return;
    WZVector3 nearest;
    NearestPointOnObject(nearest, p);
    const double tolerance = mDoc != nullptr ? mDoc->GetPickTolerance(false) : 1e-6;
    const int n = GetVertexCount();
    // Default when no stored segment matches: the rotation below becomes zero and the gap falls
    // between the last and first vertices.
    int opening = n - 1;
    for (int i = 0; i + 1 < n; ++i) {
        const WZVector3& s = mVertices[static_cast<size_t>(i)].pos;
        const WZVector3& e = mVertices[static_cast<size_t>(i + 1)].pos;
        const double dd = WZVector3::PlanDistanceSq(s, e);
        if (dd <= 1e-24)
            continue;
        const double t = ((nearest.x - s.x) * (e.x - s.x) + (nearest.y - s.y) * (e.y - s.y)) / dd;
        // The point must lie strictly between the ends and within tolerance; the first such
        // segment is taken.
        if (t > 0.0 && t < 1.0 && SegmentPlanDistSq(s, e, nearest) < tolerance * tolerance) {
            opening = i;
            break;
        }
    }
    // The end of the chosen segment becomes the first vertex and its start the last, so that
    // segment is the gap. With 5 vertices and opening 1 the order becomes 2 3 4 0 1.
    std::rotate(mVertices.begin(), mVertices.begin() + (opening + 1) % n, mVertices.end());
    mSplineRecords.clear();
    DropTriangles();
    SetBit(mFlags, qvx::kFlagClosedOutline, FALSE);
    SetOpen(TRUE);
    SetPlain(TRUE);
}

int WZPolygon::AddPoint(const WZVector3& p, BOOL insert)
{
    return AddPointAtNearestSegment(p, GetLineColor(), insert);
}

int WZPolygon::AddPointAtNearestSegment(const WZVector3& p, COLORREF colour, BOOL insert)
{
    // The return value depends on the mode: the new vertex count when appending, otherwise the
    // index handed to InsertVertex, or -1 if no segment was found.
    if (!insert)
        return AppendPoint(p, colour);
    int best = -1;
    double bestDist = 9999999999999.0;
    WZVector3 s, e;
    for (int i = 0; i < SegmentCount(); ++i) {
        GetSegment(i, s, e);
        const double d = SegmentPlanDistSq(s, e, p);
        // The strict comparison lets the earlier segment win a tie, as happens when p is nearest
        // to a shared vertex.
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    if (best < 0)
        return -1;
    WZVector3 onOutline;
    // The vertex is placed on the outline, not at p.
    NearestPointOnObject(onOutline, p);
    InsertVertex(best + 1, onOutline, colour);
    return best + 1;
}

void WZPolygon::Simplify(double tolerance)
{
    const size_t n = mVertices.size();
    if (n < 3)
        return;
    std::vector<WZColorVertex> kept{mVertices.front()};
    for (size_t i = 1; i + 1 < n; ++i) {
        const WZVector3& last = kept.back().pos;
        const WZVector3& v = mVertices[i].pos;
        const WZVector3& next = mVertices[i + 1].pos;
        // Measuring from the last kept vertex limits how far a run can collapse: both distances
        // must be within tolerance, so a gap left by dropping v is at most twice that. On a
        // straight line with vertices at 0, 1, 2, 3, 4 and tolerance 2, 1 and 2 go and 3 stays.
        const bool near = WZVector3::Distance(v, last) <= tolerance && WZVector3::Distance(v, next) <= tolerance;
        const bool straight = AngleBetween(PlanAngle(last, v), PlanAngle(v, next)) <= kTurnLimit;
        if (near && straight)
            continue;
        kept.push_back(mVertices[i]);
    }
    kept.push_back(mVertices.back());
    mVertices = std::move(kept);
    mSplineRecords.clear();
    DropTriangles();
    RefreshPlanBounds();
}

void WZPolygon::Subdivide(double maximum)
{
    // Written as a negated comparison so that a NaN is rejected along with zero and negative
    // lengths.
    if (!(maximum > 0.0) || mVertices.empty())
        return;
    std::vector<WZColorVertex> result;
    const size_t n = mVertices.size();
    // An outline that is not open also has a segment from its last vertex to its first, reached
    // through the modulo below.
    const bool closing = !IsOpen();
    for (size_t i = 0; i < n; ++i) {
        result.push_back(mVertices[i]);
        if (i + 1 == n && !closing)
            break;
        const WZColorVertex& a = mVertices[i];
        const WZColorVertex& b = mVertices[(i + 1) % n];
        const double m = std::sqrt(WZVector3::PlanDistanceSq(a.pos, b.pos));
        if (!(m > maximum))
            continue;
        const double pieces = std::trunc(m / maximum);
        // Inserting w vertices makes w + 1 equal parts, each shorter than maximum: length 10 with
        // maximum 3 gives 3 vertices and parts of 2.5. The cap comes before the cast because a
        // huge ratio would not fit an int.
        const int w = static_cast<int>(std::min(pieces, static_cast<double>(qvx::kPolyMaxVertices)));
        // Counting n - i reserves room for the original vertices still to be copied, so the
        // insertions cannot push the total past the limit.
        for (int k = 1; k <= w && result.size() + (n - i) < qvx::kPolyMaxVertices; ++k) {
            WZColorVertex v(a.pos + (b.pos - a.pos) * (static_cast<double>(k) / (w + 1)));
            v.colour = RGB(InterpolatedChannel(k, w, GetRValue(a.colour), GetRValue(b.colour)),
                           InterpolatedChannel(k, w, GetGValue(a.colour), GetGValue(b.colour)),
                           InterpolatedChannel(k, w, GetBValue(a.colour), GetBValue(b.colour)));
            result.push_back(v);
        }
    }
    mVertices = std::move(result);
    mSplineRecords.clear();
    DropTriangles();
    SetNormalLocked(FALSE);
    RefreshPlanBounds();
}

int WZPolygon::InterpolateVertices(double distance)
{
    const size_t before = mVertices.size();
    Subdivide(distance);
    return static_cast<int>(mVertices.size() - before);
}

void WZPolygon::RandomizeHeights(double maximum, double minimum, double between)
{
    constexpr int kDraws = 40;
    if (mVertices.size() < 3)
        return;
    for (size_t i = 1; i + 1 < mVertices.size(); ++i) {
        const double h = mVertices[i].pos.z;
        // Limits that no draw meets (or not numbers) leave the vertex at the height of the one before.
        double height = mVertices[i - 1].pos.z;
        for (int draw = 0; draw < kDraws; ++draw) {
            // A draw of 0 gives h - between and a draw of 1 gives h + between. The limits are
            // offsets from the vertex's old height: h = 100, minimum -2, maximum 3 accepts 98 to
            // 103. The first and last vertices keep their heights.
            const double candidate = h + RandomUnit() * 2.0 * between - between;
            if (candidate >= h + minimum && candidate <= h + maximum) {
                height = candidate;
                break;
            }
        }
        mVertices[i].pos.z = height;
    }
    DropTriangles();
    SetNormalLocked(FALSE);
    RefreshPlanBounds();
}

WZObject* WZPolygon::SplitAt(const WZVector3& p)
{
    if (mVertices.size() < 2)
        return nullptr;
    WZVector3 onOutline;
    NearestPointOnObject(onOutline, p);
    int split = NearestVertexIndex(onOutline);
    // An existing vertex at the split point is reused; otherwise one is inserted there, so that
    // both parts can end exactly on it.
    if (split >= GetVertexCount() ||
        !WZVector3::CoincidePlan(mVertices[static_cast<size_t>(split)].pos, onOutline)) {
        split = AddPoint(onOutline, TRUE);
        if (split < 0)
            return nullptr;
    }
    auto* piece = static_cast<WZPolygon*>(mKind == qvx::kKindPolygon ? new WZPolygon(mDoc) : CreateSame());
    piece->ClearVertices();
    piece->mLayer = mLayer;
    piece->mColor = mColor;
    piece->mBackColor = mBackColor;
    piece->SetOpen(IsOpen());
    piece->SetPlain(IsPlain());
    if (mDoc != nullptr) {
        // The number must be assigned first, since the next call passes it on.
        mDoc->AssignObjectNumber(piece, FALSE, nullptr);
        // A mesh's outline split in two: the mesh keeps both parts.
        mDoc->NoteNewNumber(GetNumber(), piece->GetNumber(), true);
    }
    // Both parts keep the split vertex: with vertices 0 to 4 and split 2, this polygon keeps 0 1 2
    // and the piece gets 2 3 4. The copy has to precede the resize.
    for (int i = split; i < GetVertexCount(); ++i)
        piece->AppendVertex(mVertices[static_cast<size_t>(i)]);
    // The implied closing segment belongs to the piece and needs its end stored, as both parts
    // become open. This test must run before SetOpen below changes the state.
    if (!IsOpen())
        piece->AppendVertex(mVertices.front());
    mVertices.resize(static_cast<size_t>(split) + 1);
    mSplineRecords.clear();
    DropTriangles();
    SetOpen(TRUE);
    piece->SetOpen(TRUE);
    SetBit(mFlags, qvx::kFlagClosedOutline, FALSE);
    piece->mAttachedGroups = mAttachedGroups;
    RefreshPlanBounds();
    piece->RefreshPlanBounds();
    return piece;
}

WZPolygon* WZPolygon::SplitInHalves()
{
    auto* piece = new WZPolygon(mDoc);
    if (mDoc != nullptr) {
        mDoc->AssignObjectNumber(piece, FALSE, nullptr);
        mDoc->NoteNewNumber(GetNumber(), piece->GetNumber(), true);
    }
    piece->mLayer = mLayer;
    piece->mColor = mColor;
    piece->SetOpen(IsOpen());
    const int n = GetVertexCount();
    if (n > 1) {
        const int h = n / 2;
        for (int i = h; i < n; ++i)
            piece->AppendVertex(mVertices[static_cast<size_t>(i)]);
        mVertices.resize(static_cast<size_t>(n - h));
        mSplineRecords.clear();
        DropTriangles();
    } else {
        // With fewer than two vertices there is nothing to divide; the piece gets mStart as its
        // only vertex, so the caller still receives an object.
        piece->AppendPoint(mStart, mColor);
    }
    SetThirdPointToMiddleVertex();
    piece->SetThirdPointToMiddleVertex();
    RefreshPlanBounds();
    piece->RefreshPlanBounds();
    return piece;
}

void WZPolygon::Join(WZPolygon& other, const WZVector3& p)
{
    // Joining a polygon to itself is refused; the loops below read the other's vertices by
    // reference while this list grows.
    if (mVertices.empty() || other.mVertices.empty() || &other == this)
        return;
    // In each polygon the end nearer to p in plan is the meeting end. This one is turned, if
    // necessary, so that its meeting end is last and the other's vertices can be appended.
    const bool reversed = WZVector3::PlanDistanceSq(mVertices.back().pos, p) >
                          WZVector3::PlanDistanceSq(mVertices.front().pos, p);
    if (reversed)
        Reverse();
    const auto& theirs = other.mVertices;
    const bool forward = WZVector3::PlanDistanceSq(theirs.back().pos, p) >
                         WZVector3::PlanDistanceSq(theirs.front().pos, p);
    const WZColorVertex& meeting = forward ? theirs.front() : theirs.back();
    // This polygon moves as a whole, in height too, while the other stays put: an end at (10,0)
    // meeting (12,1) shifts every vertex by (2,1).
    const WZVector3 shift = meeting.pos - mVertices.back().pos;
    for (WZColorVertex& v : mVertices)
        v.pos += shift;
    mVertices.back().colour = meeting.colour;
    if (forward) {
        // The meeting vertex is already present as this polygon's last one, so copying starts with
        // its neighbour.
        for (size_t i = 1; i < theirs.size(); ++i)
            AppendVertex(theirs[i]);
    } else {
        // The decrement inside the test walks down from the last but one vertex to 0 without the
        // unsigned index wrapping: for 3 vertices it visits 1, then 0.
        for (size_t i = theirs.size() - 1; i-- > 0;)
            AppendVertex(theirs[i]);
    }
    mAttachedGroups.insert(mAttachedGroups.end(), other.mAttachedGroups.begin(), other.mAttachedGroups.end());
    // Restores this polygon's original direction; the joined vertices then come before its own.
    if (reversed)
        Reverse();
}
