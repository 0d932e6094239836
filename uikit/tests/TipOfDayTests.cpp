// The tips file reader and the tip-of-the-day dialog.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/mfc/tests/WindowSystemTest.h"
#include "testsupport/TempFolder.h"
#include "uikit/controls/SECTipOfDay.h"
#include "uikit/controls/TipsFile.h"

namespace {

// Binary mode keeps CR and LF bytes exactly as given. The temporary stream closes at the end of
// its statement, so the file is complete before a reader opens it.
std::string write(const qvx::test::TempFolder& folder, const std::string& bytes)
{
    const std::string path = folder.File("tips.tip");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(TipsFile, LinesLongLinesAndBadBytes)
{
    const std::string x511(511, 'x');
    const std::string e = "\xC3\xA9";  // a two-byte sequence
    struct Case {
        const char* name;
        std::string bytes;
        int count;
        int n;
        std::string tip;
    };
    // Tips count from 1 and hold at most 511 bytes. A line of 600 is split into 511 and 89, so "z"
    // becomes tip 3. A break right after 511 bytes ends that tip without adding an empty one, so
    // "z" is tip 2. With 510 bytes and a two-byte character the total would be 512, so the whole
    // character moves to the next tip.
    const Case cases[] = {
        {"three lines", "one\ntwo\nthree\n", 3, 2, "two"},
        {"no last break", "one\ntwo", 2, 2, "two"},
        {"CR LF", "one\r\ntwo\r\n", 2, 1, "one"},
        {"lone CR kept", "a\rb\n", 1, 1, "a\rb"},
        {"600 characters", std::string(600, 'y') + "\nz\n", 3, 2, std::string(89, 'y')},
        {"511 and a break is one tip", x511 + "\nz\n", 2, 2, "z"},
        {"NUL left out", std::string("a\0b\n", 4), 1, 1, "ab"},
        {"no cut inside UTF-8", std::string(510, 'x') + e + "\n", 2, 2, e},
        {"empty file", "", 0, 0, ""},
        {"beyond the end keeps the last", "a\nb\n", 2, 5, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvx::test::TempFolder folder;
        const std::string path = write(folder, c.bytes);
        EXPECT_EQ(uikit::CountTips(path), c.count);
        // The old text shows that reading an empty file succeeds and clears the string, instead of
        // leaving it as it was.
        std::string tip = "old";
        ASSERT_TRUE(uikit::ReadTip(path, c.n, tip));
        EXPECT_EQ(tip, c.tip);
        if (c.count > 0) {
            ASSERT_TRUE(uikit::ReadTip(path, 1, tip));
            EXPECT_LE(tip.size(), 511u);
        }
    }
    // A missing file counts as -1, which sets it apart from an empty one at 0, and a failed read
    // leaves the caller's string untouched.
    std::string tip = "kept";
    EXPECT_EQ(uikit::CountTips("/nonexistent/tips.tip"), -1);
    EXPECT_FALSE(uikit::ReadTip("/nonexistent/tips.tip", 1, tip));
    EXPECT_EQ(tip, "kept");
}

class TipOfDayTest : public WindowSystemTest {
protected:
    qvx::test::TempFolder folder;
};

TEST_F(TipOfDayTest, NextAndPreviousWrapAndStartTipsOutsideTheFileWrap)
{
    const std::string path = write(folder, "first\nsecond\nthird\n");
    struct Case {
        int start;
        int command;
        int shown;
        const char* text;
    };
    // A command of 0 presses no button, so those rows test the start number alone: with three
    // tips, 0 shows the third and 7 the first. The other rows step over either end or stay within
    // the file.
    const Case cases[] = {
        {3, SECTipOfDay::kIdNext, 1, "first"},
        {1, SECTipOfDay::kIdPrevious, 3, "third"},
        {1, SECTipOfDay::kIdNext, 2, "second"},
        {0, 0, 3, "third"},
        {7, 0, 1, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        SECTipOfDay tips(path.c_str(), c.start, TRUE);
        ASSERT_TRUE(tips.CreateModeless());
        EXPECT_EQ(tips.GetTipCount(), 3);
        EXPECT_EQ(tips.IsDlgButtonChecked(SECTipOfDay::kIdShowAtStartup), static_cast<UINT>(BST_CHECKED));
        if (c.command)
            tips.SendMessage(WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
        EXPECT_EQ(tips.m_currentTip, c.shown);
        EXPECT_STREQ(tips.GetTipText().GetString(), c.text);
    }
}

TEST_F(TipOfDayTest, MissingFileShowsTheWarningAndStepsChangeNothing)
{
    const std::string path = folder.File("absent.tip");
    // Without a file there is no count to wrap against, so the start number 2 must survive both
    // creation and the Next command.
    SECTipOfDay tips(path.c_str(), 2, FALSE);
    ASSERT_TRUE(tips.CreateModeless());
    const std::string warning = "WARNING: Could not find: \"" + path + "\"...";
    EXPECT_EQ(tips.GetTipText().GetString(), warning);
    tips.SendMessage(WM_COMMAND, MAKEWPARAM(SECTipOfDay::kIdNext, BN_CLICKED), 0);
    EXPECT_EQ(tips.GetTipText().GetString(), warning);
    EXPECT_EQ(tips.m_currentTip, 2);
}

TEST_F(TipOfDayTest, NextRepaintsOnlyTheTextAndTheBoxIsStored)
{
    const std::string path = write(folder, "first\nsecond\n");
    SECTipOfDay tips(path.c_str(), 1, TRUE);
    ASSERT_TRUE(tips.CreateModeless());
    tips.ShowWindow(SW_SHOW);
    // Painting now empties the update region, so whatever is found there later was invalidated by
    // the Next command alone.
    tips.UpdateWindow();
    const CRect text = tips.GetTextRect();
    ASSERT_FALSE(text.IsRectEmpty());

    tips.SendMessage(WM_COMMAND, MAKEWPARAM(SECTipOfDay::kIdNext, BN_CLICKED), 0);
    CRect update;
    ASSERT_TRUE(tips.GetUpdateRect(&update));
    EXPECT_EQ(update, text);
    tips.UpdateWindow();
    EXPECT_FALSE(tips.GetUpdateRect(&update));

    // CheckDlgButton changes the box without sending a click, so the BN_CLICKED command is sent by
    // hand to make the dialog store the new state.
    tips.CheckDlgButton(SECTipOfDay::kIdShowAtStartup, BST_UNCHECKED);
    tips.SendMessage(WM_COMMAND, MAKEWPARAM(SECTipOfDay::kIdShowAtStartup, BN_CLICKED), 0);
    EXPECT_FALSE(tips.m_showAtStartup);
}

}  // namespace
