/*
 * Drives the folder browser with scripted steps against a small directory tree built on disk for
 * the test. A test fills a BROWSEINFO whose lParam points to an Events record. The dialog hands
 * that pointer back to Callback, which sets the start folder and logs the selections. The steps
 * lambda runs against the open dialog and has to end with a Press of OK or Cancel, since
 * SHBrowseForFolder is modal. Assertions on the results follow once it has returned.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/mfc/tests/DialogStepsTest.h"
#include "platform/user/Controls.h"
#include "platform/user/FolderBrowser.h"

namespace fs = std::filesystem;

namespace {

struct Events {
    std::vector<std::string> selected;
    std::string start;
};

// Preselects the start folder once the dialog is up, as callers do; records every selection.
int CALLBACK Callback(HWND dlg, UINT event, LPARAM data, LPARAM user)
{
    auto* events = reinterpret_cast<Events*>(user);
    if (event == BFFM_INITIALIZED)
        SendMessage(dlg, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(events->start.c_str()));
    if (event == BFFM_SELCHANGED) {
        char path[MAX_PATH];
        if (SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(data), path))
            events->selected.push_back(path);
    }
    return 0;
}

class FolderBrowserTest : public DialogStepsTest {
protected:
    void SetUp() override
    {
        DialogStepsTest::SetUp();
        // The canonical form resolves symbolic links in the temporary path, so strings built from
        // root can equal the paths the dialog reports. The process id keeps test processes running
        // at the same time out of each other's folders.
        root = fs::weakly_canonical(fs::temp_directory_path() / ("qvx-browse-" + std::to_string(::getpid()))).string();
        fs::create_directories(root + "/plans/old");
        fs::create_directories(root + "/textures");
    }
    void TearDown() override
    {
        fs::remove_all(root);
        DialogStepsTest::TearDown();
    }
    void OpenItem(HWND dlg, const char* name)
    {
        // Selecting by message sends no notification to the parent, so the double-click that opens
        // the folder is sent by hand afterwards.
        SendDlgItemMessage(dlg, BROWSE_FOLDERS, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(BROWSE_FOLDERS, LBN_DBLCLK),
                    reinterpret_cast<LPARAM>(GetDlgItem(dlg, BROWSE_FOLDERS)));
    }
    std::string root;
};

} // namespace

TEST_F(FolderBrowserTest, PreselectsFromTheCallbackAndAnswersTheChosenFolder)
{
    Events events;
    events.start = root + "/plans";
    char name[MAX_PATH] = {};
    BROWSEINFO bi{};
    bi.pszDisplayName = name;
    bi.lpszTitle = "Pick a folder";
    bi.lpfn = Callback;
    bi.lParam = reinterpret_cast<LPARAM>(&events);
    int listed = 0;
    steps = [&](HWND d) {
        listed = static_cast<int>(SendDlgItemMessage(d, BROWSE_FOLDERS, LB_GETCOUNT, 0, 0)); // "..", "old"
        OpenItem(d, "old");
        OpenItem(d, "..");
        OpenItem(d, "..");
        OpenItem(d, "textures");
        Press(d, IDOK);
    };
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    ASSERT_NE(pidl, nullptr);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDList(pidl, path));
    CoTaskMemFree(pidl);
    EXPECT_EQ(std::string(path), root + "/textures");
    EXPECT_STREQ(name, "textures");
    EXPECT_EQ(listed, 2);
    // The "/" is reported before the callback's preselection takes effect. Then come the start
    // folder and the four opened items: old, up to plans, up to root, textures.
    const std::vector<std::string> expected = {"/", root + "/plans", root + "/plans/old", root + "/plans", root,
                                               root + "/textures"};
    EXPECT_EQ(events.selected, expected);
}

TEST_F(FolderBrowserTest, StaysInsideItsRootAndCancelAnswersNothing)
{
    LPITEMIDLIST rootList = ILCreateFromPath((root + "\\plans").c_str()); // backslashes read as separators
    ASSERT_NE(rootList, nullptr);
    Events events;
    events.start = root; // above the root: not selected
    BROWSEINFO bi{};
    bi.pidlRoot = rootList;
    bi.lpfn = Callback;
    bi.lParam = reinterpret_cast<LPARAM>(&events);
    char shown[MAX_PATH] = {};
    steps = [&](HWND d) {
        GetDlgItemText(d, BROWSE_PATH, shown, sizeof shown);
        Press(d, IDCANCEL);
    };
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
    EXPECT_EQ(std::string(shown), root + "/plans");
    ILFree(rootList);

    EXPECT_EQ(ILCreateFromPath((root + "/missing").c_str()), nullptr);
    // The non-empty start value shows that a failed conversion clears the buffer.
    char path[MAX_PATH] = "x";
    EXPECT_FALSE(SHGetPathFromIDList(nullptr, path));
    EXPECT_STREQ(path, "");
}
