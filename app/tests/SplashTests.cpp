// The start-up window: the weighted choice of its picture, its status rectangle, the dark test, and
// the window itself on the headless desktop with the program's own picture.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/AppDialogResources.h"
#include "app/SplashPicture.h"
#include "app/SplashScreen.h"
#include "platform/user/Desktop.h"
#include "platform/user/tests/HeadlessDesktop.h"

namespace {

using namespace qvx::splash;

TEST(SplashPicture, DrawsChooseByWeight)
{
    const struct {
        int draw;
        int index;
    } cases[] = {{0, 0}, {59, 0}, {60, 1}, {62, 1}, {63, 2}, {72, 4}, {85, 9}, {89, 9}, {95, 11}, {96, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PictureIndex(c.draw), c.index) << c.draw;
    EXPECT_EQ(ScaledDraw(0), 0);
    EXPECT_EQ(ScaledDraw(0xFFFFFFFFu), 96);
    EXPECT_EQ(ScaledDraw(0x80000000u), 48);
    // Over every draw the program's own picture takes 60 of 97 (the 96 of the top end is its too), the
    // plan picture most of the folder's.
    int own = 0, plan = 0;
    for (int draw = 0; draw <= 96; ++draw) {
        own += PictureIndex(draw) == 0;
        plan += PictureIndex(draw) == 9;
    }
    EXPECT_EQ(own, 61);
    EXPECT_EQ(plan, 5);
    EXPECT_STREQ(PictureFile(9), "SplashPlan2.jpg");
    EXPECT_EQ(PictureFile(0), nullptr);
    EXPECT_EQ(PictureFile(12), nullptr);
}

TEST(SplashPicture, StatusRectangleFollowsThePicture)
{
    const CRect client(0, 0, 660, 480);
    EXPECT_EQ(StatusRect(client, 0), CRect(32, 416, 560, 472));
    EXPECT_EQ(StatusRect(client, 9), CRect(32, 416, 560, 472));
    EXPECT_EQ(StatusRect(client, 3), CRect(16, 416, 560, 472));
    // A window too small for it still gets an ordered rectangle.
    const CRect tiny = StatusRect(CRect(0, 0, 50, 30), 0);
    EXPECT_LE(tiny.left, tiny.right);
    EXPECT_LE(tiny.top, tiny.bottom);
}

// Steps of four bytes over width x height bytes; more than 120,000 dark steps make a dark picture.
// Fewer bytes than the picture claims are read no further than they go.
TEST(SplashPicture, DarkTestCountsDarkStepsWithinThePicture)
{
    const std::vector<BYTE> black(1000 * 600, 0);
    EXPECT_TRUE(IsDark(black, 1000, 600, 100));
    EXPECT_FALSE(IsDark(black, 800, 600, 100)); // 120,000 steps: not above
    const std::vector<BYTE> white(1000 * 600, 255);
    EXPECT_FALSE(IsDark(white, 1000, 600, 100));
    const std::vector<BYTE> shorter(1000, 0);
    EXPECT_FALSE(IsDark(shorter, 100000, 100000, 128));
    EXPECT_FALSE(IsDark({}, 0, 0, 128));
    EXPECT_FALSE(IsDark(black, -1000, -600, 100));
}

TEST(SplashPicture, OwnPictureIsLightWhereTheTextGoes)
{
    const std::vector<std::uint32_t> pixels = BuiltInPicture(kBuiltInWidth, kBuiltInHeight);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kBuiltInWidth * kBuiltInHeight));
    const CRect status = StatusRect(CRect(0, 0, kBuiltInWidth, kBuiltInHeight), 0);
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
