/*
 * Checks SECFileSystem, which takes Windows-style paths and wildcards, against real files on a
 * POSIX system. Path splitting is tested on plain strings. The other file tests build a small tree
 * in a temporary folder with std::filesystem and the helpers here, act on it through
 * SECFileSystem, and look at the result by the standard library again, so a mistake in the class
 * cannot hide itself. The working folder belongs to the whole process, so tests that may move it
 * hold a KeepWorkingFolder. The last test needs a window system, as it fills real controls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/mfc/Controls.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "testsupport/TempFolder.h"
#include "uikit/persist/SECFileSystem.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next call looks at it. Binary mode keeps sizes exact.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, so callers compare with text that is
    // not empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Strings(const CStringList& list)
{
    std::vector<std::string> out;
    for (POSITION at = list.GetHeadPosition(); at != nullptr;)
        out.emplace_back(list.GetNext(at).view());
    // A directory lists its entries in no fixed order, so the names are sorted to make them
    // comparable.
    std::sort(out.begin(), out.end());
    return out;
}

// Restores the process's working folder, which several operations change on purpose.
class KeepWorkingFolder {
public:
    KeepWorkingFolder() : mPath(fs::current_path()) {}
    // Runs also when a failed ASSERT leaves the test early, so later tests start in the folder
    // they expect.
    ~KeepWorkingFolder() { fs::current_path(mPath); }
    // A copy would set the folder a second time, at the end of its own life.
    KeepWorkingFolder(const KeepWorkingFolder&) = delete;
    KeepWorkingFolder& operator=(const KeepWorkingFolder&) = delete;

private:
    fs::path mPath;
};

} // namespace

TEST(FileSystem, PathNames)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* file;
        const char* extension;
        const char* base;
        const char* directory;
        const char* directoryNoDrive;
    };
    // The extension starts after the last dot, so "a.b.txt" gives "txt" and "name." gives an empty
    // one. A separator right after the colon belongs to the drive, yet it stays when the drive is
    // left out: "C:/x/" becomes "/x/". A server name counts as the drive, but is not taken off.
    const Case cases[] = {
        {"\\\\server\\share\\dir\\a.b.txt", "\\\\server\\", "a.b.txt", "txt", "a.b", "\\\\server\\share\\dir\\",
         "\\\\server\\share\\dir\\"},
        {"c:dir\\name.", "c:", "name.", "", "name", "c:dir\\", "dir\\"},
        {"C:/x/y.z", "C:/", "y.z", "z", "y", "C:/x/", "/x/"},
        {"rel\\file", "", "file", "", "file", "rel\\", "rel\\"},
        {"plain", "", "plain", "", "plain", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(SECFileSystem::GetDrive(c.path), c.drive);
        EXPECT_STREQ(SECFileSystem::GetFileName(c.path), c.file);
        EXPECT_STREQ(SECFileSystem::GetExtension(c.path), c.extension);
        EXPECT_STREQ(SECFileSystem::GetBaseFileName(c.path), c.base);
        EXPECT_STREQ(SECFileSystem::GetPath(c.path), c.directory);
        EXPECT_STREQ(SECFileSystem::GetPath(c.path, FALSE), c.directoryNoDrive);
    }
    EXPECT_STREQ(SECFileSystem::AppendPath("a", "b"), "a\\b");
    // A separator already at the end is kept as it is, slash or backslash, and no second one is
    // added.
    EXPECT_STREQ(SECFileSystem::AppendPath("a/", "b"), "a/b");
    EXPECT_STREQ(SECFileSystem::AppendPath("", "b"), "b");
}

TEST(FileSystem, MakePathCopyCompareAndRename)
{
    qvx::test::TempFolder folder;
    SECFileSystem files;
    // The class gets the folder with a drive and backslashes added, while the helpers use the
    // plain path to the same place.
    const CString base = ("C:" + folder.Path().string()).c_str();
    // The drive is skipped, every level is made; made again, the last creation fails as it exists.
    EXPECT_TRUE(files.MakePath(base + "\\one\\two"));
    EXPECT_TRUE(files.DirExists(base + "\\one\\two"));
    EXPECT_FALSE(files.MakePath(base + "\\one\\two\\"));

    const std::string bytes(25000, 'q');
    WriteFile(folder / "src", bytes);
    WriteFile(folder / "dst", "kept");
    // An existing target makes the copy fail and keeps its content, which the next line reads
    // back.
    EXPECT_FALSE(files.CopyFile(base + "\\src", base + "\\dst", 1000));
    EXPECT_EQ(ReadFile(folder / "dst"), "kept");
    EXPECT_TRUE(files.CopyFile(base + "\\src", base + "\\copy", 1000));
    EXPECT_EQ(ReadFile(folder / "copy"), bytes);
    EXPECT_TRUE(files.CompareFiles(base + "\\src", base + "\\copy", 4096));
    EXPECT_FALSE(files.CompareFiles(base + "\\src", base + "\\dst", 4096));
    EXPECT_FALSE(files.CopyFile(base + "\\missing", base + "\\other", 1000));
    // A missing source must not leave an empty target behind.
    EXPECT_FALSE(files.FileExists(base + "\\other"));

    // The refused rename has to leave src in place, since the next line moves it.
    EXPECT_FALSE(files.RenameFile(base + "\\src", base + "\\dst"));
    EXPECT_TRUE(files.RenameFile(base + "\\src", base + "\\moved"));
    // The path names a file, and MoveDirectory takes only directories.
    EXPECT_FALSE(files.MoveDirectory(base + "\\moved", base + "\\d2"));
    EXPECT_TRUE(files.MoveDirectory(base + "\\one", base + "\\d2"));
    EXPECT_TRUE(files.DirExists(base + "\\d2\\two"));
    EXPECT_FALSE(files.IsReadOnly(base));
    // A path that does not exist is reported as read-only.
    EXPECT_TRUE(files.IsReadOnly(base + "\\nothing-here"));
    EXPECT_TRUE(files.DeleteFile(base + "\\moved"));
    EXPECT_FALSE(files.DeleteFile(base + "\\moved"));
}

TEST(FileSystem, SearchesHonourTheAttributeMask)
{
    qvx::test::TempFolder folder;
    WriteFile(folder / "a.txt", "1");
    WriteFile(folder / ".hidden", "22");
    fs::create_directory(folder / "sub");
    SECFileSystem files;
    const CString pattern = SECFileSystem::AppendPath(folder.Path().c_str(), "*.*");

    std::vector<std::string> named;
    CString name;
    // The pattern is passed on the first call only. Emptying it makes each later call go on with
    // the same search. An entry the mask rejects still returns true with an empty name, so the
    // loop has to run on the result and not on the name.
    for (CString next = pattern; files.GetAFile(name, next, FILE_ATTRIBUTE_NORMAL); next.Empty())
        named.emplace_back(name.view());
    std::sort(named.begin(), named.end());
    // Hidden files and directories (".", "..", "sub") give empty names under the normal mask.
    EXPECT_EQ(named, (std::vector<std::string>{"", "", "", "", "a.txt"}));

    const std::string dir = folder.Path().string() + "\\";
    // The list holds full paths and leaves out "." and "..", which the search above does return.
    EXPECT_EQ(Strings(*files.GetFileList(pattern, SECFileSystem::kAllAttributes)),
              (std::vector<std::string>{dir + ".hidden", dir + "a.txt", dir + "sub"}));
    EXPECT_EQ(Strings(*files.GetSubdirList(folder.Path().c_str(), FALSE)), std::vector<std::string>{"sub"});
    auto first = files.GetFirstOrNextFile(SECFileSystem::AppendPath(folder.Path().c_str(), "*.txt"), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(*first, "a.txt");
    // No match gives a null pointer, not an empty name.
    EXPECT_EQ(files.GetFirstOrNextFile(SECFileSystem::AppendPath(folder.Path().c_str(), "*.none"), 0), nullptr);
}

TEST(FileSystem, RecursiveWalksAndRemovalNeverFollowLinks)
{
    qvx::test::TempFolder outside;
    WriteFile(outside / "precious.txt", "keep me");
    qvx::test::TempFolder folder;
    fs::create_directories(folder / "tree/deep");
    WriteFile(folder / "tree/a.txt", "123");
    WriteFile(folder / "tree/deep/b.txt", "4567");
    WriteFile(folder / "tree/deep/.c.txt", "89");
    fs::create_directory_symlink(outside.Path(), folder / "tree/link");
    // This link leads back up to its own ancestor, so a walk that followed it would go round in
    // circles.
    fs::create_directory_symlink(folder / "tree", folder / "tree/deep/loop");
    SECFileSystem files;
    const CString tree = (folder.Path() / "tree").c_str();

    CStringList found;
    files.GetFileList(SECFileSystem::AppendPath(tree, "*.txt"), SECFileSystem::kAllAttributes, TRUE, found);
    // These are a.txt, b.txt and .c.txt. Following the first link would add precious.txt as a
    // fourth.
    EXPECT_EQ(found.GetCount(), 3);
    // 3 + 4 + 2 bytes over all levels. Without recursion only the 3 of a.txt count.
    EXPECT_EQ(files.GetDirectorySize(tree, "*.txt", TRUE), 9u);
    EXPECT_EQ(files.GetDirectorySize(tree, "*.txt", FALSE), 3u);

    // A link named as the directory itself is refused.
    EXPECT_FALSE(files.DeleteDirectory(SECFileSystem::AppendPath(tree, "link"), TRUE));
    // The tree is not empty, so without the recursive flag it is refused. Both refusals come
    // before the real removal, which leaves nothing to try them on.
    EXPECT_FALSE(files.DeleteDirectory(tree, FALSE));
    EXPECT_TRUE(files.DeleteDirectory(tree, TRUE));
    EXPECT_FALSE(fs::exists(folder / "tree"));
    // The link inside the tree went with it, but the folder it pointed to is untouched.
    EXPECT_EQ(ReadFile(outside / "precious.txt"), "keep me");
}

TEST(FileSystem, CompareDirectoriesAndCopyFiles)
{
    KeepWorkingFolder keep;
    qvx::test::TempFolder one;
    qvx::test::TempFolder two;
    WriteFile(one / "a.dat", "same");
    WriteFile(one / "b.dat", "left");
    fs::create_directory(one / "sub");
    WriteFile(one / "sub/c.dat", "deep");
    fs::create_directory(two / "sub");
    SECFileSystem files;
    const CString first = SECFileSystem::AppendPath(one.Path().c_str(), "*.dat");
    const CString second = SECFileSystem::AppendPath(two.Path().c_str(), "*.dat");

    EXPECT_TRUE(files.CopyFiles(first, two.Path().c_str()));
    // The same copy again, now with TRUE, fails because the files are already there.
    EXPECT_FALSE(files.CopyFiles(first, two.Path().c_str(), TRUE));
    // The file in sub is copied on its own, so that both trees match at every level.
    EXPECT_TRUE(files.CopyFile((one / "sub/c.dat").c_str(), (two / "sub/c.dat").c_str()));
    const fs::path before = fs::current_path();
    EXPECT_TRUE(files.CompareDirectories(first, second, TRUE, TRUE));
    EXPECT_EQ(fs::current_path(), before);

    // "rite" is as long as "left", so only a comparison of contents, the last argument, can see
    // the change.
    WriteFile(two / "b.dat", "rite");
    EXPECT_FALSE(files.CompareDirectories(first, second, TRUE, TRUE));
    EXPECT_TRUE(files.CompareDirectories(first, second, TRUE, FALSE));
    // Now a file is missing one level down. The recursive comparison notices it, and the flat one
    // does not.
    fs::remove(two / "sub/c.dat");
    EXPECT_FALSE(files.CompareDirectories(first, second, TRUE, FALSE));
    EXPECT_TRUE(files.CompareDirectories(first, second, FALSE, FALSE));
    // A folder that does not exist counts as different, not as an empty match.
    EXPECT_FALSE(files.CompareDirectories(first, "/no/such/dir/*.dat", FALSE, FALSE));
}

TEST(FileSystem, CurrentDirectoryAndDrives)
{
    KeepWorkingFolder keep;
    qvx::test::TempFolder folder;
    SECFileSystem files;
    // Links are resolved first, because the system reports the current folder in that form.
    const std::string canonical = fs::canonical(folder.Path()).string();
    // Asking about another folder answers it and leaves the drive's root current.
    EXPECT_EQ(std::string(files.GetCurrentDirectory(canonical.c_str()).view()), canonical);
    EXPECT_EQ(fs::current_path(), fs::path("/"));
    EXPECT_TRUE(files.GetCurrentDirectory("/no/such/folder").IsEmpty());
    EXPECT_TRUE(files.ChangeDirectory(canonical.c_str()));
    EXPECT_EQ(std::string(files.GetCurrentDirectory().view()), canonical);

    EXPECT_STREQ(files.GetCurrentDrive(), "c:\\");
    EXPECT_EQ(Strings(*files.GetLogicalDrives()), std::vector<std::string>{"c:\\"});
    // The list has the drive in lower case, so the question in upper case shows that case does not
    // matter.
    EXPECT_TRUE(files.DriveExists("C:\\"));
    EXPECT_FALSE(files.DriveExists("d:\\"));
    EXPECT_GT(files.GetTotalSpace(canonical.c_str()), 0u);
    EXPECT_LE(files.GetFreeSpace(canonical.c_str()), files.GetTotalSpace(canonical.c_str()));
}

TEST(FileSystem, SortList)
{
    CStringList list;
    for (const char* s : {"b", "A", "a", "B"})
        list.AddTail(s);
    SECFileSystem::SortList(list, TRUE);
    // Read out by hand, because Strings sorts its result and would hide the order under test.
    std::vector<std::string> sorted;
    for (POSITION at = list.GetHeadPosition(); at != nullptr;)
        sorted.emplace_back(list.GetNext(at).view());
    // Capitals come before small letters, as in their character codes, so "B" stands ahead of "a".
    EXPECT_EQ(sorted, (std::vector<std::string>{"A", "B", "a", "b"}));
}

class FileSystemWindowTest : public WindowSystemTest {};

TEST_F(FileSystemWindowTest, FillsListAndComboBoxes)
{
    CWnd host;
    // The list and combo box are child controls and need a parent window. It is declared before
    // them, so it is destroyed after them.
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 100, 100), &host, 10));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE, CRect(100, 0, 200, 100), &host, 11));
    CStringList names;
    names.AddTail("one");
    names.AddTail("two");
    SECFileSystem::FillListBox(list, names);
    SECFileSystem::FillComboBox(combo, names);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(combo.GetCount(), 2);
    CString second;
    // Index 1 holds the second name, so the names are added in list order.
    list.GetText(1, second);
    EXPECT_STREQ(second, "two");
}
