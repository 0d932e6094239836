// Mesh Editor: the selected mesh gives way to a copy (one undo step brings the mesh back as it was),
// or to its saved original when the user asks to start from that, and the document enters 3D with
// the copy open in the view's mesh editor, which reshapes it through the mesh's own operations,
// and the terrain editor window beside the view.

#include "commands/CommandHost.h"
#include "commands/DocCommands.h"
#include "commands/TerrainEditorLink.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "render3d/MeshEditing.h"
#include "render3d/OpenGLView.h"
#include "terrain/mesh/WZMesh.h"

#include <memory>
#include <unordered_map>

namespace {

// The mesh as the 3D view's editor works on it; vertices are found by the identities their pick
// regions carry.
class MeshEditTarget : public qvx::view3d::IMeshEditTarget {
public:
    explicit MeshEditTarget(WZMesh& mesh) : mMesh(mesh) {}

    bool VertexPosition(std::uint32_t name, WZVector3& out) const override
    {
        const WZMeshNode* node = Node(name);
        if (node == nullptr)
            return false;
        out = node->pos;
        return true;
    }
    // A pixel of drag moves the terrain by a tenth of the grid spacing; the pick window and the
    // light follow the spread of an edit.
    double EditSize() const override { return mMesh.mSpacing; }
    double BrushSize() const override { return mMesh.mSpread; }
    WZVector3 StartPoint() const override { return mMesh.mStart; }
    WZVector3 ConeOffset() const override { return mMesh.mEditOrigin; }
    void SetConeOffset(const WZVector3& offset) override { mMesh.mEditOrigin = offset; }
    bool EditAt(std::uint32_t name, double height, int shape, double spread, double growth, bool shift) override
    {
        WZMeshNode* node = Node(name);
        if (node == nullptr)
            return false;
        mMesh.EditVertex(node, height, spread * mMesh.mSpread, shape, growth, shift);
        return true;
    }
    void Refresh() override
    {
        mMesh.RefreshExtent();
        mMesh.MarkGeometryChanged();
        mMesh.BuildVertexArrays();
        mNodes.clear();
    }
    void SetSmoothing(int value) override { mMesh.mSmoothing = static_cast<BYTE>(value); }
    bool Smooth() override { return mMesh.SmoothTerrain(); }
    bool ConformToObjects() override { return mMesh.ConformToObjects(mMesh.DocumentConformTargets()); }
    bool ConformToContours() override { return mMesh.ConformToContours(mMesh.DocumentContours()); }

private:
    WZMeshNode* Node(std::uint32_t name) const
    {
        const std::vector<WZMeshNode*>& vertices = mMesh.mSurface.Vertices();
        if (mNodes.size() != vertices.size()) {
            mNodes.clear();
            for (WZMeshNode* node : vertices)
                mNodes.emplace(node->mIdentity, node);
        }
        const auto found = mNodes.find(name);
        return found != mNodes.end() ? found->second : nullptr;
    }

    WZMesh& mMesh;
    mutable std::unordered_map<std::uint32_t, WZMeshNode*> mNodes;
};

COpenGLView* ViewIn3D(const CQvxDoc& doc)
{
    for (POSITION pos = doc.GetFirstViewPosition(); pos != nullptr;) {
        if (auto* view = dynamic_cast<COpenGLView*>(doc.GetNextView(pos)))
            return view;
    }
    return nullptr;
}

// With a saved original the user may start from it: Yes takes it out of the document's keeping.
std::unique_ptr<WZObject> TakeOriginalToEdit(CDocInfo& info, const WZObject& mesh)
{
    WZObject* saved = info.FindSavedMesh(&mesh);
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
    COpenGLView* view = ViewIn3D(mDoc);
    auto* mesh = static_cast<WZMesh*>(working.front());
    if (view != nullptr && view->OpenMeshEditor(*mesh, std::make_unique<MeshEditTarget>(*mesh)))
        TerrainEditorLink::Open(*view, mDoc.mDocInfo, *mesh);
}
