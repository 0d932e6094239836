#pragma once
// The group conversions between terrain meshes and groups of flat polygons: a mesh member becomes a
// group of its triangles, and the closed polygons of a group join into meshes, one for each set of
// triangles that share edges and a texture.

class WZGroup;
class WZMesh;
class WZTextureRef;

namespace qvx {

// Every mesh among the group's members, nested groups included, is replaced by a group of its
// triangles appended at the end of the member list.
void ConvertMeshMembers(WZGroup& group);
// The group takes the mesh's name and colours and one polygon per triangle (those whose third corner
// lies on the first are left out), in the triangle's colour with its corners' colours; 0.
int FillFromMesh(WZGroup& group, const WZMesh& mesh);
// Meshes made from the group's closed polygons are appended to target (with copies of the group's own
// meshes when copyMeshes); a triangle without a texture of its polygon or the group takes fallback.
// The target.
WZGroup& ConvertToMeshes(WZGroup& group, bool copyMeshes, WZGroup& target, const WZTextureRef* fallback);

}  // namespace qvx
