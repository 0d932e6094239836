/*
 * Checks how the preference dump reaches the disk: its folder, its message box and what a failed
 * write leaves behind. A message box hook records the request in local variables, so the previous
 * hook has to be restored before those go out of scope. The failing write runs in a forked child,
 * which reports through its exit code.
 */
#include "preferences/CWZPreferences.h"
#include "PreferencesFixture.h"

#include "platform/core/MessageBox.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Counts leftovers of unfinished writes by the marker in their names. The folder must exist, as
// the iterator throws otherwise.
int Temporaries(const std::filesystem::path& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().find(".qvxtmp-") != std::string::npos;
    return count;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(PreferencesTest, DataFileGoesToTheConfigFolderAndIsAnnounced)
{
    std::string shown;
    // Starts at a value other than MB_OK, which is 0, so the check below cannot pass without the
    // hook having run.
    UINT type = 0xFFFF;
    const qvx::MessageBoxHook previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& request) {
        shown = request.text;
        type = request.type;
        return IDOK;
    });

    CWZPreferences prefs;
    prefs.Load();
    prefs.mInstallPath = "D:\\Apps\\Planner\\"; // never decides where the dump goes
    prefs.WriteDataFile();
    qvx::SetMessageBoxHook(previous);

    const std::string path = mFolder + "/config/quorvantis/RegData.txt";
    EXPECT_EQ(prefs.DataFilePath(), path);
    EXPECT_EQ(shown, "Created data file " + path);
    EXPECT_EQ(type, MB_OK);
    const std::string text = ReadFile(path);
    EXPECT_EQ(text, prefs.FormatDataFile().str());
    EXPECT_NE(text.find("mInstallPath                   D:\\Apps\\Planner\\\n"), std::string::npos);
    EXPECT_EQ(Temporaries(mFolder + "/config/quorvantis"), 0);
}

TEST_F(PreferencesTest, DataFileThatCannotBeWrittenKeepsTheOldOneAndSaysNothing)
{
    bool shown = false;
    const qvx::MessageBoxHook previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest&) {
        shown = true;
        return IDOK;
    });

    CWZPreferences prefs;
    prefs.Load();
    const std::string path = prefs.DataFilePath().str();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        std::ofstream old(path);
        old << "old dump\n";
    }
    // A disk that fills up during the write: the file size limit stands in for it.
    const pid_t pid = fork();
    if (pid == 0) {
        // Going over the limit raises SIGXFSZ, which would kill the child; ignored, it lets the
        // write fail with an error instead.
        signal(SIGXFSZ, SIG_IGN);
        // 64 bytes hold about two lines of the dump. The limit applies to the child alone and ends
        // with it.
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        prefs.WriteDataFile();
        // The child has its own copy of shown, so the exit code carries it back. _exit skips the
        // exit handlers and static destructors inherited from the parent.
        _exit(shown ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    qvx::SetMessageBoxHook(previous);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed write says nothing";
    EXPECT_EQ(ReadFile(path), "old dump\n");
    EXPECT_EQ(Temporaries(std::filesystem::path(path).parent_path()), 0);
}
