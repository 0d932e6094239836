// The document's grid in the 3D view: grey lines on the ground while the grid in 3D is on, none
// while it is off, whatever the plan's grid does.

#include "preferences/CWZPreferences.h"
#include "render3d/tests/TestViewWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Pixels in the grid's greys (major 200, minor 220 in every channel).
int GridPixels(const std::vector<std::uint32_t>& pixels)
{
    int count = 0;
    for (std::uint32_t p : pixels) {
        const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF);
        const int b = static_cast<int>(p & 0xFF);
        const bool grey = r == g && g == b;
        count += grey && (r == 200 || r == 220) ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(ViewGrid, GroundLinesShowOnlyWhileTheGridIn3DIsOn)
{
    setenv("QVX_REGISTRY", (std::filesystem::temp_directory_path() / "qvx-render3d-grid-registry").c_str(), 1);
    auto prefs = std::make_unique<CWZPreferences>();
    qvx::test::TestViewWindow window;
    CQvxDoc& doc = window.Doc();
    ASSERT_TRUE(doc.OnNewDocument());
    CDocInfo& info = doc.mDocInfo;
    info.mBackground3D = 0xFFFFFF;
    info.mCameraEye = WZVector3(2.5, -1.0, 2.0);
    info.mCameraTarget = WZVector3(2.5, 2.5, 0.0);
    info.mShowGrid = 1;
    info.mGrid3D = 0;
    COpenGLView* view = window.Open();
    if (view == nullptr)
        GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(view->IsReady());
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(GridPixels(view->CapturedPixels()), 0) << "the plan's grid stays out of 3D";

    info.mGrid3D = 1;
    doc.UpdateAllViews(nullptr);
    EXPECT_TRUE(view->WantsFrame()) << "a changed setting asks for a frame";
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_GT(GridPixels(view->CapturedPixels()), 300);

    info.mGrid3D = 0;
    view->RequestRedraw();
    ASSERT_TRUE(view->RenderFrame());
    EXPECT_EQ(GridPixels(view->CapturedPixels()), 0);
}
