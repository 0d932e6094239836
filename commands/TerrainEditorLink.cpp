#include "commands/TerrainEditorLink.h"

#include "render3d/OpenGLView.h"
#include "terrain/mesh/WZMesh.h"

bool TerrainEditorLink::Open(COpenGLView& view, CDocInfo& doc, WZMesh& mesh)
{
    auto link = std::make_unique<TerrainEditorLink>(view, mesh);
    // The window deletes itself when it goes; until then the link holds it.
    auto* window = new CTerrainEditorDlg(doc, &mesh, link.get());
    // Owned by the frame it stays in front of it: a click on the view after one on the window would
    // otherwise raise the frame over it.
    CWnd* owner = view.m_hWnd != nullptr ? view.GetTopLevelFrame() : nullptr;
    if (!window->Create(owner)) {
        delete window;
        return false;
    }
    link->mWindow = window;
    // The user goes on in the view: the window floats beside it without taking the keys.
    window->ShowWindow(SW_SHOWNOACTIVATE);
    view.SetTerrainEditor(std::move(link));
    if (view.m_hWnd != nullptr)
        view.SetFocus();
    return true;
}

TerrainEditorLink::TerrainEditorLink(COpenGLView& view, WZMesh& mesh) : mView(view), mMesh(mesh) {}

TerrainEditorLink::~TerrainEditorLink()
{
    // The window tells the link it has gone while the link still stands.
    if (CTerrainEditorDlg* window = mWindow; window != nullptr && window->m_hWnd != nullptr)
        window->DestroyWindow();
}

void TerrainEditorLink::ShowVertex(const WZVector3& position)
{
    mShownElevation = position.z;
    if (mWindow != nullptr)
        mWindow->ShowPointElevation(position.z);
}

void TerrainEditorLink::BeginDrag()
{
    mUndoCopy.reset(static_cast<WZMesh*>(mMesh.CreateSame()));
}

void TerrainEditorLink::EndDrag()
{
    if (mWindow == nullptr)
        return;
    mWindow->ShowElevationRange(mShownElevation);
    mWindow->EnableEditing(mUndoCopy != nullptr);
}

bool TerrainEditorLink::SmoothingSlider(int& position, int& low, int& high) const
{
    if (mWindow == nullptr)
        return false;
    mWindow->SpreadSlider(position, low, high);
    return true;
}

void TerrainEditorLink::SceneChanged()
{
    mView.EditedMeshChanged();
    if (mWindow != nullptr)
        mWindow->ShowElevationRange(mShownElevation);
}
