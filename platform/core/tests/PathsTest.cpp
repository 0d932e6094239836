#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Paths.h"
#include "platform/core/tests/RegistryTestSupport.h"

namespace {

using PathsTest = TempRegistry;

TEST(Paths, NormalisesWindowsPaths)
{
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
    EXPECT_EQ(qvx::JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(qvx::JoinPath("/a", "b"), "/a/b");
}

TEST(Paths, NameHelpers)
{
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
    EXPECT_FALSE(PathRemoveFileSpec(root));

    EXPECT_STREQ(PathFindFileName("C:\\a\\b.c.qvx"), "b.c.qvx");
    EXPECT_STREQ(PathFindExtension("C:\\a\\b.c.qvx"), ".qvx");
    EXPECT_STREQ(PathFindExtension("/a.b/noext"), "");

    char title[8];
    EXPECT_EQ(GetFileTitle("C:\\a\\b.c.qvx", title, sizeof title), 0);
    EXPECT_STREQ(title, "b.c");
    EXPECT_EQ(GetFileTitle("/x/longer-title.txt", title, sizeof title), 13);
    EXPECT_EQ(GetFileTitle("/x/", title, sizeof title), -1);
}

TEST(Paths, FindsFilesWithoutCase)
{
    char pattern[] = "/tmp/qvx-paths-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    std::filesystem::create_directories(base + "/Lib/Sub");
    std::ofstream(base + "/Lib/Sub/File.TXT") << "x";

    EXPECT_EQ(qvx::FindPathNoCase(base, "lib\\SUB\\file.txt"), base + "/Lib/Sub/File.TXT");
    EXPECT_EQ(qvx::FindPathNoCase(base, "Lib/Sub/File.TXT"), base + "/Lib/Sub/File.TXT");
    EXPECT_EQ(qvx::FindPathNoCase(base, "lib\\missing.txt"), "");
    EXPECT_TRUE(PathFileExists((base + "\\Lib\\Sub\\File.TXT").c_str()));
    EXPECT_FALSE(PathFileExists((base + "/nothing").c_str()));

    EXPECT_TRUE(CreateDirectory((base + "/New").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory((base + "/New").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectory((base + "/No/Parent").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(qvx::CreateFolderPath(base + "/deep/er/folder"));

    char first[MAX_PATH];
    char second[MAX_PATH];
    EXPECT_NE(GetTempFileName(base.c_str(), "SECRET", 0, first), 0u);
    EXPECT_NE(GetTempFileName(base.c_str(), "SEC", 0, second), 0u);
    EXPECT_STRNE(first, second);
    EXPECT_EQ(std::string(first).rfind(base + "/SEC", 0), 0u);
    EXPECT_TRUE(PathFileExists(first));
    EXPECT_EQ(GetTempFileName((base + "/none").c_str(), "SEC", 0, first), 0u);
    std::filesystem::remove_all(base);
}

TEST(Paths, ProgramFolders)
{
    std::string folder = qvx::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(PathFileExists(qvx::ProgramPath().c_str()));
    EXPECT_EQ(qvx::ProgramPath().rfind(folder, 0), 0u);
    EXPECT_EQ(qvx::DataFolder().rfind(folder, 0), 0u);
    char temp[MAX_PATH];
    DWORD length = GetTempPath(sizeof temp, temp);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(temp[length - 1], '/');
}

TEST_F(PathsTest, DocumentsFolders)
{
    setenv("XDG_DOCUMENTS_DIR", (mFolder + "/Docs").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mFolder + "/cfg").c_str(), 1);
    char path[MAX_PATH];
    ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_DEFAULT, path), S_OK);
    EXPECT_EQ(std::string(path), mFolder + "/Docs");
    ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), mFolder + "/cfg/quorvantis");
    EXPECT_EQ(SHGetFolderPath(nullptr, 0x7777, nullptr, 0, path), E_FAIL);

    const char* branch = "Software\\Zeltor\\Quorvantis";
    EXPECT_EQ(qvx::DocumentFolder(branch), mFolder + "/Docs/Quorvantis/");

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, branch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char chosen[] = "D:\\Layouts\\Mine";
    ASSERT_EQ(RegSetValueEx(key, "DocumentFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(chosen), sizeof chosen),
              ERROR_SUCCESS);
    EXPECT_EQ(qvx::DocumentFolder(branch), "/Layouts/Mine/");
    const char empty[] = "";
    ASSERT_EQ(RegSetValueEx(key, "DocumentFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(empty), 1), ERROR_SUCCESS);
    EXPECT_EQ(qvx::DocumentFolder(branch), mFolder + "/Docs/Quorvantis/");
    RegCloseKey(key);

    std::string tooLong = mFolder + "/" + std::string(300, 'x');
    setenv("XDG_DOCUMENTS_DIR", tooLong.c_str(), 1);
    EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_PERSONAL, nullptr, 0, path), E_FAIL);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
