// The Mesh menu: conforming, smoothing, minimising and reverting the selected meshes, and cutting or
// repairing them under tunnel openings, each as one undo step on copies.

#include "commands/CommandHost.h"
#include "commands/DocCommands.h"
#include "commands/DocState.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/tunnel/WZTunnelOpening.h"
#include "terrain/mesh/MeshProgress.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// These ids pick the passes of OnConformMesh: this one skips the contours and the next one skips
// the objects, while any other id runs both.
constexpr int kConformToObjects = 34516;
constexpr int kConformToContours = 34522;

// Both the kind and the C++ type must match, which is why the commands may static_cast each entry,
// and its copy, to WZMesh. Other selected objects are dropped silently, so the list can be shorter
// than the selection or empty.
std::vector<WZObject*> SelectedMeshes(const CQvxDoc& doc)
{
    std::vector<WZObject*> meshes;
    for (WZObject* object : doc.SelectedObjects()) {
        if (object->GetKind() == qvx::kKindMesh && dynamic_cast<WZMesh*>(object) != nullptr)
            meshes.push_back(object);
    }
    return meshes;
}

constexpr const char* kSelectMeshAndTopography =
    "Please select one Mesh and one Group of Elevation Data Points and/or Contour Lines.";

constexpr const char* kNoContourRange =
    "No contour lines were drawn: the maximum is not above the minimum. A flat mesh has no contours.";
constexpr const char* kNoContourCrossing =
    "No contour lines were drawn: no level between the minimum and the maximum crosses the mesh.";
constexpr const char* kSmoothingOff =
    "Smooth changed nothing: the mesh's Smooth amount is 0. Set it on the mesh's Fascia page.";
constexpr const char* kSmoothingNoChange =
    "Smooth changed nothing: the mesh is already as smooth as its Smooth amount makes it (a flat mesh stays flat).";

// The heights of a mesh's vertices, in their order: what a smoothing may change.
std::vector<double> VertexHeights(const WZMesh& mesh)
{
    // Two lists can be compared as a whole only while the vertices keep their number and order
    // between the calls, which is how SmoothMeshes uses them.
    std::vector<double> heights;
    for (const WZMeshNode* node : mesh.mSurface.Vertices())
        heights.push_back(node->pos.z);
    return heights;
}

// The surveyed heights a group holds: its points and the vertices of its lines, nested groups included.
void CollectTopography(WZObject& object, std::vector<WZVector3>& points)
{
    // A group adds only what its members hold, at any depth. An object that is neither group,
    // point nor polygon face adds nothing, so the list can stay empty.
    if (auto* group = dynamic_cast<WZGroup*>(&object)) {
        for (POSITION pos = group->GetFirstMemberPosition(); pos != nullptr;)
            if (WZObject* member = group->GetNextMember(pos))
                CollectTopography(*member, points);
        return;
    }
    if (dynamic_cast<WZPoint*>(&object) != nullptr) {
        WZVector3 p;
        object.GetCenter(p);
        points.push_back(p);
        return;
    }
    if (auto* face = dynamic_cast<qvx::IPolygonFace*>(&object))
        face->CollectPoints(&points);
}

// The "Saved original" question: whether a mesh with a saved original starts from it (No is the default).
// A document that keeps no originals asks nothing.
bool AskStartFromOriginal(CDocInfo& info, const WZObject& mesh)
{
    // The question appears only when a saved original exists, so callers may ask without checking
    // first. The original is only looked up here and stays in the document's keeping.
    if (info.SavedMeshesNotWritten() || info.FindSavedMesh(&mesh) == nullptr)
        return false;
    return info.Services().AskRevertToSavedOriginal(info) == IDYES;
}

// Stands the plants and sprites of the object (itself, or members of a group at any depth) on the
// first mesh covering each; false when none moved. Plants on hidden or locked layers stay.
bool PlacePlants(WZObject& object, const std::vector<WZMesh*>& grounds)
{
    if (auto* group = dynamic_cast<WZGroup*>(&object)) {
        bool moved = false;
        // The recursive call stands before the || on purpose: the other way round, the first plant
        // moved would short-circuit the rest, and the later members would stay where they were.
        for (POSITION pos = group->GetFirstMemberPosition(); pos != nullptr;)
            if (WZObject* member = group->GetNextMember(pos))
                moved = PlacePlants(*member, grounds) || moved;
        return moved;
    }
    const int kind = object.GetKind();
    const WZLayer* layer = object.GetLayer();
    // An object without a layer counts as visible and unlocked. The test applies to each plant by
    // its own layer, so one group can have some members moved and others left.
    if ((kind != qvx::kKindFractalPlant && kind != qvx::kKindSprite) ||
        (layer != nullptr && (layer->mVisible == 0 || layer->IsEditLocked())))
        return false;
    WZVector3 mid;
    object.GetMidPoint(mid);
    // Only the first mesh covering the midpoint is used, so the order of the list decides where
    // meshes overlap. The search ends there even if the plant does not move.
    for (WZMesh* mesh : grounds) {
        if (mesh->FindMeshCovering(mid) == nullptr)
            continue;
        // The lowest point before and after tells whether the plant moved. One that already stood
        // at the right height gives false, which spares its holder a needless replacement.
        const double before = object.GetMinElevation();
        mesh->PlaceOnSurface(&object);
        return object.GetMinElevation() != before;
    }
    return false;
}

}  // namespace

// The common gate of the mesh commands: the selection must be editable and the document out of 3D
// mode. Commands that cannot work inside an open group test OpenGroupCount themselves.
bool DocCommands::MayRunMeshCommand() const
{
    return mDoc.MayEditSelection() && !mDoc.mDocInfo.mIn3DMode;
}

// Conforms a copy of each selected mesh to contour lines, objects or both. The callback's result
// decides whether the copy takes the mesh's place, so meshes finished before a stop keep their new
// shape.
void DocCommands::OnConformMesh(int id)
{
    if (!MayRunMeshCommand())
        return;
    CDocInfo& info = mDoc.mDocInfo;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> meshes = SelectedMeshes(mDoc);
    if (meshes.empty())
        return;
    // Asked once, for the first mesh, and the answer then holds for the whole run. After a Yes, a
    // mesh that has no saved original simply starts from its present shape.
    const bool fromOriginal = AskStartFromOriginal(info, *meshes.front());
    // Cleared before the run, so that a cancel left over from an earlier command is not taken for
    // one made now.
    info.mCancelRequested = false;
    bool stopped = false;
    mDoc.ReplaceByCopies(meshes, [&](const WZObject& source, WZObject& copy) {
        // After a stop the remaining meshes are refused without any work on them.
        if (stopped)
            return false;
        auto& mesh = static_cast<WZMesh&>(copy);
        // The original is looked up by the source, because the copy is a new object that the
        // document has saved nothing for.
        if (const WZObject* saved = fromOriginal ? info.FindSavedMesh(&source) : nullptr)
            mesh.CopyFrom(saved);
        bool finished = true;
        // Contours come first, so when both passes run the objects have the last word on the
        // heights they touch. A stopped contour pass also skips the object pass.
        if (id != kConformToObjects)
            finished = mesh.ConformToContours(mesh.DocumentContours());
        if (finished && id != kConformToContours)
            finished = mesh.ConformToObjects(mesh.DocumentConformTargets());
        // A stopped mesh keeps its vertices as they were; those conformed before it are replaced.
        stopped = !finished;
        return finished;
    });
}

// Smooths copies of the selected meshes. Without more, each mesh is smoothed by its own amount,
// which is remembered in mMeshSmoothing; with more, the remembered and already reduced amount is
// used, so repeated commands work ever more gently. The amount outlives the command, and the last
// mesh handled leaves its value behind.
void DocCommands::SmoothMeshes(bool more)
{
    CDocInfo& info = mDoc.mDocInfo;
    CInScopeLock lock(&mDoc.DocumentMutex());
    info.mCancelRequested = false;
    bool stopped = false;
    bool changed = false;
    bool anySmoothing = false;
    mDoc.ReplaceByCopies(SelectedMeshes(mDoc), [&](const WZObject&, WZObject& copy) {
        auto& mesh = static_cast<WZMesh&>(copy);
        const BYTE own = mesh.mSmoothing;
        // An amount of 0 means smoothing is off for this mesh. It is skipped before anySmoothing
        // is set, so the final message can tell "switched off" from "nothing left to smooth".
        if (stopped || own == 0)
            return false;
        anySmoothing = true;
        // The remembered amount may come from another mesh, so it is brought to nine tenths of
        // this mesh's own when it is larger: with 60 remembered and 50 here, 9 * 50 / 10 gives 45.
        // An amount of 50 or less would be used as it is.
        if (!more)
            mMeshSmoothing = own;
        else if (mMeshSmoothing > own)
            mMeshSmoothing = static_cast<BYTE>(9 * own / 10);
        const std::vector<double> before = VertexHeights(mesh);
        // SmoothTerrain takes no amount, so the working one is set on the copy for the call. The
        // mesh's own amount goes back right after, or the reduced value would become the mesh's
        // setting.
        mesh.mSmoothing = mMeshSmoothing;
        stopped = !mesh.SmoothTerrain();
        mesh.mSmoothing = own;
        // A mesh smoothing left as it was gets no undo step of its own.
        const bool moved = VertexHeights(mesh) != before;
        // A change in any mesh suppresses the message below, while the result concerns this mesh
        // alone: a stopped or unmoved copy is not used.
        changed = changed || moved;
        return !stopped && moved;
    });
    if (!stopped && !changed)
        info.Services().MessageBox(anySmoothing ? kSmoothingNoChange : kSmoothingOff, MB_OK | MB_ICONINFORMATION, 0);
}

void DocCommands::OnSmoothMesh(int)
{
    if (MayRunMeshCommand())
        SmoothMeshes(false);
}

void DocCommands::OnSmoothMeshMore(int)
{
    if (!MayRunMeshCommand())
        return;
    // Takes a tenth off, rounded down: after smoothing by 50, repeated commands use 45, 41 and 37.
    // Below 10 the tenth is 0, so the amount stays there and never reaches 0 by this step.
    mMeshSmoothing = static_cast<BYTE>(mMeshSmoothing - mMeshSmoothing / 10);
    SmoothMeshes(true);
}

// Fits one mesh to the surveyed heights of one group. The two may be selected in either order, but
// nothing else may be selected with them.
void DocCommands::OnConformMeshToTopography(int)
{
    if (!MayRunMeshCommand())
        return;
    IProgramServices& services = mDoc.mDocInfo.Services();
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    WZObject* mesh = nullptr;
    WZObject* group = nullptr;
    // With any other count both pointers stay null. Two meshes leave the group null and two groups
    // leave the mesh null, so each wrong selection ends in the same message.
    if (selected.size() == 2) {
        for (WZObject* object : selected) {
            if (object->GetKind() == qvx::kKindMesh && dynamic_cast<WZMesh*>(object) != nullptr)
                mesh = object;
            else if (object->GetKind() == qvx::kKindGroup)
                group = object;
        }
    }
    if (mesh == nullptr || group == nullptr) {
        services.MessageBox(kSelectMeshAndTopography, MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    CInScopeLock lock(&mDoc.DocumentMutex());
    std::vector<WZVector3> points;
    // The heights are gathered once, before the mesh is copied, and the callback only reads them.
    // The group itself is not changed.
    CollectTopography(*group, points);
    mDoc.mDocInfo.mCancelRequested = false;
    mDoc.ReplaceByCopies({mesh}, [&](const WZObject&, WZObject& copy) {
        // A stopped conform keeps the heights set so far.
        static_cast<WZMesh&>(copy).ConformToTopography(points);
        return true;
    });
}

// Draws contour lines for a single selected mesh. The mesh is not replaced by a copy here; the
// lines are made by the mesh itself, and the document counts as modified only if some were.
void DocCommands::OnCreateMeshContours(int)
{
    if (!MayRunMeshCommand())
        return;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    const std::vector<WZObject*> meshes = SelectedMeshes(mDoc);
    if (selected.size() != 1 || meshes.size() != 1)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    double lowest = 0.0;
    double maximum = 0.0;
    double spacing = 0.0;
    int majorEvery = 0;
    if (!mHost->AskContourLines(mDoc, meshes.front(), lowest, maximum, spacing, majorEvery))
        return;
    IProgramServices& services = mDoc.mDocInfo.Services();
    // A flat mesh offers its one height as both ends of the range: no level lies between them.
    if (!(maximum > lowest)) {
        services.MessageBox(kNoContourRange, MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    // Null means that no lines were made. The explanation is left out after a cancel, since the
    // user then knows why nothing appeared.
    if (static_cast<WZMesh*>(meshes.front())->CreateContourLines(lowest, maximum, spacing, majorEvery) != nullptr)
        mDoc.SetModifiedFlag(TRUE);
    else if (!mDoc.mDocInfo.mCancelRequested)
        services.MessageBox(kNoContourCrossing, MB_OK | MB_ICONINFORMATION, 0);
}

// Replaces the one selected mesh by a copy with its area minimised and reports the difference in
// the status bar.
void DocCommands::OnMinimizeMeshArea(int)
{
    if (!MayRunMeshCommand() || mDoc.mDocInfo.OpenGroupCount() > 0)
        return;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    const std::vector<WZObject*> meshes = SelectedMeshes(mDoc);
    if (selected.size() != 1 || meshes.size() != 1)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const double before = static_cast<const WZMesh*>(meshes.front())->Area();
    // Starts equal to the old area, so that the text reports a change of 0 if no copy is
    // processed.
    double after = before;
    mDoc.ReplaceByCopies(meshes, [&](const WZObject&, WZObject& copy) {
        after = static_cast<WZMesh&>(copy).MinimizeArea();
        return true;
    });
    char text[160];
    // The change is new minus old, so a shrinking mesh shows a negative number: 120.5 and 118.25
    // give -2.250000. The size passed to snprintf cuts an overlong text instead of overrunning the
    // buffer.
    std::snprintf(text, sizeof(text), "Area was %lf, now %lf, change %lf", before, after, after - before);
    mDoc.mDocInfo.Services().ShowStatusText(text, 3000);
}

void DocCommands::OnRecomputeSmoothShading(int)
{
    if (!MayRunMeshCommand() || mDoc.mDocInfo.OpenGroupCount() > 0 || mDoc.SelectedObjects().size() != 1)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mDoc.ReplaceByCopies(SelectedMeshes(mDoc), [](const WZObject&, WZObject& copy) {
        auto& mesh = static_cast<WZMesh&>(copy);
        // Nothing is calculated at this point: the copy only loses its smooth shading flag and has
        // its normals marked as not ready.
        mesh.SetFlagB(WZMesh::kSmoothShading, false);
        mesh.mNormalsReady = false;
        return true;
    });
}

// Puts the saved originals back in place of the selected meshes. A mesh without one is reported
// and stays as it is, while the others are still reverted.
void DocCommands::OnRevertToOriginalMesh(int)
{
    if (!MayRunMeshCommand() || mDoc.mDocInfo.SavedMeshesNotWritten())
        return;
    CDocInfo& info = mDoc.mDocInfo;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // Collects the originals that were used, so they are removed only after the replacing is over.
    // Deleting them inside the callback would change the saved list while the run still searches
    // it.
    std::vector<WZObject*> used;
    mDoc.ReplaceByCopies(SelectedMeshes(mDoc), [&](const WZObject& source, WZObject& copy) {
        WZObject* saved = info.FindSavedMesh(&source);
        if (saved == nullptr) {
            info.Services().MessageBox("Original mesh not found", MB_OK | MB_ICONEXCLAMATION, 0);
            return false;
        }
        copy.CopyFrom(saved);
        used.push_back(saved);
        return true;
    });
    // The originals were put back: the document keeps them no more.
    for (WZObject* saved : used) {
        // The list holds plain pointers, so the entry goes before the object is deleted; otherwise
        // a later FindSavedMesh could meet a dangling pointer.
        if (POSITION pos = info.mSavedMeshes.Find(saved))
            info.mSavedMeshes.RemoveAt(pos);
        delete saved;
    }
}

void DocCommands::OnRemoveMeshTunnels(int)
{
    if (!MayRunMeshCommand())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // A mesh without cuts is left as it is.
    mDoc.ReplaceByCopies(SelectedMeshes(mDoc), [](const WZObject&, WZObject& copy) {
        return static_cast<WZMesh&>(copy).RemoveAllTunnels();
    });
}

void DocCommands::OnSaveOriginalMesh(int)
{
    if (!MayRunMeshCommand() || mDoc.mDocInfo.SavedMeshesNotWritten())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> meshes = SelectedMeshes(mDoc);
    for (WZObject* mesh : meshes)
        mDoc.mDocInfo.SaveOriginalMesh(mesh);
    if (!meshes.empty())
        mDoc.SetModifiedFlag(TRUE);
}

// Adds an outline polygon for each selected mesh and selects the new polygons. The meshes
// themselves are not touched, so objects are added and recorded here instead of going through
// ReplaceByCopies.
void DocCommands::OnMeshOutlineContour(int)
{
    if (!MayRunMeshCommand())
        return;
    CDocInfo& info = mDoc.mDocInfo;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // A CObList holds pointers without owning them, so the polygons live on in the document when
    // this list goes out of scope.
    CObList made;
    for (WZObject* mesh : SelectedMeshes(mDoc)) {
        auto* polygon = new WZPolygon(&info);
        static_cast<WZMesh*>(mesh)->MakeOutlineObject(*polygon);
        info.AddObjectAtHead(polygon);
        info.RecordChange(nullptr, polygon, TRUE);
        made.AddTail(polygon);
    }
    if (made.IsEmpty())
        return;
    // This record without objects, passed with FALSE, follows the ones made with TRUE for each
    // polygon. Keep it after the loop; the return above skips it when nothing was recorded.
    info.RecordChange(nullptr, nullptr, FALSE);
    // The meshes stay; the new contour lines become the selection.
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    info.SelectObjectList(made);
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
}

// Stands plants on the ground in one of two ways. With meshes selected, they are the ground for
// the plants of the whole current list; with only groups selected, their plants go onto the meshes
// of that list.
void DocCommands::OnAlignPlants(int)
{
    if (!MayRunMeshCommand())
        return;
    CDocInfo& info = mDoc.mDocInfo;
    CInScopeLock lock(&mDoc.DocumentMutex());
    std::vector<WZMesh*> grounds;
    std::vector<WZObject*> holders;
    for (WZObject* object : mDoc.SelectedObjects()) {
        if (auto* mesh = dynamic_cast<WZMesh*>(object))
            grounds.push_back(mesh);
        else if (object->GetKind() == qvx::kKindGroup && HoldsPlants(*object))
            holders.push_back(object);
    }
    // Has to be read before the next loop, which adds meshes to grounds itself and would otherwise
    // switch over to the other way halfway through.
    const bool meshesChosen = !grounds.empty();
    for (POSITION pos = info.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(info.mCurrentList->GetNext(pos));
        // Selected groups are already among the holders and also turn up in this list. The search
        // keeps them from being entered, and so replaced, twice.
        if (meshesChosen && HoldsPlants(*object) && std::ranges::find(holders, object) == holders.end())
            holders.push_back(object);
        // Selected groups alone stand their plants on whichever mesh lies below.
        if (auto* mesh = dynamic_cast<WZMesh*>(object); mesh != nullptr && !meshesChosen)
            grounds.push_back(mesh);
    }
    mDoc.ReplaceByCopies(holders, [&](const WZObject&, WZObject& copy) { return PlacePlants(copy, grounds); });
    // The selection is cleared even when no plant moved.
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
}

// Grows the selected plants anew. It does not go through MayRunMeshCommand, so the 3D mode test
// made there is not applied here.
void DocCommands::OnRegeneratePlants(int)
{
    if (!mDoc.MayEditSelection() || mDoc.mDocInfo.OpenGroupCount() > 0)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mDoc.ReplaceByCopies(mDoc.SelectedObjects(), [](const WZObject&, WZObject& copy) {
        // Fitted to the placement square, so that the plant keeps its place and size.
        if (auto* plant = dynamic_cast<WZRuleFractal*>(&copy)) {
            // New random values come first, because the regrowth is to build the plant from them.
            plant->Randomize();
            plant->RegrowAndFit();
        }
        return true;
    });
}

// Finds the mesh a tunnel opening belongs to. A mesh that already holds its cut wins at once, even
// if another covering mesh came earlier; otherwise the first mesh covering both ends is taken.
// Null when there is neither.
WZMesh* DocCommands::MeshOfTunnel(const WZTunnelOpening& opening) const
{
    CDocInfo& info = mDoc.mDocInfo;
    WZMesh* covering = nullptr;
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(info.mObjects.GetNext(pos));
        auto* mesh = object->GetKind() == qvx::kKindMesh ? dynamic_cast<WZMesh*>(object) : nullptr;
        // Meshes on a hidden layer are passed over, even if they hold the cut; a mesh without a
        // layer counts as visible.
        const WZLayer* layer = mesh != nullptr ? mesh->GetLayer() : nullptr;
        if (mesh == nullptr || (layer != nullptr && layer->mVisible == 0))
            continue;
        if (mesh->HoldsTunnelCut(opening))
            return mesh;
        // Both ends must lie on this same mesh, so an opening that starts on one mesh and ends on
        // another finds none. The loop goes on after a match, since a later mesh may hold the cut.
        if (covering == nullptr && mesh->FindMeshCovering(opening.OpeningStart()) == mesh &&
            mesh->FindMeshCovering(opening.OpeningEnd()) == mesh)
            covering = mesh;
    }
    return covering;
}

// Shared by cutting and repairing. Only the first selected object is looked at, and it must be a
// tunnel opening; the mesh is found from it and need not be selected.
void DocCommands::RunTunnelCommand(bool cut)
{
    if (!mDoc.MayEditSelection())
        return;
    CDocInfo& info = mDoc.mDocInfo;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    const auto* opening = selected.empty() ? nullptr : dynamic_cast<const WZTunnelOpening*>(selected.front());
    if (opening == nullptr)
        return;
    WZMesh* mesh = MeshOfTunnel(*opening);
    if (mesh == nullptr) {
        info.Services().MessageBox("Both ends of the Tunnel Opening\nmust be within the Mesh", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    // Only a cut may start from the saved original; a repair never asks, because && ends the test
    // at cut.
    const bool fromOriginal = cut && AskStartFromOriginal(info, *mesh);
    mDoc.ReplaceByCopies({mesh}, [&](const WZObject& source, WZObject& copy) {
        auto& target = static_cast<WZMesh&>(copy);
        if (const WZObject* saved = fromOriginal ? info.FindSavedMesh(&source) : nullptr)
            target.CopyFrom(saved);
        // A false result leaves the mesh in the document as it was, including when the copy had
        // been reset to its original first.
        return cut ? target.CutTunnelOpening(*opening) : target.RemoveTunnelOpening(*opening);
    });
}

void DocCommands::OnCutMeshBelowTunnel(int)
{
    RunTunnelCommand(true);
}

void DocCommands::OnRepairMeshUnderTunnel(int)
{
    RunTunnelCommand(false);
}
