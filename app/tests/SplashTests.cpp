// The start-up window: the program's own picture, light where the status text goes, and the window
// itself on the headless desktop.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/AppDialogResources.h"
#include "app/SplashArt.h"
#include "app/SplashScreen.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"
#include "ui/textures/SplashPicture.h"

namespace {

using namespace qvx::splash;

TEST(SplashArt, OwnPictureIsLightWhereTheTextGoes)
{
    const std::vector<std::uint32_t> pixels = BuiltInPicture(kBuiltInWidth, kBuiltInHeight);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kBuiltInWidth * kBuiltInHeight));
    const CRect status = qvx::ui::SplashStatusRect(CRect(0, 0, kBuiltInWidth, kBuiltInHeight), 0);
    for (int y = status.top; y < status.bottom; y += 7) {
        for (int x = status.left; x < status.right; x += 11) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * kBuiltInWidth + x];
            EXPECT_GT(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF), 3u * 128u) << x << "," << y;
        }
    }
}

// Without the folder's pictures the splash shows its own at the picture's size; texts reach it until
// it closes, and a text after that is ignored.
TEST(SplashScreenWindow, ShowsItsOwnPictureAndTakesTextsUntilClosed)
{
    std::optional<qvx::test::HeadlessDesktop> desktop{std::in_place};
    ASSERT_TRUE(LoadAppDialogResources());
    CSplashScreen splash;
    ASSERT_TRUE(splash.Create(nullptr));
    CRect window;
    splash.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), kBuiltInWidth);
    EXPECT_EQ(window.Height(), kBuiltInHeight);
    EXPECT_FALSE(splash.IsDark());
    splash.SetMessage("Loading the part library");
    user::PumpPending();
    EXPECT_EQ(splash.Message(), "Loading the part library");
    splash.SendMessage(WM_CLOSE);
    EXPECT_EQ(splash.m_hWnd, nullptr);
    splash.SetMessage("late");
    EXPECT_EQ(splash.Message(), "Loading the part library");
    CWnd::DeleteTempMap();
}

} // namespace
