#pragma once
// The nodes part of a mesh's state record (undo, clipboard, group copies): every node with the faces
// it owns, corners by identifier.

#include "objects/ByteBuffer.h"
#include "terrain/mesh/MeshSurface.h"

#include <cstdint>

namespace qvx {

// False as soon as the buffer cannot grow.
bool WriteSurfaceState(ByteBuffer& buffer, const MeshSurface& surface, std::uint32_t textureIdentity);
// The position after the part, or null when it is short or counts more than it holds; the surface is
// changed only when the whole part was read.
const BYTE* ReadSurfaceState(const BYTE* pos, const BYTE* end, MeshSurface& surface, WZMesh* mesh);

}  // namespace qvx
