// The cursor over the 3D scene: it shows where the mouse moves or the wheel turns over the client
// area, wherever the view sits on the screen, and the first frame after its delay hides it, except
// in the mesh editor; that frame hides the throttles away from the mouse, which brings them back.

#include "platform/mfc/FrameWnd.h"
#include "platform/user/Cursor.h"
#include "preferences/CWZPreferences.h"
#include "render3d/tests/TestViewWindow.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

TEST(ViewCursor, ShowsOverTheSceneAndHidesOnceTheMouseRests)
{
    setenv("QVX_REGISTRY", (std::filesystem::temp_directory_path() / "qvx-render3d-cursor-registry").c_str(), 1);
    const auto prefs = std::make_unique<CWZPreferences>();
    prefs->mAutoHide3DCursor = 1;
    qvx::test::TestViewWindow window;
    ASSERT_TRUE(window.Doc().OnNewDocument());
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    // The frame away from the screen's corner: screen and client points differ.
    view->GetParentFrame()->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CPoint client(10, 10);
    view->ClientToScreen(&client);
    ASSERT_EQ(client, CPoint(310, 210));
    ::SetCursorPos(client.x, client.y);
    user::PumpPending();

    // A screen point whose numbers fall inside the client rectangle but lies outside the view.
    ::SetCursor(nullptr);
    const CPoint outside(100, 100);
    view->UpdateCursor(0, &outside);
    EXPECT_EQ(::GetCursor(), nullptr);
    view->UpdateCursor(0, &client);
    EXPECT_NE(::GetCursor(), nullptr);
    EXPECT_NE(::GetCursor(), COpenGLView::BlankCursor());

    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_TRUE(view->IsCursorHidden());
    EXPECT_EQ(::GetCursor(), COpenGLView::BlankCursor());

    // A move brings it back for a while: the next frame keeps it.
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_FALSE(view->IsCursorHidden());
    EXPECT_NE(::GetCursor(), COpenGLView::BlankCursor());
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_FALSE(view->IsCursorHidden());
}

// A view with windows beside it that stand for its throttles.
class ThrottledView : public COpenGLView {
public:
    std::vector<CWnd*> throttles;

protected:
    std::vector<CWnd*> ThrottleWindows() const override { return throttles; }
};

TEST(ViewCursor, TheIdleFrameHidesThrottlesAwayFromTheMouseAndNearingOneShowsIt)
{
    setenv("QVX_REGISTRY", (std::filesystem::temp_directory_path() / "qvx-render3d-cursor-registry").c_str(), 1);
    const auto prefs = std::make_unique<CWZPreferences>();
    prefs->mAutoHide3DCursor = 1;
    prefs->mAutoHide3DThrottles = 1;
    qvx::test::TestViewWindow window;
    ASSERT_TRUE(window.Doc().OnNewDocument());
    auto* view = new ThrottledView;
    if (window.Open(view) == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    // The program's window at (300, 200), 260 x 200; the view's client area fills its top left.
    view->GetParentFrame()->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const auto throttleAt = [&](int x, int y) {
        auto* throttle = new CFrameWnd;
        EXPECT_TRUE(throttle->Create(nullptr, "Throttle", WS_POPUP | WS_VISIBLE, CRect(x, y, x + 100, y + 40)));
        view->throttles.push_back(throttle);
        return throttle;
    };
    CFrameWnd* overView = throttleAt(320, 220);
    CFrameWnd* offTheWindow = throttleAt(600, 420);
    CFrameWnd* underMouse = throttleAt(440, 300);
    ::SetCursorPos(450, 320);
    user::PumpPending();

    const CPoint rest(450, 320);
    view->UpdateCursor(0, &rest);
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_FALSE(overView->IsWindowVisible());
    EXPECT_TRUE(offTheWindow->IsWindowVisible());
    EXPECT_TRUE(underMouse->IsWindowVisible());

    // A quarter of its height (10 pixels) round the hidden throttle brings it back; farther does not.
    const CPoint below(400, 275);
    view->UpdateCursor(2000, &below);
    EXPECT_FALSE(overView->IsWindowVisible());
    const CPoint nearBy(312, 212);
    view->UpdateCursor(2000, &nearBy);
    EXPECT_TRUE(overView->IsWindowVisible());
    for (CWnd* throttle : view->throttles)
        throttle->DestroyWindow();
    view->throttles.clear();
}

TEST(ViewCursor, PicturesFollowTheModeAndTheBackground)
{
    setenv("QVX_REGISTRY", (std::filesystem::temp_directory_path() / "qvx-render3d-cursor-registry").c_str(), 1);
    const auto prefs = std::make_unique<CWZPreferences>();
    qvx::test::TestViewWindow window;
    ASSERT_TRUE(window.Doc().OnNewDocument());
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    CPoint client(10, 10);
    view->ClientToScreen(&client);
    // The left arm of the flyover arrows on the middle row, and the sight's ring there.
    constexpr std::size_t kArm = 15 * 32 + 6;
    constexpr std::uint32_t kBlack = 0xFF000000u;
    constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
    struct Case {
        bool flyover;
        COLORREF background;
        int id;
        std::uint32_t arm;
    };
    const Case cases[] = {
        {false, RGB(0, 0, 0), 275, kBlack},
        {true, RGB(20, 30, 60), 3502, kWhite},
        {true, RGB(200, 220, 255), 474, kBlack},
    };
    for (const Case& c : cases) {
        window.Doc().mDocInfo.mBackground3D = c.background;
        view->mFlyover = c.flyover;
        view->RequestRedraw();
        ASSERT_TRUE(view->RenderFrame());
        view->UpdateCursor(2000, &client);
        const user::CursorShape* shape = user::GetCursorShape(::GetCursor());
        ASSERT_NE(shape, nullptr) << c.id;
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, MAKEINTRESOURCE(c.id)));
        EXPECT_EQ(shape->width, 32);
        EXPECT_EQ(shape->hotspot.x, 15);
        EXPECT_EQ(shape->hotspot.y, 15);
        EXPECT_EQ(shape->argb[kArm], c.arm) << c.id;
        EXPECT_EQ(shape->argb[0], 0u) << "clear around the picture";
    }
}

} // namespace
