/*
 * Finds the plan neighbours of a query position, up to four in each quadrant around it, either by
 * scanning the whole list or through a grid of square cells. Both ways feed pairs of squared
 * distance and index through Add and end in Merge, whose sort makes the result independent of the
 * order of visiting. The constructor builds the grid once; Nearest walks it in square rings, or
 * scans everything when mUsable is false. The grid holds only a reference to the caller's list, so
 * that list must outlive it and stay unchanged.
 */
#include "terrain/mesh/SurveyPoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qvx::terrain {
namespace {

constexpr std::size_t kQuadrantDepth = 4;
constexpr std::size_t kEnoughCandidates = 10;
// Below this many points a grid saves nothing.
constexpr std::size_t kGridFrom = 64;
constexpr long kMostColumns = 4096;

using Quadrants = std::array<std::vector<std::pair<double, std::uint32_t>>, 4>;

// Bit 1 of the result is set for x < p.x and bit 0 for y < p.y; Nearest relies on this when it
// splits the number with / 2 and % 2.
std::size_t QuadrantOf(const WZVector3& q, const WZVector3& p)
{
    if (q.x >= p.x)
        return q.y >= p.y ? 0 : 1;
    return q.y >= p.y ? 2 : 3;
}

void Add(Quadrants& quadrants, const WZVector3& p, const std::vector<WZVector3>& points, std::uint32_t index)
{
    const WZVector3& q = points[index];
    quadrants[QuadrantOf(q, p)].emplace_back(WZVector3::PlanDistanceSq(p, q), index);
}

// Each quadrant's nearest, ties to the point listed first, merged rank by rank.
std::vector<WZVector3> Merge(Quadrants& quadrants, const std::vector<WZVector3>& points)
{
    for (auto& list : quadrants) {
        const std::size_t kept = std::min(list.size(), kQuadrantDepth);
        std::partial_sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
        list.resize(kept);
    }
    std::vector<WZVector3> merged;
    for (std::size_t rank = 0; rank < kQuadrantDepth; ++rank) {
        // Quadrants holding 4, 4, 4 and 1 points give 4, 7, then 10 after three ranks, and the
        // fourth is left out; with 4, 4, 4 and 0 the count is 9 and it is taken.
        if (rank > 0 && merged.size() >= kEnoughCandidates)
            break;
        for (const auto& list : quadrants) {
            if (rank < list.size())
                merged.push_back(points[list[rank].second]);
        }
    }
    return merged;
}

bool PlanFinite(const WZVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

std::vector<WZVector3> NearestSurveyPoints(const WZVector3& p, const std::vector<WZVector3>& points)
{
    Quadrants quadrants;
    for (std::uint32_t i = 0; i < points.size(); ++i)
        Add(quadrants, p, points, i);
    return Merge(quadrants, points);
}

SurveyPointGrid::SurveyPointGrid(const std::vector<WZVector3>& points) : mPoints(points)
{
    // Leaving early keeps mUsable false. The upper limit is there because indices and cell offsets
    // are 32-bit.
    if (points.size() < kGridFrom || points.size() >= std::numeric_limits<std::uint32_t>::max() ||
        !std::all_of(points.begin(), points.end(), PlanFinite))
        return;
    const auto [left, right] = std::minmax_element(points.begin(), points.end(),
                                                   [](const WZVector3& a, const WZVector3& b) { return a.x < b.x; });
    const auto [bottom, top] = std::minmax_element(points.begin(), points.end(),
                                                   [](const WZVector3& a, const WZVector3& b) { return a.y < b.y; });
    mLeft = left->x;
    mBottom = bottom->y;
    const double width = right->x - mLeft;
    const double height = top->y - mBottom;
    // 100 points over 20 by 5 give cells of 1, so 21 columns and 6 rows; 100 points along a line
    // of length 50 give cells of 0.5.
    const double n = static_cast<double>(points.size());
    // About one point a cell over the points' extent; a line of points gets cells along it.
    mCell = std::max({std::sqrt(width * height / n), std::max(width, height) / n,
                      std::max(width, height) / static_cast<double>(kMostColumns - 1)});
    if (!(mCell > 0.0) || !std::isfinite(width / mCell) || !std::isfinite(height / mCell))
        return;
    mColumns = static_cast<long>(width / mCell) + 1;
    mRows = static_cast<long>(height / mCell) + 1;
    // Counts go in one slot late so that the running sum turns them into starts: counts 2, 0, 3
    // are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    mCellStart.assign(static_cast<std::size_t>(mColumns * mRows) + 1, 0);
    std::vector<std::uint32_t> cellOf(points.size());
    for (std::uint32_t i = 0; i < points.size(); ++i) {
        const long column = std::clamp(static_cast<long>((points[i].x - mLeft) / mCell), 0L, mColumns - 1);
        const long row = std::clamp(static_cast<long>((points[i].y - mBottom) / mCell), 0L, mRows - 1);
        cellOf[i] = static_cast<std::uint32_t>(row * mColumns + column);
        ++mCellStart[cellOf[i] + 1];
    }
    for (std::size_t c = 1; c < mCellStart.size(); ++c)
        mCellStart[c] += mCellStart[c - 1];
    mOrder.resize(points.size());
    std::vector<std::uint32_t> next(mCellStart.begin(), mCellStart.end() - 1);
    for (std::uint32_t i = 0; i < points.size(); ++i)
        mOrder[next[cellOf[i]]++] = i;
    mUsable = true;
}

std::vector<WZVector3> SurveyPointGrid::Nearest(const WZVector3& p) const
{
    if (!mUsable || !PlanFinite(p))
        return NearestSurveyPoints(p, mPoints);
    // floor and not a plain cast: a query half a cell left of the grid belongs to column -1, while
    // a cast would give 0.
    const double columnAt = std::floor((p.x - mLeft) / mCell);
    const double rowAt = std::floor((p.y - mBottom) / mCell);
    // Far outside the points every ring but the last is empty: looking at every point is quicker.
    const double far = 4.0 * static_cast<double>(mColumns + mRows);
    // Negated so that an overflowed, non-finite cell number also takes the full scan; past this
    // test the casts to long are in range.
    if (!(std::fabs(columnAt) < far + static_cast<double>(mColumns) && std::fabs(rowAt) < far + static_cast<double>(mRows)))
        return NearestSurveyPoints(p, mPoints);
    const long pc = static_cast<long>(columnAt);
    const long pr = static_cast<long>(rowAt);
    const long lastRing = std::max({pc, mColumns - 1 - pc, pr, mRows - 1 - pr});
    Quadrants quadrants;
    const auto visitRow = [&](long row, long from, long to) {
        if (row < 0 || row >= mRows)
            return;
        from = std::max(from, 0L);
        to = std::min(to, mColumns - 1);
        for (long column = from; column <= to; ++column) {
            const std::size_t cell = static_cast<std::size_t>(row * mColumns + column);
            for (std::uint32_t k = mCellStart[cell]; k < mCellStart[cell + 1]; ++k)
                Add(quadrants, p, mPoints, mOrder[k]);
        }
    };
    // The cells a quadrant's points can lie in: columns from p's on (x >= p.x) or up to it (x < p.x),
    // rows likewise.
    const std::array<std::pair<long, long>, 2> columnsOf{{{std::max(pc, 0L), mColumns - 1}, {0L, std::min(pc, mColumns - 1)}}};
    // Index 0 is the >= side, as in QuadrantOf. p's own row is in both ranges because it can hold
    // points on either side of p; a range with first > second holds no cells.
    const std::array<std::pair<long, long>, 2> rowsOf{{{std::max(pr, 0L), mRows - 1}, {0L, std::min(pr, mRows - 1)}}};
    const auto inside = [](std::pair<long, long> range, long centre, long ring) {
        return range.first > range.second || (centre - ring <= range.first && range.second <= centre + ring);
    };
    for (long ring = 0; ring <= lastRing; ++ring) {
        visitRow(pr - ring, pc - ring, pc + ring);
        // Ring 0 is a single row; visiting it twice would add its points twice.
        if (ring > 0)
            visitRow(pr + ring, pc - ring, pc + ring);
        for (long row = std::max(pr - ring + 1, 0L); row <= std::min(pr + ring - 1, mRows - 1); ++row) {
            if (ring > 0) {
                visitRow(row, pc - ring, pc - ring);
                visitRow(row, pc + ring, pc + ring);
            }
        }
        // Every point outside the rings lies farther than the rings' inner reach (less a margin for
        // the rounding of cell numbers): a quadrant is settled when it holds four nearer points or
        // when the rings hold every cell its points can lie in.
        const double reach = std::min({p.x - (mLeft + static_cast<double>(pc - ring) * mCell),
                                       mLeft + static_cast<double>(pc + ring + 1) * mCell - p.x,
                                       p.y - (mBottom + static_cast<double>(pr - ring) * mCell),
                                       mBottom + static_cast<double>(pr + ring + 1) * mCell - p.y}) -
                             mCell * 1e-6;
        // With cells of 1 and p 0.3 from its cell's nearest side, ring 1 reaches about 1.3, so
        // squared distances below 1.69 are final. The -1 stops a reach of zero or less from
        // settling anything, since squaring would hide its sign.
        const double reachSq = reach > 0.0 ? reach * reach : -1.0;
        bool settled = true;
        for (std::size_t quadrant = 0; quadrant < 4 && settled; ++quadrant) {
            const auto& list = quadrants[quadrant];
            const bool whole = inside(columnsOf[quadrant / 2], pc, ring) && inside(rowsOf[quadrant % 2], pr, ring);
            // Strictly less, because a point outside at exactly the reach could still win a tie by
            // its lower index.
            settled = whole || std::count_if(list.begin(), list.end(), [&](const auto& e) { return e.first < reachSq; }) >=
                                   static_cast<std::ptrdiff_t>(kQuadrantDepth);
        }
        if (settled)
            break;
    }
    return Merge(quadrants, mPoints);
}

} // namespace qvx::terrain
