// The program's tip window: its caption by the hour and its own button texts.

#include "platform/mfc/tests/WindowSystemTest.h"
#include "testsupport/TempFolder.h"
#include "ui/dialogs/WZTipOfDay.h"

#include <fstream>
#include <string>

// Checks the tip window's caption and the texts on its controls. CaptionForHour is tried on both
// sides of each change, with 3 and 4 and with 19 and 20, and needs no window. The other test opens
// a modeless window on a tip file and reads the controls while it exists.
TEST(TipCaption, DayFromFourUntilEightInTheEvening)
{
    const std::pair<int, const char*> cases[] = {
        {4, "Quorvantis  Tip of the Day"},
        {19, "Quorvantis  Tip of the Day"},
        {3, "Quorvantis  Tip of the Night"},
        {20, "Quorvantis  Tip of the Night"},
        {0, "Quorvantis  Tip of the Night"},
    };
    for (const auto& [hour, caption] : cases)
        EXPECT_STREQ(WZTipOfDay::CaptionForHour(hour), caption) << hour;
}

class WZTipOfDayTest : public WindowSystemTest {
protected:
    qvx::test::TempFolder folder;
};

TEST_F(WZTipOfDayTest, ShowsTheProgramsTextsAndNoHelp)
{
    const std::string path = folder.File("tips.tip");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the dialog gets its path.
    std::ofstream(path, std::ios::binary) << "first\nsecond\n";
    WZTipOfDay tips(path.c_str(), 1, TRUE);
    ASSERT_TRUE(tips.CreateModeless());
    CString caption;
    tips.GetWindowText(caption);
    // Only the common part of the caption is compared, as the last word depends on the hour at
    // which the test runs.
    EXPECT_NE(caption.Find("Quorvantis  Tip of the "), -1) << caption.GetString();
    EXPECT_FALSE(tips.GetDlgItem(SECTipOfDay::kIdHelp)->IsWindowVisible());
    CString next;
    tips.GetDlgItemText(SECTipOfDay::kIdNext, next);
    EXPECT_STREQ(next, "&Next Tip");
    CString show;
    tips.GetDlgItemText(SECTipOfDay::kIdShowAtStartup, show);
    EXPECT_STREQ(show, "&Show Tips at Startup");
    tips.DestroyWindow();
}
