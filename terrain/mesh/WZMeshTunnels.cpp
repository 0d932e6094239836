// Taking tunnel cuts out of a mesh: the nodes made on tunnel openings go with the faces they carry,
// and the faces the cuts took out of the surface come back.

#include "terrain/mesh/WZMesh.h"

void WZMesh::RemoveVertex(WZMeshNode* node)
{
    for (WZMeshNode* other : mSurface.Vertices()) {
        if (other != node)
            other->DetachNode(node);
    }
    while (!node->mOwnedFaces.empty())
        node->DeleteFace(node->mOwnedFaces.front());
    mSurface.ReleaseRemovedFacesOf(node);
    mSurface.ReleaseVertex(node);
}

bool WZMesh::RemoveAllTunnels()
{
    std::vector<WZMeshNode*> cutNodes;
    for (WZMeshNode* node : mSurface.Vertices()) {
        if (node->Has(qvx::kNodeObject))
            cutNodes.push_back(node);
    }
    if (cutNodes.empty() && mSurface.RemovedFaces().empty())
        return false;
    for (WZMeshNode* node : cutNodes)
        RemoveVertex(node);
    mSurface.RestoreRemovedFaces();
    for (WZMeshNode* node : mSurface.Vertices())
        node->RebuildLinks();
    mSurface.RebuildOutline();
    mNormalsReady = false;
    UpdateNormals();
    RefreshExtent();
    return true;
}
