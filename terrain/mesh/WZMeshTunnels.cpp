// Tunnel cuts: the terrain in front of an opening is taken out of the surface and comes back when the
// cut is removed. The faces a cut reaches are kept whole in the removed list; the nodes it made on the
// opening carry the object flag and go with the faces they carry. A covered opening also gets a
// vertical face from the terrain's edge on the base line down to the portal's top edge: each node on
// the base line is doubled by one below it, and the face's triangles belong to those lower nodes.

#include "terrain/mesh/MeshCutting.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/TunnelOpeningCut.h"
#include "terrain/mesh/WZMesh.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

namespace {

// A covering face lower than this adds nothing at that end.
constexpr double kLeastCoverHeight = 1e-9;

struct BaseEdge {
    WZMeshNode* from;  // the open side lies to the right of from -> to
    WZMeshNode* to;
};

struct BaseEdgeFaces {
    int count = 0;
    bool onTunnelSide = false;
    BaseEdge edge{nullptr, nullptr};
};

// The surface's edges on the base line with one face, which lies on the tunnel's side.
std::vector<BaseEdge> EdgesOnBase(const WZMesh& mesh, const qvx::TunnelNotch& notch)
{
    const WZVector3 open = notch.OpenSide();
    std::map<std::pair<WZMeshNode*, WZMeshNode*>, BaseEdgeFaces> edges;
    for (WZMeshNode* node : mesh.mSurface.Vertices()) {
        for (const MeshFace* f : node->mOwnedFaces) {
            for (int i = 0; i < 3; ++i) {
                WZMeshNode* a = f->corners[i];
                WZMeshNode* b = f->corners[(i + 1) % 3];
                if (!notch.OnBase(a->pos) || !notch.OnBase(b->pos))
                    continue;
                const WZVector3 third = f->Corner((i + 2) % 3) - a->pos;
                const double openOnLeft = (b->pos.x - a->pos.x) * open.y - (b->pos.y - a->pos.y) * open.x;
                BaseEdgeFaces& entry = edges[{std::min(a, b), std::max(a, b)}];
                ++entry.count;
                entry.onTunnelSide = third.x * open.x + third.y * open.y < 0.0;
                entry.edge = openOnLeft > 0.0 ? BaseEdge{b, a} : BaseEdge{a, b};
            }
        }
    }
    std::vector<BaseEdge> result;
    for (const auto& [key, entry] : edges) {
        if (entry.count == 1 && entry.onTunnelSide)
            result.push_back(entry.edge);
    }
    return result;
}

}  // namespace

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
    // Nodes of the surface that a covering face hung from keep their terrain colour again.
    for (WZMeshNode* node : mSurface.Vertices())
        node->Set(qvx::kNodeFixedFace, false);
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
    for (WZMeshNode* node : mSurface.Vertices()) {
        if (!node->Has(qvx::kNodeObject) && notch.OnBase(node->pos))
            node->Set(qvx::kNodeFixedFace, false);
    }
    mSurface.RestoreRemovedFaces(reached);
    FinishTunnelChange();
    return true;
}

void WZMesh::CoverTunnelOpening(const qvx::ITunnelOpening& opening, const qvx::TunnelNotch& notch)
{
    const std::vector<BaseEdge> edges = EdgesOnBase(*this, notch);
    const auto colourAt = [&](const WZVector3& p) {
        return opening.UsesTerrainColor() ? mColouring.ColorForElevation(notch.ElevationAt(p)) : opening.GetFaceColor();
    };
    // The node below each node of the base line, or none where the terrain is no higher than the portal.
    std::unordered_map<const WZMeshNode*, WZMeshNode*> below;
    const auto lower = [&](WZMeshNode* upper) -> WZMeshNode* {
        const auto found = below.find(upper);
        if (found != below.end())
            return found->second;
        WZVector3 p = upper->pos;
        p.z = std::min(p.z, opening.TopHeightAt(p));
        WZMeshNode* node = nullptr;
        if (upper->pos.z - p.z > kLeastCoverHeight && (node = MeshNodePool::New(p, colourAt(p), this)) != nullptr) {
            node->mNodeFlags |= qvx::kNodeObject | qvx::kNodeFixedFace;
            mSurface.AddVertex(node, this);
        }
        below.emplace(upper, node);
        return node;
    };
    const auto addFace = [&](WZMeshNode* owner, WZMeshNode* a, WZMeshNode* b, WZMeshNode* c) {
        MeshFace* face = MeshFacePool::New(a, b, c);
        if (face == nullptr)
            return;
        // Its corners keep their own colour: so does the face.
        for (int i = 0; i < 3; ++i) {
            face->corners[i]->Set(qvx::kNodeFixedFace, true);
            face->cornerIds[i] = face->corners[i]->mIdentity;
        }
        face->colour = colourAt((a->pos + b->pos + c->pos) * (1.0 / 3.0));
        face->ComputeNormal();
        owner->AddFace(face);
    };
    // Wound so that the face looks out to the open side.
    for (const BaseEdge& edge : edges) {
        WZMeshNode* underFrom = lower(edge.from);
        WZMeshNode* underTo = lower(edge.to);
        if (underTo != nullptr)
            addFace(underTo, edge.from, underTo, edge.to);
        if (underFrom != nullptr)
            addFace(underFrom, edge.from, underFrom, underTo != nullptr ? underTo : edge.to);
    }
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
    qvx::MeshCutRun run(*this, plan, notch, flags, colour, opening.IsCovered());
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
    if (opening.IsCovered() && !removed.empty())
        CoverTunnelOpening(opening, notch);
    FinishTunnelChange();
    return true;
}
