// Conform contour line to terrain: a two-point line becomes a group of itself (dotted) and the
// terrain's profile under it, sampled at the cross-section spacing and, when asked, laid flat into the
// horizontal plane through the line.

#include "commands/CommandHost.h"
#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "document/ReplaceByResults.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kReferenceLineStyle = 6;
// More profile points than this would take the program's memory for one line.
constexpr double kMostProfilePoints = 1000000.0;

std::vector<WZMesh*> VisibleMeshes(CDocInfo& info)
{
    std::vector<WZMesh*> meshes;
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* mesh = dynamic_cast<WZMesh*>(static_cast<WZObject*>(info.mObjects.GetNext(pos)));
        const WZLayer* layer = mesh != nullptr ? mesh->GetLayer() : nullptr;
        if (mesh != nullptr && (layer == nullptr || layer->mVisible != 0))
            meshes.push_back(mesh);
    }
    return meshes;
}

// Each vertex takes the height of the first mesh under it; vertices beside every mesh keep theirs.
void DrapeOnMeshes(WZPolygon& profile, const std::vector<WZMesh*>& meshes)
{
    for (WZColorVertex& v : profile.GetVertices()) {
        for (WZMesh* mesh : meshes) {
            if (mesh->FindMeshCovering(v.pos) == nullptr)
                continue;
            v.pos.z = mesh->mSurface.ElevationAtPoint(v.pos, nullptr, v.pos.z);
            break;
        }
    }
}

// The group of the reference line and the profile, or null when the line is too long for the spacing.
WZGroup* MakeProfileGroup(CDocInfo& info, const WZPolygon& source, double spacing, bool tilt,
                          const std::vector<WZMesh*>& meshes)
{
    const WZVector3 s = source.GetVertices().front().pos;
    const WZVector3 e = source.GetVertices().back().pos;
    const double plan = std::hypot(e.x - s.x, e.y - s.y);
    if (!(plan / spacing <= kMostProfilePoints))
        return nullptr;
    std::unique_ptr<WZObject> copy(source.CreateSame());
    auto* profile = dynamic_cast<WZPolygon*>(copy.get());
    if (profile == nullptr)
        return nullptr;
    profile->InterpolateVertices(spacing);
    DrapeOnMeshes(*profile, meshes);
    if (tilt) {
        const double a = std::atan2(e.y - s.y, e.x - s.x);
        const double b = std::atan2(e.z - s.z, plan);
        profile->RotateZByAngle(-a, s);
        profile->RotateYByAngle(-b, s);
        profile->RotateXByAngle(std::numbers::pi / 2, s);
        profile->RotateYByAngle(b, s);
        profile->RotateZByAngle(a, s);
    }
    profile->RefreshPlanBounds();
    auto* line = new WZPolygon(&info);
    line->SetOpen(TRUE);
    line->AppendPoint(s, source.GetColor());
    line->AppendPoint(e, source.GetColor());
    line->SetColor(source.GetColor());
    line->SetStyleIndex(kReferenceLineStyle);
    line->RefreshPlanBounds();
    auto* group = new WZGroup(&info);
    group->AddMember(line);
    group->AddMember(copy.release());
    group->SetLayer(source.GetLayer(), TRUE);
    info.AssignObjectNumber(group, TRUE, nullptr);
    group->RefreshPlanBounds();
    return group;
}

} // namespace

void DocCommands::OnConformContourToTerrain(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (!mDoc.MayEditSelection() || info.mIn3DMode)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    bool tilt = true;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (selected.empty() || prefs == nullptr || !mHost->AskCrossSection(mDoc, tilt))
        return;
    const double spacing = prefs->mConformSpacing;
    if (!(spacing > 0.0) || !std::isfinite(spacing)) {
        info.Services().MessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    const std::vector<WZMesh*> meshes = VisibleMeshes(info);
    const std::vector<WZObject*> results =
        qvx::ReplaceByResults(mDoc, selected, [&info, spacing, tilt, &meshes](WZObject& object) -> WZObject* {
            const auto* polygon = object.GetKind() == qvx::kKindPolygon ? dynamic_cast<WZPolygon*>(&object) : nullptr;
            if (polygon != nullptr && polygon->GetVertexCount() == 2) {
                if (WZObject* profile = MakeProfileGroup(info, *polygon, spacing, tilt, meshes))
                    return profile;
            } else if (polygon != nullptr) {
                info.Services().MessageBox("The contour line must have only two vertices", MB_OK | MB_ICONEXCLAMATION, 0);
            }
            return object.CreateSame();
        });
    // The profile's pieces are new objects: their numbers are checked against the plan's.
    if (!results.empty())
        info.FixDuplicateObjectNumbers();
}
