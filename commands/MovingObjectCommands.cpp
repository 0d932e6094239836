// The moving object and the 3D camera modes that keep to it, the engineer's view, the document map,
// the stereo adjust window and the GL report switch.

#include "commands/DocCommands.h"

#include "animation/EngineerCamera.h"
#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"
#include "render3d/GLReport.h"
#include "track/TrackWork.h"

#include <cmath>

namespace {

constexpr int kFollowMovingObject = 34386;
constexpr int kLookFromMovingObject = 34455;
constexpr int kLookAtMovingObject = 35249;

// Riding with the object and the engineer's place on the track exclude each other: the engineer
// leaves (in memory only, as that switch always is).
void EndEngineersView()
{
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->SetSnapCameraToTrack(0);
}

// The view's on or off state is kept in the preferences alone, and with no preferences object it
// counts as off.
bool EngineersViewOn()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mSnapCameraToTrack != 0;
}

// Returns the first camera in list order, or null when the plan has none, so each caller tests the
// result before using it.
WZObject* FirstCamera(const CDocInfo& info)
{
    for (POSITION pos = info.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(info.mCurrentList->GetNext(pos));
        if (object->GetKind() == qvx::kKindCamera)
            return object;
    }
    return nullptr;
}

} // namespace

// Takes the one selected object as the moving object, of whatever kind it is. Nothing selected,
// two or more objects, or a locked document leaves the earlier choice standing. The object's
// number is kept rather than its address, and the three modes stay as they were.
void DocCommands::OnSelectMovingObject(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (info.mSelection.GetCount() != 1 || info.IsLocked())
        return;
    mMovingCamera.number = static_cast<const WZObject*>(info.mSelection.GetHead())->mNumber;
    ViewSettingChanged();
}

// Switches one of the three modes. It needs a moving object that has already been chosen, and does
// nothing during an edit, a load or a close.
void DocCommands::OnMovingObjectCamera(int id)
{
    const DocState s = State();
    if (!s.movingObject || s.editing || s.loading || s.closing)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    qvx::view3d::MovingObjectCamera& camera = mMovingCamera;
    switch (id) {
    case kFollowMovingObject:
        camera.ToggleFollow();
        break;
    case kLookFromMovingObject:
        camera.ToggleLookFrom();
        break;
    case kLookAtMovingObject:
        camera.ToggleLookAt();
        break;
    // An id of no mode leaves before the view is told of a change.
    default:
        return;
    }
    // The flag is read after the toggle, so switching follow off does not touch the engineer's
    // view.
    if (camera.follow)
        EndEngineersView();
    ViewSettingChanged();
}

// A picked group becomes the moving object and is followed at once. A pick of any other kind drops
// the moving object instead. No lock is taken and no view is told here, so both are left to the
// caller.
void DocCommands::FollowPickedObject(const WZObject& object)
{
    qvx::view3d::MovingObjectCamera& camera = mMovingCamera;
    if (object.GetKind() != qvx::kKindGroup) {
        // Number and modes are cleared together, so no mode stays on for an object that was let
        // go.
        camera.number = 0;
        camera.follow = camera.lookFrom = camera.lookAt = false;
        return;
    }
    camera.number = object.GetNumber();
    camera.follow = true;
    EndEngineersView();
}

void DocCommands::OnEngineersView(int)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return;
    const bool on = !EngineersViewOn();
    prefs->SetSnapCameraToTrack(on ? 1 : 0);
    CDocInfo& info = mDoc.mDocInfo;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // Leaving the view does not move the camera; the views are only told of the first camera, if
    // there is one.
    if (!on) {
        if (WZObject* camera = FirstCamera(info))
            info.UpdateAllViews(1, camera);
        ViewSettingChanged();
        return;
    }
    // The other half of the exclusion kept by EndEngineersView. The object's number is kept, so a
    // mode can be switched on again without a new choice.
    mMovingCamera.follow = mMovingCamera.lookFrom = mMovingCamera.lookAt = false;
    if (auto* work = dynamic_cast<qvx::track::TrackWork*>(info.TrackWork()))
        work->CollectTrackObjects(true, 0, 0);
    // The camera object is made first, so that a plan that had none gets it on the track too.
    info.MakeOriginAndCamera(true);
    qvx::PlaceCameraOnTrack(info, nullptr);
    // Looked up only now, so that a camera made just above is found as well.
    if (WZObject* camera = FirstCamera(info))
        info.SelectObject(camera, TRUE, FALSE, TRUE);
    ViewSettingChanged();
}

// Turns the look round by mirroring the target through the eye, then sets it at eye height, so the
// new look is level. With the eye at (0, 0, 5) and the target at (10, 0, 3), the mirrored point is
// (-10, 0, 7) and the new target (-10, 0, 5).
void DocCommands::OnFlipDirection(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (!info.mIn3DMode)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const WZVector3 eye = info.mCameraEye;
    WZVector3 behind = eye - (info.mCameraTarget - eye);
    behind.z = eye.z;
    info.mCameraTarget = behind;
    // This comes after the new target is stored, so the placing finds the flipped direction in the
    // document.
    if (EngineersViewOn())
        qvx::PlaceCameraOnTrack(info, nullptr);
    info.m3DViewNeedsUpdate = true;
}

void DocCommands::OnSetCabHeight(int)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return;
    CDocInfo& info = mDoc.mDocInfo;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // The prompt works on a local copy, so a cancelled prompt or an unchanged height leaves the
    // preference alone.
    double height = prefs->mCabOverRailheadHeight;
    if (!info.Services().PromptNumber("Cab elevaton", &info, height) || height == prefs->mCabOverRailheadHeight)
        return;
    // Not-a-number compares unequal to the stored height and so gets past the test above; it is
    // stopped here, as infinity is.
    if (!std::isfinite(height)) {
        info.Services().MessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    prefs->SetCabOverRailheadHeight(height);
    if (EngineersViewOn()) {
        qvx::PlaceCameraOnTrack(info, nullptr);
        ViewSettingChanged();
    }
}

void DocCommands::OnToggleOpenGLDump(int)
{
    const bool on = !qvx::view3d::GLReportRequested();
    qvx::view3d::RequestGLReport(on);
    mDoc.mDocInfo.Services().MessageBox(on ? "OpenGL data will be dumped when you enter 3D" : "OpenGL dump disabled",
                                        MB_OK, 0);
}

void DocCommands::OnDocumentMap(int)
{
    if (mDoc.mDocInfo.mIn3DMode)
        return;
    mHost->ToggleDocumentMap(mDoc);
}

void DocCommands::OnReferencePointList(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->ToggleReferencePoints(mDoc);
}

void DocCommands::OnDiagnostics(int)
{
    const DocState s = State();
    if (s.editing || s.groupLevel || s.loading)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->ShowDiagnostics(mDoc);
}

void DocCommands::OnPrint3DView(int)
{
    if (mDoc.mDocInfo.mIn3DMode)
        mHost->Print3DView(mDoc);
}

// Opens only in 3D with one of the two stereo modes on, and not during an edit, inside a group or
// while loading.
void DocCommands::OnStereoAdjust(int)
{
    const DocState s = State();
    if (!s.in3D || !(s.stereographic || s.anaglyphic) || s.editing || s.groupLevel || s.loading)
        return;
    mHost->ShowStereoAdjust(mDoc);
}
