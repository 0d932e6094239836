// Mesh Editor: the selected mesh gives way to a copy (one undo step brings the mesh back as it was),
// or to its saved original when the user asks to start from that, and the document enters 3D with
// the copy open in the view's mesh editor, which reshapes it through the mesh's own operations,
// and the terrain editor window beside the view.

#include "commands/CommandHost.h"
#include "commands/DocCommands.h"
#include "commands/MeshEditTarget.h"
#include "commands/TerrainEditorLink.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "render3d/MeshEditing.h"
#include "render3d/OpenGLView.h"
#include "terrain/mesh/WZMesh.h"

#include <memory>

namespace {

// With a saved original the user may start from it: Yes takes it out of the document's keeping.
// A document that keeps no originals asks nothing.
std::unique_ptr<WZObject> TakeOriginalToEdit(CDocInfo& info, const WZObject& mesh)
{
    WZObject* saved = info.SavedMeshesNotWritten() ? nullptr : info.FindSavedMesh(&mesh);
    if (saved == nullptr)
        return nullptr;
    if (info.Services().MessageBox("An original copy of this mesh is saved.\n\nDo you wish to revert to the original "
                                   "before editing?",
                                   MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
        return nullptr;
    info.mSavedMeshes.RemoveAt(info.mSavedMeshes.Find(saved));
    return std::unique_ptr<WZObject>(saved);
}

} // namespace

void DocCommands::OnMeshEditor(int)
{
    // Without a 3D view to edit in, the mesh is not replaced either.
    if (!MayRunMeshCommand() || !mHost->Can3DView(mDoc))
        return;
    std::vector<WZObject*> working;
    {
        CInScopeLock lock(&mDoc.DocumentMutex());
        const std::vector<WZObject*> selected = mDoc.SelectedObjects();
        if (selected.empty() || selected.front()->GetKind() != qvx::kKindMesh ||
            dynamic_cast<WZMesh*>(selected.front()) == nullptr)
            return;
        const std::unique_ptr<WZObject> original = TakeOriginalToEdit(mDoc.mDocInfo, *selected.front());
        working = mDoc.ReplaceByCopies({selected.front()}, [&original](const WZObject&, WZObject& copy) {
            if (original != nullptr)
                copy.CopyFrom(original.get());
            return true;
        });
    }
    if (working.empty() || !Toggle3DView())
        return;
    COpenGLView* view = ViewIn3D();
    auto* mesh = static_cast<WZMesh*>(working.front());
    if (view != nullptr && view->OpenMeshEditor(*mesh, std::make_unique<MeshEditTarget>(*mesh)))
        TerrainEditorLink::Open(*view, mDoc.mDocInfo, *mesh);
}
