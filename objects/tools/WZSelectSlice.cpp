// Slicing with the select tool: the first selected object is cut where the clicked object ends or
// crosses it; a riser (a vertical line) is cut at the height of the track above it.

#include "objects/DocumentModel.h"
#include "objects/MeshInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/SelectToolShared.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZSelectTool.h"

#include <memory>
#include <vector>

using namespace qvx;
using namespace qvx::select;

namespace {

// Kinds of object that may act as the cutter. Slice skips this test when the selected object is a
// vertical line, which any kind of object may cut.
bool CanCut(int kind)
{
    switch (kind) {
    case kKindLine: case kKindCircle: case kKindSpiral: case kKindPoint: case kKindHelix: case kKindPolygon:
    case kKindTunnelOpening: case kKindClothoid: case kKindSpline: case kKindTrack: case kKindCurve: return true;
    default: return false;
    }
}

// A riser in the sense Slice uses. The object must not be null, so callers check that first.
bool IsVerticalLine(const WZObject* object)
{
    return object->GetKind() == kKindLine && object->IsVertical();
}

// Both ends of the piece lie on the other one (inside its span or on an end).
bool LiesOn(const WZObject* piece, const WZObject* other)
{
    // An end counts as lying on the other object when it nearly coincides with one of that
    // object's ends, compared by squared distance, or when IsPointInside accepts it. The first end
    // that fails settles the answer.
    for (const WZVector3& p : {piece->GetStartPoint(), piece->GetEndPoint()}) {
        const bool onEnd = WZVector3::DistanceSq(p, other->GetStartPoint()) < kSamePointSq ||
                           WZVector3::DistanceSq(p, other->GetEndPoint()) < kSamePointSq;
        if (!onEnd && !other->IsPointInside(p))
            return false;
    }
    return true;
}

// An open polygon: meshes are trimmed to the outline it closes.
bool IsPolyline(const WZObject* object)
{
    return object->GetKind() == kKindPolygon && object->IsLineOnly();
}

} // namespace

// Returns false, with nothing changed, when the selection holds no mesh or holds something that is
// neither a mesh nor an open polygon; Slice then goes on with an ordinary cut. True means the
// click has been dealt with, even if no mesh could be trimmed and only the beep was given.
bool WZSelectTool::TrimMeshes(IToolView& view, const WZObject& outline)
{
    IDocumentModel& doc = Document();
    std::vector<WZObject*> meshes;
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mSelection.GetNext(pos));
        if (object->GetKind() == kKindMesh)
            meshes.push_back(object);
        else if (!IsPolyline(object))
            return false;
    }
    if (meshes.empty())
        return false;
    // The mouse is released only once the meshes are certain to be handled here; on the false
    // returns above Slice still owns the capture.
    ReleaseMouse(view);
    // Trimming closes its outline: the document's polyline stays as the user drew it.
    const std::unique_ptr<WZObject> cutter(outline.CreateSame());
    // Pairs of document mesh and trimmed copy. Trimming is tried on copies first, so a mesh that
    // can't be trimmed stays in the document as it was.
    std::vector<std::pair<WZObject*, WZObject*>> trimmed;
    for (WZObject* mesh : meshes) {
        const WZLayer* layer = mesh->GetLayer();
        if (cutter == nullptr || (layer != nullptr && layer->IsEditLocked()))
            continue;
        WZObject* copy = mesh->CreateSame();
        auto* contents = dynamic_cast<IMeshContents*>(copy);
        if (contents == nullptr || !contents->TrimToOutline(*cutter)) {
            delete copy;
            continue;
        }
        copy->GetBounds(doc.PlanContext());
        trimmed.emplace_back(mesh, copy);
    }
    if (trimmed.empty()) {
        Services().Beep();
        return true;
    }
    IToolHost& host = mTools.Host();
    host.DeselectAll();
    std::vector<std::pair<WZObject*, WZObject*>> placed;
    for (const auto& [mesh, copy] : trimmed) {
        // Any other return value means the copy did not take the mesh's place, so it still belongs
        // to this method and is deleted.
        if (host.ReplaceObject(copy, mesh) == copy)
            placed.emplace_back(mesh, copy);
        else
            delete copy;
    }
    // A second loop, because only now is it known which replacement is the last. The final
    // argument says whether more changes follow: for three placed meshes it is true, true, false.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        doc.RecordChange(placed[i].first, placed[i].second, i + 1 < placed.size());
        doc.UpdateAllViews(1, placed[i].second);
    }
    doc.MarkModified();
    return true;
}

// Common way out of a failed cut. It takes ownership of the working copy and deletes it; null is
// allowed, for failures before a copy exists.
void WZSelectTool::SliceFails(IToolView& view, WZObject* a, bool tellNoCrossing)
{
    delete a;
    ReleaseMouse(view);
    mObject = nullptr;
    if (tellNoCrossing)
        Services().MessageBoxOf(kNoCrossing, MB_OK);
    else
        Services().Beep();
}

// Cuts the head of the selection with the object under the pointer. The work is done on a copy,
// and the selected object stays in the document until a usable cut point is found, so the failures
// up to there only have to drop the copy. Each way out releases the mouse captured by the press.
void WZSelectTool::Slice(IToolView& view, CPoint logical)
{
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    host.ClearHighlight();
    WZObject* s = doc.mSelection.IsEmpty() ? nullptr : static_cast<WZObject*>(doc.mSelection.GetHead());
    if (s == nullptr) {
        mObject = nullptr;
        ReleaseMouse(view);
        return;
    }
    const WZVector3 at = ModelOf(view, logical);
    WZObject* cutter = host.PickObject(view.Context(), logical, mObject, false);
    // Goes down from a flagged group to the member under the pointer, through nested groups too.
    // It stops when there is no member or the group returns itself, and after 64 levels at the
    // latest.
    for (int depth = 0; cutter != nullptr && cutter->GetKind() == kKindGroup && cutter->GetFlag2Bit14() && depth < 64;
         ++depth) {
        WZObject* member = cutter->HitTest(at, nullptr, TRUE);
        if (member == nullptr || member == cutter)
            break;
        cutter = member;
    }
    mObject = nullptr;
    if (cutter != nullptr && IsPolyline(cutter) && mCurrentEntry->GetVariant() == qvx::kVariantSliceAtCrossing &&
        TrimMeshes(view, *cutter))
        return;
    const WZLayer* layer = s->GetLayer();
    if (layer != nullptr && layer->IsEditLocked()) {
        SliceFails(view, nullptr, false);
        return;
    }
    WZObject* a = s->CreateSame();
    // The null test on the copy comes first because IsVerticalLine reads through the pointer.
    if (a == nullptr || cutter == nullptr || cutter == s || (!CanCut(cutter->GetKind()) && !IsVerticalLine(a))) {
        SliceFails(view, a, false);
        return;
    }
    const bool riser = IsVerticalLine(a);
    const int variant = mCurrentEntry->GetVariant();
    WZVector3 p;
    // At an end, the cut is the point of the copy nearest to the cutter's vertex that was clicked.
    // Otherwise it is their crossing, where a non-zero result from Intersect means none was found.
    // A riser is only a point in plan, so for it the nearest points stand in for a crossing.
    if (variant == qvx::kVariantSliceAtEnd) {
        a->NearestPointOnObject(p, cutter->NearestVertexPixels(view.Context(), logical));
    } else if (a->Intersect(p, cutter, FALSE) != 0) {
        if (!riser) {
            SliceFails(view, a, true);
            return;
        }
        WZVector3 onCutter;
        cutter->NearestPointOnObject(onCutter, a->GetStartPoint());
        a->NearestPointOnObject(p, onCutter);
    }
    const bool polygons = a->GetKind() == kKindPolygon && cutter->GetKind() == kKindPolygon;
    // Written as a negated "<=" so that a distance that is not a number is refused as well. Pairs
    // of polygons and risers are exempt from the distance test.
    if (!IsSanePoint(p) || (!(s->Distance2D(p, FALSE) <= 1e-6) && !polygons && !riser)) {
        SliceFails(view, a, true);
        return;
    }
    // The point found so far comes from plan geometry. A riser needs a height, so the point is
    // found again with the three-dimensional search.
    if (riser) {
        WZVector3 onCutter;
        cutter->ClosestPoint3D(onCutter, a->GetStartPoint());
        a->ClosestPoint3D(p, onCutter);
    }
    if (variant == qvx::kVariantSliceAtEnd)
        mCurrentEntry->SelectSubItem(1, qvx::kVariantSliceAtCrossing);
    mCurrentEntry->UpdateCursor(&doc, 1);
    if (riser) {
        SliceRiser(s, a, cutter, p);
        ReleaseMouse(view);
        return;
    }
    SplitAndReplace(view, s, a, cutter, p);
    ReleaseMouse(view);
}

// Takes the point by value because its height is adjusted here. The object s is taken out of the
// document but must stay alive, since the last change record still refers to it.
bool WZSelectTool::SliceRiser(WZObject* s, WZObject* a, WZObject* cutter, WZVector3 p)
{
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    host.DeselectAll();
    doc.RemoveObject(s, TRUE, TRUE);
    // Under a track the cut lies below the track's own height. With the point at 100, a build-up
    // of 8 and a clearance of 2, the riser is cut at 90.
    if (cutter->IsTrack())
        p.z -= host.TrackBuildUp(cutter) + host.RiserClearance();
    if (a->GetStyleIndex() < kFirstLumberStyle) {
        WZObject* b = a->CreateSame();
        if (b != nullptr) {
            const WZVector3 start = a->GetStartPoint();
            const WZVector3 end = a->GetEndPoint();
            // The copy a keeps the longer part and b gets the shorter. For a line from height 0 to
            // 120 cut at 90, the end is 30 away and the start 90, so b runs from 90 to 120 and a
            // from 0 to 90.
            if (WZVector3::DistanceSq(p, end) > WZVector3::DistanceSq(p, start)) {
                b->SetEndPoint(p);
                a->SetStartPoint(p);
            } else {
                b->SetStartPoint(p);
                a->SetEndPoint(p);
            }
            doc.AssignObjectNumber(b, TRUE, nullptr);
            b->GetBounds(doc.PlanContext());
            doc.AddObject(b, TRUE, TRUE);
            doc.SelectObject(b, TRUE, FALSE, TRUE);
            doc.RecordChange(nullptr, b, TRUE);
        }
    } else if (a->GetStartPoint().z > a->GetEndPoint().z) {
        a->SetStartPoint(p);
    } else {
        a->SetEndPoint(p);
    }
    a->GetBounds(doc.PlanContext());
    doc.AddObject(a, TRUE, TRUE);
    doc.SelectObject(a, TRUE, FALSE, TRUE);
    mTools.mInput.snapObject = a;
    doc.RecordChange(s, a, FALSE);
    doc.UpdateAllViews(1, a);
    doc.SetCurrentObject(a, kDataBarObject);
    return true;
}

// Takes ownership of a. A closed polygon is only opened at the point and remains one object;
// anything else becomes two pieces that replace s.
bool WZSelectTool::SplitAndReplace(IToolView& view, WZObject* s, WZObject* a, WZObject* cutter, const WZVector3& p)
{
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    if (a->GetKind() == kKindPolygon && a->IsClosedOutline()) {
        auto* outline = dynamic_cast<IClosedOutline*>(a);
        if (outline == nullptr) {
            SliceFails(view, a, false);
            return false;
        }
        Services().ShowShrinkingCircle(p, kSliceCircleColour);
        outline->OpenAt(p);
        a->GetBounds(doc.PlanContext());
        host.DeselectAll();
        if (host.ReplaceObject(a, s) != a) {
            delete a;
            return false;
        }
        doc.SelectObject(a, TRUE, FALSE, TRUE);
        mTools.mInput.snapObject = a;
        doc.UpdateAllViews(1, a);
        doc.RecordChange(s, a, FALSE);
        return true;
    }
    // From here a is one piece and b the other. Null means there was no split, and a alone has to
    // be freed.
    WZObject* b = a->SplitAt(p);
    if (b == nullptr) {
        SliceFails(view, a, a->GetKind() == kKindLine && cutter->GetKind() == kKindLine);
        return false;
    }
    bool keepA = true;
    bool keepB = true;
    if (a->GetKind() == kKindLine && cutter->GetKind() == kKindLine) {
        // A piece lying wholly on the other is dropped.
        const bool aShorter = a->Length2D() < b->Length2D();
        if (aShorter && LiesOn(a, b))
            keepA = false;
        else if (!aShorter && LiesOn(b, a))
            keepB = false;
    }
    host.DeselectAll();
    doc.RemoveObject(s, TRUE, TRUE);
    WZObject* pieces[2] = {b, a};
    const bool keep[2] = {keepB, keepA};
    for (int i = 0; i < 2; ++i) {
        WZObject* piece = pieces[i];
        if (!keep[i]) {
            delete piece;
            continue;
        }
        piece->GetBounds(doc.PlanContext());
        doc.AddObject(piece, TRUE, TRUE);
        doc.RecordChange(nullptr, piece, TRUE);
        doc.UpdateAllViews(1, piece);
    }
    // The removal of s closes the series. With both pieces kept the records are b added, a added,
    // s removed, and only this last one passes FALSE.
    doc.RecordChange(s, nullptr, FALSE);
    // With both pieces kept, the one holding the middle of the old object is selected: a line from
    // 0 to 100 cut at 30 leaves the piece from 30 to 100 selected, as 50 lies in it. This reads s
    // after its removal, so s must still exist here.
    WZObject* chosen = !keepA ? b : !keepB ? a : (b->IsPointInside(s->GetMidPoint3()) ? b : a);
    doc.SelectObject(chosen, TRUE, FALSE, TRUE);
    mTools.mInput.snapObject = chosen;
    return true;
}
