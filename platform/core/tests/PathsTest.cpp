/*
 * Checks the path layer that lets Windows-style calls work on a file system with forward slashes.
 * The early tests are pure text: paths are normalised, joined and taken apart. The later ones
 * create real files to try lookups without case, searches with wildcards, attributes, drives and
 * the error codes left behind. The working folder and the environment are shared by the whole
 * process, so the tests that change them also set them back or clear them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/core/tests/RegistryTestSupport.h"
#include "testsupport/TempFolder.h"

namespace {

using PathsTest = TempRegistry;

TEST(Paths, NormalisesWindowsPaths)
{
    // A letter with a colon is dropped, backslashes turn into slashes and runs of them shrink to
    // one, while a closing slash stays. Since just the drive is removed, "d:relative\\file"
    // remains relative. A digit is no drive, so "1:" is kept as part of the name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Users\\Public\\Documents\\Quorvantis\\lib.qvx", "/Users/Public/Documents/Quorvantis/lib.qvx"},
        {"Textures\\\\Trees\\oak.bmp", "Textures/Trees/oak.bmp"},
        {"d:relative\\file", "relative/file"},
        {"/already//fine/", "/already/fine/"},
        {"1:not-a-drive", "1:not-a-drive"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(qvx::NormalizePath(input), expected) << input;
    // Exactly one slash joins the parts, whether both, or neither, bring their own.
    EXPECT_EQ(qvx::JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(qvx::JoinPath("/a", "b"), "/a/b");
}

TEST(Paths, NameHelpers)
{
    // The text is shortened in place and keeps its own kind of separator. A root stays a root:
    // "C:\\file" becomes "C:\\" and not "C:". A closing slash counts as an empty last name, so
    // "/dir/sub/" loses just the slash.
    const std::pair<const char*, const char*> removals[] = {
        {"C:\\dir\\file.txt", "C:\\dir"}, {"/dir/sub/", "/dir/sub"}, {"/file", "/"},
        {"C:\\file", "C:\\"},             {"file", ""},
    };
    for (const auto& [input, expected] : removals) {
        char buffer[64];
        std::strcpy(buffer, input);
        PathRemoveFileSpec(buffer);
        EXPECT_STREQ(buffer, expected) << input;
    }
    char root[] = "/";
    // False means nothing was removed, which lets a caller that climbs folder by folder stop at
    // the root.
    EXPECT_FALSE(PathRemoveFileSpec(root));

    EXPECT_STREQ(PathFindFileName("C:\\a\\b.c.qvx"), "b.c.qvx");
    // The last dot counts, and a dot in a folder name does not. Without an extension the answer is
    // an empty text, not null.
    EXPECT_STREQ(PathFindExtension("C:\\a\\b.c.qvx"), ".qvx");
    EXPECT_STREQ(PathFindExtension("/a.b/noext"), "");

    char title[8];
    EXPECT_EQ(GetFileTitle("C:\\a\\b.c.qvx", title, sizeof title), 0);
    EXPECT_STREQ(title, "b.c");
    // A positive result is the size needed: "longer-title" has 12 characters, and the zero makes
    // 13, too many for the 8 here. 0 means it fitted, and -1 that the path has no file name.
    EXPECT_EQ(GetFileTitle("/x/longer-title.txt", title, sizeof title), 13);
    EXPECT_EQ(GetFileTitle("/x/", title, sizeof title), -1);
}

TEST(Paths, FindsFilesWithoutCase)
{
    const qvx::test::TempFolder folder("qvx-paths-");
    const std::string base = folder.Path().string();
    std::filesystem::create_directories(base + "/Lib/Sub");
    std::ofstream(base + "/Lib/Sub/File.TXT") << "x";

    // The answer carries the spelling found on disk, not the one asked for, so it can be opened on
    // a file system that tells case apart.
    EXPECT_EQ(qvx::FindPathNoCase(base, "lib\\SUB\\file.txt"), base + "/Lib/Sub/File.TXT");
    EXPECT_EQ(qvx::FindPathNoCase(base, "Lib/Sub/File.TXT"), base + "/Lib/Sub/File.TXT");
    EXPECT_EQ(qvx::FindPathNoCase(base, "lib\\missing.txt"), "");
    EXPECT_TRUE(PathFileExists((base + "\\Lib\\Sub\\File.TXT").c_str()));
    EXPECT_FALSE(PathFileExists((base + "/nothing").c_str()));

    EXPECT_TRUE(CreateDirectory((base + "/New").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory((base + "/New").c_str(), nullptr));
    // The error code has to be read before another call replaces it. An existing folder and a
    // missing parent must stay distinguishable.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectory((base + "/No/Parent").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // Unlike CreateDirectory, this creates the missing parents as well.
    EXPECT_TRUE(qvx::CreateFolderPath(base + "/deep/er/folder"));

    char first[MAX_PATH];
    char second[MAX_PATH];
    // Three letters of the prefix are used, so "SECRET" gives a name starting with "SEC". The
    // number 0 asks for a unique name, and the file is created at once to reserve it.
    EXPECT_NE(GetTempFileName(base.c_str(), "SECRET", 0, first), 0u);
    EXPECT_NE(GetTempFileName(base.c_str(), "SEC", 0, second), 0u);
    EXPECT_STRNE(first, second);
    EXPECT_EQ(std::string(first).rfind(base + "/SEC", 0), 0u);
    EXPECT_TRUE(PathFileExists(first));
    EXPECT_EQ(GetTempFileName((base + "/none").c_str(), "SEC", 0, first), 0u);
}

TEST(Paths, ProgramFolders)
{
    std::string folder = qvx::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(PathFileExists(qvx::ProgramPath().c_str()));
    // Searching backwards from position 0 can match just at the start, so a result of 0 means
    // "begins with".
    EXPECT_EQ(qvx::ProgramPath().rfind(folder, 0), 0u);
    EXPECT_EQ(qvx::DataFolder().rfind(folder, 0), 0u);
    char temp[MAX_PATH];
    DWORD length = GetTempPath(sizeof temp, temp);
    ASSERT_GT(length, 0u);
    // The returned length leaves out the closing zero, so the last character is at length - 1.
    // Callers can append a file name directly.
    EXPECT_EQ(temp[length - 1], '/');
}

TEST_F(PathsTest, DocumentsFolders)
{
    // Both variables point below the temporary folder, so the real documents and settings of the
    // user are not touched.
    setenv("XDG_DOCUMENTS_DIR", (mFolder + "/Docs").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mFolder + "/cfg").c_str(), 1);
    char path[MAX_PATH];
    ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_DEFAULT, path), S_OK);
    EXPECT_EQ(std::string(path), mFolder + "/Docs");
    ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), mFolder + "/cfg/quorvantis");
    // An unknown folder number is an error and not some default folder.
    EXPECT_EQ(SHGetFolderPath(nullptr, 0x7777, nullptr, 0, path), E_FAIL);

    const char* branch = "Software\\Zeltor\\Quorvantis";
    EXPECT_EQ(qvx::DocumentFolder(branch), mFolder + "/Docs/Quorvantis/");

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, branch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char chosen[] = "D:\\Layouts\\Mine";
    ASSERT_EQ(RegSetValueEx(key, "DocumentFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(chosen), sizeof chosen),
              ERROR_SUCCESS);
    // The value in the registry comes before the environment. It is normalised like other paths,
    // losing its drive, and gets a closing slash.
    EXPECT_EQ(qvx::DocumentFolder(branch), "/Layouts/Mine/");
    const char empty[] = "";
    // The one byte is the closing zero. An empty value counts as not set, so the default folder is
    // back.
    ASSERT_EQ(RegSetValueEx(key, "DocumentFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(empty), 1), ERROR_SUCCESS);
    EXPECT_EQ(qvx::DocumentFolder(branch), mFolder + "/Docs/Quorvantis/");
    RegCloseKey(key);

    // Too long for a buffer of MAX_PATH bytes. The call must fail here, since a cut path would
    // name a different folder.
    std::string tooLong = mFolder + "/" + std::string(300, 'x');
    setenv("XDG_DOCUMENTS_DIR", tooLong.c_str(), 1);
    EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_PERSONAL, nullptr, 0, path), E_FAIL);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace

namespace {

TEST(PathsDirectory, WildcardsMatchWithoutCase)
{
    // "*.*" matches names without a dot too. A pattern has to cover the whole name, so "*.qvx"
    // refuses "layout.qvx.bak", and "a*b*c" needs a final c. A star may stand for nothing, but a
    // question mark needs one character.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"*.*", "noextension", true},  {"*.qvx", "Layout.QVX", true}, {"*.qvx", "layout.qvx.bak", false},
        {"Lay??t.*", "layout.qvx", true}, {"a*b*c", "aXXbYYc", true},  {"a*b*c", "aXXbYY", false},
        {"*", "", true},               {"?", "", false},               {"exact.txt", "EXACT.TXT", true},
    };
    for (const auto& [pattern, name, expected] : cases)
        EXPECT_EQ(qvx::MatchesWildcard(pattern, name), expected) << pattern << " " << name;
}

TEST(PathsDirectory, SearchesAttributesAndWorkingFolder)
{
    const qvx::test::TempFolder folder("qvx-find-");
    const std::string base = folder.Path().string();
    std::filesystem::create_directories(base + "/Sub");
    std::ofstream(base + "/One.qvx") << "12345";
    std::ofstream(base + "/two.QVX") << "";
    std::ofstream(base + "/.hidden.qvx") << "";
    std::ofstream(base + "/other.txt") << "";

    WIN32_FIND_DATA data{};
    HANDLE search = FindFirstFile((base + "\\*.qvx").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The first match already comes with the opening call, so it has to be collected before the
    // loop asks for the next.
    std::vector<std::string> names{data.cFileName};
    while (FindNextFile(search, &data))
        names.push_back(data.cFileName);
    // Tells the normal end of a search from a failure, and must be read before another call
    // changes it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));
    // A folder lists its files in no fixed order. Sorting by byte puts the dot first, then
    // capitals, then small letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden.qvx", "One.qvx", "two.QVX"}));

    // A name without wildcards is also matched without case. The size 5 is the text "12345", which
    // shows that One.qvx was found.
    search = FindFirstFile((base + "/one.QVX").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    FindClose(search);
    EXPECT_EQ(FindFirstFile((base + "/*.none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFile((base + "/missing/*").c_str(), &data), INVALID_HANDLE_VALUE);

    EXPECT_EQ(GetFileAttributes((base + "/Sub").c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes((base + "/.hidden.qvx").c_str()) & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributes((base + "/absent").c_str()), INVALID_FILE_ATTRIBUTES);

    char saved[4096];
    // Kept because the working folder belongs to the whole process; it is set back below.
    ASSERT_GT(GetCurrentDirectory(sizeof saved, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectory((base + "\\Sub").c_str()));
    char full[MAX_PATH];
    LPSTR name = nullptr;
    // Starting in Sub, ".." leads to the base folder, "Sub" back again, and "." adds nothing. The
    // name pointer points into the result, at its last part.
    DWORD length = GetFullPathName("..\\Sub\\.\\x.txt", sizeof full, full, &name);
    EXPECT_EQ(std::string(full), base + "/Sub/x.txt");
    EXPECT_EQ(length, std::strlen(full));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "x.txt");
    char tiny[4];
    // When the buffer is too small, the answer is the size needed with the zero, hence the 1
    // added. On success the zero is not counted.
    EXPECT_EQ(GetFullPathName("x.txt", sizeof tiny, tiny, nullptr), (base + "/Sub/x.txt").size() + 1);
    // A bare drive leaves no path once the letter is dropped: the working folder.
    EXPECT_EQ(GetFullPathName("C:", sizeof full, full, nullptr), (base + "/Sub").size());
    EXPECT_EQ(std::string(full), base + "/Sub");
    ASSERT_TRUE(SetCurrentDirectory(saved));
    EXPECT_FALSE(SetCurrentDirectory((base + "/absent").c_str()));

    EXPECT_FALSE(RemoveDirectory(base.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(RemoveDirectory((base + "/Sub").c_str()));
}

} // namespace

namespace {

TEST(PathsDrive, TheFileSystemIsDriveC)
{
    // Bit 0 stands for A, so bit 2 alone says that C is the one drive.
    EXPECT_EQ(GetLogicalDrives(), 1u << 2);
    EXPECT_EQ(GetDriveType("C:\\"), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_EQ(GetDriveType("c:"), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_EQ(GetDriveType("Q:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));

    ULONGLONG available = 0, total = 0, free = 0;
    ASSERT_TRUE(GetDiskFreeSpaceEx("C:\\tmp", &available, &total, &free));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
    EXPECT_FALSE(GetDiskFreeSpaceEx("Q:\\", &available, nullptr, nullptr));
    DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    ASSERT_TRUE(GetDiskFreeSpace("C:\\", &sectors, &bytes, &freeClusters, &clusters));
    // With one sector to a cluster, the bytes value alone is the size of a cluster.
    EXPECT_EQ(sectors, 1u);
    EXPECT_GT(bytes, 0u);

    // Starts as "x", so an empty label afterwards shows that the call wrote to it.
    char label[32] = "x";
    ASSERT_TRUE(GetVolumeInformation("C:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(label, "");

    // Each call returns the mode before it, so the second one both checks the first and restores
    // the old mode.
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(previous), static_cast<UINT>(SEM_FAILCRITICALERRORS));
}

} // namespace
