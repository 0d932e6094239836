#pragma once
// The file record of a mesh node and the faces it owns, in every layout files have held. The faces
// keep their corners as identifiers until the mesh resolves them.

#include "terrain/mesh/MeshRecords.h"

class CArchive;

namespace qvx {

constexpr int kMaxFacesPerNode = 999999;

// texCorners: the mesh has texture coordinates, so faces carry their three texture corners.
void WriteMeshNodeRecord(CArchive& ar, const WZMeshNode& node, bool texCorners);
// A pooled node for the mesh, its faces cleared and read; the archive's exception on a short record or
// on more faces than any mesh holds ("Too many triangles in object number %d"), nothing kept.
WZMeshNode* ReadMeshNodeRecord(CArchive& ar, bool texCorners, WZMesh* mesh, int objectNumber);

}  // namespace qvx
