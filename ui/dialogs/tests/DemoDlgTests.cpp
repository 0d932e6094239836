// The demonstration window: sized to its picture, the picture played frame by frame, and a page that
// opens nothing but local pictures.

#include "platform/mfc/tests/WindowSystemTest.h"
#include "testsupport/TempFolder.h"
#include "ui/dialogs/CDemoDlg.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// A 400 x 300 screen with two one-pixel frames of a tenth of a second each.
std::vector<unsigned char> TwoFrameGif()
{
    std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 0x90, 0x01, 0x2C, 0x01, 0x81, 0, 0,
                                      255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    for (int frame = 0; frame < 2; ++frame) {
        // Control: keep, 10 cs; image at 0, 0 of 1 x 1; codes clear, pixel 1, end in 3 bits each.
        gif.insert(gif.end(), {0x21, 0xF9, 4, 0x04, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0});
    }
    gif.push_back(0x3B);
    return gif;
}

// Records the commands that the page passes on for application addresses. The text is copied into
// strings, so the list does not depend on how long the passed pointer stays valid.
class AppCommands : public CHtmlCtrl {
public:
    std::vector<std::string> commands;

protected:
    void OnAppCmd(LPCTSTR command) override { commands.emplace_back(command); }
};

class DemoDlgTest : public MessageBoxTest {
protected:
    // In screen coordinates, so it can be compared with the rectangles of other controls, such as
    // the OK button's.
    CRect PageRect(CDemoDlg& dialog)
    {
        CRect page;
        dialog.Picture().GetWindowRect(&page);
        return page;
    }
    qvx::test::TempFolder folder;
};

} // namespace

TEST_F(DemoDlgTest, PictureAreaIsThePictureAndAMarginAndPlaysItsFrames)
{
    const std::string path = folder.File("Zoom.gif");
    const std::vector<unsigned char> bytes = TwoFrameGif();
    // Binary mode keeps the bytes unchanged on every platform. The stream is a temporary that is
    // closed at the end of the statement, so the file is complete before the dialog opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    CDemoDlg dialog(path.c_str());
    ASSERT_TRUE(dialog.Create(CDemoDlg::kTemplate, nullptr));
    const CRect page = PageRect(dialog);
    // The page is the GIF's 400 x 300 screen plus 38 pixels in each direction, giving 438 x 338.
    // The frames are a single pixel each, so the size cannot come from them.
    EXPECT_EQ(page.Width(), 438);
    EXPECT_EQ(page.Height(), 338);
    CRect ok;
    dialog.GetDlgItem(IDOK)->GetWindowRect(&ok);
    EXPECT_GT(ok.top, page.bottom) << "OK stays below the picture";
    const CHtmlCtrl& html = dialog.Picture();
    ASSERT_EQ(html.Picture().frames.size(), 2u) << html.Message().GetString();
    EXPECT_EQ(html.CurrentFrame(), 0);
    // The timer message is sent directly, so the frames advance without waiting for real time to
    // pass. With two frames the index goes 0, 1 and back to 0.
    dialog.Picture().SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(html.CurrentFrame(), 1);
    dialog.Picture().SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(html.CurrentFrame(), 0) << "the animation starts over";
    EXPECT_TRUE(boxes.empty());
    dialog.DestroyWindow();
}

// Both failures leave only the 38 x 38 margin, and creating the dialog still succeeds. They differ
// in how they report: a missing file puts its message in the page and opens no box, while a file
// that is no GIF opens one message box and leaves no frames.
TEST_F(DemoDlgTest, MissingAndForeignPicturesShowAMessageInAnEmptyArea)
{
    CDemoDlg missing(folder.File("Gone.gif").c_str());
    ASSERT_TRUE(missing.Create(CDemoDlg::kTemplate, nullptr));
    EXPECT_EQ(PageRect(missing).Size(), CSize(38, 38));
    EXPECT_NE(missing.Picture().Message().Find("cannot be found"), -1) << missing.Picture().Message().GetString();
    EXPECT_TRUE(boxes.empty());
    missing.DestroyWindow();

    const std::string text = folder.File("notes.gif");
    std::ofstream(text) << "not a picture at all";
    CDemoDlg foreign(text.c_str());
    ASSERT_TRUE(foreign.Create(CDemoDlg::kTemplate, nullptr));
    EXPECT_EQ(PageRect(foreign).Size(), CSize(38, 38));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Not a GIF file");
    EXPECT_TRUE(foreign.Picture().Picture().frames.empty());
    foreign.DestroyWindow();
}

TEST_F(DemoDlgTest, AppAddressesGoToTheCommandAndWebAddressesAreNotOpened)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200), nullptr, 0));
    AppCommands html;
    ASSERT_TRUE(html.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), &parent, 1));
    // The prefix is taken off before the command is passed on, so "APP:step 2" arrives as "step
    // 2". The web address after it adds no command and only sets the page's message.
    html.Navigate("APP:step 2");
    html.Navigate("https://example.invalid/picture.gif");
    EXPECT_EQ(html.commands, std::vector<std::string>{"step 2"});
    EXPECT_NE(html.Message().Find("Only pictures on this computer"), -1) << html.Message().GetString();
    // An id that the parent has no control for gives a false return.
    EXPECT_FALSE(html.CreateFromStatic(99, &parent)) << "no such static";
    // The child window goes before its parent, while both C++ objects still exist.
    html.DestroyWindow();
    parent.DestroyWindow();
}
