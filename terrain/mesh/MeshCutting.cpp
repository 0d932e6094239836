/*
 * Cuts mesh faces along a closed plan outline and keeps the pieces on one side of it. PlanOutline
 * sorts its segments into a grid so that a face is tested against nearby ones only. MeshCutRun
 * takes a node's owned faces one by one: Cut splits a face at outline vertices and edge crossings
 * until neither splits it further, then keeps or drops each piece by its centre. The nodes made on
 * the way are shared through mCreated, so neighbouring faces cut in the same run meet at the same
 * nodes; TakeCreatedNodes ends that sharing and belongs after the cuts.
 */
#include "terrain/mesh/MeshCutting.h"

#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/TunnelOpeningCut.h"
#include "terrain/mesh/WZMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kSamePointSq = 1e-16;
// A crossing or an inner vertex this close to a corner or an edge counts as lying on it.
constexpr double kOnEdge = 1e-8;
// Lets a crossing at the very end of an outline segment count despite rounding, so it is not
// missed by both segments that meet there.
constexpr double kParameterSlack = 1e-12;
constexpr double kParallel = 1e-12;
constexpr double kFlatAreaTwice = 1e-18;
constexpr int kMostCellsAcross = 512;

double Cross2(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// Positive when the corners run counter-clockwise: (0,0), (2,0), (0,3) give 6.
double AreaTwice(const WZVector3& a, const WZVector3& b, const WZVector3& c)
{
    return Cross2(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
}

double PlanLength(const WZVector3& a, const WZVector3& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool IsFinitePoint(const WZVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

namespace qvx {

// mUsable is set at the very end, so a loop with a point that is not finite, fewer than three
// distinct points or no extent returns early, and Contains and SegmentsNear then find nothing.
PlanOutline::PlanOutline(const std::vector<WZVector3>& loop)
{
    for (const WZVector3& p : loop) {
        if (!IsFinitePoint(p))
            return;
        if (mPoints.empty() || WZVector3::PlanDistanceSq(p, mPoints.back()) >= kSamePointSq)
            mPoints.push_back(p);
    }
    // A loop that repeats its first point at the end gives the same outline as one that does not.
    while (mPoints.size() > 1 && WZVector3::PlanDistanceSq(mPoints.back(), mPoints.front()) < kSamePointSq)
        mPoints.pop_back();
    if (mPoints.size() < 3)
        return;
    mMinX = mMaxX = mPoints.front().x;
    mMinY = mMaxY = mPoints.front().y;
    for (const WZVector3& p : mPoints) {
        mMinX = std::min(mMinX, p.x), mMaxX = std::max(mMaxX, p.x);
        mMinY = std::min(mMinY, p.y), mMaxY = std::max(mMaxY, p.y);
    }
    // The grid grows with the square root of the point count: 100 points in a box of 50 by 20 give
    // cells of 5, 11 columns and 5 rows. The extra column and row take points on the far sides.
    const double across = std::ceil(std::sqrt(static_cast<double>(mPoints.size())));
    const double side = std::max(mMaxX - mMinX, mMaxY - mMinY);
    if (!(side > 0.0) || !std::isfinite(side))
        return;
    mCell = side / std::min(across, static_cast<double>(kMostCellsAcross));
    mColumns = std::min(kMostCellsAcross, static_cast<int>((mMaxX - mMinX) / mCell) + 1);
    mRows = std::min(kMostCellsAcross, static_cast<int>((mMaxY - mMinY) / mCell) + 1);
    mCells.assign(static_cast<std::size_t>(mColumns) * static_cast<std::size_t>(mRows), {});
    mBands.assign(static_cast<std::size_t>(mRows), {});
    // A segment goes into all cells its bounding box touches, which may be more than it crosses,
    // and once into each band, so that Contains counts it once.
    for (int s = 0; s < SegmentCount(); ++s) {
        const WZVector3& a = SegmentStart(s);
        const WZVector3& b = SegmentEnd(s);
        const int c0 = Column(std::min(a.x, b.x)), c1 = Column(std::max(a.x, b.x));
        const int r0 = Row(std::min(a.y, b.y)), r1 = Row(std::max(a.y, b.y));
        for (int r = r0; r <= r1; ++r) {
            mBands[static_cast<std::size_t>(r)].push_back(s);
            for (int c = c0; c <= c1; ++c)
                mCells[static_cast<std::size_t>(r) * static_cast<std::size_t>(mColumns) + static_cast<std::size_t>(c)].push_back(s);
        }
    }
    mUsable = true;
}

// Clamped, so a coordinate outside the box falls in the nearest edge column.
int PlanOutline::Column(double x) const
{
    return std::clamp(static_cast<int>(std::floor((x - mMinX) / mCell)), 0, mColumns - 1);
}

int PlanOutline::Row(double y) const
{
    return std::clamp(static_cast<int>(std::floor((y - mMinY) / mCell)), 0, mRows - 1);
}

// Counts the outline segments crossed by a ray towards greater x; an odd number means inside.
bool PlanOutline::Contains(double x, double y) const
{
    if (!mUsable || !(x >= mMinX && x <= mMaxX && y >= mMinY && y <= mMaxY))
        return false;
    bool inside = false;
    for (int s : mBands[static_cast<std::size_t>(Row(y))]) {
        const WZVector3& a = SegmentStart(s);
        const WZVector3& b = SegmentEnd(s);
        // A vertex level with the ray counts as below it, so two segments meeting there are not
        // both counted by mistake. Horizontal segments are passed over here, which keeps the
        // division below from a zero divisor.
        if ((a.y > y) == (b.y > y))
            continue;
        const double crossX = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x < crossX)
            inside = !inside;
    }
    return inside;
}

void PlanOutline::SegmentsNear(double x0, double y0, double x1, double y1, std::vector<int>& out) const
{
    out.clear();
    if (!mUsable || x1 < mMinX || x0 > mMaxX || y1 < mMinY || y0 > mMaxY)
        return;
    const int c0 = Column(x0), c1 = Column(x1), r0 = Row(y0), r1 = Row(y1);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const auto& cell = mCells[static_cast<std::size_t>(r) * static_cast<std::size_t>(mColumns) + static_cast<std::size_t>(c)];
            out.insert(out.end(), cell.begin(), cell.end());
        }
    }
    // A segment spanning several cells is listed several times; sorting also makes the order of
    // cutting repeatable.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

MeshCutRun::MeshCutRun(WZMesh& mesh, const PlanOutline& outline)
    : mMesh(mesh), mOutline(outline), mNodeFlags(kNodePerimeter)
{
}

// Keeps what lies outside the outline, so the outline becomes an opening. The notch is held by
// pointer and must outlive the run.
MeshCutRun::MeshCutRun(WZMesh& mesh, const PlanOutline& outline, const TunnelNotch& notch, std::uint32_t nodeFlags,
                       COLORREF nodeColour, bool surfaceOnBase)
    : mMesh(mesh), mOutline(outline), mNotch(&notch), mKeepInside(false), mSurfaceOnBase(surfaceOnBase),
      mNodeFlags(nodeFlags), mNodeColour(nodeColour)
{
}

// Afterwards NodeAt no longer finds these nodes, and a later cut at the same place makes a new
// one.
std::vector<WZMeshNode*> MeshCutRun::TakeCreatedNodes()
{
    mCreatedSet.clear();
    return std::exchange(mCreated, {});
}

void MeshCutRun::TrimFaces(WZMeshNode& node)
{
    CutFaces(node, nullptr);
}

// Unlike TrimFaces, which releases replaced faces to the pool, this hands them to the caller's
// list.
void MeshCutRun::OpenFaces(WZMeshNode& node, std::vector<MeshFace*>& removed)
{
    CutFaces(node, &removed);
}

void MeshCutRun::CutFaces(WZMeshNode& node, std::vector<MeshFace*>* removed)
{
    // A copy, because adding pieces and removing the face change the node's own list during the
    // loop.
    const std::vector<MeshFace*> faces = node.mOwnedFaces;
    std::vector<Piece> kept;
    for (MeshFace* face : faces) {
        kept.clear();
        if (!CutFace(*face, kept))
            continue;
        for (const Piece& piece : kept) {
            MeshFace* made = MeshFacePool::Clone(*face);
            if (made == nullptr)
                continue;
            for (int i = 0; i < 3; ++i) {
                made->corners[i] = piece.c[i];
                made->cornerIds[i] = piece.c[i]->mIdentity;
                const int was = static_cast<int>(std::find(face->corners, face->corners + 3, piece.c[i]) - face->corners);
                made->texCorners[i] = was < 3 ? face->texCorners[was] : 0;
            }
            made->ComputeNormal();
            OwnerOf(piece, node)->AddFace(made);
        }
        if (removed != nullptr) {
            node.RemoveFace(face, *removed);
            continue;
        }
        // The face is taken from its corners and its owner before the release, after which the
        // pool may use it again.
        face->UnshareFromCorners();
        node.mOwnedFaces.erase(std::find(node.mOwnedFaces.begin(), node.mOwnedFaces.end(), face));
        MeshFacePool::Release(face);
    }
}

// False means the face stays as it is. True with nothing in kept means it goes entirely.
bool MeshCutRun::CutFace(const MeshFace& face, std::vector<Piece>& kept)
{
    const Piece whole{{face.corners[0], face.corners[1], face.corners[2]}};
    if (whole.c[0] == nullptr || whole.c[1] == nullptr || whole.c[2] == nullptr)
        return false;
    Cut(whole, 0, kept);
    return !(kept.size() == 1 && std::equal(kept[0].c, kept[0].c + 3, whole.c));
}

void MeshCutRun::Cut(const Piece& piece, int depth, std::vector<Piece>& kept)
{
    const WZVector3& a = piece.c[0]->pos;
    const WZVector3& b = piece.c[1]->pos;
    const WZVector3& c = piece.c[2]->pos;
    // A piece too flat or cut too often to split again is kept or dropped whole.
    if (depth < kMaxCutDepth && std::fabs(AreaTwice(a, b, c)) > kFlatAreaTwice) {
        std::vector<int> near;
        mOutline.SegmentsNear(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                              std::max({a.y, b.y, c.y}), near);
        // The first segment that splits the piece ends the loop, because the parts go through Cut
        // again and test their own nearby segments.
        for (int s : near) {
            if (SplitAtInnerVertex(piece, s, depth, kept) || SplitAtEdgeCrossing(piece, s, depth, kept))
                return;
        }
    }
    // No further split was made, so the centre decides for the whole piece.
    if (mOutline.Contains((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0) == mKeepInside)
        kept.push_back(piece);
}

bool MeshCutRun::SplitAtInnerVertex(const Piece& piece, int s, int depth, std::vector<Piece>& kept)
{
    const WZVector3& v = mOutline.SegmentStart(s);
    const double area = AreaTwice(piece.c[0]->pos, piece.c[1]->pos, piece.c[2]->pos);
    // Makes the inside test work for faces of either winding.
    const double turn = area > 0.0 ? 1.0 : -1.0;
    double weights[3];
    for (int i = 0; i < 3; ++i) {
        const WZVector3& p = piece.c[i]->pos;
        const WZVector3& q = piece.c[(i + 1) % 3]->pos;
        const double length = PlanLength(p, q);
        const double sub = AreaTwice(p, q, v);
        // The sub-area is edge length times distance, so this asks that the vertex lie more than
        // kOnEdge inside the edge.
        if (!(turn * sub > kOnEdge * length))
            return false;
        // The area over an edge is the weight of the corner opposite. Sub-areas 3, 2 and 1 of 6
        // give corner 2 a half, corner 0 a third and corner 1 a sixth.
        weights[(i + 2) % 3] = sub / area;
    }
    WZVector3 at = v;
    // The height comes from the face, not from the outline's own point.
    at.z = weights[0] * piece.c[0]->pos.z + weights[1] * piece.c[1]->pos.z + weights[2] * piece.c[2]->pos.z;
    WZMeshNode* node = NodeAt(at);
    if (node == nullptr)
        return false;
    for (int i = 0; i < 3; ++i)
        Cut(Piece{{piece.c[i], piece.c[(i + 1) % 3], node}}, depth + 1, kept);
    return true;
}

bool MeshCutRun::SplitAtEdgeCrossing(const Piece& piece, int s, int depth, std::vector<Piece>& kept)
{
    const WZVector3& p0 = mOutline.SegmentStart(s);
    const WZVector3& p1 = mOutline.SegmentEnd(s);
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    for (int k = 0; k < 3; ++k) {
        const WZVector3& a = piece.c[k]->pos;
        const WZVector3& b = piece.c[(k + 1) % 3]->pos;
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double length = std::hypot(ex, ey);
        const double denominator = Cross2(ex, ey, dx, dy);
        if (!(std::fabs(denominator) > kParallel * length * std::hypot(dx, dy)))
            continue;
        // For the edge (0,0)-(4,0) and the segment (1,-1)-(1,1) the denominator is 8, alongEdge
        // 0.25 and alongSegment 0.5.
        const double alongEdge = Cross2(p0.x - a.x, p0.y - a.y, dx, dy) / denominator;
        const double alongSegment = Cross2(p0.x - a.x, p0.y - a.y, ex, ey) / denominator;
        if (alongSegment < -kParameterSlack || alongSegment > 1.0 + kParameterSlack)
            continue;
        // A crossing at a corner is no split: it would leave a piece without area.
        if (!(alongEdge * length > kOnEdge && (1.0 - alongEdge) * length > kOnEdge))
            continue;
        WZMeshNode* node = NodeAt(a + (b - a) * alongEdge);
        if (node == nullptr)
            return false;
        WZMeshNode* opposite = piece.c[(k + 2) % 3];
        // Both parts keep the winding of the piece.
        Cut(Piece{{piece.c[k], node, opposite}}, depth + 1, kept);
        Cut(Piece{{node, piece.c[(k + 1) % 3], opposite}}, depth + 1, kept);
        return true;
    }
    return false;
}

WZMeshNode* MeshCutRun::NodeAt(const WZVector3& surface)
{
    WZVector3 p = surface;
    // Nodes on an opening stand at its elevation, unless a covering face hangs from the base line.
    if (mNotch != nullptr && !(mSurfaceOnBase && mNotch->OnBase(p)))
        p.z = mNotch->ElevationAt(p);
    // Compared in space after the elevation is set, so two nodes at one plan position but
    // different heights stay apart. Only nodes of this run are searched.
    for (auto it = mCreated.rbegin(); it != mCreated.rend(); ++it) {
        if (WZVector3::DistanceSq((*it)->pos, p) < kSamePointSq)
            return *it;
    }
    COLORREF colour = mMesh.IsColouredByHeight() ? mMesh.mColouring.ColorForElevation(p.z) : mMesh.GetColor();
    if (mNotch != nullptr)
        colour = mNodeColour != kNoColour ? mNodeColour : mMesh.mColouring.ColorForElevation(p.z);
    WZMeshNode* node = MeshNodePool::New(p, colour, &mMesh);
    // The split functions then return false and leave the piece undivided at this point.
    if (node == nullptr)
        return nullptr;
    node->mNodeFlags |= mNodeFlags;
    mCreated.push_back(node);
    mCreatedSet.insert(node);
    return node;
}

// The walked node comes first: CutFaces loops over a copy of its list, so pieces added to it are
// not met again in that call.
WZMeshNode* MeshCutRun::OwnerOf(const Piece& piece, WZMeshNode& node) const
{
    // A created node is never walked again, so the piece is not cut twice.
    if (std::find(piece.c, piece.c + 3, &node) != piece.c + 3)
        return &node;
    for (WZMeshNode* corner : piece.c) {
        if (mCreatedSet.count(corner) != 0)
            return corner;
    }
    return piece.c[0];
}

}  // namespace qvx
