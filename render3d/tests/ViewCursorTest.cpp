// The cursor over the 3D scene: it shows where the mouse moves or the wheel turns over the client
// area, wherever the view sits on the screen, and the first frame after its delay hides it, except
// in the mesh editor.

#include "preferences/CWZPreferences.h"
#include "render3d/tests/TestViewWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

TEST(ViewCursor, ShowsOverTheSceneAndHidesOnceTheMouseRests)
{
    setenv("QVX_REGISTRY", "/tmp/qvx-render3d-cursor-registry", 1);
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

} // namespace
