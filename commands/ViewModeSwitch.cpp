// Switching a document between its plan view and its 3D view.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "foundation/ZelThread.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZObject.h"
#include "objects/tools/WZToolSet.h"
#include "render3d/OpenGLView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kQuestionableTrack = 5;
constexpr int kRailColour = 4;

constexpr int kDataBarShowsObject = 70;

// The process-wide switching mark and the wait cursor, up for the length of one switch.
class SwitchingScope {
public:
    explicit SwitchingScope(CQvxDoc& doc) : mDoc(doc)
    {
        Set3DSwitching(true);
        mDoc.BeginWaitCursor();
    }
    ~SwitchingScope()
    {
        Set3DSwitching(false);
        mDoc.EndWaitCursor();
    }
    SwitchingScope(const SwitchingScope&) = delete;
    SwitchingScope& operator=(const SwitchingScope&) = delete;

private:
    CQvxDoc& mDoc;
};

bool IsMarker(const WZObject& object)
{
    return object.GetKind() == qvx::kKindOrigin || object.GetKind() == qvx::kKindCamera;
}

// The origin and camera markers are not moved in 3D: they only lose their selection.
void DeselectMarkers(CDocInfo& info)
{
    for (POSITION pos = info.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(info.mCurrentList->GetNext(pos));
        if (IsMarker(*object) && object->IsSelected())
            info.DeselectObject(object, TRUE);
    }
}

} // namespace

void DocCommands::OnToggle3DView(int)
{
    Toggle3DView();
}

bool DocCommands::Toggle3DView()
{
    CDocInfo& info = mDoc.mDocInfo;
    const DocState state = State();
    if (state.editing || state.groupLevel || state.loading)
        return false;
    if (!info.mIn3DMode && !mHost->Can3DView(mDoc))
        return false;
    // Asked before the document is locked: the 3D view's frames and the calc thread go on meanwhile.
    const bool replaceOriginal = info.mIn3DMode && MeshReplacesItsOriginal();
    CInScopeLock lock(&mDoc.DocumentMutex());
    SwitchingScope switching(mDoc);
    mDoc.ClearHighlight();
    if (info.mIn3DMode)
        Leave3D(replaceOriginal);
    else
        Enter3D();
    mHost->RestartFrameTimer();
    return true;
}

void DocCommands::Enter3D()
{
    CDocInfo& info = mDoc.mDocInfo;
    const int style = info.mColorMode;
    // Questionable track has no 3D colours of its own.
    if (style == kQuestionableTrack)
        info.mColorMode = kRailColour;
    RememberSelection();
    mHost->Leave2DBars(mDoc);
    info.RecomputeExtents(TRUE);
    info.mZoomBefore3D = info.mZoom;
    info.mShowTrackDetail[0] = info.mShowTrackDetail[2];
    info.mShowBallast = info.mShowBallastOfMode[1];
    info.mIn3DMode = true;
    if (mHost->ShowView(mDoc, true))
        return;
    // No 3D view could be made: the plan stays as it was.
    info.mIn3DMode = false;
    info.mColorMode = style;
    info.mShowTrackDetail[0] = info.mShowTrackDetail[1];
    info.mShowBallast = info.mShowBallastOfMode[0];
    mHost->Restore2DBars(mDoc);
}

void DocCommands::Leave3D(bool replaceOriginal)
{
    CDocInfo& info = mDoc.mDocInfo;
    info.mShowTrackDetail[0] = info.mShowTrackDetail[1];
    info.mShowBallast = info.mShowBallastOfMode[0];
    FinishMeshEdit(replaceOriginal);
    info.mIn3DMode = false;
    info.SetZoom(info.mZoomBefore3D);
    DeselectMarkers(info);
    SectionLineFromCut();
    // The plan view made anew keeps the window's place and the tool it had.
    info.mViewSwitching = true;
    if (!mHost->ShowView(mDoc, false))
        info.mViewSwitching = false;
    mHost->Restore2DBars(mDoc);
    mDoc.SelectToolFamily(qvx::kToolSelect, false);
    info.RecomputeExtents(TRUE);
    SelectRemembered();
    info.Services().CallScript(mDoc, "on2D");
}

COpenGLView* DocCommands::ViewIn3D() const
{
    for (POSITION pos = mDoc.GetFirstViewPosition(); pos != nullptr;) {
        if (auto* view = dynamic_cast<COpenGLView*>(mDoc.GetNextView(pos)))
            return view;
    }
    return nullptr;
}

bool DocCommands::MeshReplacesItsOriginal()
{
    COpenGLView* view = ViewIn3D();
    const WZObject* mesh = view != nullptr ? view->MeshInEditor() : nullptr;
    CDocInfo& info = mDoc.mDocInfo;
    // A document that keeps no originals asks nothing, as on opening the editor.
    return mesh != nullptr && !info.SavedMeshesNotWritten() && info.FindSavedMesh(mesh) != nullptr &&
           info.Services().MessageBox("An original copy of this mesh is saved.\n\nDo you wish to replace it with this mesh?",
                                      MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
}

void DocCommands::FinishMeshEdit(bool replaceOriginal)
{
    COpenGLView* view = ViewIn3D();
    WZObject* mesh = view != nullptr ? view->MeshInEditor() : nullptr;
    if (mesh == nullptr)
        return;
    CDocInfo& info = mDoc.mDocInfo;
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // Yes makes the edited mesh the one the next terrain change keeps as its original.
    if (replaceOriginal)
        info.DeleteSavedMesh(mesh);
    // The copy made when the editor opened already stands in the document with its undo step.
    view->CloseMeshEditor();
    mesh->RefreshPlanBounds();
    info.SelectObject(mesh, TRUE, TRUE, TRUE);
    info.SetCurrentObject(mesh, kDataBarShowsObject);
}

void DocCommands::RememberSelection()
{
    CDocInfo& info = mDoc.mDocInfo;
    std::fill(std::begin(info.mSelectedBefore3D), std::end(info.mSelectedBefore3D), 0);
    std::size_t kept = 0;
    for (const WZObject* object : mDoc.SelectedObjects()) {
        if (kept == std::size(info.mSelectedBefore3D))
            break;
        if (!IsMarker(*object))
            info.mSelectedBefore3D[kept++] = object->GetNumber();
    }
}

// Only objects still in the plan come back; a number that went with its object is passed over.
void DocCommands::SelectRemembered()
{
    CDocInfo& info = mDoc.mDocInfo;
    for (int& number : info.mSelectedBefore3D) {
        WZObject* object = number != 0 ? info.FindObjectByNumber(number) : nullptr;
        number = 0;
        if (object != nullptr && !object->IsSelected())
            info.SelectObject(object, TRUE, TRUE, TRUE);
    }
}

void DocCommands::SectionLineFromCut()
{
    CDocInfo& info = mDoc.mDocInfo;
    if (!info.mCrossSectionMode)
        return;
    const WZVector3 eye = info.mCameraEye + info.mOrigin3D;
    const WZVector3 centre = info.mCameraTarget + info.mOrigin3D;
    const WZVector3 start(info.mSectionStart[0], info.mSectionStart[1], info.mSectionStart[2]);
    const WZVector3 end(info.mSectionEnd[0], info.mSectionEnd[1], info.mSectionEnd[2]);
    const double half = 0.5 * std::sqrt(WZVector3::PlanDistanceSq(start, end));
    const double distance = std::hypot(centre.x - eye.x, centre.y - eye.y);
    if (!(distance > 0.0) || !std::isfinite(distance) || !std::isfinite(half) || !std::isfinite(centre.x) ||
        !std::isfinite(centre.y))
        return;
    // Across the view, running the way the line ran before.
    WZVector3 across((eye.y - centre.y) / distance, (centre.x - eye.x) / distance, 0.0);
    if (across.x * (end.x - start.x) + across.y * (end.y - start.y) < 0.0)
        across = across * -1.0;
    const WZVector3 newStart(centre.x - across.x * half, centre.y - across.y * half, start.z);
    const WZVector3 newEnd(centre.x + across.x * half, centre.y + across.y * half, end.z);
    const double ends[2][3] = {{newStart.x, newStart.y, newStart.z}, {newEnd.x, newEnd.y, newEnd.z}};
    std::copy(ends[0], ends[0] + 3, info.mSectionStart);
    std::copy(ends[1], ends[1] + 3, info.mSectionEnd);
    for (POSITION pos = info.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(info.mCurrentList->GetNext(pos));
        if (!object->IsSectionLine())
            continue;
        object->SetStartPoint(newStart);
        object->SetEndPoint(newEnd);
        object->RefreshPlanBounds();
    }
}
