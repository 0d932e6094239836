/*
 * Drives the open and save dialogs from the keyboard and checks the path they return. Keys are
 * queued before DoModal, whose modal loop then reads them, so each sequence must end in something
 * that closes the dialog. The files are a.txt, b.jpg and a folder named sub in a temporary
 * directory. Message boxes raised on the way are collected and answered by the fixture, and use up
 * none of the typed keys.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Desktop.h"
#include "testsupport/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Negative means not counted yet.
int listed = -1;

// Runs for messages inside the dialog's modal loop and counts the list once, at the first message
// for which the list box exists. Returning 0 lets the message go on to the dialog.
LRESULT countListed(int code, WPARAM, LPARAM)
{
    if (code == MSGF_DIALOGBOX && listed < 0)
        if (HWND list = GetDlgItem(GetActiveWindow(), 1121))
            listed = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    return 0;
}

class FileDialogTest : public MessageBoxTest {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        fs::create_directories(dir / "sub");
        std::ofstream(dir / "a.txt") << "a";
        std::ofstream(dir / "b.jpg") << "b";
    }
    qvx::test::TempFolder temp{"qvx-filedlg-"};
    const fs::path& dir = temp.Path();
    std::string dirText() const { return dir.string(); }
};

}  // namespace

TEST_F(FileDialogTest, OpenListsMatchingFilesAndChecksThatTheFileExists)
{
    // The dialog structure stores a bare pointer, so this string has to outlive each dialog that
    // uses it.
    std::string start = dirText();
    {
        // The filter holds pairs of description and pattern, closed by a double bar. The first
        // pair applies at the start, so only *.txt files are listed next to the folders.
        CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "Text files (*.txt)|*.txt|All files (*.*)|*.*||");
        open.m_ofn.lpstrInitialDir = start.c_str();
        listed = -1;
        HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, countListed, nullptr, 0);
        user::TypeText("a.txt");
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(open.DoModal(), IDOK);
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(listed, 3);  // [..], [sub] and a.txt; b.jpg is not a text file
        EXPECT_EQ(std::string(open.GetPathName()), (dir / "a.txt").string());
        EXPECT_STREQ(open.GetFileExt(), "txt");
        EXPECT_STREQ(open.GetFileTitle(), "a");
    }
    {
        CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
        open.m_ofn.lpstrInitialDir = start.c_str();
        user::TypeText("missing.txt");
        user::TypeKey(VK_RETURN);
        // Return only brings up the error box and the dialog stays open; without Escape DoModal
        // would keep waiting.
        user::TypeKey(VK_ESCAPE);
        EXPECT_EQ(open.DoModal(), IDCANCEL);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("File not found"), std::string::npos);
    }
}

TEST_F(FileDialogTest, SaveAddsTheExtensionAsksBeforeReplacingAndEntersFolders)
{
    std::string start = dirText();
    {
        CFileDialog save(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT);
        save.m_ofn.lpstrInitialDir = start.c_str();
        // Answering No to the replace question leads back to the open dialog, so Escape is needed
        // to end it.
        answer = IDNO;
        user::TypeText("a");
        user::TypeKey(VK_RETURN);  // a.txt exists: refused
        user::TypeKey(VK_ESCAPE);
        EXPECT_EQ(save.DoModal(), IDCANCEL);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "a.txt already exists.\nDo you want to replace it?");
    }
    // Remembered because the next dialog moves into another folder, which must not change the
    // process's working directory.
    const std::filesystem::path working = std::filesystem::current_path();
    {
        CFileDialog save(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT);
        save.m_ofn.lpstrInitialDir = start.c_str();
        // The name matches a folder, so Return enters it rather than saving sub.txt. The next name
        // is resolved there and gets the default extension, giving sub/new.txt.
        user::TypeText("sub");
        user::TypeKey(VK_RETURN);  // a folder: it opens
        user::TypeText("new");
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(save.DoModal(), IDOK);
        EXPECT_EQ(std::string(save.GetPathName()), (dir / "sub" / "new.txt").string());
        EXPECT_EQ(std::string(save.GetFolderPath()), (dir / "sub").string());
    }
    EXPECT_EQ(std::filesystem::current_path(), working) << "the program's own folder stays its working folder";
}

TEST_F(FileDialogTest, ADialogGivenNoFolderStartsInTheStartFolderNotTheCurrentOne)
{
    // The program's folder is the current one; the user's documents are the start folder.
    const fs::path documents = dir / "sub";
    std::ofstream(documents / "plan.qvx") << "p";
    SetFileDialogStartFolder(documents.string().c_str());
    // The start folder outlasts a single dialog, so it is reset on every way out of the test,
    // including the early return of a failed ASSERT.
    struct Reset {
        ~Reset() { SetFileDialogStartFolder(nullptr); }
    } reset;
    // Null, empty and nonexistent folders are all to fall back to the start folder. The file
    // plan.qvx exists only there, so a dialog that opened elsewhere would not accept the typed
    // name.
    const struct {
        const char* initialDir;
        fs::path expected;
    } cases[] = {
        {nullptr, documents / "plan.qvx"},
        {"", documents / "plan.qvx"},
        {"/no/such/folder", documents / "plan.qvx"},
    };
    std::string given = dirText();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
        open.m_ofn.lpstrInitialDir = cases[i].initialDir;
        user::TypeText("plan.qvx");
        user::TypeKey(VK_RETURN);
        ASSERT_EQ(open.DoModal(), IDOK);
        EXPECT_EQ(std::string(open.GetPathName()), cases[i].expected.string());
    }
    // A folder the caller gives still wins.
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
    // The file a.txt is in this folder but not in the start folder, so accepting it shows which of
    // the two was used.
    open.m_ofn.lpstrInitialDir = given.c_str();
    user::TypeText("a.txt");
    user::TypeKey(VK_RETURN);
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(std::string(open.GetPathName()), (dir / "a.txt").string());
}
