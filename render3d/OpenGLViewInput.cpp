// The 3D view's keys, wheel and motion: command keys act at once, arrow keys and wheel turns are
// recorded and applied by the next frame.

#include "render3d/OpenGLView.h"

#include "document/Housekeeping.h"
#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ProgramServices.h"
#include "platform/mfc/WinApp.h"
#include "preferences/CWZPreferences.h"
#include "render3d/ViewStatus.h"

namespace {

using qvx::view3d::KeyModifiers;

constexpr UINT kCharRedo = 25;
constexpr UINT kCharUndo = 26;
constexpr UINT kUndoCommand = 57643;
constexpr UINT kRedoCommand = 57644;

bool IsKeyDown(int key)
{
    return ::GetKeyState(key) < 0;
}

KeyModifiers SampleModifiers()
{
    KeyModifiers keys;
    keys.shift = IsKeyDown(VK_SHIFT);
    keys.ctrl = IsKeyDown(VK_CONTROL);
    keys.alt = IsKeyDown(VK_MENU);
    return keys;
}

KeyModifiers ModifiersOfMouseFlags(UINT flags)
{
    KeyModifiers keys;
    keys.shift = (flags & MK_SHIFT) != 0;
    keys.ctrl = (flags & MK_CONTROL) != 0;
    keys.middleButton = (flags & MK_MBUTTON) != 0;
    return keys;
}

bool EngineerMode()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mSnapCameraToTrack != 0;
}

} // namespace

qvx::view3d::CameraRecord COpenGLView::Camera() const
{
    qvx::view3d::CameraRecord camera;
    if (mDoc == nullptr)
        return camera;
    camera.eye = mDoc->mCameraEye;
    camera.target = mDoc->mCameraTarget;
    camera.origin = mDoc->mOrigin3D;
    return camera;
}

void COpenGLView::SetCamera(const qvx::view3d::CameraRecord& camera)
{
    if (mDoc == nullptr)
        return;
    mDoc->mCameraEye = camera.eye;
    mDoc->mCameraTarget = camera.target;
    mDoc->mOrigin3D = camera.origin;
}

qvx::view3d::NavigationModes COpenGLView::Modes() const
{
    qvx::view3d::NavigationModes modes;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    modes.flyover = mFlyover;
    modes.flyMode = (::GetKeyState(VK_CAPITAL) & 1) != 0;
    modes.arrowsRotate = prefs != nullptr && prefs->mArrowsRotateCamera != 0;
    return modes;
}

bool COpenGLView::WantsFrame() const
{
    if (!mReady)
        return false;
    const bool cameraRestored = mDoc != nullptr && mDoc->m3DViewNeedsUpdate;
    return mRedraw || mMotion || HasPendingInput() || cameraRestored || !mFov.Settled();
}

void COpenGLView::ApplyPendingInput()
{
    if (mDoc == nullptr)
        return;
    // A snapshot restored in 3D brings its own camera and field of view.
    if (mDoc->m3DViewNeedsUpdate) {
        mDoc->m3DViewNeedsUpdate = false;
        mFov.target = mDoc->mFieldOfView;
        mRedraw = true;
    }
    // The mouse navigator's step comes first: the keys move the camera it leaves.
    if (mDoc->NavigateStep().moved)
        mRedraw = true;
    qvx::view3d::CameraRecord camera = Camera();
    const double speed = mDoc->mCameraSpeed;
    const qvx::view3d::NavigationModes modes = Modes();
    bool moved = false;
    qvx::view3d::Arrow arrow{};
    if (mPlainKey.pending) {
        mPlainKey.pending = false;
        if (qvx::view3d::ArrowOfKey(mPlainKey.key, arrow)) {
            // The engineer steers with Left and Right; the camera stays.
            const bool steer = EngineerMode() && !mPlainKey.modifiers.ctrl &&
                               (arrow == qvx::view3d::Arrow::kLeft || arrow == qvx::view3d::Arrow::kRight);
            if (!steer)
                moved = qvx::view3d::StepArrow(camera, arrow, mPlainKey.modifiers, modes, speed) || moved;
            else if (arrow == qvx::view3d::Arrow::kLeft)
                mDoc->SteerLeft();
            else
                mDoc->SteerRight();
        }
    }
    if (mSystemKey.pending) {
        mSystemKey.pending = false;
        if (qvx::view3d::ArrowOfKey(mSystemKey.key, arrow))
            moved = qvx::view3d::StepSystemArrow(camera, arrow, mSystemKey.modifiers, modes, speed) || moved;
    }
    if (mWheelDelta != 0) {
        const double notches = mWheelNotches.Count(mWheelDelta);
        mWheelDelta = 0;
        moved = qvx::view3d::StepWheel(camera, notches, ModifiersOfMouseFlags(mWheelFlags), modes, speed) || moved;
    }
    if (moved) {
        SetCamera(camera);
        mRedraw = true;
    }
}

void COpenGLView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!mReady || mDoc == nullptr) {
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (HandleCommandKey(nChar))
        return;
    RecordHeldKey(nChar, nRepCnt, nFlags, false);
}

void COpenGLView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    qvx::view3d::Arrow arrow{};
    if (!mReady || mDoc == nullptr || !qvx::view3d::ArrowOfKey(nChar, arrow)) {
        CView::OnSysKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    RecordHeldKey(nChar, nRepCnt, nFlags, true);
}

void COpenGLView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A step already recorded still runs once; only further repeats end.
    if (mPlainKey.key == nChar)
        mPlainKey.repeat = 0;
    if (mSystemKey.key == nChar)
        mSystemKey.repeat = 0;
    CView::OnKeyUp(nChar, nRepCnt, nFlags);
}

void COpenGLView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CDocument* doc = GetDocument();
    if (doc != nullptr && (nChar == kCharRedo || nChar == kCharUndo)) {
        doc->OnCmdMsg(nChar == kCharRedo ? kRedoCommand : kUndoCommand, CN_COMMAND, nullptr, nullptr);
        return;
    }
    CView::OnChar(nChar, nRepCnt, nFlags);
}

bool COpenGLView::HandleCommandKey(UINT key)
{
    const bool shift = IsKeyDown(VK_SHIFT);
    switch (key) {
    case VK_TAB:
        StopMotion(true);
        return true;
    case VK_ESCAPE:
        mDoc->Services().HideToolKit();
        StopMotion(false);
        return true;
    case VK_PRIOR:
        mDoc->mCameraSpeed = qvx::view3d::ScaleCameraSpeed(mDoc->mCameraSpeed, EngineerMode() ? 1.25 : 2.0);
        return true;
    case VK_NEXT:
        mDoc->mCameraSpeed = qvx::view3d::ScaleCameraSpeed(mDoc->mCameraSpeed, EngineerMode() ? 0.8 : 0.5);
        return true;
    case VK_END:
        StopMotion(false);
        ShowStatus("");
        return true;
    case VK_HOME:
        StartMotion(true);
        return true;
    case VK_INSERT:
        mFlyover = !mFlyover;
        UpdateCameraModeText();
        return true;
    case VK_ADD:
    case VK_SUBTRACT:
        StepFieldOfView(key == VK_ADD, shift);
        return true;
    default:
        return false;
    }
}

void COpenGLView::RecordHeldKey(UINT key, UINT repeat, UINT flags, bool system)
{
    HeldKey& held = system ? mSystemKey : mPlainKey;
    if (held.pending && held.key == key) {
        held.repeat += repeat;
    } else {
        held.key = key;
        held.repeat = repeat;
        held.flags = flags;
    }
    held.modifiers = SampleModifiers();
    held.modifiers.alt = held.modifiers.alt || system;
    held.pending = true;
    CameraChanged();
}

void COpenGLView::StepFieldOfView(bool zoomIn, bool shift)
{
    mFov.target = qvx::view3d::StepFieldOfView(mFov.target, zoomIn, shift);
    mDoc->mFieldOfView = mFov.target;
    mDoc->MarkModified();
    CameraChanged();
}

void COpenGLView::CameraChanged()
{
    mRedraw = true;
    if (!mMotion && m_hWnd != nullptr)
        Invalidate(FALSE);
}

BOOL COpenGLView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (zDelta == 0 || mDoc == nullptr)
        return FALSE;
    CRect window;
    GetWindowRect(&window);
    window.NormalizeRect();
    if (!window.PtInRect(pt))
        return TRUE;
    mWheelDelta += zDelta;
    mWheelFlags = nFlags;
    CameraChanged();
    return TRUE;
}

void COpenGLView::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    ClickAt(nFlags, point.x, point.y, false);
}

void COpenGLView::OnRButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    if (!mReady || mDoc == nullptr)
        return;
    if ((nFlags & MK_LBUTTON) == 0)
        ClickAt(nFlags, point.x, point.y, true);
    else
        StartMotion(true);
}

void COpenGLView::StartMotion(bool clearStatus)
{
    if (mDoc == nullptr || mMotion)
        return;
    mMotion = true;
    RebuildSceneLists();
    MotionEvent().Set();
    ShowStatus(clearStatus ? "" : " ");
    UpdateCameraModeText();
    CameraChanged();
}

void COpenGLView::StopMotion(bool leave)
{
    if (mMotion) {
        if (mMultiThreaded && mDoc != nullptr && mDoc->mCalcThread != nullptr)
            mDoc->mStepDone.Wait(kFrameStepWaitMs);
        if (EngineerMode() && mDoc != nullptr)
            mDoc->mCameraSpeed = 0.0;
        mMotion = false;
    }
    if (!leave) {
        if (!qvx::ThreeDClosing())
            UpdateCameraModeText();
        return;
    }
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(kMsgToggle3DView, 0, 0);
}

LRESULT COpenGLView::OnStartMotionMessage(WPARAM, LPARAM)
{
    StartMotion(true);
    return 0;
}

LRESULT COpenGLView::OnStopMotionMessage(WPARAM, LPARAM)
{
    StopMotion(false);
    return 0;
}

LRESULT COpenGLView::OnStopAndLeaveMessage(WPARAM, LPARAM)
{
    StopMotion(true);
    return 0;
}

void COpenGLView::ShowStatus(const CString& text)
{
    if (mDoc != nullptr)
        mDoc->Services().ShowStatusText(text, 0);
}

void COpenGLView::UpdateCameraModeText()
{
    if (mDoc == nullptr)
        return;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    qvx::view3d::CameraModeState state;
    state.engineer = EngineerMode();
    state.motionRunning = mMotion;
    state.speed = mDoc->mCameraSpeed;
    state.flyover = mFlyover;
    state.useViewPoints = prefs != nullptr && prefs->mUseViewPoints != 0;
    if (const qvx::view3d::MovingObjectCamera* modes = MovingCamera()) {
        state.followed = modes->HasObject();
        state.following = modes->follow;
        state.tied = modes->lookFrom;
    }
    mCameraModeText = qvx::view3d::CameraModeText(qvx::view3d::CameraModeTextId(state));
    ShowStatus(mCameraModeText);
}

void COpenGLView::NextStatusHint(int direction)
{
    if (mMotion)
        return;
    const int last = mLastHint;
    mHintIndex = qvx::view3d::NextHintIndex(mHintIndex, direction, [&](int id) {
        switch (id) {
        case 5416:
            return id != last && !mMotion;
        case 5417:
            return mMotion;
        case 5432:
            // Nothing is followed yet.
            return false;
        case 5418:
        case 5472:
            return id != last;
        case 5419:
            // No throttle windows yet.
            return false;
        case 5437:
            return !mMotion;
        default:
            return true;
        }
    });
    mLastHint = qvx::view3d::HintId(mHintIndex);
}

void COpenGLView::SetStereoSeparation(double value)
{
    if (mDoc == nullptr)
        return;
    const int kind = mStereo == qvx::view3d::StereoMode::kAnaglyph ? 0 : 1;
    mDoc->mStereoSeparation[kind] = qvx::view3d::ClampStereoSeparation(value);
    TakeStereoSeparation();
    ResizeViewport();
    CameraChanged();
}

void COpenGLView::TakeStereoSeparation()
{
    const bool anaglyph = mStereo == qvx::view3d::StereoMode::kAnaglyph;
    const double stored = mDoc != nullptr ? mDoc->mStereoSeparation[anaglyph ? 0 : 1] : 0.0;
    if (stored > 0.0)
        mEyeSeparation = qvx::view3d::EyeSeparationOf(anaglyph, stored);
}

double COpenGLView::StereoSeparation() const
{
    const bool anaglyph = mStereo == qvx::view3d::StereoMode::kAnaglyph;
    const double stored = mDoc != nullptr ? mDoc->mStereoSeparation[anaglyph ? 0 : 1] : 0.0;
    return stored > 0.0 ? stored : qvx::view3d::SeparationForEyes(anaglyph, mEyeSeparation);
}
