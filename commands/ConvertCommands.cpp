// Conversions of the selection: to lines, to polygons, lumber lines to groups of faces, and the front
// surface of faces.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "document/ReplaceByResults.h"
#include "foundation/Locks.h"
#include "objects/EditInterfaces.h"
#include "objects/FaceInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"

#include <vector>

namespace {

// Decides per object whether OnConvertToLines replaces it. An object that cannot tilt passes with
// either value of all; one that can tilt passes only when all is set and it is a polygon or a
// group containing one.
bool ConvertsToLines(const WZObject& object, bool all)
{
    if (!object.CanTilt())
        return true;
    if (!all)
        return false;
    if (object.GetKind() == qvx::kKindPolygon)
        return true;
    return object.GetKind() == qvx::kKindGroup && static_cast<const WZGroup&>(object).ContainsPolygon();
}

// Width goes along only with a nonzero style index; with style 0 the piece keeps the width it
// already has.
void TakeLookOf(WZObject& piece, const WZObject& source)
{
    piece.SetColor(source.GetColor());
    piece.SetStyleIndex(source.GetStyleIndex());
    if (source.GetStyleIndex() != 0)
        piece.SetWidth(source.GetWidth());
}

// One piece is the result itself; several go into a new group that looks like the object.
WZObject* ResultOfPieces(CDocInfo& info, CObList& pieces, const WZObject& source)
{
    // RemoveHead takes the piece off the list, so the caller becomes its only holder. The list
    // must not be empty on entry, which OnConvertToLines checks first.
    if (pieces.GetCount() == 1)
        return static_cast<WZObject*>(pieces.RemoveHead());
    auto* group = new WZGroup(&info);
    while (!pieces.IsEmpty()) {
        auto* piece = static_cast<WZObject*>(pieces.RemoveHead());
        TakeLookOf(*piece, source);
        const int kind = piece->GetKind();
        // Origins and cameras are deleted instead of joining the group: three pieces with one
        // camera among them give a group of two. A single piece returns above without this test.
        if (kind == qvx::kKindOrigin || kind == qvx::kKindCamera) {
            delete piece;
            continue;
        }
        group->AddMember(piece);
    }
    return group;
}

// Only a group is told about all, since it has to choose among its members; a lone object was
// already chosen by ConvertsToLines.
void CollectPiecesOf(WZObject& object, bool all, CObList& pieces)
{
    if (object.GetKind() == qvx::kKindGroup)
        static_cast<WZGroup&>(object).CollectPiecesWith(pieces, all ? TRUE : FALSE);
    else
        object.CollectPieces(pieces);
}

// The faces a lumber line is drawn with, as a new group; a group answers for its members.
WZObject* WoodGroupOf(WZObject& object)
{
    if (object.GetKind() == qvx::kKindGroup)
        return static_cast<WZGroup&>(object).ConvertWoodLines();
    // An object that is neither a group nor an IWoodLine gives null, meaning there is no group to
    // put in its place.
    auto* wood = dynamic_cast<qvx::IWoodLine*>(&object);
    return wood != nullptr ? wood->ConvertWoodLines() : nullptr;
}

} // namespace

void DocCommands::OnConvertWoodLinesToGroups(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (!mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> groups = qvx::ReplaceByResults(mDoc, mDoc.SelectedObjects(), WoodGroupOf);
    // The faces are new objects: their numbers are checked against the plan's.
    if (!groups.empty())
        info.FixDuplicateObjectNumbers();
}

void DocCommands::OnConvertToLines(int id)
{
    // The handler tells its commands apart by id: 34248 also takes polygons and groups with
    // polygons, any other id only what cannot tilt.
    const bool all = id == 34248;
    CDocInfo& info = mDoc.mDocInfo;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (selected.empty())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CObList results;
    bool converted = false;
    for (WZObject* object : selected) {
        if (!ConvertsToLines(*object, all)) {
            // Objects left as they are join the results too, so they are selected again after
            // DeselectAll below.
            results.AddTail(object);
            continue;
        }
        CObList pieces;
        CollectPiecesOf(*object, all, pieces);
        if (pieces.IsEmpty()) {
            results.AddTail(object);
            continue;
        }
        WZObject* result = ResultOfPieces(info, pieces, *object);
        // For a single piece this is the only time the look is copied; for a group it sets the
        // group itself, as its members got theirs earlier.
        TakeLookOf(*result, *object);
        result->SetLayer(object->GetLayer(), FALSE);
        result->RefreshPlanBounds();
        // The old object must outlive its removal, because RecordChange still receives it as the
        // counterpart of the result.
        info.RemoveObject(object, TRUE, TRUE);
        info.AssignObjectNumber(result, TRUE, nullptr);
        info.AddObject(result, TRUE, TRUE);
        results.AddTail(result);
        info.RecordChange(object, result, TRUE);
        converted = true;
    }
    if (converted) {
        // The closing call with two nulls and FALSE comes once, after the records of all objects.
        info.RecordChange(nullptr, nullptr, FALSE);
        info.FixDuplicateObjectNumbers();
        info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
        info.SelectObjectList(results);
        mDoc.SetModifiedFlag(TRUE);
        mDoc.UpdateAllViews(nullptr);
    }
    // The message is posted even when nothing was converted; only an empty selection returns
    // before it.
    mDoc.mDocInfo.Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&info), 0.0);
}

void DocCommands::OnConvertToPolygons(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (selected.empty())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CObList results;
    for (WZObject* object : selected) {
        CObList polygons;
        object->ConvertToPolygons(polygons);
        // An object that yields no polygons stays in the document but is not in the results, so it
        // loses its selection once another object converts.
        if (polygons.IsEmpty())
            continue;
        info.RemoveObject(object, TRUE, TRUE);
        // The object is recorded as removed once; its further polygons are plain additions.
        WZObject* removed = object;
        while (!polygons.IsEmpty()) {
            auto* polygon = static_cast<WZObject*>(polygons.RemoveHead());
            TakeLookOf(*polygon, *object);
            polygon->SetLayer(object->GetLayer(), FALSE);
            polygon->RefreshPlanBounds();
            info.AssignObjectNumber(polygon, TRUE, nullptr);
            info.AddObject(polygon, TRUE, TRUE);
            results.AddTail(polygon);
            // For three polygons the records are (object, first), (null, second) and (null,
            // third).
            info.RecordChange(removed, polygon, TRUE);
            removed = nullptr;
        }
    }
    if (!results.IsEmpty()) {
        info.RecordChange(nullptr, nullptr, FALSE);
        info.FixDuplicateObjectNumbers();
        info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
        info.SelectObjectList(results);
        mDoc.SetModifiedFlag(TRUE);
        mDoc.UpdateAllViews(nullptr);
    }
    mDoc.mDocInfo.Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&info), 0.0);
}

void DocCommands::OnChangeFrontSurface(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    // The flip is applied to the copy, never to the selected object itself. Objects that are not
    // faces return true as well, with their copy unchanged.
    mDoc.ReplaceByCopies(mDoc.SelectedObjects(), [](const WZObject&, WZObject& copy) {
        if (auto* face = dynamic_cast<qvx::IPolygonFace*>(&copy))
            face->FlipFace();
        return true;
    });
}
