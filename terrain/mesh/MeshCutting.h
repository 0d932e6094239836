#pragma once
// Cutting a mesh's faces along a closed plan outline: faces outside it go, faces it crosses are
// replaced by the triangles of them that lie inside. One run keeps the nodes it made at crossings, so
// that the faces on both sides of a cut edge take the same node there.

#include "foundation/WZVector3.h"
#include "terrain/mesh/MeshRecords.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class WZMesh;

namespace qvx {

// A closed loop in plan, its segments binned in a grid so that a face asks only about those near it.
class PlanOutline {
public:
    // The loop's points in order; the segment from the last back to the first closes it. A point that
    // repeats the one before it is dropped.
    explicit PlanOutline(const std::vector<WZVector3>& loop);
    // Fewer than three points, or a point that is not finite: nothing can be cut along it.
    bool IsUsable() const { return mUsable; }
    int SegmentCount() const { return static_cast<int>(mPoints.size()); }
    const WZVector3& SegmentStart(int s) const { return mPoints[static_cast<std::size_t>(s)]; }
    const WZVector3& SegmentEnd(int s) const { return mPoints[(static_cast<std::size_t>(s) + 1) % mPoints.size()]; }
    // By the even-odd rule.
    bool Contains(double x, double y) const;
    // The segments whose boxes meet the box, each once, in loop order.
    void SegmentsNear(double x0, double y0, double x1, double y1, std::vector<int>& out) const;

private:
    int Column(double x) const;
    int Row(double y) const;

    std::vector<WZVector3> mPoints;
    bool mUsable = false;
    double mMinX = 0.0, mMinY = 0.0, mMaxX = 0.0, mMaxY = 0.0;
    double mCell = 1.0;
    int mColumns = 1, mRows = 1;
    std::vector<std::vector<int>> mCells;  // by row, then column
    std::vector<std::vector<int>> mBands;  // by row: every segment whose y range meets it
};

class TunnelNotch;

// One cutting run over a mesh. Faces are cut node by node; the nodes made at crossings are kept here
// until the mesh takes them after the walk. A trimming run keeps what lies inside the outline (its
// nodes carry the perimeter flag, coloured for their height); an opening run keeps what lies outside
// the notch, its nodes made on the opening at its elevation.
class MeshCutRun {
public:
    static constexpr int kMaxCutDepth = 256;

    MeshCutRun(WZMesh& mesh, const PlanOutline& outline);
    // nodeColour overrides the height colour unless it is kNoColour. With surfaceOnBase the nodes on
    // the base line keep the surface's elevation (a covering face closes the gap below them).
    static constexpr COLORREF kNoColour = 0xFFFFFFFFu;
    MeshCutRun(WZMesh& mesh, const PlanOutline& outline, const TunnelNotch& notch, std::uint32_t nodeFlags,
               COLORREF nodeColour, bool surfaceOnBase);
    MeshCutRun(const MeshCutRun&) = delete;
    MeshCutRun& operator=(const MeshCutRun&) = delete;

    // Cuts every face the node owns against the outline; a cut face goes back to the pool.
    void TrimFaces(WZMeshNode& node);
    // The same for an opening: a face the notch reaches leaves the surface whole (into removed, so that
    // it can come back) and the parts of it outside take its place.
    void OpenFaces(WZMeshNode& node, std::vector<MeshFace*>& removed);
    const std::vector<WZMeshNode*>& CreatedNodes() const { return mCreated; }
    // Hands the created nodes over; the run keeps none afterwards.
    std::vector<WZMeshNode*> TakeCreatedNodes();

private:
    struct Piece {
        WZMeshNode* c[3];
    };
    // False when the face stays as it is; otherwise the triangles to keep in its place are in kept.
    bool CutFace(const MeshFace& face, std::vector<Piece>& kept);
    // Splits the piece at the outline's first vertex inside it, else at its first crossing of an edge,
    // and cuts the parts again; a piece nothing crosses is kept when its centre is inside.
    void Cut(const Piece& piece, int depth, std::vector<Piece>& kept);
    bool SplitAtInnerVertex(const Piece& piece, int s, int depth, std::vector<Piece>& kept);
    bool SplitAtEdgeCrossing(const Piece& piece, int s, int depth, std::vector<Piece>& kept);
    void CutFaces(WZMeshNode& node, std::vector<MeshFace*>* removed);
    WZMeshNode* NodeAt(const WZVector3& p);
    WZMeshNode* OwnerOf(const Piece& piece, WZMeshNode& node) const;

    WZMesh& mMesh;
    const PlanOutline& mOutline;
    const TunnelNotch* mNotch = nullptr;
    bool mKeepInside = true;
    bool mSurfaceOnBase = false;
    std::uint32_t mNodeFlags;
    COLORREF mNodeColour = kNoColour;
    std::vector<WZMeshNode*> mCreated;
    std::unordered_set<const WZMeshNode*> mCreatedSet;
};

}  // namespace qvx
