#pragma once
// The working layout of a terrain mesh: pooled nodes and faces. A node owns the faces stored with
// it and lists the faces of other nodes that use it as a corner and its neighbours. Identifiers are
// 32-bit counter values, never addresses: files and pick names keep them.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"
#include "track/polygon/WZColorVertex.h"

#include <cstdint>
#include <vector>

class WZMesh;
class WZTextureRef;
struct MeshFace;

namespace qvx {

constexpr std::uint32_t kNodePerimeter = 1u << 31;   // on the mesh's boundary
constexpr std::uint32_t kNodeFascia = 1u << 30;      // the fascia hangs from it
constexpr std::uint32_t kNodeObject = 1u << 29;      // made on a tunnel opening; conforming leaves it
constexpr std::uint32_t kNodeFixedFace = 1u << 28;   // a corner of a face that keeps its own colour
constexpr std::uint32_t kNodeStoredFlags = 0xF0000000u;
constexpr std::uint32_t kNodeWorkMark = 1u << 27;    // editing mark, cleared with the normal
constexpr std::uint32_t kNodeLoopStart = 1u << 25;   // first node of a loop of the outline list

// A fresh identifier, unique for the run of the program.
std::uint32_t NextMeshNodeIdentity();

}  // namespace qvx

struct WZMeshNode : WZColorVertex {
    WZMeshNode(const WZVector3& p, COLORREF c, WZMesh* mesh);
    WZMeshNode(const WZMeshNode&) = delete;
    WZMeshNode& operator=(const WZMeshNode&) = delete;

    bool Has(std::uint32_t flag) const { return (mNodeFlags & flag) != 0; }
    void Set(std::uint32_t flag, bool on) { mNodeFlags = on ? (mNodeFlags | flag) : (mNodeFlags & ~flag); }

    // Topology; each keeps the lists of the corners consistent.
    void AddFace(MeshFace* face);
    void DeleteFace(MeshFace* face);
    // An owned face leaves the surface and goes to removed; a shared one is only unlisted.
    void RemoveFace(MeshFace* face, std::vector<MeshFace*>& removed);
    void DetachNode(WZMeshNode* other);
    int RebuildLinks();
    void UnshareFace(MeshFace* face);
    WZMeshNode* NextPerimeterNode(std::vector<WZMeshNode*>& visited);
    // Copies of the source's owned faces are appended (corners unchanged, resolved by the mesh).
    bool CopyFrom(const WZMeshNode& source);

    // Shading.
    void ComputeFaceNormals();
    void ColourFacesFromCorners();
    void ComputeNormal(bool normalise, bool colouredByHeight);
    // The signed mean curvature of an inner node with at most 16 faces around it, from the cotangent
    // weights of its fan; unless only the value is asked for, the normal follows the curvature vector.
    // Anything the weights cannot measure (a right-angled or flat corner, no area) counts as flat.
    void ComputeCurvature(bool curvatureOnly, bool colouredByHeight);
    // Drops every owned face back to the pool and empties the three lists.
    void TearDown();

    std::uint32_t mNodeFlags = 0;
    std::uint32_t mIdentity;
    WZMesh* mOwnerMesh;
    float mSurfaceValue = 0.0f;  // signed mean curvature
    std::vector<MeshFace*> mOwnedFaces;
    std::vector<MeshFace*> mReferencingFaces;
    std::vector<WZMeshNode*> mNeighbours;
};

struct MeshFace {
    WZMeshNode* corners[3] = {nullptr, nullptr, nullptr};
    // Corner identifiers as files hold them, until the mesh resolves them into corners.
    std::uint32_t cornerIds[3] = {0, 0, 0};
    COLORREF colour = 0;
    std::uint32_t textureId = 0;  // the identifier of the texture reference in files
    const WZTextureRef* texture = nullptr;
    std::int32_t texCorners[3] = {0, 0, 0};
    float normal[3] = {0.0f, 0.0f, 1.0f};

    void Clear() { *this = MeshFace(); }
    bool HasCorner(const WZMeshNode* n) const { return corners[0] == n || corners[1] == n || corners[2] == n; }
    bool SameCorners(const MeshFace& other) const
    {
        return HasCorner(other.corners[0]) && HasCorner(other.corners[1]) && HasCorner(other.corners[2]);
    }
    bool AllFixed() const;
    WZVector3 Corner(int i) const { return corners[i]->pos; }
    WZVector3 Normal() const { return WZVector3::FromFloat3(normal); }

    void ComputeNormal();
    void ColourFromCorners();
    void Flip();
    void UnshareFromCorners();

    bool IsDegenerate() const;
    bool ContainsPointPlan(const WZVector3& p) const;
    bool PointOnEdgePlan(const WZVector3& p) const;
    double PlaneConstant() const;
    // 0 and the point where the line through a and b meets the plane; 5007 when they are parallel.
    int IntersectLine(const WZVector3& a, const WZVector3& b, WZVector3& hit) const;
    double ElevationAt(double x, double y) const;
    // The plane's z above a point the face contains, in single precision as the surface queries answer.
    double SurfaceElevation(const WZVector3& p) const;
    double AngleAt(int corner) const;
    double LargestAngle() const;
    int ObtuseCorner(const WZMeshNode* node) const;
};

namespace qvx {

constexpr double kNoElevation = 9999999999.9;

// A float triple of squared length below 1e-16 becomes (0, 0, 1); others are made unit length.
void NormalizeFloat3(float* v);
// The integer mean of three colours, channel by channel.
COLORREF CornerAverage(COLORREF a, COLORREF b, COLORREF c);

}  // namespace qvx
