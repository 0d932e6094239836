// WZMesh: a regular grid over the mesh's plan extent, each node's elevation sampled from the plane
// through three points of the outline path (or flat), joined row by row.

#include "terrain/mesh/WZMesh.h"

#include "objects/ProgramServices.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/triangulate/MeshTriangulate.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kMinSpacingsAcross = 25;
constexpr double kSmallestSpacing = 1e-6;
// The tight lower margin is a fixed distance, while the other three margins scale with the
// spacing.
constexpr double kTightLowerMargin = 0.0001;
constexpr double kTightUpperFactor = 0.499;
constexpr double kLowerMarginFactor = 0.0001;
constexpr double kUpperMarginFactor = 2.1001;
// Kept as a double because it is compared with a node count worked out in doubles, which cannot
// overflow as an int product could.
constexpr double kMaxGridNodes = 1000000.0;
constexpr double kSampleCoincidentSq = 1e-16;
constexpr double kOffLine = 1e-11;
constexpr double kVerticalNormal = 1e-11;

const char* const kGridTooLargeText = "Mesh is too large, or mesh spacing is too small.";

struct Ranked {
    const WZMeshNode* node = nullptr;
    double distanceSq = 0.0;
    std::size_t index = 0;
    // Before another in the sample order: nearer, or as near and earlier in the path.
    bool Before(const Ranked& other) const
    {
        // An empty entry never comes before another, and a filled one comes before an empty one,
        // so a search can start from a default Ranked. The index settles equal distances, so the
        // same path gives the same choice each time.
        return node != nullptr &&
               (other.node == nullptr || distanceSq < other.distanceSq ||
                (distanceSq == other.distanceSq && index < other.index));
    }
};

double PlanDistanceToLine(const WZVector3& p, const WZVector3& a, double ux, double uy)
{
    // The direction (ux, uy) must have length 1 for this cross product to be a distance. From the
    // origin along (1, 0), the point (3, 4) gives |3 * 0 - 4 * 1| = 4.
    return std::fabs((p.x - a.x) * uy - (p.y - a.y) * ux);
}

}  // namespace

// Picks three path nodes by plan distance and evaluates their plane at (x, y). The fallback is
// returned when the path is empty, when its nodes share one plan place or line, or when the plane
// is vertical. Each call walks the path three times.
double WZMesh::SampledElevation(double x, double y, double fallback) const
{
    const WZVector3 g(x, y, 0.0);
    Ranked p1;
    for (std::size_t i = 0; i < mOutlinePath.size(); ++i) {
        const Ranked r{mOutlinePath[i], WZVector3::PlanDistanceSq(mOutlinePath[i]->pos, g), i};
        if (r.Before(p1))
            p1 = r;
    }
    if (p1.node == nullptr)
        return fallback;
    Ranked p2;
    for (std::size_t i = 0; i < mOutlinePath.size(); ++i) {
        const WZMeshNode* n = mOutlinePath[i];
        const Ranked r{n, WZVector3::PlanDistanceSq(n->pos, g), i};
        // Nodes at the same plan place as the first are skipped, since the line direction below
        // divides by the distance between the two.
        if (WZVector3::PlanDistanceSq(n->pos, p1.node->pos) >= kSampleCoincidentSq && r.Before(p2))
            p2 = r;
    }
    if (p2.node == nullptr)
        return fallback;
    const WZVector3 a = p1.node->pos;
    const double length = std::sqrt(WZVector3::PlanDistanceSq(p2.node->pos, a));
    const double ux = (p2.node->pos.x - a.x) / length;
    const double uy = (p2.node->pos.y - a.y) / length;
    // Of the points after the second, off its line, the one most nearly square to it from the first.
    Ranked p3;
    double bestCosine = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < mOutlinePath.size(); ++i) {
        const WZMeshNode* n = mOutlinePath[i];
        const Ranked r{n, WZVector3::PlanDistanceSq(n->pos, g), i};
        // Only nodes that come after the second in sample order qualify, which shuts out the first
        // two. The distance to the line also keeps d above zero for the division below.
        if (!p2.Before(r) || PlanDistanceToLine(n->pos, a, ux, uy) < kOffLine)
            continue;
        const double d = std::sqrt(WZVector3::PlanDistanceSq(n->pos, a));
        // 0 means square to the line and 1 along it. With the first point at (0, 0) and the second
        // at (1, 0), (1, 2) gives 0.45 and (0.2, 3) gives 0.07, so the latter wins.
        const double cosine = std::fabs(((n->pos.x - a.x) * ux + (n->pos.y - a.y) * uy) / d);
        if (cosine < bestCosine || (cosine == bestCosine && r.Before(p3))) {
            bestCosine = cosine;
            p3 = r;
        }
    }
    if (p3.node == nullptr)
        return fallback;
    WZVector3 n = WZVector3::Cross(p2.node->pos - a, p3.node->pos - a);
    const double lengthSq = n.LengthSq();
    n = lengthSq < 1e-32 ? WZVector3(0, 0, 1) : n * (1.0 / std::sqrt(lengthSq));
    // A vertical plane gives no elevation; the lower corner's stands in.
    if (std::fabs(n.z) < kVerticalNormal)
        return fallback;
    // Solves the plane equation for z. For the plane z = x + 10 through a = (0, 0, 10), x = 2
    // gives 10 + 2 = 12.
    return a.z + (n.x * (a.x - x) + n.y * (a.y - y)) / n.z;
}

// Returns 0 both after building and when the spacing or extent allows no grid, so 0 alone does not
// tell that faces exist.
int WZMesh::BuildRegularGrid(bool tight, bool flat)
{
    RefreshExtent();
    const WZVector3 low = mStart;
    const WZVector3 high = mEnd;
    mColouring.mBaseHeight = low.z;
    const double w = std::fabs(high.x - low.x);
    const double d = std::fabs(high.y - low.y);
    if (!(mSpacing > 0.0) || !std::isfinite(w) || !std::isfinite(d))
        return 0;
    // The shorter side gets at least 25 spacings. An extent of 100 by 40 with spacing 5 has only 8
    // across, so the spacing becomes 40 / 25 = 1.6. The member itself changes, and JoinRows later
    // measures its gap from it.
    if (std::min(std::trunc(w / mSpacing), std::trunc(d / mSpacing)) < kMinSpacingsAcross)
        mSpacing = std::min(w, d) / kMinSpacingsAcross;
    // An extent with no width or depth ends here, before the spacing is used as a divisor.
    if (mSpacing < kSmallestSpacing)
        return 0;
    const double lower = tight ? kTightLowerMargin : kLowerMarginFactor * mSpacing;
    const double upper = (tight ? kTightUpperFactor : kUpperMarginFactor) * mSpacing;
    // The size is estimated before any node is taken from the pool. For spacing 2 the loose
    // margins are 0.0002 and 4.2002, so the grid runs about two spacings past the high side.
    const double columns = (w + lower + upper) / mSpacing + 1.0;
    const double rows = (d + lower + upper) / mSpacing + 1.0;
    if (columns * rows > kMaxGridNodes) {
        if (mDoc != nullptr)
            mDoc->Services().MessageBox(kGridTooLargeText, MB_OK | MB_ICONEXCLAMATION, 0);
        return qvx::kTriangulateTooLarge;
    }
    const bool coloured = IsColouredByHeight();
    std::vector<std::vector<WZMeshNode*>> grid;
    // Every row starts at the same x and takes the same steps, so nodes of neighbouring rows line
    // up and JoinRows can pair them from the first.
    for (double y = low.y - lower; y <= high.y + upper; y += mSpacing) {
        grid.emplace_back();
        for (double x = low.x - lower; x <= high.x + upper; x += mSpacing) {
            const double z = flat ? low.z : SampledElevation(x, y, low.z);
            WZMeshNode* node = MeshNodePool::New(WZVector3(x, y, z), coloured ? mColouring.ColorForElevation(z) : 0, this);
            if (node == nullptr) {
                // No node has joined the surface yet, so the whole grid has to go back to the pool
                // here.
                for (auto& row : grid) {
                    for (WZMeshNode* n : row)
                        MeshNodePool::Release(n);
                }
                return qvx::kTriangulateTooLarge;
            }
            grid.back().push_back(node);
        }
    }
    // The nodes now belong to BuildFacesFromRows, which releases or adopts them on every path, so
    // nothing is released here on failure.
    const int result = BuildFacesFromRows(std::move(grid));
    if (result != 0)
        return result;
    for (WZMeshNode* node : mSurface.Vertices())
        node->RebuildLinks();
    MarkEdgeVertices();
    return 0;
}
