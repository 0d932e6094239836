#pragma once
// Pooled nodes owned by the tests: released to their pool, faces and all, at the end of a scope.

#include "terrain/mesh/MeshPools.h"

#include <memory>

struct MeshNodeReleaser {
    void operator()(WZMeshNode* n) const { MeshNodePool::Release(n); }
};
using MeshNodePtr = std::unique_ptr<WZMeshNode, MeshNodeReleaser>;
