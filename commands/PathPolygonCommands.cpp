// Polygons from the current path: its outline as a polygon or contour line, ballast contours beside
// it, and a terrain mesh from a path or from selected polygons.

#include "commands/CommandHost.h"
#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"
#include "objects/tools/WZToolSet.h"
#include "preferences/CWZPreferences.h"
#include "terrain/mesh/WZMesh.h"
#include "track/circle/WZCircle.h"
#include "track/clothoid/WZClothoid.h"
#include "track/curve/WZCurve.h"
#include "track/path/WZTrackPath.h"
#include "track/polygon/WZPolygon.h"
#include "track/spiral/WZSpiral.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kPolygonFromPath = 34482;
constexpr int kPathToContourLine = 34275;
constexpr int kLeftBallastContour = 34278;
constexpr int kRightBallastContour = 34279;
constexpr int kMeshShownReason = 72;

// The path search leaves each piece's third point at the end it is left by.
WZVector3 EntryOf(const WZObject& piece)
{
    // A line from (0, 0) to (10, 0) that the path runs backwards is entered at (10, 0) and left at
    // (0, 0), so its end point is the entry.
    return WZTrackPath::RunsBackwards(piece) ? piece.GetEndPoint() : piece.GetStartPoint();
}

WZVector3 ExitOf(const WZObject& piece)
{
    return WZTrackPath::RunsBackwards(piece) ? piece.GetStartPoint() : piece.GetEndPoint();
}

// The piece's points from its entry up to, not including, its exit (the next piece begins there).
void AppendPieceOutline(const WZObject& piece, WZPolygon& target)
{
    // The kind decides the cast in each case below, so a new kind needs its own case here. A piece
    // that matches no case and is no polygon adds nothing to the outline.
    const COLORREF colour = piece.GetColor();
    switch (piece.GetKind()) {
    case qvx::kKindLine: target.AppendPoint(EntryOf(piece), colour); return;
    case qvx::kKindCircle: static_cast<const WZCircle&>(piece).AppendSideOutline(target); return;
    case qvx::kKindSpiral: static_cast<const WZSpiral&>(piece).AppendSideOutline(target); return;
    case qvx::kKindClothoid: static_cast<const WZClothoid&>(piece).AppendSideOutline(target); return;
    case qvx::kKindCurve: static_cast<const WZCurve&>(piece).AppendSideOutline(target); return;
    default: break;
    }
    if (const auto* polygon = dynamic_cast<const WZPolygon*>(&piece)) {
        std::vector<WZColorVertex> vertices = polygon->GetVertices();
        // The vertices are reversed in the local vector, so the outline follows the path while the
        // piece itself keeps its order.
        if (WZTrackPath::RunsBackwards(piece))
            std::reverse(vertices.begin(), vertices.end());
        for (const WZColorVertex& vertex : vertices)
            target.AppendVertex(vertex);
    }
}

// An object without a layer counts as not locked.
bool IsOnEditLockedLayer(const WZObject& object)
{
    const WZLayer* layer = object.GetLayer();
    return layer != nullptr && layer->IsEditLocked();
}

// The area of the object's bounding box seen from above, heights left out: a box 20 wide and 5
// deep gives 100. It serves only to compare outlines with one another.
double PlanExtent(const WZObject& object)
{
    WZVector3 upper;
    WZVector3 lower;
    object.GetExtents(upper, lower);
    return (upper.x - lower.x) * (upper.y - lower.y);
}

} // namespace

// Strings the path's pieces together into one new polygon on the current layer. The caller owns
// the result, which is not yet part of the plan. Null comes back for an empty path or when no
// piece gave a vertex.
std::unique_ptr<WZPolygon> DocCommands::OutlineOfPath(bool closed, bool trackSides) const
{
    CDocInfo& info = mDoc.mDocInfo;
    auto polygon = std::make_unique<WZPolygon>(&info);
    polygon->SetLayer(info.mCurrentLayer, FALSE);
    std::vector<const WZObject*> path;
    for (POSITION pos = info.mPath.GetHeadPosition(); pos != nullptr;)
        path.push_back(static_cast<const WZObject*>(info.mPath.GetNext(pos)));
    if (path.empty())
        return nullptr;
    const WZVector3 start = EntryOf(*path.front());
    for (const WZObject* piece : path)
        AppendPieceOutline(*piece, *polygon);
    // A loop is closed by the polygon itself; contours beside the track keep the end on the start.
    const WZVector3 end = ExitOf(*path.back());
    // The distance is squared, so 1e-16 means 1e-8 in plan, and heights do not count. An end 1e-9
    // from the start gives 1e-18 and is left out as a repeat of the first vertex, unless the
    // outline is for track sides.
    if (trackSides || WZVector3::PlanDistanceSq(end, start) >= 1e-16)
        polygon->AppendPoint(end, path.back()->GetColor());
    if (polygon->GetVertexCount() == 0)
        return nullptr;
    polygon->SetOpen(!closed);
    // Bounds are refreshed last, once all points are in.
    polygon->RefreshPlanBounds();
    return polygon;
}

// Returns 1 when polygons were added, and 2 when there was no outline or the track sides dialog
// was refused. Both refusals come before the plan or the selection is changed.
int DocCommands::BuildPolygonFromPath(int id)
{
    CDocInfo& info = mDoc.mDocInfo;
    // Any id other than these two asks for contours beside the track.
    const bool trackSides = id != kPolygonFromPath && id != kPathToContourLine;
    const bool closed = !trackSides;
    std::unique_ptr<WZPolygon> polygon = OutlineOfPath(closed, trackSides);
    if (polygon == nullptr)
        return 2;
    // Only the polygon is opened; the variable closed stays true. So the contour line still takes
    // the path's place below, but gets no contour plane.
    if (id == kPathToContourLine)
        polygon->SetOpen(TRUE);
    std::vector<std::unique_ptr<WZPolygon>> made;
    if (trackSides) {
        if (!mHost->AskTrackSides(mDoc))
            return 2;
        // The dimensions are read after the dialog has been accepted, so that values entered there
        // are the ones used.
        const double* dims = info.mProfileDims;
        // The copy is made while the first outline is still held here, because that one may be
        // moved away just below.
        std::unique_ptr<WZPolygon> right(polygon->MakeOffsetCopy(dims[0], dims[1], dims[2], dims[3]));
        right->SetOpen(TRUE);
        // The left id keeps the first outline alone, the right id the offset copy alone, and any
        // other id both. An outline that is not kept is freed on return.
        if (id != kRightBallastContour)
            made.push_back(std::move(polygon));
        if (id != kLeftBallastContour)
            made.push_back(std::move(right));
    } else {
        made.push_back(std::move(polygon));
    }
    // Only an outline that stands for the path takes the path's place.
    if (closed) {
        // The objects to remove come from the selection, so this must run before DeselectAll.
        // Those on a locked layer stay in the plan beside the new polygon.
        for (WZObject* object : mDoc.SelectedObjects()) {
            if (IsOnEditLockedLayer(*object))
                continue;
            info.ClearHoverIfSame(object);
            // A removal is recorded only when it took place, so undo does not bring back an object
            // that never left.
            if (info.RemoveObject(object, TRUE, TRUE) != nullptr)
                info.RecordChange(object, nullptr, TRUE);
        }
    }
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool planes = prefs != nullptr && prefs->mDefaultContourPlanes != 0;
    std::vector<WZPolygon*> added;
    for (std::unique_ptr<WZPolygon>& outline : made) {
        if (planes && !outline->IsOpen())
            outline->SetContourPlane(TRUE);
        info.AssignObjectNumber(outline.get(), TRUE, nullptr);
        // From here the document owns the polygon; the plain pointers in added serve only to
        // select it afterwards.
        WZPolygon* object = outline.release();
        info.AddObject(object, TRUE, TRUE);
        info.RecordChange(nullptr, object, TRUE);
        added.push_back(object);
    }
    // The empty record with FALSE comes once, after the last change, and ends the run of records
    // made with TRUE.
    info.RecordChange(nullptr, nullptr, FALSE);
    info.FixDuplicateObjectNumbers();
    mDoc.SelectToolFamily(qvx::kToolSelect, true);
    // The third argument is TRUE for each polygon but the last: with two contours the first gets
    // TRUE and the second FALSE.
    for (WZPolygon* object : added)
        info.SelectObject(object, TRUE, object != added.back(), TRUE);
    mDoc.SetModifiedFlag(TRUE);
    RepaintAfterEdit();
    return 1;
}

void DocCommands::OnPolygonFromPath(int id)
{
    if (!mDoc.MayEditSelection() || mDoc.mDocInfo.mPath.IsEmpty())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    BuildPolygonFromPath(id);
}

// Builds a mesh from the path if there is one, otherwise from the selected polygons. The sources
// stay in the plan; the mesh is added beside them.
void DocCommands::OnChangeToMesh(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (!mDoc.MayEditSelection() || info.IsLocked())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    std::unique_ptr<WZPolygon> fromPath;
    std::vector<const WZPolygon*> outlines;
    if (!info.mPath.IsEmpty()) {
        // This pointer must live until the mesh is built, as the list of outlines holds only a
        // plain pointer to it.
        fromPath = OutlineOfPath(true, false);
        if (fromPath == nullptr)
            return;
        outlines.push_back(fromPath.get());
    } else {
        for (WZObject* object : mDoc.SelectedObjects()) {
            // A single selected object that is not a polygon cancels the whole command instead of
            // being passed over.
            const auto* polygon = object->GetKind() == qvx::kKindPolygon ? dynamic_cast<const WZPolygon*>(object) : nullptr;
            if (polygon == nullptr)
                return;
            outlines.push_back(polygon);
        }
        if (outlines.empty() || (outlines.size() == 1 && outlines.front()->GetVertexCount() < 3))
            return;
        // The mesh takes the last polygon as its outline and the others as holes: the widest goes last.
        auto widest = outlines.begin();
        // With extents 100, 400 and 50 the second is widest, and the swap gives 100, 50, 400. Of
        // equal extents the first found is taken.
        for (auto it = outlines.begin(); it != outlines.end(); ++it) {
            if (PlanExtent(**it) > PlanExtent(**widest))
                widest = it;
        }
        std::iter_swap(widest, outlines.end() - 1);
    }
    auto mesh = std::make_unique<WZMesh>(&info, info.mMeshSpacing);
    info.AssignObjectNumber(mesh.get(), TRUE, nullptr);
    mesh->SetLayer(info.mCurrentLayer, FALSE);
    // Anything but 0 means no mesh was built. It is then freed on return, with the selection still
    // as it was.
    if (mesh->BuildFromPolygons(outlines.data(), static_cast<int>(outlines.size())) != 0)
        return;
    mesh->RefreshPlanBounds();
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    WZMesh* added = mesh.release();
    info.AddObject(added, TRUE, TRUE);
    // There is only one change, so it is recorded with FALSE directly and needs no closing record.
    info.RecordChange(nullptr, added, FALSE);
    info.SetCurrentObject(added, kMeshShownReason);
    info.SelectObject(added, TRUE, FALSE, TRUE);
    mDoc.SetModifiedFlag(TRUE);
    RepaintAfterEdit();
}
