#pragma once
// The two process-wide pools of mesh nodes and faces. They grow in blocks (256 records first, at most
// 65536 at a time), hand out the record released last first, and outlive every mesh: records go back
// to a pool, never to the heap. Every creator returns null when no record can be had.

#include "foundation/RecordPool.h"
#include "terrain/mesh/MeshRecords.h"

class MeshNodePool {
public:
    static RecordPool& Pool();
    static WZMeshNode* New(const WZVector3& p, COLORREF colour, WZMesh* mesh);
    // A new node for the mesh with the source's position and colour, then its copy (owned faces too).
    static WZMeshNode* Clone(const WZMeshNode& source, WZMesh* mesh);
    // Tears the node down (its owned faces back to the face pool) and takes it back; null is allowed.
    static void Release(WZMeshNode* node);
};

class MeshFacePool {
public:
    static RecordPool& Pool();
    // Every field cleared, normal (0, 0, 1).
    static MeshFace* NewBlank();
    static MeshFace* New(WZMeshNode* a, WZMeshNode* b, WZMeshNode* c);
    static MeshFace* Clone(const MeshFace& face);
    static void Release(MeshFace* face);
};
