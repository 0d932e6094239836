// The 3D view's mesh editor: the vertex under the cursor, drags that reshape the terrain there, and
// the editor menu's whole-mesh commands. The mesh does the terrain work through its target.

#include "render3d/OpenGLView.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/WZObject.h"
#include "platform/mfc/Menu.h"
#include "render3d/GLLight.h"
#include "render3d/WZLightData.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Brush size is turned into a pick window size with this: a brush of 3 asks HoverPickWindow for
// 30.
constexpr double kPickWindowPerBrush = 10.0;
// A squared distance: moves of less than 1e-8 count as standing still in HoverMeshAt, so rounding
// alone causes no redraw.
constexpr double kMovedSq = 1e-16;
constexpr double kLightHeightPerBrush = 20.0;
// Leaves a quarter of the scene radius as slack behind the mesh.
constexpr double kFarPlanePerRadius = 1.25;
// The selection passes: near the cone, wider, then every vertex.
constexpr int kPickAttempts[] = {1, 2, 0};

} // namespace

// Takes ownership of the target, which is destroyed if the mesh is refused. The editor window is
// not touched here: SetTerrainEditor hands it over separately.
bool COpenGLView::OpenMeshEditor(WZObject& mesh, std::unique_ptr<qvx::view3d::IMeshEditTarget> target)
{
    // The number has to lead back to this very object, because EditedMesh repeats the same test
    // before each use and would close the editor at once if it failed.
    if (mDoc == nullptr || target == nullptr || mDoc->FindObjectByNumber(mesh.GetNumber()) != &mesh)
        return false;
    mMeshEditor.mesh = &mesh;
    mMeshEditor.number = mesh.GetNumber();
    mMeshEditor.target = std::move(target);
    // Zero stands for no vertex, so DragMesh does nothing until HoverMeshAt has found one.
    mMeshEditor.vertex = 0;
    mDraw.mEditedMesh = &mesh;
    mDraw.mEditPoint = mMeshEditor.target->StartPoint() + mMeshEditor.target->ConeOffset();
    // The camera looks down across the mesh from its near side.
    const WZVector3 middle = (mesh.mStart + mesh.mEnd) * 0.5;
    // The floor of 0.1 keeps the eye off the target when the mesh has no extent. With start and
    // end 5 apart, the eye stands 4.5 back along y and 3 up.
    const double reach = std::max(std::sqrt(WZVector3::PlanDistanceSq(mesh.mStart, mesh.mEnd)), 0.1);
    mDoc->mCameraTarget = middle;
    mDoc->mCameraEye = middle + WZVector3(0.0, -0.9 * reach, 0.6 * reach);
    // The whole mesh lies within the far plane, however large it is.
    const double sceneRadius = std::sqrt(WZVector3::DistanceSq(mDoc->mCameraEye, middle)) + 0.5 * reach;
    // Only ever pushes the far plane out. For a reach of 5 the eye is about 5.41 from the middle,
    // the radius about 7.91 and the plane at least 9.89.
    mDoc->mFarClip = std::max(mDoc->mFarClip, kFarPlanePerRadius * sceneRadius);
    // The working camera still holds the old view. Marking it invalid makes HoverMeshAt take the
    // stored camera set just above.
    mDoc->mWorkingCamera.valid = false;
    CameraChanged();
    return true;
}

// Gives the mesh only while the document still knows it. The kept pointer is compared and not
// followed, since the object may be gone. A failed test closes the editor and destroys the target,
// so call this before taking a reference to the target.
WZObject* COpenGLView::EditedMesh()
{
    if (mMeshEditor.mesh == nullptr)
        return nullptr;
    if (mDoc != nullptr && mDoc->FindObjectByNumber(mMeshEditor.number) == mMeshEditor.mesh)
        return mMeshEditor.mesh;
    // The mesh left the document (undone or deleted): the editor has nothing to edit, and its
    // window goes with it.
    CloseMeshEditor();
    return nullptr;
}

void COpenGLView::CloseMeshEditor()
{
    // The state is moved out first and destroyed when the function returns. Should the target's or
    // window's destructor reach back into the view, it finds an editor that is already empty.
    const MeshEditorState gone = std::exchange(mMeshEditor, MeshEditorState{});
    mDraw.mEditedMesh = nullptr;
}

// The view owns the link, and a link set earlier is destroyed here. Null is allowed: the code
// tests the window before each use.
void COpenGLView::SetTerrainEditor(std::unique_ptr<qvx::view3d::ITerrainEditorLink> editor)
{
    mMeshEditor.window = std::move(editor);
}

void COpenGLView::SetMeshEditShape(int shape)
{
    if (mDoc != nullptr)
        mDoc->mMeshEditShape = shape;
}

int COpenGLView::MeshEditShape() const
{
    return mDoc != nullptr ? mDoc->mMeshEditShape : 0;
}

// Brings the view up to date after the terrain has changed. The target is refreshed and read under
// the document lock, while the window is told the new position after the lock is released.
void COpenGLView::EditedMeshChanged()
{
    if (EditedMesh() == nullptr)
        return;
    WZVector3 where;
    bool shown = false;
    {
        CInScopeLock lock(&mDoc->mDocumentMutex);
        mMeshEditor.target->Refresh();
        // The cone and its light sit on the vertex at its new height.
        shown = mMeshEditor.vertex != 0 && mMeshEditor.target->VertexPosition(mMeshEditor.vertex, where);
        if (shown)
            mDraw.mEditPoint = where;
    }
    if (shown && mMeshEditor.window != nullptr)
        mMeshEditor.window->ShowVertex(where);
    CameraChanged();
    Invalidate(FALSE);
}

// Shared set-up for both ways of picking: it makes the context current and narrows the projection
// to the pick window. After true, the mesh and its target are known to exist; after false, the
// callers return no names.
bool COpenGLView::BeginMeshPick(const qvx::view3d::PickWindow& window)
{
    if (EditedMesh() == nullptr || !mReady || !mContext.IsValid() || mLayout.width <= 0 || !mContext.MakeCurrent())
        return false;
    const int viewport[4] = {mLayout.x, 0, mLayout.width, mLayout.height};
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    const double centreX = window.x + window.width / 2.0;
    // Mouse rows count from the top and GL rows from the bottom. In a view 600 high, a window at y
    // 50 and 20 high has its centre at 540.
    const double centreY = mLayout.height - (window.y + window.height / 2.0);
    SetProjection(mLayout.aspect, viewport, centreX, centreY, window.width);
    WZVector3 eye, target;
    WorkingCamera(eye, target);
    SetModelView(eye, target);
    // The mesh culls its underside by its own switch alone.
    glDisable(GL_CULL_FACE);
    return true;
}

// Picks by drawing the mesh in GL selection mode, where the names it pushes come back as hit
// records instead of pixels.
std::vector<std::uint32_t> COpenGLView::PickMeshNames(const qvx::view3d::PickWindow& window, int attempt)
{
    if (!BeginMeshPick(window))
        return {};
    std::array<GLuint, qvx::view3d::kPickBufferWords> buffer{};
    // GL wants the buffer before selection mode starts and writes to it until the mode ends, so it
    // must outlive the return to GL_RENDER below.
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    const bool wasPicking = mDraw.mPicking;
    mDraw.mPicking = true;
    mDraw.mEditPickAttempt = attempt;
    mMeshEditor.mesh->Draw3D(mDraw, k3DViewMarker, mMeshEditor.mesh->mColor);
    mDraw.mPicking = wasPicking;
    glFlush();
    // Leaving selection mode is what yields the number of hits; it is negative when the buffer
    // overflowed.
    const int hits = glRenderMode(GL_RENDER);
    return qvx::view3d::NamesOfHits(buffer.data(), buffer.size(), hits);
}

// Finds the names by calculation, without drawing: the target offers its quads and the selector
// tests them against the pick volume.
std::vector<std::uint32_t> COpenGLView::SelectMeshNames(const qvx::view3d::PickWindow& window, int attempt)
{
    if (!BeginMeshPick(window))
        return {};
    std::array<double, 16> modelView{};
    std::array<double, 16> projection{};
    // Read back from GL so that the selector works with exactly the matrices BeginMeshPick has
    // just set.
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    const qvx::view3d::IMeshEditTarget& target = *mMeshEditor.target;
    qvx::view3d::QuadSelector selector(modelView, projection, target.CullsUnderside(),
                                       qvx::view3d::kPickBufferWords);
    // Most faces lie wholly outside the small pick volume: their regions are not looked at.
    target.ForEachPickRegion(
        attempt, mDraw.mEditPoint,
        [&selector](const WZVector3& a, const WZVector3& b, const WZVector3& c) {
            return selector.MayKeepWithin(a, b, c);
        },
        [&selector](std::uint32_t name, const qvx::view3d::PickQuad& quad) { selector.Offer(name, quad); });
    return selector.Names();
}

// Finds the vertex under the mouse and moves the cone to it. On a miss it returns false and keeps
// the earlier vertex and cone.
bool COpenGLView::HoverMeshAt(int x, int y)
{
    if (EditedMesh() == nullptr)
        return false;
    qvx::view3d::IMeshEditTarget& target = *mMeshEditor.target;
    CInScopeLock lock(&mDoc->mDocumentMutex);
    // The mouse may come before the first frame after the editor opened: pick with the camera the
    // frame will show.
    if (!mDoc->mWorkingCamera.valid)
        TakeStoredCamera();
    const qvx::view3d::PickWindow window =
        qvx::view3d::HoverPickWindow(target.BrushSize() * kPickWindowPerBrush, x, y, mLayout.width, mLayout.height);
    WZVector3 eye, look;
    WorkingCamera(eye, look);
    const auto position = [&](std::uint32_t name, WZVector3& p) { return target.VertexPosition(name, p); };
    std::uint32_t vertex = 0;
    WZVector3 where;
    bool found = false;
    // The first pass that finds a vertex ends the search, so the pass over every vertex runs only
    // when both narrower ones fail.
    for (int attempt : kPickAttempts) {
        // Selection mode in the software renderer takes far too long: every pass works the same
        // answer out here.
        found = qvx::view3d::NearestVertex(SelectMeshNames(window, attempt), eye, position, vertex, where);
        if (found)
            break;
    }
    if (!found)
        return false;
    mMeshEditor.vertex = vertex;
    if (mMeshEditor.window != nullptr)
        mMeshEditor.window->ShowVertex(where);
    // Compared in plan, so a vertex that differs only in height neither moves the cone nor
    // redraws.
    if (WZVector3::PlanDistanceSq(where, mDraw.mEditPoint) >= kMovedSq) {
        mDraw.mEditPoint = where;
        // Kept relative to the start point, the reverse of the sum OpenMeshEditor uses to place
        // the cone.
        target.SetConeOffset(where - target.StartPoint());
        CameraChanged();
    }
    return true;
}

// One step of a drag, with dy as the mouse movement since the last step. A dy of zero returns
// early, so a press without movement leaves the document unmodified.
void COpenGLView::DragMesh(UINT flags, int dy)
{
    if (EditedMesh() == nullptr || mMeshEditor.vertex == 0 || dy == 0)
        return;
    qvx::view3d::IMeshEditTarget& target = *mMeshEditor.target;
    CInScopeLock lock(&mDoc->mDocumentMutex);
    // Runs on the first real step only. BeginDrag has to come before the first EditAt, and
    // EndMeshDrag later closes the pair.
    if (!mMeshEditor.modifying) {
        if (mMeshEditor.window != nullptr)
            mMeshEditor.window->BeginDrag();
        mMeshEditor.modifying = true;
        mDoc->MarkModified();
    }
    const int shape = MeshEditShape();
    const qvx::view3d::DragFactors factors =
        qvx::view3d::DragFactorsFor(shape, (flags & MK_SHIFT) != 0, (flags & MK_CONTROL) != 0);
    // The added 1 keeps the growth above zero for an edit size of 0. Size 4 with a factor of 0.5
    // gives 2.5.
    const double growth = (target.EditSize() + 1.0) * factors.growth;
    if (!target.EditAt(mMeshEditor.vertex, qvx::view3d::DragHeight(target.EditSize(), dy), shape, factors.spread,
                       growth, (flags & MK_SHIFT) != 0))
        return;
    // Refreshed before the position is read, so the cone and the window get the height after this
    // edit.
    target.Refresh();
    WZVector3 where;
    if (target.VertexPosition(mMeshEditor.vertex, where)) {
        mDraw.mEditPoint = where;
        if (mMeshEditor.window != nullptr)
            mMeshEditor.window->ShowVertex(where);
    }
    CameraChanged();
}

// EndDrag is sent only if a step had called for BeginDrag; a press that never moved just clears
// the flags.
void COpenGLView::EndMeshDrag()
{
    if (mMeshEditor.modifying && mMeshEditor.window != nullptr)
        mMeshEditor.window->EndDrag();
    mMeshEditor.dragging = false;
    mMeshEditor.modifying = false;
}

void COpenGLView::RunMeshCommand(UINT id)
{
    const bool known = id == qvx::view3d::kMeshSmoothCommand || id == qvx::view3d::kMeshConformObjectsCommand ||
                       id == qvx::view3d::kMeshConformContoursCommand || id == qvx::view3d::kMeshConformBothCommand;
    if (!known || EditedMesh() == nullptr)
        return;
    qvx::view3d::IMeshEditTarget& target = *mMeshEditor.target;
    CInScopeLock lock(&mDoc->mDocumentMutex);
    int position = 0;
    int low = 0;
    int high = 0;
    // The slider counts only for the smoothing shape. With another shape, or no slider to read,
    // the target keeps the smoothing it has.
    if (id == qvx::view3d::kMeshSmoothCommand && MeshEditShape() == qvx::view3d::kSmoothShape &&
        mMeshEditor.window != nullptr && mMeshEditor.window->SmoothingSlider(position, low, high))
        target.SetSmoothing(qvx::view3d::SmoothingOfSlider(position, low, high));
    // The busy flag covers the command and the refresh after it. An old cancel request is cleared
    // first, so it cannot carry over into this run.
    mDoc->mLongOperationBusy = true;
    mDoc->mCancelRequested = false;
    switch (id) {
    case qvx::view3d::kMeshSmoothCommand: target.Smooth(); break;
    case qvx::view3d::kMeshConformObjectsCommand: target.ConformToObjects(); break;
    case qvx::view3d::kMeshConformContoursCommand: target.ConformToContours(); break;
    case qvx::view3d::kMeshConformBothCommand:
        // Contours come first, and the objects follow only if that step reports success.
        if (target.ConformToContours())
            target.ConformToObjects();
        break;
    default: break;
    }
    target.Refresh();
    mDoc->mLongOperationBusy = false;
    mDoc->MarkModified();
    WZVector3 where;
    if (mMeshEditor.vertex != 0 && target.VertexPosition(mMeshEditor.vertex, where))
        mDraw.mEditPoint = where;
    CameraChanged();
    Invalidate(FALSE);
}

// A warm white point light just above the cone, after the scene's own lights, so the terrain under
// the cursor shows its shape.
void COpenGLView::ApplyEditingLight()
{
    // Slots count from 0, so after three scene lights this one takes slot 3; the automatic light
    // leaves slot 1. The target is used without a test, so the editor must be open.
    const int index = mAutoLight ? 1 : static_cast<int>(mLights.size());
    WZLightData light;
    light.position = mDraw.mEditPoint + WZVector3(0.0, 0.0, mMeshEditor.target->BrushSize() / kLightHeightPerBrush);
    light.dimmer = 0.0f;
    light.linearLoss = 0.0f;
    light.inverseSquare = 0.0f;
    light.focus = 0.0f;
    // Black ambient and specular leave diffuse light alone, so brightness follows the slope of the
    // terrain.
    light.ambient = RGB(0, 0, 0);
    light.diffuse = RGB(255, 255, 224);
    light.specular = RGB(0, 0, 0);
    light.on = 1;
    mEditingLight = ApplyLightToGL(light, index) ? index : -1;
}

void COpenGLView::OnMeshCommand(UINT id)
{
    RunMeshCommand(id);
}

void COpenGLView::OnUpdateMeshCommand(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsMeshEditorActive() ? TRUE : FALSE);
}

BOOL COpenGLView::OnEditMenuMeshCommand(UINT id)
{
    // Without the editor the document's own handling runs.
    if (!IsMeshEditorActive())
        return FALSE;
    switch (id) {
    case kEditMenuConformObjects: RunMeshCommand(qvx::view3d::kMeshConformObjectsCommand); break;
    case kEditMenuConformContours: RunMeshCommand(qvx::view3d::kMeshConformContoursCommand); break;
    case kEditMenuConformBoth: RunMeshCommand(qvx::view3d::kMeshConformBothCommand); break;
    // Any id other than the three above smooths the mesh, so route only the four mesh commands
    // here.
    default: RunMeshCommand(qvx::view3d::kMeshSmoothCommand); break;
    }
    return TRUE;
}

void COpenGLView::OnUpdateEditMenuMeshCommand(CCmdUI* cmdUI)
{
    if (IsMeshEditorActive())
        cmdUI->Enable(TRUE);
    else
        cmdUI->ContinueRouting();
}

void COpenGLView::ShowMeshEditorMenu(CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(kContextMenus))
        return;
    CMenu* popup = menu.GetSubMenu(kMeshEditorSubMenu);
    if (popup == nullptr)
        return;
    // TrackPopupMenu takes screen coordinates, while the click arrives in client ones. The chosen
    // command is sent to this view.
    CPoint screen = point;
    ClientToScreen(&screen);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x + 2, screen.y + 2, this);
}
