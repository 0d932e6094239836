// The 3D view's keys, wheel and motion: command keys act at once, arrow keys and wheel turns are
// recorded and applied by the next frame.

#include "render3d/OpenGLView.h"

#include "document/Housekeeping.h"
#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ProgramServices.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "preferences/CWZPreferences.h"
#include "render3d/CLightAdjustDlg.h"
#include "render3d/EngineerDrive.h"
#include "render3d/ViewStatus.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using qvx::view3d::KeyModifiers;

// Ctrl with a letter reaches WM_CHAR as the letter's place in the alphabet, so Ctrl+Y arrives as
// 25 and Ctrl+Z as 26.
constexpr UINT kCharRedo = 25;
constexpr UINT kCharUndo = 26;
// These equal MFC's ID_EDIT_UNDO and ID_EDIT_REDO, so the document's ordinary edit command
// handlers answer them.
constexpr UINT kUndoCommand = 57643;
constexpr UINT kRedoCommand = 57644;
// The navigator's rates hold pixel-scaled drag lengths times the frame time: half of them per
// millisecond walks about a metre a second with the pointer a third of the way to the window's edge.
constexpr double kNavigatorRateScale = 0.5;
// Rates below this have faded out.
constexpr double kNavigatorStill = 1e-4;
// A frame after a pause moves no further than one this long.
constexpr double kLongestNavigationStepMs = 100.0;

bool IsKeyDown(int key)
{
    // The high bit of the SHORT means down, which makes the value negative. The state is the one
    // that goes with the message being handled, not that of the keyboard at this instant.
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

// Mouse flags have no bit for Alt, so alt keeps its default here, just as SampleModifiers leaves
// middleButton alone.
KeyModifiers ModifiersOfMouseFlags(UINT flags)
{
    KeyModifiers keys;
    keys.shift = (flags & MK_SHIFT) != 0;
    keys.ctrl = (flags & MK_CONTROL) != 0;
    keys.middleButton = (flags & MK_MBUTTON) != 0;
    return keys;
}

// Read from the preferences at each call, so a changed setting counts from the next key or frame.
// Without preferences the mode is off.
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

// Stores the three vectors and nothing else: a caller that wants the change drawn sets mRedraw
// itself, as ApplyPendingInput does.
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
    // The Caps Lock button setting flies while the key is held; otherwise its lock decides.
    const bool held = prefs != nullptr && prefs->mCapsLockButton != 0;
    // GetKeyState reports "down" in bit 0x8000 and "lock on" in bit 0x0001, so the mask alone
    // picks between holding the key and toggling it.
    modes.flyMode = (::GetKeyState(VK_CAPITAL) & (held ? 0x8000 : 0x0001)) != 0;
    modes.arrowsRotate = prefs != nullptr && prefs->mArrowsRotateCamera != 0;
    return modes;
}

bool COpenGLView::WantsFrame() const
{
    if (!mReady)
        return false;
    // The flag is just looked at here. ApplyPendingInput clears it when the frame takes the
    // restored camera over.
    const bool cameraRestored = mDoc != nullptr && mDoc->m3DViewNeedsUpdate;
    // A profiler overlay is live: it draws every frame, and once more to go.
    return mRedraw || mMotion || mNavigating || HasPendingInput() || cameraRestored || mStereoOverlayDrawn ||
           ProfilerOverlayWanted() || mProfilerOverlayDrawn || !mDoc->mFieldOfViewEasing.Settled();
}

// Applies what the handlers recorded, once per frame and in a fixed order: restored snapshot,
// mouse navigator, plain key, Alt key, wheel, then the engineer's travel. The keys and the wheel
// change one local camera record in turn, which is written back once, so several inputs in a frame
// add up.
void COpenGLView::ApplyPendingInput()
{
    if (mDoc == nullptr)
        return;
    // A snapshot restored in 3D brings its own camera and field of view.
    if (mDoc->m3DViewNeedsUpdate) {
        mDoc->m3DViewNeedsUpdate = false;
        // The easing must aim at the restored angle, or it would go on towards the target set
        // before the restore.
        mDoc->mFieldOfViewEasing.target = mDoc->mFieldOfView;
        mRedraw = true;
    }
    // The mouse navigator's step comes first: the keys move the camera it leaves.
    SampleNavigator();
    // Works on the sample that SampleNavigator has just put into mDoc->mNavigation, so the two
    // calls must stay in this order.
    const qvx::NavigationOutcome navigation = mDoc->NavigateStep();
    // Kept for the next frame: WantsFrame goes on asking for frames while it is set, and
    // SampleNavigator lets a glide continue after the button is up.
    mNavigating = mDoc->mNavigation.buttonHeld || navigation.keepAnimating;
    if (navigation.moved)
        mRedraw = true;
    // Copied after the navigator's step. A copy taken earlier would put the old position back when
    // SetCamera writes it below.
    qvx::view3d::CameraRecord camera = Camera();
    // Taken once for the whole pass: if DriveEngineer changes mCameraSpeed below, an Alt arrow or
    // wheel turn in the same frame still uses the old speed.
    const double speed = mDoc->mCameraSpeed;
    const qvx::view3d::NavigationModes modes = Modes();
    bool moved = false;
    qvx::view3d::Arrow arrow{};
    if (mPlainKey.pending) {
        // Cleared before the key is looked at, so a recorded key that is no arrow is dropped and
        // an arrow gives one step per record.
        mPlainKey.pending = false;
        if (qvx::view3d::ArrowOfKey(mPlainKey.key, arrow)) {
            // The engineer steers with Left and Right and drives with Up and Down; the camera stays.
            const bool engineer = EngineerMode() && !mPlainKey.modifiers.ctrl;
            const bool vertical = arrow == qvx::view3d::Arrow::kUp || arrow == qvx::view3d::Arrow::kDown;
            const bool steer = engineer && !vertical;
            if (engineer && vertical)
                DriveEngineer(arrow == qvx::view3d::Arrow::kUp, mPlainKey.modifiers.shift);
            else if (!steer)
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
        // Turns between two frames have been summed, so two turns of 120 arrive here as 240 and
        // make one step. The modifiers are those of the latest turn.
        const double notches = mWheelNotches.Count(mWheelDelta);
        mWheelDelta = 0;
        moved = qvx::view3d::StepWheel(camera, notches, ModifiersOfMouseFlags(mWheelFlags), modes, speed) || moved;
    }
    if (moved) {
        // Must come before the engineer's travel below, which reads eye and target from the
        // document and not from this record.
        SetCamera(camera);
        mRedraw = true;
    }
    if (mMotion && EngineerMode() && mDoc->mCameraSpeed != 0.0 && MoveEngineerAlongTrack())
        mRedraw = true;
}

// The drive rules work on a copy of speed, direction and motion state, and answer whether motion
// has to start.
void COpenGLView::DriveEngineer(bool up, bool shift)
{
    qvx::view3d::EngineerDrive drive;
    drive.speed = mDoc->mCameraSpeed;
    drive.backing = mBacking;
    drive.motionRunning = mMotion;
    const qvx::view3d::DriveAction action =
        up ? qvx::view3d::EngineerUp(drive, shift) : qvx::view3d::EngineerDown(drive, shift);
    // Speed and direction are stored before StartMotion, because the mode text it refreshes is
    // made from them. The refresh at the end is still needed for the cases where motion doesn't
    // start here.
    mDoc->mCameraSpeed = drive.speed;
    mBacking = drive.backing;
    if (action == qvx::view3d::DriveAction::kStartMotion)
        StartMotion(true);
    UpdateCameraModeText();
}

// Moves the eye along the track by a distance scaled to the time since the last move, and returns
// whether the camera got anywhere. The caller has checked that motion runs and the speed isn't
// zero.
bool COpenGLView::MoveEngineerAlongTrack()
{
    const auto now = std::chrono::steady_clock::now();
    // Elapsed time in units of the frame period: 40 ms after the last move with a period of 20 ms
    // gives 2. The first move has nothing to measure from and counts as one frame.
    double factor = 1.0;
    if (mHasTrackMoveTime && mFramePeriodMs > 0.0)
        factor = std::chrono::duration<double, std::milli>(now - mTrackMoveTime).count() / mFramePeriodMs;
    mTrackMoveTime = now;
    mHasTrackMoveTime = true;
    const double planDistance = std::sqrt(WZVector3::PlanDistanceSq(mDoc->mCameraEye, mDoc->mCameraTarget));
    const double distance = qvx::view3d::FrameTrackDistance(factor, mDoc->mCameraSpeed, planDistance);
    // Backing: the engineer looks the other way while the camera moves, then ahead again.
    const auto turnRound = [this] {
        // Mirrors the target through the eye: eye (10, 0) and target (13, 4) give (7, -4). The
        // height is set to the eye's, so the view comes out level.
        WZVector3 behind = mDoc->mCameraEye - (mDoc->mCameraTarget - mDoc->mCameraEye);
        behind.z = mDoc->mCameraEye.z;
        mDoc->mCameraTarget = behind;
    };
    if (mBacking)
        turnRound();
    // TrackMove calls back with the steps it wants to try, and PlaceEngineerOnTrack tells it
    // whether each one worked.
    const bool moved = qvx::view3d::TrackMove(distance, [this](double step) { return PlaceEngineerOnTrack(step); });
    // Turned back even if nothing moved, or the engineer would be left facing the wrong way. The
    // mirroring now goes through the new eye position.
    if (mBacking)
        turnRound();
    return moved;
}

// Turns the last recorded buttons and pointer into the document's navigation sample. It uses mDoc
// unchecked, so it must be called after a null test such as the one in ApplyPendingInput.
void COpenGLView::SampleNavigator()
{
    const bool left = (mMouseFlags & MK_LBUTTON) != 0;
    const bool right = (mMouseFlags & MK_RBUTTON) != 0;
    // Steps as long as the frames take: the camera flies as fast on a slow machine as on a quick one.
    const auto now = std::chrono::steady_clock::now();
    // The first sample has no earlier time and takes the nominal frame period. Later ones are held
    // to 1 to 100 ms: a pause of 600 ms counts as 100, and the lower bound keeps the divisions by
    // dt below from blowing up.
    double dt = mFramePeriodMs;
    if (mHasNavigationTime)
        dt = std::clamp(std::chrono::duration<double, std::milli>(now - mNavigationTime).count(), 1.0,
                        kLongestNavigationStepMs);
    mNavigationTime = now;
    mHasNavigationTime = true;
    // The navigator has to take in this frame's pointer first; the rates, angle and speed scale
    // read below are its results.
    mNavigator.OnMouse(dt, mPointer.x, mPointer.y, left, right);
    qvx::NavigationSample& n = mDoc->mNavigation;
    // Without the keyboard focus the sample is marked disabled, which is why the button handlers
    // call SetFocus first.
    n.enabled = m_hWnd != nullptr && ::GetFocus() == m_hWnd;
    n.buttonHeld = left && !mNavigator.PressedOutside();
    // A rate of 8 in a frame of 20 ms becomes 8 / 20 * 0.5 = 0.2.
    n.horizontal = mNavigator.Rates()[0] / dt * kNavigatorRateScale;
    // Dragging up walks forward.
    n.vertical = -mNavigator.Rates()[1] / dt * kNavigatorRateScale;
    n.turn = mNavigator.Angle();
    n.speed = mNavigator.SpeedScale();
    // The strongest of the three counts, whatever its sign: 0.2, -0.5 and 0.1 give 0.5.
    const double activity = std::max({std::abs(n.horizontal), std::abs(n.vertical), std::abs(n.turn)});
    // A glide that came to rest stays at rest until the next press.
    n.activity = activity > kNavigatorStill && (left || mNavigating) ? activity : 0.0;
    n.frameTime = dt;
    // Page Up and Page Down make the drag's steps longer and shorter as they do the keys'.
    n.speedFactor = EngineerMode() ? 1.0 : mDoc->mCameraSpeed;
    n.halfFactor = 1.0;
    n.shift = (mMouseFlags & MK_SHIFT) != 0;
    n.ctrl = (mMouseFlags & MK_CONTROL) != 0;
    n.rightButton = right;
    n.following = false;
    WZVector3 forward = mDoc->mCameraTarget - mDoc->mCameraEye;
    // An eye lying on its target has no direction; looking along +y stands in and avoids a
    // division by zero.
    const double length = std::sqrt(forward.LengthSq());
    forward = length > 0.0 ? forward * (1.0 / length) : WZVector3(0.0, 1.0, 0.0);
    n.backward = forward * -1.0;
    // Forward turned a quarter to the left in plan: (0, 1, 0) gives (-1, 0, 0). It isn't scaled
    // back to unit length, so a steep view shortens it: (0, 0.6, -0.8) gives length 0.6.
    n.left = WZVector3(-forward.y, forward.x, 0.0);
    n.viewPointShift = WZVector3();
}

// Just remembers the state. SampleNavigator reads it once a frame, so of several moves between two
// frames the last one counts.
void COpenGLView::RecordMouse(UINT flags, CPoint point)
{
    mMouseFlags = flags;
    mPointer = point;
}

void COpenGLView::OnMouseMove(UINT nFlags, CPoint point)
{
    // Windows also sends mouse moves when the pointer hasn't moved; those must not bring the
    // cursor back. The test needs the old mPointer, so it stands before RecordMouse.
    if (point != mPointer) {
        CPoint screen = point;
        ClientToScreen(&screen);
        UpdateCursor(kCursorShownMs, &screen);
    }
    if (!IsMeshEditorActive()) {
        RecordMouse(nFlags, point);
        return;
    }
    // In the mesh editor the left button edits the terrain instead of flying the camera.
    RecordMouse(nFlags & ~MK_LBUTTON, point);
    if (point == mMeshEditor.last)
        return;
    // Positive when the pointer went down the screen. It must be taken before last is overwritten.
    const int dy = point.y - mMeshEditor.last.y;
    mMeshEditor.last = point;
    // If another window has taken the capture, the drag no longer edits and the move is treated as
    // hovering.
    if (mMeshEditor.dragging && ::GetCapture() == m_hWnd)
        DragMesh(nFlags, dy);
    else
        HoverMeshAt(point.x, point.y);
}

void COpenGLView::OnLButtonUp(UINT nFlags, CPoint point)
{
    RecordMouse(nFlags & ~MK_LBUTTON, point);
    if (mMeshEditor.dragging)
        EndMeshDrag();
    // Tested first, because ReleaseCapture would also take the capture from another window of this
    // thread.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void COpenGLView::OnRButtonUp(UINT nFlags, CPoint point)
{
    RecordMouse(nFlags & ~MK_RBUTTON, point);
}

// The view's own pop-up ("View popup" of the context menus), its commands sent to the main window.
void COpenGLView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!mReady || mDoc == nullptr || qvx::ThreeDClosing())
        return;
    // The press that began the double click flew the camera; the pop-up ends that.
    RecordMouse(nFlags & ~MK_LBUTTON, point);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Comes after the button and capture are cleared, so a double click that shows no pop-up still
    // ends the flight.
    if (!mDoc->mIn3DMode || (nFlags & MK_SHIFT) != 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(kContextMenus))
        return;
    // The sub-menu belongs to the loaded menu, which has to stay alive until TrackPopupMenu
    // returns.
    CMenu* popup = menu.GetSubMenu(kViewPopupSubMenu);
    CWnd* owner = AfxGetMainWnd();
    if (popup == nullptr || owner == nullptr)
        return;
    CRect window;
    GetWindowRect(&window);
    // The pop-up wants screen coordinates: a click at (100, 50) in a window at (300, 200) opens it
    // at (402, 252).
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x + window.left + 2, point.y + window.top + 2, owner);
}

void COpenGLView::OnRButtonDblClk(UINT nFlags, CPoint point)
{
    if (!mReady || mDoc == nullptr || qvx::ThreeDClosing() || mDoc->mLongOperationBusy)
        return;
    if (!mDoc->mIn3DMode) {
        CView::OnRButtonDblClk(nFlags, point);
        return;
    }
    StopFollowing();
    UpdateCameraModeText();
}

void COpenGLView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!mReady || mDoc == nullptr) {
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Command keys come first and are not recorded; the rest wait in mPlainKey for the next frame.
    if (HandleCommandKey(nChar))
        return;
    RecordHeldKey(nChar, nRepCnt, nFlags, false);
}

BOOL COpenGLView::PreTranslateMessage(MSG* pMsg)
{
    // Letting go of Alt would otherwise activate the menu bar, and the keys after an Alt+arrow
    // step would go there instead of to the view.
    if (pMsg->message == WM_SYSKEYUP && pMsg->wParam == VK_MENU)
        return TRUE;
    return CView::PreTranslateMessage(pMsg);
}

void COpenGLView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    qvx::view3d::Arrow arrow{};
    // Other Alt combinations, such as Alt+F4, must reach the base class to keep their usual
    // meaning.
    if (!mReady || mDoc == nullptr || !qvx::view3d::ArrowOfKey(nChar, arrow)) {
        CView::OnSysKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    RecordHeldKey(nChar, nRepCnt, nFlags, true);
}

LRESULT COpenGLView::OnNextHintMessage(WPARAM, LPARAM)
{
    NextStatusHint(1);
    return 0;
}

// One step of the document's animation on the main thread (the step has no lighter form here).
LRESULT COpenGLView::OnAnimationStepMessage(WPARAM, LPARAM)
{
    if (mDoc == nullptr)
        return 0;
    // Held for the whole step and released on return. The null test above comes first because the
    // mutex is part of the document.
    CInScopeLock lock(&mDoc->mDocumentMutex);
    mDoc->AnimationTick(1);
    return 0;
}

LRESULT COpenGLView::OnRepaintMessage(WPARAM, LPARAM)
{
    mRedraw = true;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return 0;
}

void COpenGLView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A step already recorded still runs once; only further repeats end.
    if (mPlainKey.key == nChar)
        mPlainKey.repeat = 0;
    // Both records are checked, because an arrow pressed with Alt comes up as a plain key if Alt
    // was released first.
    if (mSystemKey.key == nChar)
        mSystemKey.repeat = 0;
    CView::OnKeyUp(nChar, nRepCnt, nFlags);
}

void COpenGLView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CDocument* doc = GetDocument();
    if (doc != nullptr && (nChar == kCharRedo || nChar == kCharUndo)) {
        // Sent straight to the document, without the usual command route through the main window.
        doc->OnCmdMsg(nChar == kCharRedo ? kRedoCommand : kUndoCommand, CN_COMMAND, nullptr, nullptr);
        return;
    }
    CView::OnChar(nChar, nRepCnt, nFlags);
}

// Returns true if the key is used up; false lets OnKeyDown record it for the next frame. An open
// group editor has first call on Tab, Return and Escape: the first two close it with true, Escape
// with false. Without it Tab leaves the 3D view and Escape just stops motion.
bool COpenGLView::HandleCommandKey(UINT key)
{
    const bool shift = IsKeyDown(VK_SHIFT);
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
        if (IsGroupEditorOpen()) {
            CloseGroupEditor(true);
            return true;
        }
        if (key == VK_RETURN)
            return false;
        StopMotion(true);
        return true;
    case VK_ESCAPE:
        mDoc->Services().HideToolKit();
        if (IsGroupEditorOpen())
            CloseGroupEditor(false);
        else
            StopMotion(false);
        return true;
    case VK_PRIOR:
        // Page Up and Page Down use reciprocal factors (1.25 and 0.8, or 2 and 0.5), so one undoes
        // the other: 4 goes to 5 and back to 4, within what ScaleCameraSpeed allows.
        mDoc->mCameraSpeed = qvx::view3d::ScaleCameraSpeed(mDoc->mCameraSpeed, EngineerMode() ? 1.25 : 2.0);
        return true;
    case VK_NEXT:
        mDoc->mCameraSpeed = qvx::view3d::ScaleCameraSpeed(mDoc->mCameraSpeed, EngineerMode() ? 0.8 : 0.5);
        return true;
    case VK_END:
        StopMotion(false);
        // Set after the stop, and cleared again by StartMotion. Escape stops motion without
        // setting it.
        mDoc->mMotionStoppedByUser = true;
        ShowStatus("");
        return true;
    case VK_HOME:
        // The camera goes home before motion starts, so the first moving frame is drawn from
        // there.
        ReturnHome();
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
    case 'R':
        ResetFrameTotals();
        return true;
    default:
        return false;
    }
}

void COpenGLView::OnResetFrameTotals()
{
    ResetFrameTotals();
}

void COpenGLView::OnAdjustLighting()
{
    if (mDoc == nullptr)
        return;
    CLightAdjustDlg dialog(*this);
    dialog.DoModal();
    // Redrawn however the dialog was closed, since its result isn't looked at.
    RequestRedraw();
}

void COpenGLView::ResetFrameTotals()
{
    if (mDoc == nullptr)
        return;
    mDoc->RequestTimingReset();
    mFrameRate.ResetTotals();
}

// Keeps one record for plain keys and one for Alt keys. The same key again before the next frame
// adds to repeat, so 1 and 1 make 2; a different key replaces the record, and the step it held is
// lost. ApplyPendingInput takes one step per record, whatever the repeat count.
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
    // Sampled afresh at each repeat, so a modifier pressed while the arrow is held takes effect at
    // the next step.
    held.modifiers = SampleModifiers();
    held.modifiers.alt = held.modifiers.alt || system;
    held.pending = true;
    CameraChanged();
}

void COpenGLView::StepFieldOfView(bool zoomIn, bool shift)
{
    qvx::FieldOfViewEasing& fov = mDoc->mFieldOfViewEasing;
    // Steps from the target and not from the angle now shown, so quick presses add up while the
    // easing is still under way.
    fov.target = qvx::view3d::StepFieldOfView(fov.target, zoomIn, shift);
    // The document holds the final angle at once; the picture catches up through the easing.
    mDoc->mFieldOfView = fov.target;
    mDoc->MarkModified();
    CameraChanged();
}

void COpenGLView::CameraChanged()
{
    mRedraw = true;
    // While motion runs, WantsFrame keeps frames coming by itself; standing still, the view has to
    // ask for a paint.
    if (!mMotion && m_hWnd != nullptr)
        Invalidate(FALSE);
}

BOOL COpenGLView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (zDelta == 0 || mDoc == nullptr)
        return FALSE;
    // The wheel's point is in screen coordinates, unlike that of the other mouse messages, so it
    // is compared with the window's screen rectangle.
    CRect window;
    GetWindowRect(&window);
    window.NormalizeRect();
    if (!window.PtInRect(pt))
        return TRUE;
    UpdateCursor(kCursorShownMs, &pt);
    // Added up, not replaced, until ApplyPendingInput takes the sum and sets it back to 0.
    mWheelDelta += zDelta;
    mWheelFlags = nFlags;
    CameraChanged();
    return TRUE;
}

void COpenGLView::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    if (IsMeshEditorActive()) {
        RecordMouse(nFlags & ~MK_LBUTTON, point);
        // OnMouseMove drags the mesh just while this window has the capture, so without it the
        // press would do no more than hover.
        SetCapture();
        // A press where no hover picked a vertex yet starts at the vertex under it.
        if (mMeshEditor.vertex == 0)
            HoverMeshAt(point.x, point.y);
        mMeshEditor.dragging = true;
        // The first move then measures its dy from the press and not from some older pointer
        // position.
        mMeshEditor.last = point;
        return;
    }
    // Held, the button flies the camera until it comes up, wherever the pointer goes.
    RecordMouse(nFlags | MK_LBUTTON, point);
    SetCapture();
    // Asks for a frame so that the press is sampled even if the pointer stays still; the recorded
    // button alone is no reason for one in WantsFrame.
    mRedraw = true;
    ClickAt(nFlags, point.x, point.y, false);
}

void COpenGLView::OnRButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    // Recorded before the tests below, so the button state stays right even when the press does
    // nothing else.
    RecordMouse(nFlags | MK_RBUTTON, point);
    if (!mReady || mDoc == nullptr)
        return;
    if (IsMeshEditorActive()) {
        ShowMeshEditorMenu(point);
        return;
    }
    // With the left button already flying the camera, a right press starts motion instead of
    // clicking on the scene.
    if ((nFlags & MK_LBUTTON) == 0)
        ClickAt(nFlags, point.x, point.y, true);
    else
        StartMotion(true);
}

void COpenGLView::StartMotion(bool clearStatus)
{
    if (mDoc == nullptr || IsGroupEditorOpen())
        return;
    // Cleared even when motion is already running: any accepted start overrides an earlier stop by
    // the user.
    mDoc->mMotionStoppedByUser = false;
    if (mMotion)
        return;
    mMotion = true;
    RebuildSceneLists();
    // Signalled after mMotion is set and the scene lists are rebuilt, so whoever waits on it finds
    // both done.
    MotionEvent().Set();
    ShowStatus(clearStatus ? "" : " ");
    UpdateCameraModeText();
    CameraChanged();
}

// Stops motion if it runs. With leave set it then asks the main window to toggle the 3D view, even
// if nothing was moving; otherwise it refreshes the mode text.
void COpenGLView::StopMotion(bool leave)
{
    if (mMotion) {
        // Gives the calculation thread up to mFrameStepWaitMs to finish its step before mMotion
        // drops.
        if (mMultiThreaded && mDoc != nullptr && mDoc->mCalcThread != nullptr)
            mDoc->mStepDone.Wait(mFrameStepWaitMs);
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
    state.backing = mBacking;
    state.motionRunning = mMotion;
    state.speed = mDoc->mCameraSpeed;
    state.flyover = mFlyover;
    state.useViewPoints = prefs != nullptr && prefs->mUseViewPoints != 0;
    if (const qvx::view3d::MovingObjectCamera* modes = MovingCamera()) {
        state.followed = modes->HasObject();
        state.following = modes->follow;
        state.tied = modes->lookFrom;
    }
    // The mode is worked out from the state alone. mCameraModeText keeps the plain wording, while
    // the followed object's name goes into the shown copy.
    const int id = qvx::view3d::CameraModeTextId(state);
    mCameraModeText = qvx::view3d::CameraModeText(id);
    CString shown = mCameraModeText;
    // "Following" names what it follows.
    const qvx::view3d::MovingObjectCamera* modes = MovingCamera();
    if (id == qvx::view3d::kTextFollowing && modes != nullptr) {
        // Covers both the lookup and the reading of the name, so no other holder of the mutex can
        // change the object in between. An object no longer found leaves the text without a name.
        CInScopeLock lock(&mDoc->mDocumentMutex);
        if (const WZObject* followed = mDoc->FindObjectByNumber(modes->number)) {
            CString name;
            shown += "  " + followed->GetDisplayName(name);
        }
    }
    ShowCameraModeText(shown);
}

void COpenGLView::ShowFieldOfView()
{
    if (mDoc == nullptr)
        return;
    CString text;
    // The two bytes are the degree sign in UTF-8. The angle is the eased one on screen, not the
    // target.
    text.Format("FOV  %.1lf\xC2\xB0", mDoc->mFieldOfViewEasing.current);
    ShowFieldOfViewText(text);
}

void COpenGLView::NextStatusHint(int direction)
{
    if (mMotion || mDoc == nullptr || IsGroupEditorOpen())
        return;
    if (IsMeshEditorActive()) {
        // Mesh hints go round forwards whatever the direction: the last one leads back to 0, and a
        // negative index counts as 0 first.
        mHintIndex = (std::max(mHintIndex, 0) + 1) % qvx::view3d::kMeshHintCount;
        KeepHintIndex();
        ShowHint(qvx::view3d::kFirstMeshHint + mHintIndex);
        return;
    }
    const int last = mLastHint;
    const bool following = Following();
    const bool throttles = !ThrottleWindows().empty();
    // The callback says which hints fit the present state, and some are refused if they were the
    // last one shown. NextHintIndex picks the next index with its help.
    mHintIndex = qvx::view3d::NextHintIndex(mHintIndex, direction, [&](int id) {
        switch (id) {
        case 5416:
            return id != last && !mMotion;
        case 5417:
            return mMotion;
        case 5432:
            return following;
        case 5418:
        case 5472:
            return id != last;
        case 5419:
            return id != last && throttles;
        case 5437:
            return !mMotion;
        default:
            return true;
        }
    });
    KeepHintIndex();
    const int id = qvx::view3d::HintId(mHintIndex);
    // With nothing followed, another hint takes this one's place. The index stays, so the sequence
    // goes on as usual, but mLastHint remembers the replacement.
    ShowHint(id == 5431 && !following ? qvx::view3d::kHintFollowSomething : id);
}

bool COpenGLView::Following() const
{
    const qvx::view3d::MovingObjectCamera* modes = MovingCamera();
    return modes != nullptr && modes->HasObject() && modes->follow;
}

// The index outlives the view for the rest of the run.
void COpenGLView::KeepHintIndex()
{
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->SetCurrent3DHint(mHintIndex);
}

void COpenGLView::ShowHint(int id)
{
    mLastHint = id;
    ShowStatus(qvx::view3d::HintText(id));
}

// Entering 3D: the hints go on from where the last view left them; the first one says what to do.
void COpenGLView::ShowFirstHint()
{
    // A stored index outside the table is brought to its nearest end. This happens before the
    // tests below, so the index is restored even if no hint is shown.
    if (const CWZPreferences* prefs = CWZPreferences::Instance())
        mHintIndex = std::clamp(prefs->mCurrent3DHint, 0, qvx::view3d::kHintCount - 1);
    if (mDoc == nullptr || mMotion || IsGroupEditorOpen())
        return;
    // An empty document wins over the mesh editor. None of these hints changes mHintIndex, so the
    // next one goes on from the restored place.
    if (mDoc->mObjects.IsEmpty())
        ShowHint(qvx::view3d::kHintNoObjects);
    else if (IsMeshEditorActive())
        ShowHint(qvx::view3d::kFirstMeshHint);
    else
        ShowHint(qvx::view3d::HintId(0));
}

// Anaglyph and the other stereo modes keep separate values, at 0 and 1. The clamped value is
// stored first, because TakeStereoSeparation reads it back from the document to set
// mEyeSeparation.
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
    // Zero or less means the document has no value of its own, and the current eye separation
    // stays.
    if (stored > 0.0)
        mEyeSeparation = qvx::view3d::EyeSeparationOf(anaglyph, stored);
}

qvx::view3d::StereoSettings COpenGLView::StereoSetInUse() const
{
    const int set = StereoSet();
    qvx::view3d::StereoSettings settings;
    settings.separation = mEyeSeparation;
    settings.focal = mStereoFocal[set];
    // Each stereo set has its own switch bit, counted up from kStereoFollowBit.
    settings.follow = mDoc != nullptr && mDoc->Switch(kStereoFollowByte, kStereoFollowBit + set);
    if (const CWZPreferences* prefs = CWZPreferences::Instance())
        settings.reverse = (set == 0 ? prefs->mReverse3Da : prefs->mReverse3Ds) != 0;
    return settings;
}

void COpenGLView::ShowStereoOverlay(double endMs)
{
    mStereoOverlayEndMs = endMs;
    mRedraw = true;
}

double COpenGLView::StereoSeparation() const
{
    const bool anaglyph = mStereo == qvx::view3d::StereoMode::kAnaglyph;
    const double stored = mDoc != nullptr ? mDoc->mStereoSeparation[anaglyph ? 0 : 1] : 0.0;
    // Without a stored value, the eye separation in use is converted back to the same scale, so a
    // caller gets a figure that matches the picture.
    return stored > 0.0 ? stored : qvx::view3d::SeparationForEyes(anaglyph, mEyeSeparation);
}
