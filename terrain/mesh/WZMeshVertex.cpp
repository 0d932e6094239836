/*
 * Carries mesh nodes to and from an archive by way of plain serialisable copies. On saving, a
 * WZMeshVertex is built from a live node and makes one WZTriangle for each face the node owns; on
 * loading, Serialize fills the same objects and NodeFromMeshVertex turns each vertex back into a
 * pooled node with its faces. Triangles name their corners by node identity, not by pointer, so a
 * rebuilt face has only corner ids until its corners are looked up. The storing and loading
 * branches of each Serialize must agree word for word.
 */
#include "terrain/mesh/WZMeshVertex.h"

#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "terrain/mesh/MeshNodeRecord.h"
#include "terrain/mesh/MeshPools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

// The last argument is the schema number that MFC checks when it loads an object of the class
// through the archive.
IMPLEMENT_SERIAL(WZTriangle, CObject, 1)
IMPLEMENT_SERIAL(WZMeshVertex, WZVertex, 1)

namespace {

// The triangle count shares one 32-bit word with the stored flags and has the low 28 bits, which
// leaves the flags the top four.
constexpr std::uint32_t kTriangleCountMask = 0x0FFFFFFF;

// Takes the low 32 bits of the double's bit pattern, not a rounded value: 1.0 gives 0.
std::uint32_t LowHalf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<std::uint32_t>(bits);
}

double FiniteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

}  // namespace

WZTriangle::WZTriangle(const MeshFace& face) : mColor(face.colour), mNormal(WZVector3::FromFloat3(face.normal))
{
    // A linked corner's current identity wins; the stored id serves only where the corner pointer
    // is null.
    for (int i = 0; i < 3; ++i)
        mCornerIds[i] = face.corners[i] ? face.corners[i]->mIdentity : face.cornerIds[i];
}

void WZTriangle::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(mCornerIds[0]) << static_cast<DWORD>(mCornerIds[1])
           << static_cast<DWORD>(mCornerIds[2]) << static_cast<DWORD>(mColor) << static_cast<DWORD>(0);
        // Only half of z is written, which is not enough to restore it, so loading works z out
        // from x and y instead.
        ar << mNormal.x << mNormal.y << static_cast<DWORD>(LowHalf(mNormal.z));
        return;
    }
    DWORD word = 0;
    for (std::uint32_t& id : mCornerIds) {
        ar >> word;
        id = word;
    }
    ar >> word;
    mColor = word;
    // The first word read here is the constant 0 and the last is the half of z; both are dropped,
    // but must be read to stay in step.
    ar >> word >> mNormal.x >> mNormal.y >> word;
    mNormal.x = FiniteOrZero(mNormal.x);
    mNormal.y = FiniteOrZero(mNormal.y);
    // Assumes a unit normal: x 0.6 and y 0 give z 0.8. The result is never negative, and the max
    // covers x and y that are together longer than 1.
    mNormal.z = std::sqrt(std::max(0.0, 1.0 - mNormal.x * mNormal.x - mNormal.y * mNormal.y));
}

WZMeshVertex::WZMeshVertex()
{
    mNormal[2] = 1.0f;
}

WZMeshVertex::WZMeshVertex(const WZMeshNode& node, double fasciaHeight)
    : WZVertex(static_cast<const WZColorVertex&>(node)),
      mMesh(node.mOwnerMesh),
      mFlags(node.mNodeFlags & qvx::kNodeStoredFlags),
      mIdentity(node.mIdentity),
      mFasciaHeight(fasciaHeight)
{
    for (const MeshFace* face : node.mOwnedFaces) {
        if (!face)
            break;
        mTriangles.AddTail(new WZTriangle(*face));
    }
}

// The list holds bare pointers and does not delete them, so the vertex, which owns its triangles,
// does.
WZMeshVertex::~WZMeshVertex()
{
    POSITION pos = mTriangles.GetHeadPosition();
    while (pos)
        delete mTriangles.GetNext(pos);
    mTriangles.RemoveAll();
}

void WZMeshVertex::Serialize(CArchive& ar)
{
    WZVertex::Serialize(ar);
    mMark = false;
    if (ar.IsStoring()) {
        // Counting stops at a null entry, so the number stored matches the triangles written after
        // it.
        std::uint32_t count = 0;
        for (POSITION pos = mTriangles.GetHeadPosition(); pos && mTriangles.GetNext(pos);)
            ++count;
        ar << static_cast<DWORD>(mIdentity) << static_cast<DWORD>((mFlags & qvx::kNodeStoredFlags) | count);
        POSITION pos = mTriangles.GetHeadPosition();
        // Calls Serialize directly, so no class information goes in front of each triangle;
        // loading therefore creates the objects itself.
        for (std::uint32_t i = 0; i < count; ++i)
            static_cast<WZTriangle*>(mTriangles.GetNext(pos))->Serialize(ar);
        if (mFlags & qvx::kNodeFascia)
            ar << mFasciaHeight;
        return;
    }
    DWORD identity = 0, packed = 0;
    ar >> identity >> packed;
    mIdentity = identity;
    mFlags = packed & qvx::kNodeStoredFlags;
    const std::uint32_t count = packed & kTriangleCountMask;
    // Tested before anything is allocated, as a damaged word could ask for up to 268,435,455
    // triangles.
    if (count > static_cast<std::uint32_t>(qvx::kMaxFacesPerNode))
        AfxThrowArchiveException(CArchiveException::badIndex, "Too many triangles in a mesh vertex");
    for (std::uint32_t i = 0; i < count; ++i) {
        // Reading can throw, so the triangle stays in a unique_ptr until it joins the list.
        auto triangle = std::make_unique<WZTriangle>();
        triangle->Serialize(ar);
        mTriangles.AddTail(triangle.release());
    }
    // The height is in the archive only for nodes with this flag, which was restored from the
    // packed word just above.
    if (mFlags & qvx::kNodeFascia) {
        ar >> mFasciaHeight;
        mFasciaHeight = FiniteOrZero(mFasciaHeight);
    }
}

namespace qvx {

// Returns null if either pool gives nothing, and hands the unfinished node back to its pool first.
WZMeshNode* NodeFromMeshVertex(const WZMeshVertex& vertex)
{
    WZMeshNode* node = MeshNodePool::New(vertex.mPos, vertex.mColor, vertex.mMesh);
    if (!node)
        return nullptr;
    std::copy(std::begin(vertex.mNormal), std::end(vertex.mNormal), node->normal);
    // Faces refer to nodes by this number, so it must be carried over unchanged.
    node->mIdentity = vertex.mIdentity;
    node->mNodeFlags = vertex.mFlags & kNodeStoredFlags;
    for (POSITION pos = vertex.mTriangles.GetHeadPosition(); pos;) {
        const auto* triangle = static_cast<const WZTriangle*>(vertex.mTriangles.GetNext(pos));
        if (!triangle)
            break;
        MeshFace* face = MeshFacePool::NewBlank();
        if (!face) {
            MeshNodePool::Release(node);
            return nullptr;
        }
        std::copy(std::begin(triangle->mCornerIds), std::end(triangle->mCornerIds), face->cornerIds);
        face->colour = triangle->mColor;
        face->normal[0] = static_cast<float>(triangle->mNormal.x);
        face->normal[1] = static_cast<float>(triangle->mNormal.y);
        face->normal[2] = static_cast<float>(triangle->mNormal.z);
        node->mOwnedFaces.push_back(face);
    }
    return node;
}

}  // namespace qvx
