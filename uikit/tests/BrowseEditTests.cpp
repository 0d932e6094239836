// Browse edits: the "..." button's place and id, following the edit, and the pickers they run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Paths.h"
#include "platform/mfc/tests/DialogStepsTest.h"
#include "platform/user/FolderBrowser.h"
#include "uikit/controls/SECBrowseEdit.h"

namespace fs = std::filesystem;

namespace {

// Runs browse edits on a real host window with a plain EDIT control, and answers their pickers
// from a script. Initialize attaches the edit object to the control with the given id and creates
// the button beside it. A test sets steps, then calls PressBrowse, which sends the button's click
// notification to the host; the picker opens, steps acts on it, and the edit's text can be checked
// once the call returns. The fixture keeps a folder tree of its own, named after the process id,
// and removes it afterwards.
class BrowseEditTest : public DialogStepsTest {
protected:
    void SetUp() override
    {
        DialogStepsTest::SetUp();
        // The path is made canonical because the tests compare it as text, and a temporary folder
        // reached through a link could otherwise be spelt in two ways.
        root = fs::weakly_canonical(fs::temp_directory_path() / ("qvx-browse-edit-" + std::to_string(::getpid()))).string();
        fs::create_directories(root + "/plans/old");
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        // The two buttons occupy the ids 0x7FFF and 0x7FFE, so a search going down from the top
        // has to end at 0x7FFD.
        ASSERT_TRUE(taken1.Create("a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &host, 0x7FFF));
        ASSERT_TRUE(taken2.Create("b", WS_CHILD | WS_VISIBLE, CRect(0, 20, 10, 30), &host, 0x7FFE));
        // A dialog's own edit control: a window without an object of ours.
        ASSERT_TRUE(::CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 40, 200, 22,
                                     host.GetSafeHwnd(), reinterpret_cast<HMENU>(100), nullptr, nullptr));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        fs::remove_all(root);
        DialogStepsTest::TearDown();
    }
    void PressBrowse(CButton* button)
    {
        host.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button->GetDlgCtrlID()), BN_CLICKED),
                         reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
    }
    std::string root;
    CWnd host;
    CButton taken1, taken2;
};

TEST_F(BrowseEditTest, ButtonTakesTheNextFreeIdAndTheEditsRightEndAndFollowsTheEdit)
{
    SECBrowseDirEdit edit;
    ASSERT_TRUE(edit.Initialize(100, &host));
    CButton* button = edit.GetButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetDlgCtrlID(), 0x7FFD);
    CString caption;
    button->GetWindowText(caption);
    EXPECT_EQ(caption, "...");
    CRect editRect, buttonRect;
    edit.GetWindowRect(&editRect);
    button->GetWindowRect(&buttonRect);
    host.ScreenToClient(&editRect);
    host.ScreenToClient(&buttonRect);
    // The control was 200 wide, from 20 to 220. The button takes the last 25 pixels and a gap of 1
    // stays free, which leaves the edit ending at 194.
    EXPECT_EQ(editRect, CRect(20, 40, 194, 62));
    EXPECT_EQ(buttonRect, CRect(195, 40, 220, 62));
    // The button must follow the edit in tab order, so that Tab leads from the text to its picker.
    EXPECT_EQ(host.GetNextDlgTabItem(&edit), button);

    edit.EnableWindow(FALSE);
    EXPECT_FALSE(button->IsWindowEnabled());
    edit.EnableWindow(TRUE);
    EXPECT_TRUE(button->IsWindowEnabled());
    edit.ShowWindow(SW_HIDE);
    EXPECT_FALSE(button->IsWindowVisible());
    edit.ShowWindow(SW_SHOW);
    EXPECT_TRUE(button->IsWindowVisible());

    SECBrowseDirEdit missing;
    // No control has the id 555, so there is nothing to attach to and Initialize reports failure.
    EXPECT_FALSE(missing.Initialize(555, &host));
}

TEST_F(BrowseEditTest, FolderPickerStartsAtTheEditsFolderAndAnswersAPathEndingInASlash)
{
    SECBrowseDirEdit edit;
    ASSERT_TRUE(edit.Initialize(100, &host));
    EXPECT_EQ(edit.GetTitle(), "Select Directory");
    // The slash at the end is deliberate: the picker is expected to show the folder without it.
    edit.SetWindowText((root + "/plans/").c_str());
    CString shown;
    // LB_SELECTSTRING moves the selection without notifying the dialog, so the double click that
    // opens the folder is sent by hand. The list is searched from its start, and OK then accepts
    // the opened folder.
    steps = [&](HWND d) {
        char text[MAX_PATH] = {};
        ::GetDlgItemText(d, BROWSE_PATH, text, sizeof text);
        shown = text;
        ::SendDlgItemMessage(d, BROWSE_FOLDERS, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("old"));
        ::SendMessage(d, WM_COMMAND, MAKEWPARAM(BROWSE_FOLDERS, LBN_DBLCLK),
                      reinterpret_cast<LPARAM>(::GetDlgItem(d, BROWSE_FOLDERS)));
        Press(d, IDOK);
    };
    PressBrowse(edit.GetButton());
    EXPECT_EQ(shown, (root + "/plans").c_str());
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, (root + "/plans/old/").c_str());

    // Cancel leaves the edit as it was, whatever the mode.
    edit.SetMode(0);
    steps = [&](HWND d) { Press(d, IDCANCEL); };
    PressBrowse(edit.GetButton());
    edit.GetWindowText(text);
    EXPECT_EQ(text, (root + "/plans/old/").c_str());
}

TEST_F(BrowseEditTest, FileEditOnAFolderOpensInsideItAndKeepsTheCurrentDirectory)
{
    SECBrowseFileEdit edit;
    ASSERT_TRUE(edit.Initialize(100, &host));
    EXPECT_EQ(edit.GetTitle(), "Select File");
    // The text names a folder and no file, so the picker should start inside that folder, not in
    // its parent.
    edit.SetWindowText((root + "/plans").c_str());
    char before[MAX_PATH] = {};
    ::GetCurrentDirectory(sizeof before, before);
    std::string during;
    // The current directory belongs to the whole process, so it is read while the picker is open
    // and once more after it closes, when the earlier one must be back.
    steps = [&](HWND d) {
        char now[MAX_PATH] = {};
        ::GetCurrentDirectory(sizeof now, now);
        during = now;
        Press(d, IDCANCEL);
    };
    PressBrowse(edit.GetButton());
    EXPECT_EQ(fs::path(during), fs::path(root + "/plans"));
    char after[MAX_PATH] = {};
    ::GetCurrentDirectory(sizeof after, after);
    EXPECT_STREQ(after, before);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, (root + "/plans").c_str());
}

}  // namespace
