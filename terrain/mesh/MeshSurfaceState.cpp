/*
 * Writes the nodes of a surface with their owned faces to a flat byte record and builds them again
 * from it. Corners travel as node identifiers, so reading first collects detached nodes and then
 * hands them to ReplaceVertices, which resolves the identifiers and rebuilds links and outline.
 * Removed faces are not part of the record; those the target surface holds are matched to the new
 * nodes. The push and read functions must keep the same field order.
 */
#include "terrain/mesh/MeshSurfaceState.h"

#include "terrain/mesh/MeshPools.h"

#include <cmath>
#include <vector>

namespace {

// Position, colour, normal, identity, flags and face count make 52 bytes, the size of a node
// without faces. This and the face size below must follow any change to the fields written,
// because the count checks divide by them.
constexpr std::ptrdiff_t kNodeStateBytes = 3 * 8 + 4 + 12 + 4 + 4 + 4;
constexpr std::ptrdiff_t kFaceStateBytes = 44;

bool PushFace(ByteBuffer& b, const MeshFace& f, std::uint32_t textureIdentity)
{
    bool ok = b.PushUInt(f.colour) && b.PushFloat3(f.normal);
    for (int i = 0; i < 3; ++i)
        ok = ok && b.PushUInt(f.corners[i] ? f.corners[i]->mIdentity : f.cornerIds[i]);
    ok = ok && b.PushUInt(textureIdentity);
    for (const std::int32_t t : f.texCorners)
        ok = ok && b.PushInt(t);
    return ok;
}

bool PushNode(ByteBuffer& b, const WZMeshNode& n, std::uint32_t textureIdentity)
{
    if (!b.PushVector3(n.pos) || !b.PushUInt(n.colour) || !b.PushFloat3(n.normal) || !b.PushUInt(n.mIdentity) ||
        !b.PushUInt(n.mNodeFlags & qvx::kNodeStoredFlags) || !b.PushInt(static_cast<int>(n.mOwnedFaces.size())))
        return false;
    for (const MeshFace* f : n.mOwnedFaces) {
        if (!PushFace(b, *f, textureIdentity))
            return false;
    }
    return true;
}

double FiniteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

const BYTE* ReadFaceState(const BYTE* pos, const BYTE* end, MeshFace& f)
{
    unsigned int word = 0;
    pos = ReadUInt(pos, end, word);
    f.colour = word;
    pos = ReadFloat3(pos, end, f.normal);
    for (std::uint32_t& id : f.cornerIds) {
        pos = ReadUInt(pos, end, word);
        id = word;
    }
    pos = ReadUInt(pos, end, word);
    f.textureId = word;
    for (std::int32_t& t : f.texCorners) {
        int value = 0;
        pos = ReadInt(pos, end, value);
        t = value;
    }
    return pos;
}

const BYTE* ReadNodeState(const BYTE* pos, const BYTE* end, WZMeshNode& n)
{
    unsigned int colour = 0, identity = 0, flags = 0;
    int faceCount = 0;
    pos = ReadVector3(pos, end, n.pos);
    n.pos = {FiniteOr0(n.pos.x), FiniteOr0(n.pos.y), FiniteOr0(n.pos.z)};
    pos = ReadUInt(pos, end, colour);
    pos = ReadFloat3(pos, end, n.normal);
    pos = ReadUInt(pos, end, identity);
    pos = ReadUInt(pos, end, flags);
    pos = ReadInt(pos, end, faceCount);
    // The count is checked against the bytes left before anything is allocated: with 100 bytes
    // left, at most 100 / 44 = 2 faces are accepted. The null test has to come first, as the
    // subtraction needs a valid position.
    if (!pos || faceCount < 0 || faceCount > (end - pos) / kFaceStateBytes)
        return nullptr;
    n.colour = colour;
    n.mIdentity = identity;
    n.mNodeFlags = flags & qvx::kNodeStoredFlags;
    for (int i = 0; i < faceCount; ++i) {
        MeshFace* f = MeshFacePool::NewBlank();
        if (!f)
            return nullptr;
        // The node takes the face before it is read, so a short record leaves no face without an
        // owner.
        n.mOwnedFaces.push_back(f);
        pos = ReadFaceState(pos, end, *f);
    }
    return pos;
}

}  // namespace

namespace qvx {

bool WriteSurfaceState(ByteBuffer& buffer, const MeshSurface& surface, std::uint32_t textureIdentity)
{
    if (!buffer.PushInt(static_cast<int>(surface.Vertices().size())))
        return false;
    for (const WZMeshNode* n : surface.Vertices()) {
        if (!PushNode(buffer, *n, textureIdentity))
            return false;
    }
    return true;
}

const BYTE* ReadSurfaceState(const BYTE* pos, const BYTE* end, MeshSurface& surface, WZMesh* mesh)
{
    int count = 0;
    pos = ReadInt(pos, end, count);
    if (!pos || count < 0 || count > (end - pos) / kNodeStateBytes)
        return nullptr;
    std::vector<WZMeshNode*> nodes;
    const auto releaseAll = [&nodes] {
        for (WZMeshNode* n : nodes)
            MeshNodePool::Release(n);
        return nullptr;
    };
    for (int i = 0; i < count && pos; ++i) {
        WZMeshNode* n = MeshNodePool::New(WZVector3(), 0, mesh);
        if (!n)
            return releaseAll();
        // Listed before reading, so that releaseAll also covers the node whose read fails.
        nodes.push_back(n);
        pos = ReadNodeState(pos, end, *n);
    }
    if (!pos)
        return releaseAll();
    // The surface is touched only from here on, after every node was read; a count of zero leaves
    // it without nodes.
    surface.ReplaceVertices(std::move(nodes), mesh);
    return pos;
}

}  // namespace qvx
