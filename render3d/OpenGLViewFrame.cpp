// One frame of the 3D view: entering 3D, the scene lists, projection and camera, lights, the
// static scene culled against the view cone and the translucent objects drawn farthest first.

#include "render3d/OpenGLView.h"

#include "document/QvxDoc.h"
#include "document/SmoothShadingPass.h"
#include "foundation/HiResClock.h"
#include "foundation/Locks.h"
#include "foundation/Profiler.h"
#include "foundation/Progress.h"
#include "foundation/TimedMsg.h"
#include "objects/DocumentAnimation.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/SceneryInterfaces.h"
#include "objects/ScriptEvents.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/WZTextureRef.h"
#include "platform/gl/OffscreenGLContext.h"
#include "platform/user/WinUser.h"
#include "preferences/CWZPreferences.h"
#include "render3d/GLLight.h"
#include "render3d/GLTextOverlay.h"
#include "render3d/PlanCamera.h"
#include "render3d/ProfilerDisplay.h"
#include "render3d/SectionSlab.h"
#include "render3d/TranslucentOrder.h"
#include "render3d/WZTexture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

using qvx::view3d::StereoMode;

// A meadow's green, muted so that track, roads and buildings stand out on it.
constexpr COLORREF kGroundColour = RGB(110, 140, 95);
// Larger than any plan: a box that starts empty.
constexpr double kNoExtent = 1e12;
constexpr double kLeastCameraSpeed = 0.01;
constexpr double kGreatestCameraSpeed = 100.0;
// Camera coordinates beyond these are taken as the bounds (a file may carry anything).
constexpr double kCameraLow = -1000000.0;
constexpr double kCameraHigh = 100000.0;

double SaneCoordinate(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    return std::clamp(value, kCameraLow, kCameraHigh);
}

WZVector3 SanePoint(const WZVector3& p)
{
    return {SaneCoordinate(p.x), SaneCoordinate(p.y), SaneCoordinate(p.z)};
}

bool HiddenIn3D(const WZObject& object)
{
    const WZLayer* layer = object.mLayer;
    if (layer == nullptr)
        return false;
    return layer->mNeverVisible3D != 0 || (layer->mVisible == 0 && layer->mAlwaysVisible3D == 0);
}

// Lines and curves too short to see are left out of the scene.
bool TooShortToDraw(const WZObject& object)
{
    switch (object.GetKind()) {
    case qvx::kKindLine:
    case qvx::kKindCircle:
    case qvx::kKindSpiral:
    case qvx::kKindHelix:
    case qvx::kKindPolygon:
    case qvx::kKindClothoid:
        return !(object.Length3D() > 1e-12);
    default:
        return false;
    }
}

// Cars, models and bodies: a camera inside one sees only its inside.
bool IsSolid(const WZObject& object)
{
    switch (object.GetKind()) {
    case qvx::kKindObj:
    case qvx::kKindMath:
        return true;
    case qvx::kKindGroup:
        return static_cast<const WZGroup&>(object).IsRollingStock();
    default:
        return false;
    }
}

void FrameWholePlan(CDocInfo& info, const qvx::view3d::Box& plan)
{
    const qvx::view3d::CameraLook look = qvx::view3d::WholePlanView(plan, info.mFieldOfView, info.mFarClip);
    info.mOrigin3D = WZVector3();
    info.mCameraEye = look.eye;
    info.mCameraTarget = look.target;
    info.mFarClip = look.farClip;
}

// A camera that would show nothing of the plan (inside a car, at NaN, looking at itself, away from
// the plan or beyond the far plane) is replaced by a view of the whole plan.
void ShowWholePlanIfBlind(CDocInfo& info)
{
    qvx::view3d::Box plan;
    info.GetDrawingExtents(plan.lower, plan.upper);
    // An empty plan has nothing to miss: any sound camera will do (the sky, say).
    if (info.mObjects.IsEmpty())
        plan = {WZVector3(1.0, 1.0, 1.0), WZVector3(-1.0, -1.0, -1.0)};
    std::vector<qvx::view3d::Box> solids;
    for (POSITION pos = info.mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(info.mObjects.GetNext(pos));
        if (!IsSolid(*object) || HiddenIn3D(*object))
            continue;
        qvx::view3d::Box box;
        object->GetExtents(box.upper, box.lower);
        solids.push_back(box);
    }
    qvx::view3d::CameraLook look;
    look.eye = info.mCameraEye + info.mOrigin3D;
    look.target = info.mCameraTarget + info.mOrigin3D;
    look.fieldOfView = info.mFieldOfView;
    look.farClip = info.mFarClip;
    if (qvx::view3d::FindCameraFault(look, plan, solids) == qvx::view3d::CameraFault::kNone)
        return;
    FrameWholePlan(info, plan);
}

// A plan never looked at in 3D is seen whole, from above at an angle, as a planner looks at a layout.
void FirstLook(CDocInfo& info)
{
    if (!info.HasDefaultCamera() || info.mObjects.IsEmpty())
        return;
    qvx::view3d::Box plan;
    info.GetDrawingExtents(plan.lower, plan.upper);
    FrameWholePlan(info, plan);
}

bool IsRollingStock(const WZObject& object)
{
    const auto* group = object.GetKind() == qvx::kKindGroup ? dynamic_cast<const WZGroup*>(&object) : nullptr;
    return group != nullptr && group->IsRollingStock();
}

bool ProfilingOn()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mEnableProfiling != 0;
}

// The profiler keeps one sample per point and frame, numbered by the frames the 3D views draw; from
// 1, since a sample of frame 0 is a slot never used.
int gDrawnFrames = 0;

void ColourOf(COLORREF colour, float out[4])
{
    out[0] = static_cast<float>(colour & 0xFF) / 255.0f;
    out[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    out[3] = 1.0f;
}

} // namespace

int COpenGLView::Enter3D()
{
    auto* doc = dynamic_cast<CQvxDoc*>(GetDocument());
    if (doc == nullptr)
        return 1;
    mDoc = &doc->Info();
    ReadPreferences();
    OnUpdate(nullptr, 0, nullptr);
    CDocInfo& info = *mDoc;
    if (!(info.mNearClip > 0.0) || !(info.mFarClip > info.mNearClip) || !std::isfinite(info.mFarClip)) {
        info.mNearClip = 0.025;
        info.mFarClip = 10.0;
    }
    if (!std::isfinite(info.mFieldOfView) || info.mFieldOfView <= 0.0 || info.mFieldOfView > 179.0)
        info.mFieldOfView = 40.0;
    // Page Up and Page Down left in another visit keep their speed within reason; the engineer starts
    // standing.
    if (!(info.mCameraSpeed >= kLeastCameraSpeed && info.mCameraSpeed <= kGreatestCameraSpeed))
        info.mCameraSpeed = 1.0;
    if (const CWZPreferences* prefs = CWZPreferences::Instance(); prefs != nullptr && prefs->mSnapCameraToTrack != 0)
        info.mCameraSpeed = 0.0;
    info.mCameraEye = SanePoint(info.mCameraEye);
    info.mCameraTarget = SanePoint(info.mCameraTarget);
    info.mOrigin3D = SanePoint(info.mOrigin3D);
    qvx::FieldOfViewEasing& fov = info.mFieldOfViewEasing;
    fov.current = std::clamp(info.mFieldOfView, qvx::kMinFieldOfView, qvx::kMaxFieldOfView);
    fov.target = info.mFieldOfView;
    fov.velocity = 0.0;
    info.mWorkingCamera.valid = false;
    mVSync.Request(0);
    {
        CInScopeLock lock(&info.mDocumentMutex);
        if (mSmoothShading)
            ShadeSmoothly(info);
        RebuildSceneLists();
        // Cars are placed on their track afresh and records start over.
        if (info.mAnimation != nullptr)
            info.mAnimation->Reset(info);
        FirstLook(info);
        ShowWholePlanIfBlind(info);
        // A camera with eye and target at the origin looks at the middle of the drawing.
        if (info.mCameraEye.LengthSq() < 1e-24 && info.mCameraTarget.LengthSq() < 1e-24) {
            WZVector3 lower, upper;
            info.GetDrawingExtents(lower, upper);
            info.mCameraTarget = (lower + upper) * 0.5;
        }
        if (WZVector3::PlanDistanceSq(info.mCameraEye, info.mCameraTarget) < 1e-9) {
            info.mCameraEye.x += 0.01;
            info.mCameraEye.y += 0.01;
        }
    }
    mDraw.mVisibleSphere = {};
    mDraw.mVisibleSphere.centre = (info.mCameraEye + info.mCameraTarget) * 0.5;
    mReady = true;
    mCursorHideTime = TheClock().NowMs() + kCursorShownMs;
    mRedraw = true;
    if (mTimedMessages != nullptr && m_hWnd != nullptr)
        mTimedMessages->PostTimedMessage(m_hWnd, kMsgEntered3D, kEntered3DDelayMs, 0, 0.0);
    return 0;
}

void COpenGLView::ReturnHome()
{
    if (mDoc == nullptr)
        return;
    {
        CInScopeLock lock(&mDoc->mDocumentMutex);
        qvx::view3d::Box plan;
        mDoc->GetDrawingExtents(plan.lower, plan.upper);
        FrameWholePlan(*mDoc, plan);
    }
    CameraChanged();
}

// Large drawings show a wait dialog while they are shaded.
void COpenGLView::ApplyPreferences()
{
    if (mDoc == nullptr || !mReady)
        return;
    ReadPreferences();
    {
        CInScopeLock lock(&mDoc->mDocumentMutex);
        mDoc->InvalidateDisplayLists();
        if (mSmoothShading)
            ShadeSmoothly(*mDoc);
        RebuildSceneLists();
    }
    mRedraw = true;
    Invalidate(FALSE);
}

void COpenGLView::ShadeSmoothly(CDocInfo& info)
{
    const int steps = qvx::ShadingDialogSteps(static_cast<int>(info.mObjects.GetCount()));
    std::unique_ptr<qvx::IProgress> progress;
    if (steps > 0) {
        progress = info.Services().StartProgress("Calculating smooth shading for the drawing...");
        progress->SetTotal(steps);
    }
    qvx::ComputeSmoothShading(info, progress.get());
}

// A light object numbers itself from GL_LIGHT0 in the order the scene collects it.
void COpenGLView::CollectSceneLight(WZObject& light)
{
    if (static_cast<int>(mLights.size()) >= kMaxSceneLights)
        return;
    auto* contents = dynamic_cast<qvx::ISceneryContents*>(&light);
    if (contents == nullptr) {
        mLights.push_back(&light);
        return;
    }
    CObList collected;
    for (WZObject* earlier : mLights)
        collected.AddTail(earlier);
    contents->CollectLights(collected, TRUE);
    if (collected.GetCount() > static_cast<INT_PTR>(mLights.size()))
        mLights.push_back(&light);
}

void COpenGLView::RebuildSceneLists()
{
    mStaticScene.clear();
    mLights.clear();
    mAutoLight = false;
    if (mDoc == nullptr)
        return;
    // The calculation thread steps the collected waters under the document lock.
    CInScopeLock lock(&mDoc->mDocumentMutex);
    mSceneObjectCount = mDoc->mObjects.GetCount();
    mDoc->mWatersToStep.RemoveAll();
    for (POSITION pos = mDoc->mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mDoc->mObjects.GetNext(pos));
        if (object == nullptr || HiddenIn3D(*object) || TooShortToDraw(*object))
            continue;
        switch (object->GetKind()) {
        case qvx::kKindLight:
            CollectSceneLight(*object);
            break;
        case qvx::kKindReferencePoint:
        case qvx::kKindViewPoint:
        case qvx::kKindOrigin:
        case qvx::kKindCamera:
        case qvx::kKindImage:
            break;
        default:
            mStaticScene.push_back(object);
            if (auto* contents = dynamic_cast<qvx::ISceneryContents*>(object))
                contents->CollectWater(mDoc->mWatersToStep);
        }
    }
    LoadStarsIfShown();
    CollectGround();
    if (mLights.empty() && mAutoLightPreference) {
        WZVector3 lower, upper;
        mDoc->GetDrawingExtents(lower, upper);
        mAutoLight = true;
        mAutoLightPosition = qvx::view3d::AutoLightPosition(lower, upper);
    }
}

// Track and buildings stand on a ground of colour rather than in the background's void; terrain
// is a ground of its own, and an editor shows its object alone.
void COpenGLView::CollectGround()
{
    mGroundShown = false;
    if (mStaticScene.empty() || IsMeshEditorActive() || mEditedGroup != nullptr)
        return;
    // Under everything drawn: texts and plants too, which the plan's extents leave out.
    qvx::view3d::Box plan{WZVector3(kNoExtent, kNoExtent, kNoExtent), WZVector3(-kNoExtent, -kNoExtent, -kNoExtent)};
    for (const WZObject* object : mStaticScene) {
        if (object->GetKind() == qvx::kKindMesh)
            return;
        WZVector3 lower, upper;
        object->GetExtents(upper, lower);
        plan.lower = WZVector3(std::min(plan.lower.x, lower.x), std::min(plan.lower.y, lower.y),
                               std::min(plan.lower.z, lower.z));
        plan.upper = WZVector3(std::max(plan.upper.x, upper.x), std::max(plan.upper.y, upper.y),
                               std::max(plan.upper.z, upper.z));
    }
    mGroundShown = qvx::view3d::GroundUnder(plan, mGround);
}

void COpenGLView::ReloadTextures()
{
    const bool grey = mDoc->mColorMode == 0;
    if (grey != mTexturesGrey)
        FreeTextures();
    mTexturesGrey = grey;
    for (POSITION pos = mDoc->mTextures.GetHeadPosition(); pos != nullptr;)
        if (auto* texture = dynamic_cast<WZTexture*>(mDoc->mTextures.GetNext(pos)))
            texture->Upload(grey);
}

void COpenGLView::FreeTextures()
{
    for (POSITION pos = mDoc->mTextures.GetHeadPosition(); pos != nullptr;)
        if (auto* texture = dynamic_cast<WZTexture*>(mDoc->mTextures.GetNext(pos)))
            texture->FreeGLTexture();
}

void COpenGLView::TakeStoredCamera()
{
    qvx::WorkingCamera& working = mDoc->mWorkingCamera;
    working.eye = SanePoint(mDoc->mCameraEye) + mDoc->mOrigin3D;
    working.target = SanePoint(mDoc->mCameraTarget) + mDoc->mOrigin3D;
    qvx::view3d::SeparateTargetFromEye(working.eye, working.target);
    working.valid = true;
}

void COpenGLView::FollowMovingObject()
{
    const qvx::view3d::MovingObjectCamera* modes = MovingCamera();
    const auto mode = modes != nullptr ? qvx::view3d::FollowModeOf(*modes) : qvx::view3d::FollowMode::kNone;
    const WZObject* object =
        mode == qvx::view3d::FollowMode::kNone ? nullptr : mDoc->FindObjectByNumber(modes->number);
    if (object == nullptr) {
        mFollowTrack = {};
        return;
    }
    qvx::view3d::FollowedPlace place;
    place.number = modes->number;
    object->WorldCenterCopy(place.centre);
    WZSphere sphere;
    object->MergeBoundingSphere(&sphere);
    place.reach = sphere.IsEmpty() ? 0.0 : sphere.radius;
    place.cabHeight = mDoc->mCabHeight;
    qvx::view3d::CameraRecord camera = Camera();
    WZVector3 eye = camera.eye + camera.origin;
    WZVector3 target = camera.target + camera.origin;
    if (!qvx::view3d::FollowStep(mFollowTrack, mode, place, eye, target))
        return;
    camera.eye = eye - camera.origin;
    camera.target = target - camera.origin;
    SetCamera(camera);
    mRedraw = true;
}

void COpenGLView::WorkingCamera(WZVector3& eye, WZVector3& target) const
{
    eye = mDoc->mWorkingCamera.eye;
    target = mDoc->mWorkingCamera.target;
}

bool COpenGLView::RenderFrame()
{
    if (!mReady || mDoc == nullptr || !mContext.IsValid() || mWidth <= 0 || mHeight <= 0)
        return false;
    if (mDoc->mLongOperationBusy)
        return false;
    if (!mContext.MakeCurrent())
        return false;
    if (mVideoCadence.Running())
        TheClock().AdvanceSteppedTime(mVideoCadence.TicksPerDrawnFrame());
    const double easingStepMs = mFramePeriodMs / (mVideoCadence.Running() ? mVideoCadence.Oversample() : 1);
    if (mDoc->mFieldOfViewEasing.Step(easingStepMs)) {
        mRedraw = true;
        ShowFieldOfView();
    }
    const auto frameStart = std::chrono::steady_clock::now();
    ++gDrawnFrames;
    SetProfilerFrameCounter(&gDrawnFrames);
    const bool profiling = ProfilingOn();
    CProfilePoint& drawPoint = TheSystemProfilePoints().draw3D;
    if (profiling)
        drawPoint.Enter();
    // A step that does not finish in time may still be writing the camera: keep the last one then.
    const bool stepDone = !(mMultiThreaded && mDoc->mCalcThread != nullptr) || mDoc->mStepDone.Wait(mFrameStepWaitMs);
    {
        CInScopeLock lock(&mDoc->mDocumentMutex);
        if (stepDone)
            ScriptsAfterStep();
        ApplyPendingInput();
        if (stepDone)
            FollowMovingObject();
        if (stepDone || !mDoc->mWorkingCamera.valid)
            TakeStoredCamera();
        InitRenderState(mContext.Width(), mContext.Height());
        // Textures an undo or a paste brought in are uploaded here.
        ReloadTextures();
        WZVector3 eye, target;
        WorkingCamera(eye, target);
        mStereoOverlayDrawn = false;
        if (!mLayout.twoPass) {
            RenderEye(mLayout.x, eye, target, 0);
        } else {
            // The displaced eye first, then the camera itself.
            const qvx::view3d::StereoCameras pair = qvx::view3d::StereoPair(eye, target, StereoSetInUse());
            mStereoOverlayDrawn = TheClock().NowMs() < mStereoOverlayEndMs;
            RenderEye(mLayout.x, pair.firstEye, pair.firstTarget, 1);
            if (mStereoOverlayDrawn)
                DrawConvergenceMark(pair.firstEye, pair.secondTarget);
            if (mStereo == StereoMode::kAnaglyph)
                glClear(GL_DEPTH_BUFFER_BIT);
            RenderEye(mStereo == StereoMode::kAnaglyph ? mLayout.x : mLayout.secondX, pair.secondEye, pair.secondTarget,
                      2);
            if (mStereoOverlayDrawn)
                DrawConvergenceMark(pair.secondEye, pair.secondTarget);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
    }
    if (profiling)
        drawPoint.Leave();
    mProfilerOverlayDrawn = ProfilerOverlayWanted();
    if (mProfilerOverlayDrawn)
        DrawProfilerOverlay();
    glFinish();
    const auto rendered = std::chrono::steady_clock::now();
    {
        // The picture read back takes the place of the swap.
        std::optional<WZProfileScope> waiting;
        if (profiling)
            waiting.emplace(TheSystemProfilePoints().swapWait);
        if (!mContext.ReadPixelsBottomUp(mCapture))
            return false;
    }
    mCaptureWidth = mContext.Width();
    mCaptureHeight = mContext.Height();
    FrameDone();
    const auto swapped = std::chrono::steady_clock::now();
    using Ms = std::chrono::duration<double, std::milli>;
    const double renderMs = Ms(rendered - frameStart).count();
    const double swapMs = Ms(swapped - rendered).count();
    if (mDoc != nullptr && renderMs + swapMs > 0.0)
        mDoc->mFrameTiming.AddUsage(renderMs / (renderMs + swapMs));
    if (mFrameRate.AddFrame(TheClock().NowMs(), renderMs, swapMs))
        ShowFrameRate(mFrameRate.Text());
    if (mVideoCadence.RecordThisFrame())
        FrameCaptured();
    RequestAnimationStep();
    HideIdleCursor();
    AfterFrame();
    return true;
}

bool COpenGLView::ProfilerOverlayWanted()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return ProfilingOn() && (prefs->mShowProfileTracker != 0 || prefs->mShowMiniTracker != 0);
}

void COpenGLView::DrawProfilerOverlay()
{
    using qvx::view3d::GLTextOverlay;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int width = mContext.Width();
    const int height = mContext.Height();
    // The overlay's fonts are textures of the context that loaded them.
    if (GLTextOverlay::State().context != COffscreenGLContext::CurrentSerial()) {
        GLTextOverlay::FreeFonts();
        GLTextOverlay::LoadDefaultFonts(width, height);
    }
    qvx::view3d::CProfilerDisplay* display = GLTextOverlay::Profiler();
    if (display == nullptr)
        return;
    GLTextOverlay::State().width = width;
    GLTextOverlay::State().height = height;
    glViewport(0, 0, width, height);
    const bool learning = prefs->mAcquireProfileData != 0;
    if (prefs->mShowProfileTracker == 0) {
        display->SetMode(ProfilerMode(), learning, mDoc->mFrameTiming);
        return;
    }
    qvx::view3d::OverlayView view{width, height};
    POINT cursor{};
    if (::GetCursorPos(&cursor) && ::ScreenToClient(m_hWnd, &cursor)) {
        view.mouseX = cursor.x;
        view.mouseY = height - 1 - cursor.y;
    }
    view.leftDown = ::GetKeyState(VK_LBUTTON) < 0;
    display->Draw(ProfilerMode(), &view, learning, mDoc->mFrameTiming);
}

void COpenGLView::StartVideoClock(double framesPerSecond, int oversample)
{
    mVideoCadence.Start(framesPerSecond, oversample);
    HiResClock& clock = TheClock();
    // Video time starts where the real clock stands.
    clock.AdvanceSteppedTime(clock.CounterTime() - clock.SteppedTime());
    clock.SelectSteppedTime(true);
    // The frame statistics start again on the clock they now follow.
    if (mDoc != nullptr)
        mDoc->mFrameTiming.Restart(true);
}

void COpenGLView::StopVideoClock()
{
    if (!mVideoCadence.Running())
        return;
    mVideoCadence.Stop();
    TheClock().SelectSteppedTime(false);
    if (mDoc != nullptr)
        mDoc->mFrameTiming.Restart(true);
}

// After the step of the last frame: the document's scripts learn how long that frame took against
// the nominal period, and onFrame runs when a script asked for it.
void COpenGLView::ScriptsAfterStep()
{
    const auto now = std::chrono::steady_clock::now();
    double factor = 1.0;
    if (mHasFrameTime && mFramePeriodMs > 0.0)
        factor = std::chrono::duration<double, std::milli>(now - mLastFrameTime).count() / mFramePeriodMs;
    mLastFrameTime = now;
    mHasFrameTime = true;
    auto* events = dynamic_cast<IScriptEvents*>(mDoc->mScriptManager.get());
    if (events != nullptr && mDoc->ScriptsCanRun())
        events->FrameStepped(mDoc->mConsoleScript, factor);
}

void COpenGLView::FrameDone()
{
    mRedraw = false;
    if (mDoc != nullptr)
        mDoc->mFrameTiming.Tick();
}

// Every frame is followed by one step of the document's animation: on the calculation thread when
// it runs (the next frame waits for it), else here.
void COpenGLView::RequestAnimationStep()
{
    if (mDoc == nullptr)
        return;
    const bool calcThread = mMultiThreaded && mDoc->mCalcThread != nullptr;
    // What End stopped stands, however often the view is drawn, until Home or a throttle starts it.
    if (mDoc->mMotionStoppedByUser) {
        if (calcThread)
            mDoc->mStepDone.Set();
        return;
    }
    if (calcThread) {
        mDoc->mStepRequest.Set();
        return;
    }
    CInScopeLock lock(&mDoc->mDocumentMutex);
    mDoc->AnimationTick(1);
}

void COpenGLView::InitRenderState(int width, int height)
{
    ColourOf(mDoc->mBackground3D, mBackground);
    mDraw.mTransparentList.RemoveAll();
    mDraw.mVisibleSphere = {};
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    // Stereo pictures may ask for a black background ("Blk"), which keeps the two eyes' colours apart.
    const bool blackStereo =
        mStereo != qvx::view3d::StereoMode::kOff && mDoc->Switch(kStereoBlackByte, kStereoBlackBit + StereoSet());
    if (blackStereo)
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    else
        glClearColor(mBackground[0], mBackground[1], mBackground[2], 0.0f);
    // A texture reference's planes are in the object's own coordinates (GL's default, eye-linear,
    // would lay the picture across the screen and let it slide as the camera moves).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glShadeModel(GL_SMOOTH);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(1.0f, 1.0f, 1.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void COpenGLView::SetProjection(double aspect, const int* pickViewport, double pickX, double pickY, double pickSize)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (pickViewport != nullptr) {
        GLint viewport[4] = {pickViewport[0], pickViewport[1], pickViewport[2], pickViewport[3]};
        gluPickMatrix(pickX, pickY, pickSize, pickSize, viewport);
    }
    double nearClip = mDoc->mNearClip;
    double farClip = mDoc->mFarClip;
    if (mDoc->mCrossSectionMode)
        qvx::view3d::SectionSlab(mDoc->mWorkingCamera.eye, mDoc->mWorkingCamera.target, nearClip, farClip);
    mProjection =
        qvx::view3d::ComputeProjection(mDoc->mFieldOfViewEasing.current, aspect, nearClip, farClip, mDraw.mCone);
    gluPerspective(mProjection.fovY, aspect, mProjection.nearClip, mProjection.farClip);
}

void COpenGLView::SetModelView(const WZVector3& eye, const WZVector3& target)
{
    glMatrixMode(GL_MODELVIEW);
    mViewMatrix = qvx::view3d::LookAt(eye, target);
    glLoadMatrixd(mViewMatrix.data());
    qvx::view3d::PlaceCone(mViewMatrix, eye, mProjection.nearClip, mProjection.farClip, mDraw.mCone);
    mDraw.mConePlaced = true;
    mDraw.mEyePoint = eye;
    mDraw.mTargetPoint = target;
}

void COpenGLView::ApplyLights()
{
    const bool editing = mMeshEditor.target != nullptr;
    if (!editing && mEditingLight >= 0) {
        glDisable(static_cast<GLenum>(GL_LIGHT0 + mEditingLight));
        mEditingLight = -1;
    }
    if (mLights.empty() && !mAutoLight && !editing) {
        glDisable(GL_LIGHTING);
        return;
    }
    glEnable(GL_LIGHTING);
    float ambient[4];
    ColourOf(mDoc->mAmbientLightColor, ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    // Lit from both sides only when asked: a face whose winding disagrees with its normal (a box's walls
    // drawn as a strip) is otherwise lit on its back and shows black from outside.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool bothSides = prefs != nullptr && prefs->mLightBothSides != 0;
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, bothSides ? GL_TRUE : GL_FALSE);
    for (WZObject* light : mLights)
        light->Draw3D(mDraw, k3DViewMarker, light->mColor);
    if (editing)
        ApplyEditingLight();
    if (!mAutoLight)
        return;
    // A new light as it comes, colours and dimmer included: its own ambient part keeps the faces turned
    // away from it from going black under the plan's faint ambient light.
    WZLightData light;
    light.position = mAutoLightPosition;
    ApplyLightToGL(light, 0);
}

void COpenGLView::RenderEye(int viewportX, const WZVector3& eye, const WZVector3& target, int colourPass)
{
    glViewport(viewportX, 0, mLayout.width, mLayout.height);
    if (mStereo == StereoMode::kAnaglyph && colourPass == 1)
        glColorMask(mRedGreen ? GL_FALSE : GL_TRUE, mRedGreen ? GL_TRUE : GL_FALSE, GL_FALSE, GL_TRUE);
    if (mStereo == StereoMode::kAnaglyph && colourPass == 2)
        glColorMask(mRedGreen ? GL_TRUE : GL_FALSE, mRedGreen ? GL_FALSE : GL_TRUE, GL_TRUE, GL_FALSE);
    SetProjection(mLayout.aspect);
    SetModelView(eye, target);
    ApplyLights();
    glLineWidth(1.0f);
    DrawStarSky();
    DrawGround();
    DrawGrid();
    RenderScene();
}

void COpenGLView::DrawGround()
{
    if (!mGroundShown || mDraw.mPicking)
        return;
    // With colour material on, the ground's colour becomes the material too, and popping the current
    // colour does not give the material back: a face that then sets the same colour as before (white
    // under a texture) would be drawn in the ground's colour. Setting the colour back does.
    GLfloat colourWas[4];
    glGetFloatv(GL_CURRENT_COLOR, colourWas);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT);
    glDisable(GL_TEXTURE_2D);
    // Pushed back in depth, so that what lies on it is never hidden by it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 4.0f);
    glColor3ub(GetRValue(kGroundColour), GetGValue(kGroundColour), GetBValue(kGroundColour));
    glNormal3d(0.0, 0.0, 1.0);
    const WZVector3& lo = mGround.lower;
    const WZVector3& hi = mGround.upper;
    glBegin(GL_QUADS);
    glVertex3d(lo.x, lo.y, lo.z);
    glVertex3d(hi.x, lo.y, lo.z);
    glVertex3d(hi.x, hi.y, lo.z);
    glVertex3d(lo.x, hi.y, lo.z);
    glEnd();
    glColor4fv(colourWas);
    glPopAttrib();
}

// A cross of three lines through the point both eyes look at, over the scene.
void COpenGLView::DrawConvergenceMark(const WZVector3& eye, const WZVector3& focus)
{
    const double size = 0.03 * std::sqrt((focus - eye).LengthSq());
    const WZVector3 ends[] = {focus + WZVector3(-size, 0.0, 0.0), focus + WZVector3(size, 0.0, 0.0),
                              focus + WZVector3(0.0, -size, 0.0), focus + WZVector3(0.0, size, 0.0),
                              focus + WZVector3(0.0, 0.0, -size), focus + WZVector3(0.0, 0.0, size)};
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glColor3ub(255, 255, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_DOUBLE, sizeof(WZVector3), &ends[0].x);
    glDrawArrays(GL_LINES, 0, 6);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
}

void COpenGLView::DrawGrid()
{
    CDocInfo::GridLines3D grid;
    if (mDoc == nullptr || !mDoc->GetGridLines3D(grid))
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glNormal3d(0.0, 0.0, 1.0);
    glEnableClientState(GL_VERTEX_ARRAY);
    static_assert(sizeof(WZVector3) == 3 * sizeof(double), "line ends are handed to GL as packed doubles");
    const auto drawLines = [](const std::vector<WZVector3>& ends, COLORREF colour) {
        if (ends.empty())
            return;
        glColor3ub(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        glVertexPointer(3, GL_DOUBLE, sizeof(WZVector3), &ends.front().x);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(ends.size()));
    };
    drawLines(grid.minor, grid.minorColour);
    drawLines(grid.major, grid.majorColour);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
}

void COpenGLView::RenderScene()
{
    mDraw.mTransparentList.RemoveAll();
    mDraw.mSecondPassList.clear();
    DrawVisibleObjects();
    DrawSecondPass();
    DrawTranslucentObjects();
}

void COpenGLView::DrawSecondPass()
{
    std::vector<WZObject*> objects;
    objects.swap(mDraw.mSecondPassList);
    mDraw.mSecondPass = true;
    for (WZObject* object : objects) {
        if (object->mRadiusSq >= 0.0 &&
            !qvx::view3d::SphereMayBeVisible(mDraw.mCone, object->mCenter, object->mRadius))
            continue;
        object->Draw3D(mDraw, k3DViewMarker, object->mColor);
    }
    mDraw.mSecondPass = false;
}

namespace {

// The marked members of a group in the group editor, inner groups alike, but no truck or turnout;
// then every attached object.
void DrawMarkedMembers(WZGroup& group, CDrawContext3D& draw)
{
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
        if ((member->mFlags4 & qvx::kFlag4Selected) == 0 || member->GetKind() == qvx::kKindTurnout)
            continue;
        auto* inner = member->GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(member) : nullptr;
        if (inner == nullptr)
            member->Draw3D(draw, k3DViewMarker, member->mColor);
        else if (!inner->IsTruck())
            DrawMarkedMembers(*inner, draw);
    }
    if (group.mAttachedObjects == nullptr)
        return;
    for (POSITION pos = group.mAttachedObjects->GetHeadPosition(); pos != nullptr;) {
        auto* attached = static_cast<WZObject*>(group.mAttachedObjects->GetNext(pos));
        attached->Draw3D(draw, k3DViewMarker, attached->mColor);
    }
}

} // namespace

bool COpenGLView::DrawEditedGroup(WZObject& object)
{
    if (mEditedGroup == nullptr || mDoc == nullptr)
        return false;
    if (&object != mEditedGroup)
        return mDoc->Switch(kEditorSwitchByte, kEditorOnlyShowBit);
    if (mDoc->Switch(kEditorSwitchByte, kEditorShowCompleteBit) || mDraw.mPicking)
        return false;
    DrawMarkedMembers(*mEditedGroup, mDraw);
    return true;
}

void COpenGLView::DrawVisibleObjects()
{
    // While profiling, the time of what moves (rolling stock) and of what stands is kept apart.
    const bool profiling = ProfilingOn();
    SystemProfilePoints& points = TheSystemProfilePoints();
    for (WZObject* object : mStaticScene) {
        std::optional<WZProfileScope> zone;
        if (profiling)
            zone.emplace(IsRollingStock(*object) ? points.moving : points.fixed);
        if (!object->IsPreparedFor3D())
            object->PrepareFor3D();
        if (DrawEditedGroup(*object))
            continue;
        if (object->mRadiusSq >= 0.0 &&
            !qvx::view3d::SphereMayBeVisible(mDraw.mCone, object->mCenter, object->mRadius))
            continue;
        if (object->mRadiusSq >= 0.0)
            mDraw.mVisibleSphere.Grow(object->mCenter, object->mRadius);
        // A car with a body is picked by its boxes, which name the coupler at the clicked end.
        if (auto* group = mDraw.mPicking ? dynamic_cast<WZGroup*>(object) : nullptr)
            group->DrawCarPickBoxes(mDraw, k3DViewMarker, object->mColor);
        else
            object->Draw3D(mDraw, k3DViewMarker, object->mColor);
    }
}

void COpenGLView::DrawTranslucentObjects()
{
    if (mDraw.mTransparentList.IsEmpty() || mDraw.mPicking)
        return;
    const bool profiling = ProfilingOn();
    mTranslucent.clear();
    {
        std::optional<WZProfileScope> sorting;
        if (profiling)
            sorting.emplace(TheSystemProfilePoints().alphaSort);
        for (POSITION pos = mDraw.mTransparentList.GetHeadPosition(); pos != nullptr;)
            mTranslucent.push_back(static_cast<WZObject*>(mDraw.mTransparentList.GetNext(pos)));
        qvx::view3d::SortFarthestFirst(mTranslucent);
    }
    std::optional<WZProfileScope> drawing;
    if (profiling)
        drawing.emplace(TheSystemProfilePoints().alphaDraw);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    mDraw.mDeferredSwitch = true;
    qvx::view3d::TranslucentTextureRun run;
    for (WZObject* object : mTranslucent) {
        run.Next(*object);
        // Each object is culled as it was when it queued itself, under the texture it had bound.
        const bool cull = object->QueuedWithCulling();
        if (cull != mDraw.mCullFace) {
            if (cull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            mDraw.mCullFace = cull;
        }
        glLoadMatrixf(object->mModelView);
        glDepthMask(GL_FALSE);
        WZTextureRef* texture = object->mDeferredRef;
        if (texture == nullptr) {
            object->Draw3D(mDraw, k3DViewMarker, object->mColor);
            continue;
        }
        mDraw.mTextureStack.push_back(texture);
        texture->Bind(mDraw, texture->mGenerated != 0);
        object->Draw3D(mDraw, k3DViewMarker, object->mColor);
        texture->Unbind(mDraw);
        mDraw.mTextureStack.clear();
    }
    mDraw.mDeferredSwitch = false;
    glPopMatrix();
    glDisable(GL_CULL_FACE);
    mDraw.mCullFace = false;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    mDraw.mTransparentList.RemoveAll();
}
