/*
 * Writes real log files in a fresh folder for each test and compares their text, names and folders
 * with fixed expectations. The fixture points the registry and the documents folder into that
 * folder through environment variables, then clears any stored log path, so a log opened without
 * further settings lands under docs. Where the file must be checked as closed, the log lives in an
 * inner block and its path is copied out first. The open log and the shared log are global, so a
 * test sees the effect of calls made through either.
 */
#include "foundation/ErrorCodes.h"
#include "foundation/LogFile.h"

#include "platform/core/Registry.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// ASSERT_EQ only returns from this helper when the key cannot be created; the calling test goes on
// without the value.
void SetString(const char* keyName, const char* value, const char* data)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size includes the terminating zero, as REG_SZ data should.
    RegSetValueEx(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), static_cast<DWORD>(strlen(data) + 1));
    RegCloseKey(key);
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = FreshTestFolder("qvx_log_");
        fs::create_directories(dir / "docs");
        // Environment variables belong to the whole process, so each test replaces them before it
        // opens a log.
        setenv("QVX_REGISTRY", (dir / "registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (dir / "docs").c_str(), 1);
        SetProductRegistryBranch("Software\\Zeltor\\Quorvantis");
        LogFile::SetPath(nullptr);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        RestoreTestSettings();
    }
    fs::path dir;
};

}  // namespace

TEST_F(LogTest, DefaultNameLinesAndLevels)
{
    std::string path;
    {
        CLogFile log("qvx", true);
        ASSERT_TRUE(log.IsEnabled());
        path = log.GetPath();
        EXPECT_EQ(path, (dir / "docs" / "qvx" / "qvx.log").string());
        // An open log refuses a second Open, and later lines still go to qvx.log.
        EXPECT_FALSE(log.Open("other", true));
        // An empty message adds no line: the blank line after the dashes also appears in
        // SharedLogFolderAndNames, which writes none.
        log.Printf("%s", "");
        log.Printf("100%% done %d", 5);
        log.PrintfLevel(LogWarning, "careful");
        log.PrintfLevel(LogErrorReport, "bad");
        // The code is returned but not written, so a caller can log and return it in one
        // statement.
        EXPECT_EQ(log.PrintfLevelCode(5011, LogError, "x"), 5011);
        LogPrintf("via %s", "global");
    }
    EXPECT_EQ(ReadAll(path),
              "-----------------------------------\n\n100% done 5\n<Warning> careful\n<Error> bad\n<Error> x\nvia global\n");
    EXPECT_EQ(TheLog(), nullptr);
}

TEST_F(LogTest, DocumentFolderComesFromTheProductBranch)
{
    fs::create_directories(dir / "Plans" / "Layouts");
    const std::string folder = (dir / "Plans" / "Layouts").string() + "/";
    SetString("Software\\Zeltor\\Quorvantis", "DocumentFolder", folder.c_str());
    // A path under a second branch; it would show up in the log's path if the wrong key were read.
    SetString("Software\\Zeltor\\qvx", "DocumentFolder", "/nonexistent/elsewhere/");
    {
        CLogFile log("qvx", true);
        // The last folder of the path names the file, so "Layouts/" gives Layouts.log and the name
        // passed in is not used.
        EXPECT_EQ(log.GetPath(), folder + "Layouts.log");
    }
    SetProductRegistryBranch("Software\\Other\\Quorvantis");  // as set by the reg switch
    CLogFile log("qvx", true);
    EXPECT_EQ(log.GetPath(), (dir / "docs" / "qvx" / "qvx.log").string());
}

TEST_F(LogTest, SharedLogFolderAndNames)
{
    const std::string logs = (dir / "Logs").string();
    fs::create_directories(logs);
    LogFile::SetPath(logs.c_str());
    // The folder was passed without a final slash; it is stored and returned with one.
    EXPECT_EQ(GetLogFolder(), logs + "/");
    EXPECT_FALSE(IsLogFolderUnset());
    std::string stored;
    ASSERT_TRUE(ReadLogPath(stored));
    EXPECT_EQ(stored, logs + "/");
    SharedLog* shared = TheSharedLog();
    EXPECT_EQ(shared->GetLogName(), logs + "/qvx.log");
    EXPECT_EQ(shared->GetHtmlName(), logs + "/qvx.htm");
    EXPECT_EQ(MakeLogFileName((dir / "Plans" / "Layouts").string() + "/"), logs + "/Layouts.log");
    {
        CLogFile log("qvx", true);
        EXPECT_EQ(log.GetPath(), logs + "/qvx.log");
        EXPECT_EQ(shared->Report("Failed: ", 5011, "file.qvx"), 5011);
        EXPECT_EQ(shared->GetMessage(), "Failed: file.qvx");
        EXPECT_EQ(ReportExpressionError(), 0);
        EXPECT_EQ(ReadAll(log.GetPath()),
                  "-----------------------------------\n\n<Error> Failed: file.qvx\nOut of variable space, complex expression\n");
    }
    LogFile::SetPath(nullptr);
    EXPECT_TRUE(IsLogFolderUnset());
    ASSERT_TRUE(ReadLogPath(stored));
    EXPECT_EQ(stored, "");
    // After this call the shared name lies directly in docs, without the qvx subfolder that
    // CLogFile uses by default.
    shared->SetFileNames(nullptr);
    EXPECT_EQ(shared->GetLogName(), (dir / "docs").string() + "/qvx.log");
}

TEST_F(LogTest, EmptiedLogIsDeletedAtExitAndUnwritableFolderFallsBack)
{
    std::string path;
    {
        CLogFile log("qvx", true);
        path = log.GetPath();
        // Empties the file while the log is still open, so its destructor finds nothing worth
        // keeping.
        std::ofstream(path, std::ios::trunc).close();
    }
    EXPECT_FALSE(fs::exists(path));

    // A documents folder that cannot be created: the log goes to the current directory.
    const std::string blocker = (dir / "blocked").string();
    // A plain file takes the place of a parent folder, so blocked/sub cannot be created.
    std::ofstream(blocker).put('x');
    SetString("Software\\Zeltor\\Quorvantis", "DocumentFolder", (blocker + "/sub/").c_str());
    // The current directory is shared by the process and must be put back before TearDown removes
    // the folder it points to.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    {
        CLogFile log("qvx", true);
        EXPECT_TRUE(log.IsEnabled());
        EXPECT_EQ(log.GetPath(), "sub.log");
        EXPECT_EQ(log.GetFullPath(), (dir / "sub.log").string());
    }
    fs::current_path(cwd);
}

TEST_F(LogTest, LongMessagesAreCutAndNamedLines)
{
    CLogFile log("qvx", true);
    // Of 20000 characters 16383 are kept, and the line still gets its newline; the second search
    // shows that not even one more got through.
    const std::string big(20000, 'a');
    log.Printf("%s", big.c_str());
    EXPECT_EQ(PrintfNamed(&log, "Value: ", 0, "42"), 0);
    EXPECT_EQ(PrintfNamed(nullptr, "x", 0, "y"), qvx::kErrInvalidArgument);
    const std::string text = ReadAll(log.GetPath());
    EXPECT_NE(text.find(std::string(16383, 'a') + "\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(16384, 'a')), std::string::npos);
    EXPECT_NE(text.find("Value: 42\n"), std::string::npos);
}
