#pragma once
// The regions the 3D mesh editor's hover names: each face split into three quadrilaterals, one
// around each corner and named by that corner's identity, so the region under the cursor names the
// face's vertex nearest to it. Selection in GL and the editor's own selection on the CPU walk the
// same regions in the same order, so both find the same vertex.

#include "foundation/WZVector3.h"

#include <array>
#include <cstdint>
#include <functional>

class WZMesh;

namespace qvx::mesh {

using PickRegion = std::array<WZVector3, 4>;
using PickRegionVisitor = std::function<void(std::uint32_t name, const PickRegion& region)>;
// Whether a face (its corners) may hold a region worth visiting.
using PickFaceTest = std::function<bool(const WZVector3& a, const WZVector3& b, const WZVector3& c)>;

// The regions of the faces of the vertices near around: within 1 m in plan in pass 1, within
// sqrt(10) m in pass 2, every vertex in pass 0; of the faces mayHold (when given) lets through.
void ForEachEditPickRegion(const WZMesh& mesh, int attempt, const WZVector3& around, const PickFaceTest& mayHold,
                           const PickRegionVisitor& visit);

// Whether the mesh's faces turned away are culled when drawn with culling off before.
bool CullsUnderside(const WZMesh& mesh);

} // namespace qvx::mesh
