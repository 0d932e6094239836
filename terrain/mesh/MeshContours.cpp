/*
 * Slices the faces of a surface at evenly spaced elevations and joins the cuts into polylines.
 * TraceContours walks the faces once and lets CrossFace add a segment to the list of each level
 * that crosses a face; after the walk ChainSegments turns each list into lines. For that it builds
 * an EndIndex over the finished list, marks which first ends meet another segment, and then
 * follows matching ends, setting the taken flags that the index reads on each search. The lists
 * must therefore be complete before chaining starts and must not be resized during it.
 */
#include "terrain/mesh/MeshContours.h"

#include "terrain/mesh/MeshSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace qvx {

namespace {

// The square of kJoinDistance; the two must change together, or the cell search and the Joined
// test disagree.
constexpr double kJoinSq = 1e-16;
constexpr double kJoinDistance = 1e-8;
// Ends closer than 1e-8 fall in the same or a neighbouring cell.
constexpr double kCell = 1e-6;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

struct Segment {
    WZVector3 ends[2];
    // Whether another segment of the level ends at ends[0]; decides which way a chain starting
    // here runs.
    bool firstJoined = false;
    bool taken = false;
};

bool Joined(const WZVector3& a, const WZVector3& b)
{
    return WZVector3::PlanDistanceSq(a, b) < kJoinSq;
}

// CrossFace passes as the second point a corner strictly on one side of the level and as the first
// a corner on the other side or on it, so the heights differ and the division holds. From 10 to
// 20, level 12.5 gives t = 0.25.
WZVector3 Crossing(const WZVector3& from, const WZVector3& to, double e)
{
    const double t = (e - from.z) / (to.z - from.z);
    return from + (to - from) * t;
}

// The segment where the level crosses the face; false when the face lies on one side of it.
bool CrossFace(const MeshFace& f, double e, Segment& s)
{
    const double z[3] = {f.corners[0]->pos.z, f.corners[1]->pos.z, f.corners[2]->pos.z};
    // A level that merely touches the highest or lowest corner, or a flat face, gives no segment.
    if ((e >= z[0] && e >= z[1] && e >= z[2]) || (e <= z[0] && e <= z[1] && e <= z[2]))
        return false;
    // Looks for the corner alone on its side, first above the level, then below it. Corners
    // exactly on the level count with the other side: for heights 3, 5, 8 and level 5 the corner
    // at 8 is alone, and one end of the segment falls on the corner at 5.
    int alone = -1;
    for (int i = 0; i < 3 && alone < 0; ++i) {
        if (e < z[i] && e >= z[(i + 1) % 3] && e >= z[(i + 2) % 3])
            alone = i;
    }
    for (int i = 0; i < 3 && alone < 0; ++i) {
        if (e > z[i] && e <= z[(i + 1) % 3] && e <= z[(i + 2) % 3])
            alone = i;
    }
    if (alone < 0)
        return false;
    // The other two in corner order.
    const int b = alone == 0 ? 1 : 0;
    const int d = alone == 2 ? 1 : 2;
    const WZVector3 a = f.Corner(alone);
    s = Segment{{Crossing(f.Corner(b), a, e), Crossing(f.Corner(d), a, e)}};
    return true;
}

struct CellKey {
    std::int64_t x, y;
    bool operator==(const CellKey&) const = default;
};

struct CellHash {
    std::size_t operator()(const CellKey& k) const
    {
        return std::hash<std::int64_t>()(k.x * 73856093 ^ k.y * 19349663);
    }
};

// The clamp keeps the cast within 64 bits and leaves room for the neighbouring cells that Find
// adds.
std::int64_t CellOf(double v)
{
    const double c = std::floor(v / kCell);
    return static_cast<std::int64_t>(std::clamp(c, -4.0e18, 4.0e18));
}

// The segments' ends by place, for finding the next segment of a chain without a search of all.
class EndIndex {
public:
    // Keeps a reference to the list and stores positions in it, so the list must outlive the index
    // and keep its order.
    explicit EndIndex(const std::vector<Segment>& segments) : mSegments(segments)
    {
        for (std::size_t i = 0; i < segments.size(); ++i) {
            for (int end = 0; end < 2; ++end)
                mCells[Key(segments[i].ends[end])].push_back({i, end});
        }
    }

    // The first segment in list order, other than skip and not taken, with that end at p.
    std::size_t Find(const WZVector3& p, int end, std::size_t skip) const
    {
        // The lowest matching position wins, so the result does not depend on the order in which
        // cells are visited.
        std::size_t best = kNone;
        const CellKey centre = Key(p);
        // A joined end lies in the same cell unless p is within the join distance of a cell's side.
        const auto reach = [](double v, std::int64_t cell, std::int64_t& low, std::int64_t& high) {
            const double offset = v - static_cast<double>(cell) * kCell;
            // For example 5.004e-6 lies in cell 5 with an offset of 4e-9, so cell 4 is searched
            // too.
            low = offset < kJoinDistance ? -1 : 0;
            high = kCell - offset < kJoinDistance ? 1 : 0;
        };
        std::int64_t lowX = 0, highX = 0, lowY = 0, highY = 0;
        reach(p.x, centre.x, lowX, highX);
        reach(p.y, centre.y, lowY, highY);
        for (std::int64_t dx = lowX; dx <= highX; ++dx) {
            for (std::int64_t dy = lowY; dy <= highY; ++dy) {
                const auto found = mCells.find(CellKey{centre.x + dx, centre.y + dy});
                if (found == mCells.end())
                    continue;
                for (const auto& [index, which] : found->second) {
                    const Segment& s = mSegments[index];
                    if (which == end && index != skip && index < best && !s.taken && Joined(s.ends[end], p))
                        best = index;
                }
            }
        }
        return best;
    }

private:
    static CellKey Key(const WZVector3& p) { return CellKey{CellOf(p.x), CellOf(p.y)}; }

    const std::vector<Segment>& mSegments;
    std::unordered_map<CellKey, std::vector<std::pair<std::size_t, int>>, CellHash> mCells;
};

// Must run before a segment is taken, since Find passes over taken ones. Skipping i keeps a very
// short segment from joining itself.
void MarkFirstEndsJoined(std::vector<Segment>& segments, const EndIndex& index)
{
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const WZVector3& p = segments[i].ends[0];
        segments[i].firstJoined = index.Find(p, 0, i) != kNone || index.Find(p, 1, i) != kNone;
    }
}

void ChainSegments(std::vector<Segment>& segments, int level, std::vector<ContourLine>& lines)
{
    const EndIndex index(segments);
    MarkFirstEndsJoined(segments, index);
    for (std::size_t start = 0; start < segments.size(); ++start) {
        Segment& first = segments[start];
        if (first.taken)
            continue;
        first.taken = true;
        ContourLine line;
        line.level = level;
        // The chain grows at one end only, so it starts at ends[1] and runs on from ends[0] when
        // something joins there.
        const int from = first.firstJoined ? 1 : 0;
        line.points.push_back(first.ends[from]);
        WZVector3 next = first.ends[1 - from];
        for (;;) {
            int end = 0;
            std::size_t found = index.Find(next, 0, kNone);
            if (found == kNone) {
                end = 1;
                found = index.Find(next, 1, kNone);
            }
            if (found == kNone)
                break;
            Segment& s = segments[found];
            s.taken = true;
            // Only the matched end is added; the point it meets is left out, so a joint gives one
            // point, not two.
            line.points.push_back(s.ends[end]);
            next = s.ends[1 - end];
        }
        // On a closed line the first segment is already taken, so the search stops when the chain
        // is back at its start, and this point closes it.
        line.points.push_back(next);
        lines.push_back(std::move(line));
    }
}

}  // namespace

ContourResult TraceContours(const MeshSurface& surface, double lowest, double maximum, double spacing,
                            std::vector<ContourLine>& lines, IProgress* progress)
{
    lines.clear();
    if (!std::isfinite(lowest) || !std::isfinite(maximum) || !std::isfinite(spacing) || !(spacing > 0.0))
        return ContourResult::Refused;
    // Checked before the counting loop below, which it keeps short. A maximum at or below the
    // lowest elevation passes and gives no lines.
    if (maximum > lowest && (maximum - lowest) / spacing > kMaxContourLevels)
        return ContourResult::Refused;
    int levels = 0;
    // Lowest 10, spacing 5 and maximum 25 give three levels: 10, 15 and 20.
    while (lowest + spacing * levels < maximum)
        ++levels;
    // One walk over the faces hands each face to the levels between its lowest and highest corner;
    // every level keeps its segments in the order of the walk.
    std::vector<std::vector<Segment>> segments(static_cast<std::size_t>(levels));
    int handled = 0;
    for (const WZMeshNode* node : surface.Vertices()) {
        for (const MeshFace* f : node->mOwnedFaces) {
            const double low = std::min({f->corners[0]->pos.z, f->corners[1]->pos.z, f->corners[2]->pos.z});
            const double high = std::max({f->corners[0]->pos.z, f->corners[1]->pos.z, f->corners[2]->pos.z});
            if (!(high > lowest) || !(low < maximum))
                continue;
            // The rounding outwards may include a level that misses the face; CrossFace rejects
            // it. Heights 12 to 17 with levels from 10 by 5 try levels 0 to 2, and only 15 cuts.
            const int first = std::max(0, static_cast<int>(std::floor((low - lowest) / spacing)));
            const int last = std::min(levels - 1, static_cast<int>(std::ceil((high - lowest) / spacing)));
            for (int level = first; level <= last; ++level) {
                Segment s;
                if (CrossFace(*f, lowest + spacing * level, s))
                    segments[static_cast<std::size_t>(level)].push_back(s);
            }
        }
        if (progress == nullptr)
            continue;
        progress->Update(++handled);
        if (progress->IsCancelled()) {
            lines.clear();
            return ContourResult::Cancelled;
        }
    }
    // Chaining level by level leaves the lines in ascending order of level. Cancelling is no
    // longer asked for here.
    for (int level = 0; level < levels; ++level)
        ChainSegments(segments[static_cast<std::size_t>(level)], level, lines);
    return ContourResult::Made;
}

}  // namespace qvx
