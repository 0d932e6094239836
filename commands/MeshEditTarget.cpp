/*
 * Lets an editor that knows vertices only by number work on a terrain mesh. Node turns a number
 * into the mesh's node through a map built on demand, and the edits, smoothing and conforming are
 * then done by the mesh itself. After edits, Refresh renews the extent and vertex arrays and
 * empties the map. The mesh is held by reference, so it must outlive this object.
 */
#include "commands/MeshEditTarget.h"

#include "terrain/mesh/MeshPickRegions.h"
#include "terrain/mesh/WZMesh.h"

// An unknown name gives false and leaves out untouched.
bool MeshEditTarget::VertexPosition(std::uint32_t name, WZVector3& out) const
{
    const WZMeshNode* node = Node(name);
    if (node == nullptr)
        return false;
    out = node->pos;
    return true;
}

void MeshEditTarget::ForEachPickRegion(int attempt, const WZVector3& around,
                                       const qvx::view3d::PickFaceTest& mayHold,
                                       const qvx::view3d::PickQuadVisitor& visit) const
{
    qvx::mesh::ForEachEditPickRegion(mMesh, attempt, around, mayHold, visit);
}

bool MeshEditTarget::CullsUnderside() const
{
    return qvx::mesh::CullsUnderside(mMesh);
}

double MeshEditTarget::EditSize() const
{
    return mMesh.mSpacing;
}

double MeshEditTarget::BrushSize() const
{
    return mMesh.mSpread;
}

WZVector3 MeshEditTarget::StartPoint() const
{
    return mMesh.mStart;
}

WZVector3 MeshEditTarget::ConeOffset() const
{
    return mMesh.mEditOrigin;
}

void MeshEditTarget::SetConeOffset(const WZVector3& offset)
{
    mMesh.mEditOrigin = offset;
}

// The spread is a factor of the mesh's own: 0.5 with an mSpread of 20 reaches 10. EditVertex takes
// spread before shape, the reverse of the order here.
bool MeshEditTarget::EditAt(std::uint32_t name, double height, int shape, double spread, double growth, bool shift)
{
    WZMeshNode* node = Node(name);
    if (node == nullptr)
        return false;
    mMesh.EditVertex(node, height, spread * mMesh.mSpread, shape, growth, shift);
    return true;
}

void MeshEditTarget::Refresh()
{
    mMesh.RefreshExtent();
    mMesh.MarkGeometryChanged();
    mMesh.BuildVertexArrays();
    // Node notices only a changed vertex count, so the map is emptied here to be rebuilt even if
    // the count stayed the same.
    mNodes.clear();
}

void MeshEditTarget::SetSmoothing(int value)
{
    // The value must lie within 0 to 255; the cast keeps the low byte only, so 256 would become 0.
    mMesh.mSmoothing = static_cast<BYTE>(value);
}

bool MeshEditTarget::Smooth()
{
    return mMesh.SmoothTerrain();
}

bool MeshEditTarget::ConformToObjects()
{
    return mMesh.ConformToObjects(mMesh.DocumentConformTargets());
}

bool MeshEditTarget::ConformToContours()
{
    return mMesh.ConformToContours(mMesh.DocumentContours());
}

WZMeshNode* MeshEditTarget::Node(std::uint32_t name) const
{
    const std::vector<WZMeshNode*>& vertices = mMesh.mSurface.Vertices();
    // Identities must be unique: emplace drops a repeated one, the sizes would then never match,
    // and each lookup would rebuild the map.
    if (mNodes.size() != vertices.size()) {
        mNodes.clear();
        for (WZMeshNode* node : vertices)
            mNodes.emplace(node->mIdentity, node);
    }
    const auto found = mNodes.find(name);
    return found != mNodes.end() ? found->second : nullptr;
}
