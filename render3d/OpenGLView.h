#pragma once
// COpenGLView: the window that shows a document in 3D. It owns an off-screen GL context; a frame
// draws into the context's framebuffer and the swap copies it into the capture bitmap, which is
// put on the window and stays the picture later reads use.

#include "objects/DrawContext.h"
#include "platform/gl/OffscreenGLContext.h"
#include "platform/mfc/View.h"
#include "render3d/CameraMoves.h"
#include "render3d/FollowCamera.h"
#include "render3d/FrameRate.h"
#include "render3d/GLVSync.h"
#include "render3d/KeyNavigation.h"
#include "render3d/MeshEditing.h"
#include "render3d/PickRecords.h"
#include "render3d/PlanCamera.h"
#include "render3d/ScreenPicture.h"
#include "render3d/ViewGeometry.h"
#include "render3d/WZMouseNavigator.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDocInfo;
class CQvxDoc;
class TimedMessageQueue;
class WZGroup;
class WZObject;

// The view's drawing context: what one 3D view hands to the objects it draws.
class CDrawContext3D : public CDrawContext {
public:
    void DrawFlatText3D(const CString& text, const CString& face, bool bold, bool italic, double height,
                        const WZVector3& at, double angle) const override;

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
// How long the cursor stays after it last moved over the scene.
constexpr int kCursorShownMs = 2000;
// Messages other windows send the view: start motion, stop it, stop it and leave 3D.
constexpr UINT kMsgStartMotion = 0x8852;
constexpr UINT kMsgStopMotion = 0x8853;
constexpr UINT kMsgStopAndLeave = 0x8854;
// The main frame's request to switch the active document between plan and 3D.
constexpr UINT kMsgToggle3DView = 0x8850;
// Step the status-bar hint on; run one animation step here (wParam: full step); draw again.
constexpr UINT kMsgNextHint = 0x8855;
constexpr UINT kMsgAnimationStep = 0x885C;
constexpr UINT kMsgRepaint = 0x8869;
// Reset the Frames Per Second totals (also the R key in the view).
constexpr UINT kResetFrameTotalsCommand = 35243;
// Opens the lighting dialog over the view.
constexpr UINT kAdjustLightingCommand = 34721;
// The Edit menu's mesh commands: in 3D, while the mesh editor is open, they act on its mesh.
constexpr UINT kEditMenuConformObjects = 34516;
constexpr UINT kEditMenuConformContours = 34522;
constexpr UINT kEditMenuConformBoth = 34523;
constexpr UINT kEditMenuSmooth = 34742;

// What the user is told when the 3D view gets no rendering context, by the step that failed.
const char* RenderContextFailureText(COffscreenGLContext::Failure step);

class COpenGLView : public CView {
    DECLARE_DYNCREATE(COpenGLView)
public:
    COpenGLView();
    ~COpenGLView() override;

    void OnDraw(CDC* pDC) override;
    // Alt released alone is swallowed here, before the frame's menu bar sees it: Alt serves the view's
    // navigation and must not put the menu bar into keyboard mode.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A changed setting (the grid, colours, the stereo switches) shows in the next frame.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // The program gives the view its queue of timed messages before the window is made.
    void SetTimedMessages(TimedMessageQueue* queue) { mTimedMessages = queue; }

    // Prepares the document for 3D; 1 when the view has no document (nothing done), else 0.
    int Enter3D();
    bool IsReady() const { return mReady; }
    // A frame is wanted: a redraw is pending or the field of view still moves.
    bool WantsFrame() const;
    void RequestRedraw() { mRedraw = true; }

    // Draws one frame into the framebuffer; false when nothing could be drawn.
    bool RenderFrame();
    // The swap: the framebuffer into the capture bitmap and onto the DC.
    void Present(CDC* dc);
    // The last presented picture, bottom row first, 0x00RRGGBB.
    const std::vector<std::uint32_t>& CapturedPixels() const { return mCapture; }
    int CaptureWidth() const { return mCaptureWidth; }
    int CaptureHeight() const { return mCaptureHeight; }

    // Draws the scene at another size on a context of its own, bottom row first, 0x00RRGGBB. False
    // with the reason in error when it cannot; the window's size, viewport, projection and context
    // stay as they were either way.
    bool RenderOffscreen(int width, int height, std::vector<std::uint32_t>& pixels, std::string& error);

    // The scene lists: static objects and lights, rebuilt on entering 3D and when the scene changes.
    void RebuildSceneLists();
    // The Options as changed: read again, the objects drawn afresh with them, the shading redone.
    void ApplyPreferences();
    const std::vector<WZObject*>& StaticScene() const { return mStaticScene; }
    const std::vector<WZObject*>& SceneLights() const { return mLights; }
    bool UsesAutoLight() const { return mAutoLight; }

    CDocInfo* DocInfo() const { return mDoc; }
    CDrawContext3D& DrawContext() { return mDraw; }
    const qvx::view3d::ViewportLayout& Viewport() const { return mLayout; }
    const qvx::view3d::ProjectionValues& Projection() const { return mProjection; }
    // The document's field of view as the frames draw it (the view has entered 3D).
    qvx::FieldOfViewEasing& FieldOfView();
    const CGLVSync& VSync() const { return mVSync; }
    int ClientWidth() const { return mWidth; }
    int ClientHeight() const { return mHeight; }
    int Entered3DCount() const { return mEntered3DCount; }

    // Navigation. Keys and wheel turns are recorded by the window handlers and applied by the next
    // frame, between two calculation steps.
    bool HasPendingInput() const { return mPlainKey.pending || mSystemKey.pending || mWheelDelta != 0; }
    void ApplyPendingInput();
    qvx::view3d::CameraRecord Camera() const;
    void SetCamera(const qvx::view3d::CameraRecord& camera);
    qvx::view3d::NavigationModes Modes() const;
    bool IsMotionRunning() const { return mMotion; }
    // The cursor over the scene: shown when the mouse moves or the wheel turns over the client area
    // (screenPoint in screen coordinates, the cursor's place when null), hidden by the first frame
    // delayMs later unless the mesh editor is open or the preferences keep it.
    void UpdateCursor(int delayMs, const CPoint* screenPoint = nullptr);
    bool IsCursorHidden() const { return mCursorHidden; }
    // The cursor with no visible pixel that stands for a hidden one.
    static HCURSOR BlankCursor();
    // Engineer mode drives backwards.
    bool IsBacking() const { return mBacking; }
    // The mouse navigation the frames sample: a left drag flies, and the camera glides on a while
    // after the button comes up.
    const WZMouseNavigator& MouseNavigator() const { return mNavigator; }
    bool IsNavigating() const { return mNavigating; }
    void StartMotion(bool clearStatus);
    // Home: the camera goes back to the view of the whole plan a first look into 3D gives.
    void ReturnHome();
    // Stops motion; with leave the view also asks the main frame to go back to the plan.
    void StopMotion(bool leave);
    bool mFlyover = false;

    // Picking: the hit records of selection mode at a client point (1 x 1 pixels).
    std::vector<qvx::view3d::HitRecord> PickAt(int x, int y);
    // Throws the turnout numbered number by the part a click named; 1 when there is such a turnout.
    int SwitchTurnoutAt(int part, int number);
    // What a left click (or a right click with rightPick) at a client point does.
    void ClickAt(UINT flags, int x, int y, bool rightPick);
    // The top-level object holding the hit record's object (itself when top-level); null when gone.
    const WZObject* PickedTopLevel(const qvx::view3d::HitRecord& hit) const;
    // A car of the plan named by a hit record: the car that is the first name or holds it, the car
    // coupled to it nearer in plan to the picked point (its member named second, else its centre).
    // No car when the names hold none.
    struct MovingPick {
        WZGroup* car = nullptr;
        WZGroup* neighbour = nullptr;
    };
    MovingPick FindMovingObjectByName(std::uint32_t first, std::uint32_t second) const;

    // The mesh editor: the mesh (a document object) is edited in place through its target until the
    // view goes; mouse moves pick its vertex under the cursor, left drags raise or lower the terrain
    // there, the right button opens the editor's menu. False when the view cannot (no document, the
    // mesh is not the document's).
    bool OpenMeshEditor(WZObject& mesh, std::unique_ptr<qvx::view3d::IMeshEditTarget> target);
    bool IsMeshEditorActive() { return EditedMesh() != nullptr; }
    WZObject* MeshInEditor() { return EditedMesh(); }
    // The editor lets its mesh go (and its terrain editor window closes); the mesh stays as edited.
    void CloseMeshEditor();
    // The terrain editor window's link: kept while the mesh editor is open and dropped with it, when
    // the mesh leaves the document or the view goes (the link closes its window then).
    void SetTerrainEditor(std::unique_ptr<qvx::view3d::ITerrainEditorLink> editor);
    qvx::view3d::ITerrainEditorLink* TerrainEditor() const { return mMeshEditor.window.get(); }
    // The shape a drag gives the terrain (0 fractal, 1 mound, 2 peak, 3 flat, 4 smooth): the
    // document's, which the terrain editor window sets.
    void SetMeshEditShape(int shape);
    int MeshEditShape() const;
    // The edited mesh's heights or colours changed outside a drag: its drawing data is rebuilt, the
    // cone goes to the current vertex's new height (shown in the terrain editor) and the view redraws.
    void EditedMeshChanged();
    // The vertex under a client point becomes the current one and the cone moves to it; false when
    // no vertex lies under it.
    bool HoverMeshAt(int x, int y);
    // A drag of dy pixels (negative is up) at the current vertex.
    void DragMesh(UINT flags, int dy);
    void EndMeshDrag();
    // Every name the edited mesh gives in the pick window in a selection pass (1 near the cone, 2
    // wider, 0 every vertex): by GL selection, and worked out from the same regions and matrices
    // (the hover uses the second, far quicker in the software renderer; the first is its yardstick).
    std::vector<std::uint32_t> PickMeshNames(const qvx::view3d::PickWindow& window, int attempt);
    std::vector<std::uint32_t> SelectMeshNames(const qvx::view3d::PickWindow& window, int attempt);
    const WZVector3& MeshEditPoint() const { return mDraw.mEditPoint; }
    std::uint32_t CurrentMeshVertex() const { return mMeshEditor.vertex; }
    // The editor's whole-mesh commands (smooth, conform to objects, to contours, both).
    void RunMeshCommand(UINT id);

    // The group open in the group editor (null when none): the document's "Only show object" draws it
    // alone, and without "Show complete object" only its ticked (marked) members are drawn.
    void SetEditedGroup(WZGroup* group) { mEditedGroup = group; }

    // Pictures out (the dialogs that ask for sizes, paths and printers give their answers here).
    // The frame on the screen to a file of a type (JPEG 3, TIFF 4, else BMP); false, with a
    // message and no file, when nothing could be written.
    bool ExportScreenToFile(const char* path, int type);
    // A rendering at width x height to a file.
    bool ExportViewToFile(int width, int height, const char* path, int type);
    // The frame on the screen to the clipboard as a device-independent bitmap.
    bool CopyToClipboard();
    // One page on a printer DC: a quarter-size rendering stretched to picture size, centred.
    bool PrintView(CDC* printer, int pictureWidth, int pictureHeight);
    // The same picture drawn on a page the caller has started.
    bool DrawPrintedPicture(CDC* printer, int pictureWidth, int pictureHeight);
    bool IsCapturing() const { return mCapturing; }

    // Video time: while a recording runs each drawn frame moves the process clock on by a video
    // frame over oversample, and one drawn frame in oversample is handed to FrameCaptured.
    void StartVideoClock(double framesPerSecond, int oversample);
    void StopVideoClock();
    const qvx::view3d::VideoCadence& VideoClock() const { return mVideoCadence; }
    const std::string& FrameRateText() const { return mFrameRate.Text(); }
    // The frame statistics start afresh once the next few animation steps have run.
    void ResetFrameTotals();

    // Status: the camera mode text, the rotating hints and the stereo separation.
    void UpdateCameraModeText();
    const CString& CameraModeText() const { return mCameraModeText; }
    // "FOV  40.0°": the field of view the frames draw at, in its status pane.
    void ShowFieldOfView();

    // The context menus (the plan view's too) and the view's two of them.
    static constexpr UINT kContextMenus = 7062;
    static constexpr int kViewPopupSubMenu = 0;
    static constexpr int kMeshEditorSubMenu = 10;
    // The next (direction >= 0) or the one before of the rotating hints that applies, in the status
    // bar's message pane; the mesh editor has hints of its own.
    void NextStatusHint(int direction);
    int HintIndex() const { return mHintIndex; }
    int LastHint() const { return mLastHint; }
    void SetStereoSeparation(double value);
    // The stored separation of the present stereo kind the eyes take, when the document has one.
    void TakeStereoSeparation();
    // The present stereo kind's separation as the adjust window's slider shows it (0..1000).
    double StereoSeparation() const;
    // The document's stereo switches, one bit per set: "Blk" in byte 3 from bit 6, "Follow" in byte
    // 4 from bit 1.
    static constexpr int kStereoBlackByte = 3;
    static constexpr int kStereoBlackBit = 6;
    static constexpr int kStereoFollowByte = 4;
    static constexpr int kStereoFollowBit = 1;
    // The group editor's "Only show object" and "Show complete object" in byte 3.
    static constexpr int kEditorSwitchByte = 3;
    static constexpr int kEditorOnlyShowBit = 2;
    static constexpr int kEditorShowCompleteBit = 3;
    // The stereo set in use as the frame draws it: the eyes' separation, the focal setting, the
    // document's "Follow" switch and the reverse preference of the set.
    qvx::view3d::StereoSettings StereoSetInUse() const;
    // While the stereo set is being adjusted the frames mark the point where the two eyes converge,
    // until the end time (clock milliseconds; 0 ends it at once).
    static constexpr double kStereoOverlayMs = 1500.0;
    void ShowStereoOverlay(double endMs);
    bool StereoOverlayShown() const { return mStereoOverlayDrawn; }

    qvx::view3d::StereoMode mStereo = qvx::view3d::StereoMode::kOff;
    // The document's stereo settings come in two sets: 0 for anaglyph, 1 for side by side.
    int StereoSet() const { return mStereo == qvx::view3d::StereoMode::kAnaglyph ? 0 : 1; }
    // Focal setting of each set (0..100); 0 lets the focus follow the camera target.
    double mStereoFocal[2] = {0.0, 0.0};
    // Anaglyph passes: green first when set, else red first.
    bool mRedGreen = false;
    // Separation of the two eyes in metres.
    double mEyeSeparation = 0.0065;
    double mStereoOverlayEndMs = 0.0;
    bool mStereoOverlayDrawn = false;  // the last frame showed it: one more frame takes it away
    // Aspect correction (AspectRatioCorrection), and the preferences a frame follows.
    double mAspectCorrection = 1.0;
    bool mMultiThreaded = false;
    // How long a frame waits for the calculation step; tests of a hung step shorten it.
    DWORD mFrameStepWaitMs = kFrameStepWaitMs;
    bool mAutoLightPreference = true;
    bool mSmoothShading = true;

protected:
    // The document's moving object and camera modes, kept by the program per document; null: none.
    virtual const qvx::view3d::MovingObjectCamera* MovingCamera() const { return nullptr; }
    // A right pick hit the top-level object: a group becomes the moving object followed, anything
    // else ends following.
    virtual void FollowPicked(const WZObject& object) {}
    // A right double click: nothing is followed any more.
    virtual void StopFollowing() {}
    // The field-of-view text in its pane of the status bar.
    virtual void ShowFieldOfViewText(const CString& text) {}
    // The camera mode ("Explore", "Following" and the object's name) in its pane; the message pane
    // without one.
    virtual void ShowCameraModeText(const CString& text) { ShowStatus(text); }
    // The numbers of the cars coupled at a car's front and rear (0: none); false when the group is
    // no car.
    virtual bool CarNeighbours(const WZGroup& car, int& front, int& rear) const { return false; }
    // A Shift+click on a car uncouples it from neighbour, or from both sides when null; true when
    // it was coupled there.
    virtual bool UncoupleCar(WZGroup& car, WZGroup* neighbour) { return false; }
    // The group editor beside the view: while it is open motion does not start, and Tab, Enter and
    // Esc close it (keep: Done, else the colours go back).
    virtual bool IsGroupEditorOpen() const { return false; }
    virtual void CloseGroupEditor(bool keep) {}
    // The windows the program shows beside the view while it is in 3D (throttles): opened once the
    // view has entered 3D, closed before it goes.
    virtual void OpenAnimationWindows() {}
    virtual void CloseAnimationWindows() {}
    // A frame the video takes was drawn and read back into CapturedPixels().
    virtual void FrameCaptured() {}
    // Once a second: frames per second and the average busy fraction, as the frame-rate text shows them.
    virtual void ShowFrameRate(const std::string& text) {}
    // The throttle windows open beside the view: the frame that hides the idle cursor hides those
    // away from it, and the mouse coming near one shows it again.
    virtual std::vector<CWnd*> ThrottleWindows() const { return {}; }
    // The frame is done and its step asked for: what waits for the finished frame (throttle reports).
    virtual void AfterFrame() {}
    // The profile tracker's display mode (0 self, 1 hierarchical, 2 and 3 their deviations).
    virtual int ProfilerMode() const { return 0; }
    // Engineer mode: the camera moves step metres on along the track towards its target and looks
    // along it; false when it could not (no camera object, no track under it).
    virtual bool PlaceEngineerOnTrack(double step) { return false; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnEntered3D(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnStartMotionMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStopMotionMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStopAndLeaveMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnResetFrameTotals();
    afx_msg void OnAdjustLighting();
    afx_msg void OnMeshCommand(UINT id);
    afx_msg void OnUpdateMeshCommand(CCmdUI* cmdUI);
    afx_msg BOOL OnEditMenuMeshCommand(UINT id);
    afx_msg void OnUpdateEditMenuMeshCommand(CCmdUI* cmdUI);
    afx_msg LRESULT OnNextHintMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAnimationStepMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRepaintMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Adds a light of the document to the scene, numbered in collection order; eight at most.
    void CollectSceneLight(WZObject& light);
    void ReadPreferences();
    bool CreateContext();
    // Gives the document's textures to the current context (grey in the grey display style); those
    // uploaded already stay, unless the display style changed since.
    void ReloadTextures();
    void FreeTextures();
    void ResizeViewport();
    void InitRenderState(int width, int height);
    // With pickViewport, the projection narrows to the pick rectangle of pickSize pixels centred at
    // pickX, pickY (GL rows).
    void SetProjection(double aspect, const int* pickViewport = nullptr, double pickX = 0.0, double pickY = 0.0,
                       double pickSize = 1.0);
    // The edited mesh while it is still the document's; the editor closes when it is gone.
    WZObject* EditedMesh();
    // The pick projection and camera of the mesh editor's hover; false without a mesh or context.
    bool BeginMeshPick(const qvx::view3d::PickWindow& window);
    // The right button's menu while the mesh editor is open.
    void ShowMeshEditorMenu(CPoint point);
    // The mesh editor's own light above the cone.
    void ApplyEditingLight();
    void SetModelView(const WZVector3& eye, const WZVector3& target);
    void ApplyLights();
    void ShadeSmoothly(CDocInfo& info);
    void RenderEye(int viewportX, const WZVector3& eye, const WZVector3& target, int colourPass);
    void RenderScene();
    // The document's grid in 3D, under the scene.
    void DrawGrid();
    // The ground under a plan without terrain: found with the scene lists, drawn under the scene.
    void CollectGround();
    void DrawGround();
    void DrawConvergenceMark(const WZVector3& eye, const WZVector3& focus);
    void DrawVisibleObjects();
    // The night sky of the star catalogue, when the document shows it.
    void LoadStarsIfShown();
    void DrawStarSky();
    bool MakeStarTexture();
    void CompileStarSky(double radius, double spriteScale);
    void FreeStarSky();
    // Objects that asked during the first pass to be drawn again after every surface (a mesh's
    // fascia), culled as before.
    void DrawSecondPass();
    void DrawTranslucentObjects();
    void TakeStoredCamera();
    // The stored camera keeps to the document's moving object while a follow mode is on.
    void FollowMovingObject();
    void WorkingCamera(WZVector3& eye, WZVector3& target) const;
    void FrameDone();
    void ScriptsAfterStep();
    void RequestAnimationStep();
    bool HandleCommandKey(UINT key);
    void RecordHeldKey(UINT key, UINT repeat, UINT flags, bool system);
    void StepFieldOfView(bool zoomIn, bool shift);
    // Engineer mode: Up and Down set the train's speed and direction; while motion runs each frame
    // moves the camera on along the track by the speed.
    void DriveEngineer(bool up, bool shift);
    bool MoveEngineerAlongTrack();
    // The navigator's amounts for this frame, handed to the document's navigation step.
    void SampleNavigator();
    void RecordMouse(UINT flags, CPoint point);
    void CameraChanged();
    void ShowStatus(const CString& text);
    void ShowHint(int id);
    void ShowFirstHint();
    void KeepHintIndex();
    bool Following() const;
    void ShowError(const CString& text);
    // The latest frame, drawn first when one is pending.
    bool CurrentFrame();
    void FreeGLNames();
    // The profile tracker or the mini tracker over the finished scene, while profiling is on.
    static bool ProfilerOverlayWanted();
    void DrawProfilerOverlay();
    bool mProfilerOverlayDrawn = false;
    bool EnsureCaptureBitmap(CDC* dc);
    void FreeCaptureBitmap();

    CDocInfo* mDoc = nullptr;
    COffscreenGLContext mContext;
    CDrawContext3D mDraw;
    CGLVSync mVSync;
    TimedMessageQueue* mTimedMessages = nullptr;
    qvx::view3d::ViewportLayout mLayout;
    qvx::view3d::ProjectionValues mProjection;
    qvx::view3d::Matrix4 mViewMatrix{};
    std::vector<WZObject*> mStaticScene;
    // The document's object count when the scene lists were made: objects added or removed while
    // the view is open (a command, a script) make them again.
    INT_PTR mSceneObjectCount = -1;
    std::vector<WZObject*> mLights;
    std::vector<WZObject*> mTranslucent;
    // The last frame read back, bottom row first, and the bitmap it is put on the window through.
    std::vector<std::uint32_t> mCapture;
    qvx::view3d::PictureWriter mPictureWriter;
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
    bool mGroundShown = false;
    qvx::view3d::Box mGround;
    qvx::view3d::FollowTrack mFollowTrack;
    // The follow mode the status bar shows.
    qvx::view3d::FollowMode mShownFollowMode = qvx::view3d::FollowMode::kNone;
    int mEntered3DCount = 0;
    // When the last frame's step was done, for the scripts' frame factor.
    std::chrono::steady_clock::time_point mLastFrameTime;
    bool mHasFrameTime = false;
    // The display style the textures were last uploaded in.
    bool mTexturesGrey = false;

    // A key held down: applied once by the next frame, with the modifiers of its press.
    struct HeldKey {
        UINT key = 0;
        UINT repeat = 0;
        UINT flags = 0;
        bool pending = false;
        qvx::view3d::KeyModifiers modifiers;
    };
    HeldKey mPlainKey;
    HeldKey mSystemKey;
    WZMouseNavigator mNavigator;
    CPoint mPointer;
    UINT mMouseFlags = 0;
    bool mNavigating = false;
    std::chrono::steady_clock::time_point mNavigationTime;
    bool mHasNavigationTime = false;
    int mWheelDelta = 0;
    UINT mWheelFlags = 0;
    qvx::view3d::WheelNotches mWheelNotches;
    bool mMotion = false;
    bool mBacking = false;
    std::chrono::steady_clock::time_point mTrackMoveTime;
    bool mHasTrackMoveTime = false;
    CString mCameraModeText;
    // Set while the clipboard copy reads the frame.
    bool mCapturing = false;
    int mHintIndex = 0;
    int mLastHint = 0;
    // The star sky's compiled list, its sprite texture and pixels, and what the list was made for.
    struct StarSkyKey {
        double radius = 0.0;
        double spriteScale = 0.0;
        std::size_t stars = 0;
        std::uint64_t generation = 0;
        bool operator==(const StarSkyKey&) const = default;
    };
    unsigned int mStarList = 0;
    unsigned int mStarTexture = 0;
    std::vector<std::uint8_t> mStarPixels;
    StarSkyKey mStarKey;
    // The mesh editor's state while a mesh is open in it.
    struct MeshEditorState {
        WZObject* mesh = nullptr;
        int number = 0;
        std::unique_ptr<qvx::view3d::IMeshEditTarget> target;
        std::unique_ptr<qvx::view3d::ITerrainEditorLink> window;
        std::uint32_t vertex = 0;
        bool dragging = false;
        bool modifying = false;
        CPoint last;
    };
    MeshEditorState mMeshEditor;
    WZGroup* mEditedGroup = nullptr;
    // Draws the edited group as its editor's display boxes say; false to draw it as any object.
    bool DrawEditedGroup(WZObject& object);
    // The scene's cursor for the view's background and mode, and the frame that hides it.
    HCURSOR SceneCursor() const;
    void HideIdleCursor();
    void HideThrottlesAwayFrom(const CPoint& screenPoint);
    void ShowThrottlesNear(const CPoint& screenPoint);
    double mCursorHideTime = 0.0;
    bool mCursorHidden = false;
    bool mAutoHideCursor = true;
    bool mAutoHideThrottles = false;
    // The GL light the mesh editor's light took, -1 for none: switched off once the editor closes.
    int mEditingLight = -1;
    qvx::view3d::FrameRateMeter mFrameRate;
    qvx::view3d::VideoCadence mVideoCadence;
};
