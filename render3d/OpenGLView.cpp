// The 3D view's window: creation, sizing, the swap onto the window and destruction.

#include "render3d/OpenGLView.h"

#include "document/Housekeeping.h"
#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "foundation/LogFile.h"
#include "foundation/Profiler.h"
#include "foundation/TimedMsg.h"
#include "objects/GroupRefresh.h"
#include "objects/ProgramServices.h"
#include "objects/ScriptEvents.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/gl/DeviceLimits.h"
#include "platform/mfc/DC.h"
#include "preferences/CWZPreferences.h"
#include "render3d/GLReport.h"
#include "render3d/GLTextOverlay.h"
#include "render3d/OutlineFontCache.h"

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <cstring>

// Lets the framework create the view from its runtime class. In the map below, a handler under
// ON_COMMAND_EX returns whether it took the command; FALSE lets other targets have it.
IMPLEMENT_DYNCREATE(COpenGLView, CView)

BEGIN_MESSAGE_MAP(COpenGLView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(kMsgEntered3D, OnEntered3D)
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(kMsgStartMotion, OnStartMotionMessage)
    ON_MESSAGE(kMsgStopMotion, OnStopMotionMessage)
    ON_MESSAGE(kMsgStopAndLeave, OnStopAndLeaveMessage)
    ON_COMMAND(kResetFrameTotalsCommand, OnResetFrameTotals)
    ON_COMMAND(kAdjustLightingCommand, OnAdjustLighting)
    ON_COMMAND_RANGE(qvx::view3d::kMeshSmoothCommand, qvx::view3d::kMeshConformBothCommand, OnMeshCommand)
    ON_UPDATE_COMMAND_UI_RANGE(qvx::view3d::kMeshSmoothCommand, qvx::view3d::kMeshConformBothCommand,
                               OnUpdateMeshCommand)
    ON_COMMAND_EX(kEditMenuConformObjects, OnEditMenuMeshCommand)
    ON_COMMAND_EX(kEditMenuConformContours, OnEditMenuMeshCommand)
    ON_COMMAND_EX(kEditMenuConformBoth, OnEditMenuMeshCommand)
    ON_COMMAND_EX(kEditMenuSmooth, OnEditMenuMeshCommand)
    ON_UPDATE_COMMAND_UI(kEditMenuConformObjects, OnUpdateEditMenuMeshCommand)
    ON_UPDATE_COMMAND_UI(kEditMenuConformContours, OnUpdateEditMenuMeshCommand)
    ON_UPDATE_COMMAND_UI(kEditMenuConformBoth, OnUpdateEditMenuMeshCommand)
    ON_UPDATE_COMMAND_UI(kEditMenuSmooth, OnUpdateEditMenuMeshCommand)
    ON_MESSAGE(kMsgNextHint, OnNextHintMessage)
    ON_MESSAGE(kMsgAnimationStep, OnAnimationStepMessage)
    ON_MESSAGE(kMsgRepaint, OnRepaintMessage)
END_MESSAGE_MAP()

COpenGLView::COpenGLView() = default;

// Covers a view that goes without WM_DESTROY; after OnDestroy the handle is already null and this
// does nothing.
COpenGLView::~COpenGLView()
{
    FreeCaptureBitmap();
}

// Returning -1 makes the window's creation fail, so no view stays open without a context. Enter3D
// comes last because it follows on a working context.
int COpenGLView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!CreateContext()) {
        LogPrintf("3D view: no rendering context: %s\n", mContext.LastError().c_str());
        // The log gets the reason in any case; the message box needs a document of this type to
        // supply the services.
        if (auto* doc = dynamic_cast<CQvxDoc*>(GetDocument()))
            doc->Info().Services().MessageBox(RenderContextFailureText(mContext.LastFailure()), MB_OK | MB_ICONERROR, 0);
        return -1;
    }
    Enter3D();
    return 0;
}

// The texts are literals: they stay valid for the whole run and must not be freed.
const char* RenderContextFailureText(COffscreenGLContext::Failure step)
{
    switch (step) {
    case COffscreenGLContext::Failure::PixelFormat:
        return "SetupPixelFormat failed.\n";
    case COffscreenGLContext::Failure::Context:
        return "wglCreateContext failed.";
    case COffscreenGLContext::Failure::MakeCurrent:
        return "wglMakeCurrent failed.";
    default:
        return "Couldn't get a valid DC.";
    }
}

namespace {

// The folder of the program's log file; empty while there is none.
std::string ReportFolder()
{
    // A log without a path is treated like no log, and GetLogFolder supplies the folder.
    const CLogFile* log = TheLog();
    if (log == nullptr || log->GetFullPath().empty())
        return GetLogFolder();
    return std::filesystem::path(log->GetFullPath()).parent_path().string();
}

} // namespace

// The GL queries and the font loading depend on the context made in the first step, so they must
// stay behind it. Once the context exists the method succeeds, even if the report cannot be
// written.
bool COpenGLView::CreateContext()
{
    // The window has no size yet; the framebuffer follows the first WM_SIZE.
    if (!mContext.Create(1, 1))
        return false;
    // Starts at 0 so that a failed query does not pass on an undefined value.
    GLint stackDepth = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &stackDepth);
    qvx::SetMatrixStackDepth(stackDepth);
    RecordGLDeviceLimits();
    qvx::view3d::GLTextOverlay::LoadDefaultFonts(mContext.Width(), mContext.Height());
    // The system's points get their sample rings for the profiler's reports and overlay.
    TheSystemProfilePoints();
    MainProfiler().BeginRun(GetDocument() != nullptr ? GetDocument()->GetPathName().GetString() : "");
    // The first context of the process says which GL it found.
    static std::once_flag versionLogged;
    std::call_once(versionLogged, [] {
        LogPrintf("%s\n", qvx::view3d::GLVersionLine(qvx::view3d::ReadGLReport()).c_str());
    });
    std::string error;
    // Only a false result that brings a reason is logged; false with an empty error passes
    // silently.
    if (!qvx::view3d::WriteRequestedGLReport(ReportFolder(), error) && !error.empty())
        LogPrintf("3D view: the GL report was not written: %s\n", error.c_str());
    return true;
}

void COpenGLView::ReadPreferences()
{
    // Without preferences the members keep the values they have.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return;
    // Text that is not a number reads as 0, and the range check turns that, like any extreme
    // value, into 1.0, meaning no correction.
    const double correction = std::atof(prefs->mAspectRatioCorrection.c_str());
    mAspectCorrection = correction > 0.01 && correction < 100.0 ? correction : 1.0;
    mMultiThreaded = prefs->mMultiThreaded != 0;
    mAutoHideCursor = prefs->mAutoHide3DCursor != 0;
    mAutoHideThrottles = prefs->mAutoHide3DThrottles != 0;
    mAutoLightPreference = prefs->mAutoLight != 0;
    mRedGreen = prefs->mRedGreen3D != 0;
    mSmoothShading = prefs->mSmoothShading != 0;
    // A rate of 50 gives 20 ms a frame; zero or less keeps the present period and avoids dividing
    // by zero.
    if (prefs->mRefreshRate > 0)
        mFramePeriodMs = 1000.0 / prefs->mRefreshRate;
}

void COpenGLView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A window folded to nothing keeps its last picture and state.
    if (cx <= 0 || cy <= 0)
        return;
    // The size and the navigator's viewport are recorded even without a context, since only the
    // steps further down need one.
    mWidth = cx;
    mHeight = cy;
    const WZMouseNavigator::Rect client{0, 0, cx, cy};
    mNavigator.SetViewport(client, client);
    if (!mContext.IsValid())
        return;
    // Another context may be current at this moment, so this one is chosen before its framebuffer
    // changes size.
    mContext.MakeCurrent();
    mContext.Resize(cx, cy);
    qvx::view3d::GLTextOverlay::SetSize(cx, cy);
    ResizeViewport();
    if (auto* doc = dynamic_cast<CQvxDoc*>(GetDocument())) {
        CString text;
        text.Format("%d x %d", cx, cy);
        doc->Info().Services().ShowStatusText(text, 2000);
    }
}

// The reference points into the document and must not be kept beyond it.
qvx::FieldOfViewEasing& COpenGLView::FieldOfView()
{
    return mDoc->mFieldOfViewEasing;
}

void COpenGLView::OnUpdate(CView*, LPARAM, CObject*)
{
    // Idle processing draws the frame a pending redraw asks for.
    mRedraw = true;
    if (mDoc == nullptr)
        return;
    // The stored count starts at -1, which no real count equals, so lists not made yet are always
    // built here.
    if (mDoc->mObjects.GetCount() != mSceneObjectCount)
        RebuildSceneLists();
    const qvx::view3d::MovingObjectCamera* modes = MovingCamera();
    const auto followMode = modes != nullptr ? qvx::view3d::FollowModeOf(*modes) : qvx::view3d::FollowMode::kNone;
    // The status text is rewritten only when the mode changes, not on every update.
    if (followMode != mShownFollowMode) {
        mShownFollowMode = followMode;
        UpdateCameraModeText();
    }
    using qvx::view3d::StereoMode;
    // Anaglyph wins when the document has both switches on.
    const StereoMode wanted = mDoc->mAnaglyphic      ? StereoMode::kAnaglyph
                              : mDoc->mStereographic ? StereoMode::kSideBySide
                                                     : StereoMode::kOff;
    if (wanted == mStereo)
        return;
    // Set before the two calls below, because the separation and the viewport layout both depend
    // on the present stereo kind.
    mStereo = wanted;
    TakeStereoSeparation();
    ResizeViewport();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void COpenGLView::ResizeViewport()
{
    if (mWidth <= 0 || mHeight <= 0)
        return;
    mLayout = qvx::view3d::LayoutViewport(mWidth, mHeight, mStereo, mAspectCorrection);
    mRedraw = true;
    // The next Present makes the bitmap again at the size captured by then.
    FreeCaptureBitmap();
}

BOOL COpenGLView::OnEraseBkgnd(CDC*)
{
    // The frame covers the whole client area.
    return TRUE;
}

// A repaint with nothing pending only puts the last capture back on the window; the scene is drawn
// when a frame is wanted or none exists yet. A failed RenderFrame needs no handling here, as
// Present checks the capture itself.
void COpenGLView::OnDraw(CDC* pDC)
{
    if (WantsFrame() || mCapture.empty())
        RenderFrame();
    Present(pDC);
}

bool COpenGLView::EnsureCaptureBitmap(CDC* dc)
{
    // Repeated frames of one size share a bitmap.
    if (mCaptureBitmap != nullptr && mBitmapWidth == mCaptureWidth && mBitmapHeight == mCaptureHeight)
        return true;
    FreeCaptureBitmap();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = mCaptureWidth;
    info.bmiHeader.biHeight = mCaptureHeight; // bottom-up, as the framebuffer is read
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows have no padding, which lets Present copy the picture as one
    // block.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The pixel memory belongs to the bitmap, so the pointer is good only until the bitmap is
    // deleted.
    mCaptureBitmap = ::CreateDIBSection(dc->m_hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    mCaptureBits = static_cast<std::uint32_t*>(bits);
    // Recorded even when creation failed; the null handle still makes the next call try again.
    mBitmapWidth = mCaptureWidth;
    mBitmapHeight = mCaptureHeight;
    return mCaptureBitmap != nullptr && mCaptureBits != nullptr;
}

// Deleting the bitmap releases its pixels too, so the pointer is only cleared. Clearing both makes
// a second call harmless.
void COpenGLView::FreeCaptureBitmap()
{
    if (mCaptureBitmap != nullptr)
        ::DeleteObject(mCaptureBitmap);
    mCaptureBitmap = nullptr;
    mCaptureBits = nullptr;
}

void COpenGLView::Present(CDC* dc)
{
    // The count must match exactly, because the whole capture is copied into a bitmap of just
    // these dimensions.
    if (dc == nullptr || mCaptureWidth <= 0 || mCaptureHeight <= 0 ||
        mCapture.size() != static_cast<std::size_t>(mCaptureWidth) * static_cast<std::size_t>(mCaptureHeight))
        return;
    if (!EnsureCaptureBitmap(dc))
        return;
    // Both the capture and the bitmap are bottom-up.
    std::memcpy(mCaptureBits, mCapture.data(), mCapture.size() * sizeof(std::uint32_t));
    HDC memory = ::CreateCompatibleDC(dc->m_hDC);
    if (memory == nullptr)
        return;
    // The previous bitmap is selected back before the DC goes, since a bitmap still selected into
    // a DC cannot be deleted later.
    HGDIOBJ old = ::SelectObject(memory, mCaptureBitmap);
    ::BitBlt(dc->m_hDC, 0, 0, mCaptureWidth, mCaptureHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

LRESULT COpenGLView::OnEntered3D(WPARAM, LPARAM)
{
    ++mEntered3DCount;
    mRedraw = true;
    OpenAnimationWindows();
    ShowFieldOfView();
    ShowFirstHint();
    // The document's script learns that its 3D view is up.
    if (auto* doc = dynamic_cast<CQvxDoc*>(GetDocument()); doc != nullptr && mDoc != nullptr) {
        // Held for the whole script call, so other work under this mutex waits until on3D returns.
        CInScopeLock lock(&mDoc->mDocumentMutex);
        mDoc->Services().CallScript(*doc, "on3D");
    }
    return 0;
}

// Takes the view down in dependency order: helper windows first, then the running calculation
// step, the GL names while their context still exists, the context itself, and the base class
// last.
void COpenGLView::OnDestroy()
{
    mReady = false;
    // Releases the mouse only if this window holds it, so another window's capture is left alone.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CloseAnimationWindows();
    // The terrain editor window does not outlive the view it edits in.
    mMeshEditor.window.reset();
    // The process clock runs on real time again whatever ended the recording.
    StopVideoClock();
    if (mDoc != nullptr) {
        // A step that does not end must not hold the window: wait a bounded time, then go on.
        if (mDoc->mCalcThread != nullptr)
            mDoc->mStepDone.Wait(kCloseStepWaitMs);
        // Must come before the context is destroyed, and outside the lock below because it takes
        // the same mutex itself.
        FreeGLNames();
        CInScopeLock lock(&mDoc->mDocumentMutex);
        if (auto* events = dynamic_cast<IScriptEvents*>(mDoc->mScriptManager.get()))
            events->Left3D();
    }
    // Messages still queued for this window are dropped while its handle can identify them.
    if (mTimedMessages != nullptr && m_hWnd != nullptr)
        mTimedMessages->RemoveFor(m_hWnd);
    mContext.Destroy();
    FreeCaptureBitmap();
    CView::OnDestroy();
}

// Frees the GL objects made for this view and its document. The caller must have checked mDoc,
// which is used here without a test.
void COpenGLView::FreeGLNames()
{
    if (!mContext.IsValid())
        return;
    // GL deletes names in whichever context is current, so this view's own must be chosen first.
    mContext.MakeCurrent();
    FreeStarSky();
    CInScopeLock lock(&mDoc->mDocumentMutex);
    bool& closing = qvx::ThreeDClosing();
    // The old value is put back afterwards, so a closing already under way elsewhere does not end
    // here.
    const bool wasClosing = closing;
    closing = true;
    mDoc->FreeDisplayLists();
    FreeTextures();
    qvx::view3d::FreeOutlineFonts();
    qvx::view3d::GLTextOverlay::FreeFonts();
    closing = wasClosing;
    // The vectors hold plain pointers to the scene's objects; clearing them deletes no object but
    // leaves none to dangle.
    mStaticScene.clear();
    mLights.clear();
    mDoc->mWatersToStep.RemoveAll();
    mTranslucent.clear();
    mDraw.mTransparentList.RemoveAll();
}
