// The moving object and the 3D camera modes that keep to it, the document map, the stereo adjust
// window and the GL report switch.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"
#include "render3d/GLReport.h"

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

} // namespace

void DocCommands::OnSelectMovingObject(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (info.mSelection.GetCount() != 1 || info.IsLocked())
        return;
    mMovingCamera.number = static_cast<const WZObject*>(info.mSelection.GetHead())->mNumber;
    ViewSettingChanged();
}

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
    default:
        return;
    }
    if (camera.follow)
        EndEngineersView();
    ViewSettingChanged();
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

void DocCommands::OnStereoAdjust(int)
{
    const DocState s = State();
    if (!s.in3D || !(s.stereographic || s.anaglyphic) || s.editing || s.groupLevel || s.loading)
        return;
    mHost->ShowStereoAdjust(mDoc);
}
