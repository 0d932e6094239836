#pragma once
// The terrain editor window beside the 3D view while a mesh is edited there: the view tells it of
// the vertex under the cursor and of drags, the window asks the view to redraw and restores the
// heights from the copy taken when the last drag began. The view owns the link and the link owns
// the window, so either may go first: a window closed on its own only leaves the link without
// one, and a view that goes closes the window with the link.

#include "render3d/MeshEditing.h"
#include "terrain/pages/CTerrainEditorDlg.h"

#include <memory>

class CDocInfo;
class COpenGLView;
class WZMesh;

class TerrainEditorLink final : public qvx::view3d::ITerrainEditorLink, public ITerrainEditorView {
public:
    // Opens the window for the mesh the view edits and hands the link to the view; false when the
    // window could not be made (the view edits without it).
    static bool Open(COpenGLView& view, CDocInfo& doc, WZMesh& mesh);

    TerrainEditorLink(COpenGLView& view, WZMesh& mesh);
    ~TerrainEditorLink() override;
    TerrainEditorLink(const TerrainEditorLink&) = delete;
    TerrainEditorLink& operator=(const TerrainEditorLink&) = delete;

    // The window, null once it is gone.
    CTerrainEditorDlg* Window() const { return mWindow; }

    void ShowVertex(const WZVector3& position) override;
    void BeginDrag() override;
    void EndDrag() override;
    bool SmoothingSlider(int& position, int& low, int& high) const override;

    void SceneChanged() override;
    const WZMesh* UndoCopy() const override { return mUndoCopy.get(); }
    void EditorClosed() override { mWindow = nullptr; }

private:
    COpenGLView& mView;
    WZMesh& mMesh;
    CTerrainEditorDlg* mWindow = nullptr;
    std::unique_ptr<WZMesh> mUndoCopy;
    double mShownElevation = 0.0;
};
