/*
 * Writes and reads the archive record of one mesh node followed by the faces it owns. The fields
 * carry no tags, so the version alone decides which ones are present, and each must be consumed in
 * exact order or everything after it is misread. Faces name their corners by node identity; the
 * reader leaves the corner pointers null for the mesh to resolve once its nodes are loaded. Nodes
 * and faces come from the pools and must go back there.
 */
#include "terrain/mesh/MeshNodeRecord.h"

#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "terrain/mesh/MeshPools.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kNormalsVersion = 227;      // node and face normals stored
constexpr int kShortNodeVersion = 191;    // 191 to 226: 36-byte nodes
constexpr int kPaddedNodeVersion = 180;   // 180 to 190: 8 leading bytes
constexpr int kFasciaFloatVersion = 144;  // before it a fascia node carries a float
constexpr int kTwoFloatsFrom = 158;
constexpr int kTwoFloatsTo = 189;
constexpr int kTextureIdVersion = 159;
constexpr int kTextureCornersVersion = 190;
constexpr int kCornerOrderVersion = 135;  // before it faces were wound the other way
constexpr int kLongestOldExport = 225;
constexpr int kOldestExport = 119;
constexpr std::uint32_t kFaceCountMask = 0x00FFFFFF;

// Lets unique_ptr return a node to its pool; the release also tears the node down, so faces
// already attached go back when a read throws.
struct NodeReleaser {
    void operator()(WZMeshNode* node) const { MeshNodePool::Release(node); }
};
struct FaceReleaser {
    void operator()(MeshFace* face) const { MeshFacePool::Release(face); }
};

double Finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

void ReadNormal(CArchive& ar, float* normal)
{
    ar >> normal[0] >> normal[1] >> normal[2];
    // One bad component discards the whole normal in favour of straight up, so no NaN reaches the
    // geometry tests.
    if (!std::isfinite(normal[0]) || !std::isfinite(normal[1]) || !std::isfinite(normal[2]))
        normal[0] = 0.0f, normal[1] = 0.0f, normal[2] = 1.0f;
}

void ReadPosition(CArchive& ar, WZVector3& p)
{
    ar >> p.x >> p.y >> p.z;
    p = {Finite(p.x), Finite(p.y), Finite(p.z)};
}

std::uint32_t CornerId(const MeshFace& face, int i)
{
    // A resolved corner's current identity wins; the stored one serves only while the pointer is
    // still null.
    return face.corners[i] ? face.corners[i]->mIdentity : face.cornerIds[i];
}

void ReadFace(CArchive& ar, MeshFace& face, int version, bool texCorners)
{
    DWORD word = 0;
    for (std::uint32_t& id : face.cornerIds) {
        ar >> word;
        id = word;
    }
    ar >> word;
    face.colour = word;
    if (version >= kTextureIdVersion) {
        ar >> word;
        face.textureId = word;
    }
    if (version >= kTextureCornersVersion && texCorners) {
        for (std::int32_t& t : face.texCorners) {
            ar >> word;
            t = static_cast<std::int32_t>(word);
        }
    }
    // Exchanging the first and third corner reverses the winding: 7, 8, 9 becomes 9, 8, 7.
    if (version < kCornerOrderVersion)
        std::swap(face.cornerIds[0], face.cornerIds[2]);
    if (version >= kNormalsVersion)
        ReadNormal(ar, face.normal);
}

}  // namespace

namespace qvx {

void WriteMeshNodeRecord(CArchive& ar, const WZMeshNode& node, bool texCorners)
{
    const int exportVersion = ExportVersionOf(ar);
    // Version 0 selects the full form; exports up to 225 leave out node and face normals.
    const bool shortForm = exportVersion != 0 && exportVersion <= kLongestOldExport;
    std::size_t faceCount = 0;
    // A null entry ends the list, and the count must match the faces written below.
    while (faceCount < node.mOwnedFaces.size() && node.mOwnedFaces[faceCount])
        ++faceCount;
    if (!shortForm)
        ar << node.normal[0] << node.normal[1] << node.normal[2];
    ar << static_cast<DWORD>(node.colour) << node.pos.x << node.pos.y << node.pos.z;
    // Flags take the top four bits and the face count the low 24: a perimeter node with 6 faces
    // gives 0x80000006. Bits 24 to 27, the working marks among them, are not stored.
    ar << static_cast<DWORD>((node.mNodeFlags & kNodeStoredFlags) | (faceCount & kFaceCountMask));
    ar << static_cast<DWORD>(node.mIdentity);
    if (exportVersion == kOldestExport && node.Has(kNodeFascia))
        ar << 0.0f;
    for (std::size_t i = 0; i < faceCount; ++i) {
        const MeshFace& face = *node.mOwnedFaces[i];
        for (int c = 0; c < 3; ++c)
            ar << static_cast<DWORD>(CornerId(face, c));
        ar << static_cast<DWORD>(face.colour) << static_cast<DWORD>(face.textureId);
        if (texCorners) {
            for (const std::int32_t t : face.texCorners)
                ar << static_cast<DWORD>(t);
        }
        if (!shortForm)
            ar << face.normal[0] << face.normal[1] << face.normal[2];
    }
}

WZMeshNode* ReadMeshNodeRecord(CArchive& ar, bool texCorners, WZMesh* mesh, int objectNumber)
{
    const int version = FileVersionOf(ar);
    std::unique_ptr<WZMeshNode, NodeReleaser> node(MeshNodePool::New(WZVector3(), 0, mesh));
    if (!node)
        AfxThrowMemoryException();
    // These two words precede the normal in versions 180 to 190, so they are skipped first.
    if (version >= kPaddedNodeVersion && version < kShortNodeVersion) {
        DWORD ignored = 0;
        ar >> ignored >> ignored;
    }
    if (version >= kNormalsVersion || (version >= kPaddedNodeVersion && version < kShortNodeVersion))
        ReadNormal(ar, node->normal);
    DWORD colour = 0, flags = 0, identity = 0;
    ar >> colour;
    node->colour = colour;
    ReadPosition(ar, node->pos);
    ar >> flags >> identity;
    // The file's identity replaces the new node's own, because the faces refer to their corners by
    // it.
    node->mIdentity = identity;
    const std::uint32_t faceCount = flags & kFaceCountMask;
    node->mNodeFlags = flags & kNodeStoredFlags;
    // The 24-bit field can hold up to 16777215, so the limit is checked before any face is
    // allocated.
    if (faceCount > static_cast<std::uint32_t>(kMaxFacesPerNode)) {
        char text[80];
        std::snprintf(text, sizeof text, "Too many triangles in object number %d", objectNumber);
        AfxThrowArchiveException(CArchiveException::badIndex, text);
    }
    // Old floats are read only to move the archive past them.
    float dropped = 0.0f;
    if (version < kFasciaFloatVersion && node->Has(kNodeFascia))
        ar >> dropped;
    if (version >= kTwoFloatsFrom && version <= kTwoFloatsTo)
        ar >> dropped >> dropped;
    for (std::uint32_t i = 0; i < faceCount; ++i) {
        std::unique_ptr<MeshFace, FaceReleaser> face(MeshFacePool::NewBlank());
        if (!face)
            AfxThrowMemoryException();
        ReadFace(ar, *face, version, texCorners);
        // The guard lets go only after the list holds the face; if push_back throws, the face
        // still returns to its pool.
        node->mOwnedFaces.push_back(face.get());
        face.release();
    }
    return node.release();
}

}  // namespace qvx
