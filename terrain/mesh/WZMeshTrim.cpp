// Trimming a mesh to a closed plan outline: the faces are cut node by node under a progress window,
// then the mesh takes the nodes made at crossings and rebuilds its links, boundary and outline.

#include "terrain/mesh/MeshCutting.h"
#include "terrain/mesh/MeshProgress.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <unordered_map>

namespace {

constexpr const char* kTrimTitle = "Trimming mesh to size...";

}  // namespace

bool WZMesh::TrimToOutline(WZObject& outline)
{
    auto* polygon = dynamic_cast<WZPolygon*>(&outline);
    return polygon != nullptr && TrimToSize(*polygon);
}

bool WZMesh::TrimToSize(WZPolygon& outline)
{
    const auto progress = qvx::MeshProgressFor(mDoc, kTrimTitle);
    return TrimToSize(outline, *progress);
}

bool WZMesh::TrimToSize(WZPolygon& outline, qvx::IProgress& progress)
{
    outline.SetOpen(TRUE);
    if (!outline.IsClosedOutline())
        outline.Close();
    std::vector<WZVector3> loop;
    loop.reserve(outline.GetVertices().size());
    for (const WZColorVertex& v : outline.GetVertices())
        loop.push_back(v.pos);
    const qvx::PlanOutline plan(loop);
    if (!plan.IsUsable())
        return false;
    // The walk covers the nodes there are now; nodes made at crossings join after it.
    const std::vector<WZMeshNode*> nodes = mSurface.Vertices();
    progress.SetMessage(kTrimTitle);
    progress.SetTotal(static_cast<int>(nodes.size()));
    qvx::MeshCutRun run(*this, plan);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!progress.IsCancelled())
            run.TrimFaces(*nodes[i]);
        progress.Update(static_cast<int>(i + 1));
    }
    RemoveUnusedVertices();
    for (WZMeshNode* node : run.TakeCreatedNodes())
        mSurface.AddVertex(node, this);
    for (WZMeshNode* node : mSurface.Vertices())
        node->RebuildLinks();
    MarkBoundaryFromFaces();
    mSurface.RebuildOutline();
    MarkOutlineFascia();
    mNormalsReady = false;
    UpdateNormals();
    RefreshExtent();
    return true;
}

void WZMesh::MarkBoundaryFromFaces()
{
    std::unordered_map<const WZMeshNode*, int> edgeFaces;
    for (WZMeshNode* node : mSurface.Vertices()) {
        edgeFaces.clear();
        for (const auto* faces : {&node->mOwnedFaces, &node->mReferencingFaces}) {
            for (const MeshFace* f : *faces) {
                for (const WZMeshNode* c : f->corners) {
                    if (c != node)
                        ++edgeFaces[c];
                }
            }
        }
        bool boundary = false;
        for (const auto& [other, count] : edgeFaces)
            boundary = boundary || count == 1;
        node->Set(qvx::kNodePerimeter, boundary);
    }
}
