/*
 * Holds the face and node operations that keep ownership and sharing in step: a face sits in the
 * owned list of one corner and in the shared lists of the others. Adding, removing and deleting
 * faces edit those lists but not the neighbour links, which RebuildLinks derives from them
 * afterwards. Colours and normals flow from corner nodes to faces, and from face normals back to
 * node normals, so face normals must be current before a node's normal is computed.
 */
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/MeshRecords.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Unit normals less than about 0.08 degrees apart count as the same direction.
constexpr double kSameNormalDot = 0.999999;

template <class T>
bool EraseFirst(std::vector<T*>& list, const T* item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

template <class T>
void EraseAll(std::vector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool OwnsFaceLike(const WZMeshNode* node, const MeshFace& face)
{
    return node && std::any_of(node->mOwnedFaces.begin(), node->mOwnedFaces.end(),
                               [&](const MeshFace* f) { return f && f->SameCorners(face); });
}

}  // namespace

namespace qvx {

std::uint32_t NextMeshNodeIdentity()
{
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t id = ++counter;
    // After 4294967295 the counter wraps to 0, which is skipped, and numbering goes on with 1.
    while (id == 0)  // 0 names no node
        id = ++counter;
    return id;
}

void NormalizeFloat3(float* v)
{
    const float lengthSq = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // Written as a negated comparison so that NaN also ends up here. A vector shorter than 1e-8
    // has no usable direction and becomes straight up.
    if (!(lengthSq >= 1e-16f)) {
        v[0] = 0.0f, v[1] = 0.0f, v[2] = 1.0f;
        return;
    }
    const float length = std::sqrt(lengthSq);
    v[0] /= length, v[1] /= length, v[2] /= length;
}

COLORREF CornerAverage(COLORREF a, COLORREF b, COLORREF c)
{
    COLORREF result = 0;
    // Each 8-bit channel is averaged on its own, so no sum spills into the next; 255, 0 and 1 give
    // 256 / 3 = 85. The top byte stays 0.
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF);
        result |= (sum / 3) << shift;
    }
    return result;
}

}  // namespace qvx

WZMeshNode::WZMeshNode(const WZVector3& p, COLORREF c, WZMesh* mesh)
    : WZColorVertex(p, c), mIdentity(qvx::NextMeshNodeIdentity()), mOwnerMesh(mesh)
{
}

// Such a face keeps its own colour and is left out of node normals. A missing corner makes the
// answer false.
bool MeshFace::AllFixed() const
{
    for (const WZMeshNode* c : corners) {
        if (!c || !c->Has(qvx::kNodeFixedFace))
            return false;
    }
    return true;
}

void MeshFace::ComputeNormal()
{
    // The subtraction is done in double before narrowing: near 500000 a float cannot tell
    // 500000.01 from 500000, but it holds their difference well. Corners running counterclockwise
    // in plan give a normal that points up.
    const WZVector3 u = Corner(1) - Corner(0);
    const WZVector3 v = Corner(2) - Corner(0);
    const float ux = static_cast<float>(u.x), uy = static_cast<float>(u.y), uz = static_cast<float>(u.z);
    const float vx = static_cast<float>(v.x), vy = static_cast<float>(v.y), vz = static_cast<float>(v.z);
    normal[0] = uy * vz - uz * vy;
    normal[1] = uz * vx - ux * vz;
    normal[2] = ux * vy - uy * vx;
    qvx::NormalizeFloat3(normal);
}

// All three corners must be set, as they are read without a test.
void MeshFace::ColourFromCorners()
{
    colour = qvx::CornerAverage(corners[0]->colour, corners[1]->colour, corners[2]->colour);
}

// Identifiers and texture corners are swapped along with the nodes, so each stays with its own
// corner while the winding turns round.
void MeshFace::Flip()
{
    std::swap(corners[0], corners[2]);
    std::swap(cornerIds[0], cornerIds[2]);
    std::swap(texCorners[0], texCorners[2]);
    ComputeNormal();
}

void MeshFace::UnshareFromCorners()
{
    for (WZMeshNode* c : corners) {
        if (c)
            EraseFirst(c->mReferencingFaces, this);
    }
}

// Takes ownership of the face, and releases it if any corner already owns one with the same
// corners; the caller must not use the pointer after that. This node should itself be a corner.
// Neighbour links are left as they were.
void WZMeshNode::AddFace(MeshFace* face)
{
    if (!face)
        return;
    for (const WZMeshNode* c : face->corners) {
        if (OwnsFaceLike(c, *face)) {
            MeshFacePool::Release(face);
            return;
        }
    }
    if (!face->AllFixed())
        face->ColourFromCorners();
    mOwnedFaces.push_back(face);
    for (WZMeshNode* c : face->corners) {
        if (c && c != this)
            c->mReferencingFaces.push_back(face);
    }
}

// Called on the owner, this takes the face out of the surface and passes ownership to the removed
// list, with the corners still set. On any other node it only drops that node's shared entry.
void WZMeshNode::RemoveFace(MeshFace* face, std::vector<MeshFace*>& removed)
{
    if (EraseFirst(mOwnedFaces, face)) {
        // The corners are the nodes that list the face; stale links would miss some.
        face->UnshareFromCorners();
        removed.push_back(face);
        return;
    }
    EraseFirst(mReferencingFaces, face);
}

void WZMeshNode::DeleteFace(MeshFace* face)
{
    if (EraseFirst(mOwnedFaces, face)) {
        // Must precede the release, because the corners are read from the face.
        face->UnshareFromCorners();
        MeshFacePool::Release(face);
        return;
    }
    EraseAll(mReferencingFaces, face);
}

// Works on this node's side only: owned faces using the other node are released, while shared ones
// are merely forgotten and stay with their owners.
void WZMeshNode::DetachNode(WZMeshNode* other)
{
    std::vector<MeshFace*> kept;
    for (MeshFace* f : mOwnedFaces) {
        if (f && f->HasCorner(other)) {
            f->UnshareFromCorners();
            MeshFacePool::Release(f);
        } else {
            kept.push_back(f);
        }
    }
    mOwnedFaces.swap(kept);
    mReferencingFaces.erase(std::remove_if(mReferencingFaces.begin(), mReferencingFaces.end(),
                                           [&](const MeshFace* f) { return f && f->HasCorner(other); }),
                            mReferencingFaces.end());
    EraseFirst(mNeighbours, other);
}

int WZMeshNode::RebuildLinks()
{
    mNeighbours.clear();
    const auto addCorners = [this](const std::vector<MeshFace*>& faces) {
        for (const MeshFace* f : faces) {
            for (WZMeshNode* c : f->corners) {
                if (c && c != this && std::find(mNeighbours.begin(), mNeighbours.end(), c) == mNeighbours.end())
                    mNeighbours.push_back(c);
            }
        }
    };
    addCorners(mOwnedFaces);
    addCorners(mReferencingFaces);
    return static_cast<int>(mNeighbours.size());
}

// Reaches the sharing nodes through the neighbour links, so these must be current;
// UnshareFromCorners does the same from the face's corners.
void WZMeshNode::UnshareFace(MeshFace* face)
{
    for (WZMeshNode* n : mNeighbours)
        EraseFirst(n->mReferencingFaces, face);
}

WZMeshNode* WZMeshNode::NextPerimeterNode(std::vector<WZMeshNode*>& visited)
{
    for (WZMeshNode* n : mNeighbours) {
        if (!n->Has(qvx::kNodePerimeter) || std::find(visited.begin(), visited.end(), n) != visited.end())
            continue;
        // An edge on the boundary has exactly one face. An inner edge joining two perimeter nodes
        // has two, so the walk does not cut across the surface.
        int faces = 0;
        for (const auto* list : {&mOwnedFaces, &mReferencingFaces})
            faces += static_cast<int>(std::count_if(list->begin(), list->end(),
                                                    [n](const MeshFace* f) { return f->HasCorner(n); }));
        if (faces == 1) {
            visited.push_back(n);
            return n;
        }
    }
    return nullptr;
}

bool WZMeshNode::CopyFrom(const WZMeshNode& source)
{
    for (const MeshFace* f : source.mOwnedFaces) {
        MeshFace* copy = f ? MeshFacePool::Clone(*f) : nullptr;
        if (!copy)
            return !f;
        mOwnedFaces.push_back(copy);
    }
    // The copy keeps the source's identifier so that faces naming it can still be resolved;
    // LinkAfterLoad assigns a fresh one later.
    mIdentity = source.mIdentity;
    std::copy(std::begin(source.normal), std::end(source.normal), normal);
    mSurfaceValue = source.mSurfaceValue;
    mNodeFlags = source.mNodeFlags & ~qvx::kNodeWorkMark;
    pos = source.pos;
    colour = source.colour;
    return true;
}

void WZMeshNode::ComputeFaceNormals()
{
    for (MeshFace* f : mOwnedFaces)
        f->ComputeNormal();
}

void WZMeshNode::ColourFacesFromCorners()
{
    for (MeshFace* f : mOwnedFaces) {
        if (!f->AllFixed())
            f->ColourFromCorners();
    }
}

void WZMeshNode::ComputeNormal(bool normalise, bool colouredByHeight)
{
    Set(qvx::kNodeWorkMark, false);
    normal[0] = normal[1] = normal[2] = 0.0f;
    if (colouredByHeight)
        ColourFacesFromCorners();
    std::vector<const MeshFace*> counted;
    for (const auto* list : {&mOwnedFaces, &mReferencingFaces}) {
        for (const MeshFace* f : *list) {
            if (f->AllFixed())
                continue;
            // A direction counts once however many triangles share it, so the split of a flat side
            // does not tilt the result: two faces with normal (0,0,1) and one with (1,0,0) sum to
            // (1,0,1).
            const bool repeated = std::any_of(counted.begin(), counted.end(), [f](const MeshFace* g) {
                return f->normal[0] * g->normal[0] + f->normal[1] * g->normal[1] + f->normal[2] * g->normal[2] >
                       kSameNormalDot;
            });
            if (repeated)
                continue;
            counted.push_back(f);
            for (int i = 0; i < 3; ++i)
                normal[i] += f->normal[i];
        }
    }
    if (normalise)
        qvx::NormalizeFloat3(normal);
}

// Other nodes are not told, so any shared entries or links they hold to these faces or this node
// must be cleared or discarded too.
void WZMeshNode::TearDown()
{
    for (MeshFace* f : mOwnedFaces)
        MeshFacePool::Release(f);
    mOwnedFaces.clear();
    mNeighbours.clear();
    mReferencingFaces.clear();
}
