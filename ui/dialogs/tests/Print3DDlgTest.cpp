// The 3D print set-up keeps its switches at once and gives the picture's size on the printer's page.
#include "document/tests/DesktopDocFixture.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "ui/dialogs/Print3DDlg.h"

namespace {

class Print3DDlgTest : public DesktopDocTest {
protected:
    void SetUp() override
    {
        DesktopDocTest::SetUp();
        app.emplace("QvxPrint3D");
    }
    void TearDown() override
    {
        app.reset();
        DesktopDocTest::TearDown();
    }
    std::optional<CWinApp> app;
};

TEST_F(Print3DDlgTest, AViewTwiceAsWideAsHighTakesHalfThePortraitWidthInHeight)
{
    const qvx::ui::PrinterPage portrait{4800, 6600, 5100, 6600};
    // The whole page at first; Space turns "Fill page" off, which is kept before OK.
    CPrint3DDlg filled(portrait, SIZE{800, 400});
    user::TypeKey(VK_SPACE);
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(filled.DoModal(), IDOK);
    EXPECT_EQ(filled.mOutput.cx, 4800);
    EXPECT_EQ(filled.mOutput.cy, 2400);
    EXPECT_EQ(app->GetProfileInt("Settings", "Print3DFillPage", 1), 0u);

    app->WriteProfileInt("Settings", "Print3DSize", 5000);
    CPrint3DDlg again(portrait, SIZE{800, 400});
    user::TypeKey(VK_ESCAPE);
    ASSERT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_FALSE(again.mFillPage) << "the stored choice";
    EXPECT_EQ(again.mPercent, 100) << "a stored size out of range is full size";
}

} // namespace
