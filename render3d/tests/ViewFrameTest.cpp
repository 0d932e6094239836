// The frame of a document's 3D view: a translucent object drawn last under the texture it had
// bound, the view's reset of its frame totals (command and R key) and the messages other windows
// send it; with profiling on, a sample of each frame drawn.

#include "foundation/Profiler.h"
#include "objects/WZTextureRef.h"
#include "platform/mfc/DC.h"
#include "preferences/CWZPreferences.h"
#include "render3d/WZTexture.h"
#include "render3d/tests/TestViewWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A unit square upright at y = 0 (x and z from 0 to 1), drawn unlit under its texture. Bound with
// "use alpha" it is translucent: it queues itself and draws in the frame's last pass.
class TexturedPane : public WZObject {
public:
    explicit TexturedPane(IDocumentModel* doc) : WZObject(doc) {}
    void Draw3D(CDrawContext& view, int, COLORREF) override
    {
        if (!view.mDeferredSwitch) {
            mTexture.Bind(view, false);
            const bool queued = view.mAlphaTexture == &mTexture && QueueTransparent(view);
            mTexture.Unbind(view);
            if (queued)
                return;
        }
        ++mDrawnInLastPass;
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_LIGHTING);
        glColor4ub(255, 255, 255, 255);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex3f(0, 0, 0);
        glTexCoord2f(1, 0);
        glVertex3f(1, 0, 0);
        glTexCoord2f(1, 1);
        glVertex3f(1, 0, 1);
        glTexCoord2f(0, 1);
        glVertex3f(0, 0, 1);
        glEnd();
        glPopAttrib();
    }
    WZTextureRef mTexture;
    int mDrawnInLastPass = 0;
};

// The same square, its texture laid by the reference's planes (S along x, T along z) instead of
// coordinates of its own, as a group's texture covers its members.
class PlanedPane : public WZObject {
public:
    explicit PlanedPane(IDocumentModel* doc) : WZObject(doc)
    {
        const double planeS[4] = {1.0, 0.0, 0.0, 0.0};
        const double planeT[4] = {0.0, 0.0, 1.0, 0.0};
        std::copy(planeS, planeS + 4, mTexture.mPlaneS);
        std::copy(planeT, planeT + 4, mTexture.mPlaneT);
        mTexture.mRepeat = 0;
    }
    void Draw3D(CDrawContext& view, int, COLORREF) override
    {
        mTexture.Bind(view, true);
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_LIGHTING);
        glColor4ub(255, 255, 255, 255);
        glBegin(GL_QUADS);
        glVertex3f(0, 0, 0);
        glVertex3f(1, 0, 0);
        glVertex3f(1, 0, 1);
        glVertex3f(0, 0, 1);
        glEnd();
        glPopAttrib();
        mTexture.Unbind(view);
    }
    WZTextureRef mTexture;
};

struct ViewFrame : ::testing::Test {
    ViewFrame()
    {
        setenv("QVX_REGISTRY", (std::filesystem::temp_directory_path() / "qvx-render3d-frame-registry").c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        EXPECT_TRUE(window.Doc().OnNewDocument());
    }
    std::unique_ptr<CWZPreferences> prefs;
    qvx::test::TestViewWindow window;
};

int PixelChannel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

} // namespace

TEST_F(ViewFrame, TranslucentObjectBlendsUnderTheTextureItQueuedWith)
{
    CDocInfo& info = window.Doc().mDocInfo;
    info.mBackground3D = 0xFFFFFF;
    // Level at 0.8: the pane fills the middle and lower part of the picture, not the top.
    info.mCameraEye = WZVector3(0.5, -3.0, 0.8);
    info.mCameraTarget = WZVector3(0.5, 0.0, 0.8);
    // Red at half opacity, owned by the document's texture list.
    auto* picture = new WZTexture;
    picture->mWidth = picture->mImageWidth = 4;
    picture->mHeight = picture->mImageHeight = 4;
    picture->mPixels.resize(4 * 4 * 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            picture->SetPixel(r, c, 0x800000FF);
    info.mTextures.AddTail(picture);
    auto* pane = new TexturedPane(&info);
    pane->mTexture.mTexture = picture;
    pane->mTexture.mUseAlpha = 1;
    pane->SetLayer(info.mCurrentLayer, FALSE);
    info.mObjects.AddTail(pane);

    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->IsReady());
    const int drawnBefore = pane->mDrawnInLastPass;
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(pane->mDrawnInLastPass, drawnBefore + 1) << "once a frame, in the last pass";
    EXPECT_EQ(pane->mDeferredRef, &pane->mTexture);
    // Half red over white: untextured it would be white, opaque red, unblended red.
    const std::uint32_t middle = view->CapturedPixels()[80 * 240 + 120];
    EXPECT_EQ(PixelChannel(middle, 16), 255);
    EXPECT_NEAR(PixelChannel(middle, 8), 127, 2);
    EXPECT_NEAR(PixelChannel(middle, 0), 127, 2);

    // What the window shows on the desktop is the frame, pixel for pixel (the frame is bottom-up).
    view->Invalidate(FALSE);
    view->UpdateWindow();
    CClientDC dc(view);
    const std::vector<std::uint32_t>& frame = view->CapturedPixels();
    int differ = 0;
    for (int y = 0; y < 160; y += 3)
        for (int x = 0; x < 240; x += 3) {
            const std::uint32_t p = frame[static_cast<std::size_t>((159 - y) * 240 + x)];
            differ += dc.GetPixel(x, y) == RGB(PixelChannel(p, 16), PixelChannel(p, 8), PixelChannel(p, 0)) ? 0 : 1;
        }
    EXPECT_EQ(differ, 0);
}

TEST_F(ViewFrame, PlanesOfATextureFollowTheObjectNotTheEye)
{
    CDocInfo& info = window.Doc().mDocInfo;
    info.mBackground3D = 0xFFFFFF;
    info.mCameraEye = WZVector3(0.5, -2.0, 0.5);
    info.mCameraTarget = WZVector3(0.5, 0.0, 0.5);
    // Red on the left half, blue on the right: S below 0.5 is red wherever the eye stands.
    auto* picture = new WZTexture;
    picture->mWidth = picture->mImageWidth = 4;
    picture->mHeight = picture->mImageHeight = 4;
    picture->mPixels.resize(4 * 4 * 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            picture->SetPixel(r, c, c < 2 ? 0xFF0000FF : 0xFFFF0000);
    info.mTextures.AddTail(picture);
    auto* pane = new PlanedPane(&info);
    pane->mTexture.mTexture = picture;
    pane->SetLayer(info.mCurrentLayer, FALSE);
    info.mObjects.AddTail(pane);

    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->IsReady());
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    const std::vector<std::uint32_t>& frame = view->CapturedPixels();
    const std::uint32_t left = frame[80 * 240 + 100];
    const std::uint32_t right = frame[80 * 240 + 140];
    EXPECT_GT(PixelChannel(left, 16), 200);
    EXPECT_LT(PixelChannel(left, 0), 60);
    EXPECT_GT(PixelChannel(right, 0), 200);
    EXPECT_LT(PixelChannel(right, 16), 60);
}

TEST_F(ViewFrame, ResetOfTheFrameTotalsWaitsFourAnimationSteps)
{
    CDocInfo& info = window.Doc().mDocInfo;
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->IsReady());
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "R key" : "command");
        // Past any warm-up left from the start, then frames that count.
        for (int i = 0; i < CDocInfo::kTimingWarmupSteps; ++i)
            info.AnimationTick(1);
        for (int i = 1; i <= 5; ++i)
            info.mFrameTiming.Tick(1000.0 + 20.0 * i, false);
        ASSERT_EQ(info.mFrameTiming.GetFramesSinceReset(), 5);
        if (byKey)
            view->SendMessage(WM_KEYDOWN, 'R', 1);
        else
            view->SendMessage(WM_COMMAND, kResetFrameTotalsCommand, 0);
        for (int i = 1; i < CDocInfo::kTimingWarmupSteps; ++i)
            info.AnimationTick(1);
        EXPECT_EQ(info.mFrameTiming.GetFramesSinceReset(), 5) << "the first steps after a reset are not counted";
        info.AnimationTick(1);
        EXPECT_EQ(info.mFrameTiming.GetFramesSinceReset(), 0);
        EXPECT_EQ(info.mFrameTiming.GetFpsSum(), 0.0);
    }
}

TEST_F(ViewFrame, MessagesStepTheHintRunAStepAndAskForAFrame)
{
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->IsReady());
    const int hint = view->HintIndex();
    EXPECT_EQ(view->SendMessage(kMsgNextHint, 0, 0), 0);
    EXPECT_NE(view->HintIndex(), hint);
    CDocInfo& info = window.Doc().mDocInfo;
    const long steps = info.mAnimationSteps;
    view->SendMessage(kMsgAnimationStep, 1, 0);
    EXPECT_EQ(info.mAnimationSteps, steps + 1);
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_FALSE(view->WantsFrame());
    view->SendMessage(kMsgRepaint, 0, 0);
    EXPECT_TRUE(view->WantsFrame());
}

// With profiling on, every frame drawn adds a sample: the samples that a report at exit needs.
TEST_F(ViewFrame, ProfiledFramesRecordASampleEach)
{
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->IsReady());
    prefs->mEnableProfiling = 1;
    const int before = TheSystemProfilePoints().draw3D.GetSampleCount();
    for (int i = 0; i < 3; ++i) {
        view->SendMessage(kMsgRepaint, 0, 0);
        ASSERT_TRUE(view->RenderFrame());
    }
    prefs->mEnableProfiling = 0;
    EXPECT_EQ(TheSystemProfilePoints().draw3D.GetSampleCount(), before + 3);
    EXPECT_GT(CProfiler::GetTotalSampleCount(), 0);
}

TEST_F(ViewFrame, AltReleasedAloneStopsAtTheViewAndOtherKeysPassOn)
{
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    struct Case {
        UINT message;
        WPARAM key;
        BOOL swallowed;
    };
    for (const Case c : {Case{WM_SYSKEYUP, VK_MENU, TRUE}, Case{WM_SYSKEYDOWN, VK_MENU, FALSE},
             Case{WM_SYSKEYUP, VK_F10, FALSE}, Case{WM_SYSKEYUP, 'K', FALSE}, Case{WM_KEYUP, VK_MENU, FALSE}}) {
        SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.key));
        MSG msg{};
        msg.hwnd = view->m_hWnd;
        msg.message = c.message;
        msg.wParam = c.key;
        EXPECT_EQ(view->PreTranslateMessage(&msg), c.swallowed);
    }
}

TEST_F(ViewFrame, StereoPicturesTakeABlackBackgroundWhileTheirSetAsksForIt)
{
    CDocInfo& info = window.Doc().mDocInfo;
    info.mBackground3D = 0xFFFFFF;
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->IsReady());
    const auto background = [&] {
        window.Doc().UpdateAllViews(nullptr);
        view->RequestRedraw();
        EXPECT_TRUE(view->RenderFrame());
        return view->CapturedPixels()[80 * 240 + 60] & 0xFFFFFF;
    };
    struct Case {
        bool anaglyph;
        int set;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anaglyph ? "anaglyph" : "side by side");
        info.mAnaglyphic = c.anaglyph;
        info.mStereographic = !c.anaglyph;
        info.SetSwitch(COpenGLView::kStereoBlackByte, COpenGLView::kStereoBlackBit + 1 - c.set, true);
        EXPECT_EQ(background(), 0xFFFFFFu) << "the other set's switch does not count";
        info.SetSwitch(COpenGLView::kStereoBlackByte, COpenGLView::kStereoBlackBit + c.set, true);
        EXPECT_EQ(background(), 0u);
        info.SetSwitch(COpenGLView::kStereoBlackByte, COpenGLView::kStereoBlackBit + 1 - c.set, false);
        info.SetSwitch(COpenGLView::kStereoBlackByte, COpenGLView::kStereoBlackBit + c.set, false);
    }
    info.mAnaglyphic = info.mStereographic = false;
    info.SetSwitch(COpenGLView::kStereoBlackByte, COpenGLView::kStereoBlackBit, true);
    EXPECT_EQ(background(), 0xFFFFFFu) << "without stereo the switch does nothing";
}

// End stops what moves: frames drawn afterwards, in this view and after the plan went back to it,
// step nothing until Home starts it again; Home also brings the camera back to the whole plan.
TEST_F(ViewFrame, EndStopsWhatMovesUntilHomeWhichAlsoFramesThePlan)
{
    CDocInfo& info = window.Doc().mDocInfo;
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->IsReady());
    long steps = info.mAnimationSteps;
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(info.mAnimationSteps, steps + 1);
    view->SendMessage(WM_KEYDOWN, VK_END, 1);
    EXPECT_TRUE(info.mMotionStoppedByUser);
    steps = info.mAnimationSteps;
    for (int frame = 0; frame < 3; ++frame) {
        view->SendMessage(kMsgRepaint, 0, 0);
        ASSERT_TRUE(view->RenderFrame());
    }
    EXPECT_EQ(info.mAnimationSteps, steps);
    info.mCameraEye = kDefaultCameraEye + WZVector3(0.0, -3.0, 0.0);
    view->SendMessage(WM_KEYDOWN, VK_HOME, 1);
    EXPECT_FALSE(info.mMotionStoppedByUser);
    EXPECT_TRUE(view->IsMotionRunning());
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(info.mAnimationSteps, steps + 1);
    // From the south and above, looking at the middle of the (empty) plan.
    EXPECT_LT(info.mCameraEye.y, info.mCameraTarget.y);
    EXPECT_GT(info.mCameraEye.z, info.mCameraTarget.z);
}
