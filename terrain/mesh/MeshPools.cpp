/*
 * Typed access to the shared node and face pools. Creation passes straight through to them, while
 * releasing a node first empties it, because its lists are the way to the faces it owns.
 */
#include "terrain/mesh/MeshPools.h"

#include <new>

RecordPool& MeshNodePool::Pool()
{
    return PooledObjects<WZMeshNode>::Pool();
}

WZMeshNode* MeshNodePool::New(const WZVector3& p, COLORREF colour, WZMesh* mesh)
{
    return PooledObjects<WZMeshNode>::New(p, colour, mesh);
}

WZMeshNode* MeshNodePool::Clone(const WZMeshNode& source, WZMesh* mesh)
{
    WZMeshNode* node = New(source.pos, source.colour, mesh);
    // A copy that fails partway is released as a whole, including any faces it had already gained.
    if (node && !node->CopyFrom(source)) {
        Release(node);
        return nullptr;
    }
    return node;
}

void MeshNodePool::Release(WZMeshNode* node)
{
    if (!node)
        return;
    node->TearDown();
    PooledObjects<WZMeshNode>::Delete(node);
}

RecordPool& MeshFacePool::Pool()
{
    return PooledObjects<MeshFace>::Pool();
}

MeshFace* MeshFacePool::NewBlank()
{
    return PooledObjects<MeshFace>::New();
}

MeshFace* MeshFacePool::New(WZMeshNode* a, WZMeshNode* b, WZMeshNode* c)
{
    MeshFace* face = NewBlank();
    if (!face)
        return nullptr;
    // Only the face's side is set; the corner nodes do not list it until it is added to them.
    face->corners[0] = a;
    face->corners[1] = b;
    face->corners[2] = c;
    return face;
}

MeshFace* MeshFacePool::Clone(const MeshFace& face)
{
    MeshFace* copy = NewBlank();
    // Copies every field, so the copy points at the same corner nodes as the source.
    if (copy)
        *copy = face;
    return copy;
}

void MeshFacePool::Release(MeshFace* face)
{
    PooledObjects<MeshFace>::Delete(face);
}
