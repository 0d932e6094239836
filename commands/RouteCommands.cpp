// Path to route, and the commands on routes: closing, the track style, taking routes apart.

#include "commands/DocCommands.h"

#include "commands/DocState.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/WZLayer.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "objects/tools/WZTool.h"
#include "track/route/WZTrack.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A route whose first piece is a curve needs a straight before it to know its heading.
constexpr double kLeadIn = 0.05;

bool SamePlanPoint(const WZVector3& a, const WZVector3& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy < 1e-16;
}

std::vector<WZObject*> PathObjects(const CDocInfo& info)
{
    std::vector<WZObject*> objects;
    for (POSITION pos = info.mPath.GetHeadPosition(); pos != nullptr;)
        objects.push_back(static_cast<WZObject*>(info.mPath.GetNext(pos)));
    return objects;
}

// The route's vertices along the path: the first start (after a lead-in for a curve), then each end;
// a last end back at the start is left out, so a loop does not repeat its first vertex and is closed
// instead.
void TracePath(WZTrack& route, const std::vector<WZObject*>& path)
{
    const WZObject& first = *path.front();
    const WZVector3 start = first.GetStartPoint();
    if (first.GetKind() != qvx::kKindLine) {
        // The angle at the start points away from the piece: the lead-in lies on its tangent behind it.
        const double outward = first.GetEndAngle(FALSE);
        route.AppendPoint(WZVector3(start.x + kLeadIn * std::cos(outward), start.y + kLeadIn * std::sin(outward), start.z));
    }
    route.AppendPoint(start);
    for (size_t i = 0; i < path.size(); ++i) {
        const WZVector3 end = path[i]->GetEndPoint();
        if (i + 1 == path.size() && SamePlanPoint(end, start)) {
            route.SetClosedOutline(route.GetVertexCount() > 2);
            break;
        }
        route.AppendPoint(end);
    }
}

bool IsOnLockedLayerForRoute(const WZObject& object)
{
    const WZLayer* layer = object.GetLayer();
    return layer != nullptr && layer->IsEditLocked();
}

} // namespace

void DocCommands::OnPathToRoute(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (info.mPath.IsEmpty())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> path = PathObjects(info);
    auto route = std::make_unique<WZTrack>(&info);
    route->SetLayer(info.mCurrentLayer, FALSE);
    route->SetTrack(path.front()->IsTrack(), TRUE);
    TracePath(*route, path);
    route->BuildPieces();
    if (route->GetVertexCount() < 2 || route->GetPieceCount() == 0)
        return;
    route->RefreshPlanBounds();
    info.AssignObjectNumber(route.get(), TRUE, nullptr);
    for (WZObject* object : mDoc.SelectedObjects()) {
        if (IsOnLockedLayerForRoute(*object))
            continue;
        info.ClearHoverIfSame(object);
        if (info.RemoveObject(object, TRUE, TRUE) != nullptr)
            info.RecordChange(object, nullptr, TRUE);
    }
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    info.UpdateLinkedTexts();
    WZTrack* added = route.release();
    info.AddObject(added, TRUE, TRUE);
    info.RecordChange(nullptr, added, TRUE);
    info.RecordChange(nullptr, nullptr, FALSE);
    info.FixDuplicateObjectNumbers();
    mDoc.SelectToolFamily(qvx::kToolSelect, true);
    info.SelectObject(added, FALSE, TRUE, FALSE);
    mDoc.SetModifiedFlag(TRUE);
    RepaintAfterEdit();
}

void DocCommands::OnRouteClosed(int)
{
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (!mDoc.MayEditSelection() || selected.size() != 1 || selected.front()->GetKind() != qvx::kKindTrack)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mDoc.ReplaceByCopies(selected, [](const WZObject& source, WZObject& copy) {
        auto* route = dynamic_cast<WZTrack*>(&copy);
        const bool close = source.IsClosedOutline() == FALSE;
        // A loop needs three vertices; two would run out and back over itself.
        if (route == nullptr || (close && route->GetVertexCount() < 3))
            return false;
        route->SetClosedOutline(close ? TRUE : FALSE);
        route->BuildPieces();
        return true;
    });
}

void DocCommands::OnToggleTrackStyle(int)
{
    std::vector<WZObject*> toggled;
    for (WZObject* object : mDoc.SelectedObjects()) {
        if (CanToggleTrackStyle(*object) && !IsOnLockedLayerForRoute(*object))
            toggled.push_back(object);
    }
    if (toggled.empty())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mDoc.ReplaceByCopies(toggled, [](const WZObject& source, WZObject& copy) {
        copy.SetTrack(source.IsTrack() ? FALSE : TRUE, TRUE);
        return true;
    });
    if (mDoc.mDocInfo.mIn3DMode)
        mDoc.mDocInfo.InvalidateTrackDisplayLists();
}

void DocCommands::OnRouteConversion(int id)
{
    constexpr int kRouteToObjects = 35254;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    const WZTool* tool = mDoc.Tools().CurrentTool();
    if (!mDoc.MayEditSelection() || selected.empty() || (tool != nullptr && tool->IsBusy()))
        return;
    const bool toObjects = id == kRouteToObjects;
    const WZObject& first = *selected.front();
    if (!IsCurveRoute(first) && !(toObjects && first.GetKind() == qvx::kKindTrack))
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    if (toObjects)
        info.FlexTrackToObjects();
    else
        info.RouteToCurves();
    if (mDoc.SelectedObjects() == selected)
        return;
    info.SetCurrentObject(nullptr, 70);
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
}
