#pragma once
// COpenGLView: the window that shows a document in 3D. It owns an off-screen GL context; a frame
// draws into the context's framebuffer and the swap copies it into the capture bitmap, which is
// put on the window and stays the picture later reads use.

#include "objects/DrawContext.h"
#include "platform/gl/OffscreenGLContext.h"
#include "platform/mfc/View.h"
#include "render3d/GLVSync.h"
#include "render3d/ViewGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

class CDocInfo;
class CQvxDoc;
class TimedMessageQueue;
class WZObject;

// The view's drawing context: what one 3D view hands to the objects it draws.
class CDrawContext3D : public CDrawContext {
public:
    qvx::view3d::ViewCone mCone;
    // Round everything drawn in this frame.
    qvx::view3d::BoundingSphere mVisibleSphere;
};

// The message that reaches the document's start-of-3D handling shortly after entering 3D.
constexpr UINT kMsgEntered3D = 0x886F;
constexpr int kEntered3DDelayMs = 10;
// How long closing the view waits for a calculation step that does not end.
constexpr DWORD kCloseStepWaitMs = 1000;
// How long a frame waits for the calculation step before drawing what is there.
constexpr DWORD kFrameStepWaitMs = 5000;
// The marker that tells objects the 3D view draws them.
constexpr int k3DViewMarker = 0x54545454;
constexpr int kMaxSceneLights = 8;

class COpenGLView : public CView {
    DECLARE_DYNCREATE(COpenGLView)
public:
    COpenGLView();
    ~COpenGLView() override;

    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {}

    // The program gives the view its queue of timed messages before the window is made.
    void SetTimedMessages(TimedMessageQueue* queue) { mTimedMessages = queue; }

    // Prepares the document for 3D; 1 when the view has no document (nothing done), else 0.
    int Enter3D();
    bool IsReady() const { return mReady; }
    // A frame is wanted: a redraw is pending or the field of view still moves.
    bool WantsFrame() const { return mReady && (mRedraw || !mFov.Settled()); }
    void RequestRedraw() { mRedraw = true; }

    // Draws one frame into the framebuffer; false when nothing could be drawn.
    bool RenderFrame();
    // The swap: the framebuffer into the capture bitmap and onto the DC.
    void Present(CDC* dc);
    // The last presented picture, bottom row first, 0x00RRGGBB.
    const std::vector<std::uint32_t>& CapturedPixels() const { return mCapture; }

    // Draws the scene at another size on a context of its own, bottom row first, 0x00RRGGBB. False
    // with the reason in error when it cannot; the window's size, viewport, projection and context
    // stay as they were either way.
    bool RenderOffscreen(int width, int height, std::vector<std::uint32_t>& pixels, std::string& error);

    // The scene lists: static objects and lights, rebuilt on entering 3D and when the scene changes.
    void RebuildSceneLists();
    const std::vector<WZObject*>& StaticScene() const { return mStaticScene; }
    const std::vector<WZObject*>& SceneLights() const { return mLights; }
    bool UsesAutoLight() const { return mAutoLight; }

    CDocInfo* DocInfo() const { return mDoc; }
    CDrawContext3D& DrawContext() { return mDraw; }
    const qvx::view3d::ViewportLayout& Viewport() const { return mLayout; }
    const qvx::view3d::ProjectionValues& Projection() const { return mProjection; }
    qvx::view3d::FieldOfViewEasing& FieldOfView() { return mFov; }
    const CGLVSync& VSync() const { return mVSync; }
    int ClientWidth() const { return mWidth; }
    int ClientHeight() const { return mHeight; }
    int Entered3DCount() const { return mEntered3DCount; }

    qvx::view3d::StereoMode mStereo = qvx::view3d::StereoMode::kOff;
    // Anaglyph passes: green first when set, else red first.
    bool mRedGreen = false;
    // Separation of the two eyes in metres.
    double mEyeSeparation = 0.0065;
    // Aspect correction (AspectRatioCorrection), and the preferences a frame follows.
    double mAspectCorrection = 1.0;
    bool mMultiThreaded = false;
    bool mAutoLightPreference = true;
    bool mSmoothShading = true;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnEntered3D(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ReadPreferences();
    bool CreateContext();
    void ResizeViewport();
    void InitRenderState(int width, int height);
    void SetProjection(double aspect);
    void SetModelView(const WZVector3& eye, const WZVector3& target);
    void ApplyLights();
    void ShadeSmoothly(CDocInfo& info);
    void RenderEye(int viewportX, const WZVector3& eye, const WZVector3& target, int colourPass);
    void RenderScene();
    void DrawVisibleObjects();
    void DrawTranslucentObjects();
    void TakeStoredCamera();
    void WorkingCamera(WZVector3& eye, WZVector3& target) const;
    void FrameDone();
    void FreeGLNames();
    bool EnsureCaptureBitmap(CDC* dc);
    void FreeCaptureBitmap();

    CDocInfo* mDoc = nullptr;
    COffscreenGLContext mContext;
    CDrawContext3D mDraw;
    CGLVSync mVSync;
    TimedMessageQueue* mTimedMessages = nullptr;
    qvx::view3d::ViewportLayout mLayout;
    qvx::view3d::ProjectionValues mProjection;
    qvx::view3d::FieldOfViewEasing mFov;
    qvx::view3d::Matrix4 mViewMatrix{};
    std::vector<WZObject*> mStaticScene;
    std::vector<WZObject*> mLights;
    std::vector<WZObject*> mTranslucent;
    // The last frame read back, bottom row first, and the bitmap it is put on the window through.
    std::vector<std::uint32_t> mCapture;
    int mCaptureWidth = 0;
    int mCaptureHeight = 0;
    HBITMAP mCaptureBitmap = nullptr;
    int mBitmapWidth = 0;
    int mBitmapHeight = 0;
    std::uint32_t* mCaptureBits = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    double mFramePeriodMs = 1000.0 / 60.0;
    float mBackground[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool mRedraw = true;
    bool mReady = false;
    bool mAutoLight = false;
    WZVector3 mAutoLightPosition;
    // The camera the frames draw from: the document's stored camera, taken once the step is done.
    WZVector3 mWorkingEye;
    WZVector3 mWorkingTarget;
    bool mHasWorkingCamera = false;
    int mEntered3DCount = 0;
};
