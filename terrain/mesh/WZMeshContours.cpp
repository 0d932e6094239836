// WZMesh: its contour lines as a new group of open polygons in the document, the major lines red.

#include "terrain/mesh/WZMesh.h"

#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "terrain/mesh/MeshContours.h"
#include "terrain/mesh/MeshProgress.h"
#include "track/polygon/WZPolygon.h"

#include <memory>

namespace {

// Turns the surface into contour polygons, and holds the saving of the original mesh and the
// smoothing that other mesh operations share. Lines are traced first and objects built only when
// there are some, so a failed or empty trace leaves the document's objects alone. Smoothing runs
// over the vertices twice through EditVertex.
constexpr COLORREF kMajorLine = RGB(255, 0, 0);
constexpr COLORREF kMinorLine = RGB(0, 0, 0);

}  // namespace

// Keeps the first state only: once a saved copy of this mesh is found, later calls do nothing.
// Without a CDocInfo document nothing is saved.
void WZMesh::SaveOriginal()
{
    auto* info = dynamic_cast<CDocInfo*>(mDoc);
    if (info != nullptr && !info->SavedMeshesNotWritten() && info->FindSavedMesh(this) == nullptr)
        info->SaveOriginalMesh(this);
}

// Returns null if majorEvery is below 1, the trace does not complete or no line results. With a
// document, the group is handed to it; without one, the caller owns the group.
WZGroup* WZMesh::CreateContourLines(double lowest, double maximum, double spacing, int majorEvery)
{
    if (majorEvery < 1)
        return nullptr;
    SaveOriginal();
    const auto progress = qvx::MeshProgressFor(mDoc, "Creating Contour Lines for Mesh");
    progress->SetTotal(static_cast<int>(mSurface.Vertices().size()));
    std::vector<qvx::ContourLine> lines;
    const qvx::ContourResult result = qvx::TraceContours(mSurface, lowest, maximum, spacing, lines, progress.get());
    if (result != qvx::ContourResult::Made || lines.empty())
        return nullptr;
    WZLayer* layer = mDoc != nullptr ? mDoc->GetCurrentLayer() : nullptr;
    auto group = std::make_unique<WZGroup>(mDoc);
    group->SetLayer(layer, TRUE);
    for (const qvx::ContourLine& line : lines) {
        auto polygon = std::make_unique<WZPolygon>(mDoc);
        polygon->SetLayer(layer, TRUE);
        // With majorEvery 5 the levels -5, 0, 5 and 10 are major. The check at the top keeps the
        // divisor from being zero.
        const COLORREF colour = line.level % majorEvery == 0 ? kMajorLine : kMinorLine;
        for (const WZVector3& p : line.points)
            polygon->AppendPoint(p, colour);
        polygon->SetOpen(TRUE);
        polygon->SetLineColor(colour);
        polygon->RefreshPlanBounds();
        if (mDoc != nullptr)
            mDoc->AssignObjectNumber(polygon.get(), FALSE, nullptr);
        group->AddMember(polygon.release());
    }
    group->RefreshPlanBounds();
    if (mDoc == nullptr)
        return group.release();
    mDoc->AssignObjectNumber(group.get(), FALSE, nullptr);
    WZGroup* added = group.release();
    mDoc->AddObject(added, FALSE, TRUE);
    mDoc->RecordChange(nullptr, added, FALSE);
    mDoc->UpdateAllViews(1, added);
    return added;
}

bool WZMesh::SmoothTerrain()
{
    SaveOriginal();
    const auto progress = qvx::MeshProgressFor(mDoc, "Smoothing terrain...");
    return SmoothTerrain(*progress);
}

// Does not save the original itself; the overload above and ConformNodes do so beforehand. A
// cancel leaves the vertices smoothed so far as they are.
bool WZMesh::SmoothTerrain(qvx::IProgress& progress)
{
    const std::vector<WZMeshNode*> nodes = mSurface.Vertices();
    progress.SetMessage("Smoothing terrain...");
    progress.SetTotal(2 * static_cast<int>(nodes.size()));
    // Scales the setting by 255, so 51 gives 0.2.
    const double spread = mSmoothing / 255.0;
    int done = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (WZMeshNode* node : nodes) {
            EditVertex(node, 0.0, spread, kShapeSmooth, kSmoothingStrength, false);
            progress.Update(++done);
            if (progress.IsCancelled())
                return false;
        }
    }
    return true;
}
