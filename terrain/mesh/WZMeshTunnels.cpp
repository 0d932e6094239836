// Tunnel cuts: the terrain in front of an opening is taken out of the surface and comes back when the
// cut is removed. The faces a cut reaches are kept whole in the removed list; the nodes it made on the
// opening carry the object flag and go with the faces they carry.

#include "terrain/mesh/MeshCutting.h"
#include "terrain/mesh/TunnelOpeningCut.h"
#include "terrain/mesh/WZMesh.h"

#include <algorithm>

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

void WZMesh::FinishTunnelChange()
{
    for (WZMeshNode* node : mSurface.Vertices())
        node->RebuildLinks();
    MarkBoundaryFromFaces();
    mSurface.RebuildOutline();
    mNormalsReady = false;
    UpdateNormals();
    RefreshExtent();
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
    FinishTunnelChange();
    return true;
}

bool WZMesh::HoldsTunnelCut(const qvx::ITunnelOpening& opening) const
{
    const qvx::TunnelNotch notch(opening);
    if (!notch.IsUsable())
        return false;
    for (const WZMeshNode* node : mSurface.Vertices()) {
        if (node->Has(qvx::kNodeObject) && notch.OnBoundary(node->pos))
            return true;
    }
    return false;
}

bool WZMesh::RemoveTunnelOpening(const qvx::ITunnelOpening& opening)
{
    const qvx::TunnelNotch notch(opening);
    if (!notch.IsUsable())
        return false;
    std::vector<WZMeshNode*> cutNodes;
    for (WZMeshNode* node : mSurface.Vertices()) {
        if (node->Has(qvx::kNodeObject) && notch.OnBoundary(node->pos))
            cutNodes.push_back(node);
    }
    // The faces this cut took out: split ones carry one of its nodes, whole ones lie in the notch.
    // Faces another opening took out stay out.
    std::vector<WZVector3> cutPoints;
    for (const WZMeshNode* node : cutNodes)
        cutPoints.push_back(node->pos);
    const auto reached = [&notch, &cutPoints](const MeshFace& f) {
        const WZVector3 a = f.Corner(0), b = f.Corner(1), c = f.Corner(2);
        if (!notch.Touches(a, b, c))
            return false;
        if (notch.Covers(a) && notch.Covers(b) && notch.Covers(c))
            return true;
        return std::any_of(cutPoints.begin(), cutPoints.end(),
                           [&](const WZVector3& p) { return qvx::TunnelNotch::TriangleCovers(p, a, b, c); });
    };
    bool anyRemoved = false;
    for (const MeshFace* face : mSurface.RemovedFaces())
        anyRemoved = anyRemoved || (face->corners[0] && face->corners[1] && face->corners[2] && reached(*face));
    if (cutNodes.empty() && !anyRemoved)
        return false;
    for (WZMeshNode* node : cutNodes)
        RemoveVertex(node);
    mSurface.RestoreRemovedFaces(reached);
    FinishTunnelChange();
    return true;
}

bool WZMesh::CutTunnelOpening(const qvx::ITunnelOpening& opening)
{
    const bool hadCut = RemoveTunnelOpening(opening);
    const qvx::TunnelNotch notch(opening);
    const qvx::PlanOutline plan(notch.Corners());
    if (!notch.IsUsable() || !plan.IsUsable()) {
        UpdateNormals();
        return hadCut;
    }
    std::uint32_t flags = qvx::kNodeObject;
    COLORREF colour = qvx::MeshCutRun::kNoColour;
    if (opening.IsCovered()) {
        flags |= qvx::kNodeFixedFace;
        if (!opening.UsesTerrainColor())
            colour = opening.GetFaceColor();
    }
    // The walk covers the nodes there are now; nodes made on the opening join after it.
    const std::vector<WZMeshNode*> nodes = mSurface.Vertices();
    qvx::MeshCutRun run(*this, plan, notch, flags, colour);
    std::vector<MeshFace*> removed;
    for (WZMeshNode* node : nodes)
        run.OpenFaces(*node, removed);
    for (MeshFace* face : removed)
        mSurface.AddRemovedFace(face);
    for (WZMeshNode* node : run.TakeCreatedNodes())
        mSurface.AddVertex(node, this);
    if (removed.empty() && !hadCut) {
        UpdateNormals();
        return false;
    }
    FinishTunnelChange();
    return true;
}
