// A second process, started from this test program, reads the store that the first one wrote.

#include "preferences/CWZPreferences.h"
#include "PreferencesFixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Only RunChild sets this variable, so its presence marks a process as the child.
constexpr const char* kChildReport = "QVX_PREFS_CHILD_REPORT";

// In the child: load the preferences and write what it found, before any test runs.
const bool kRunAsChild = [] {
    const char* report = std::getenv(kChildReport);
    if (!report)
        return false;
    CWZPreferences prefs;
    prefs.Load();
    std::ofstream out(report);
    out << prefs.mUndoLevels << ' ' << prefs.mEditCommand.str() << '|' << prefs.mObjectTypeColor[33] << ' '
        << prefs.mMenuButtonId[1][0] << ' ' << prefs.mConformSpacing << '\n';
    // Closing here flushes the report and records any failure in the stream; `_Exit` runs no
    // destructor that would do it later.
    out.close();
    // Ends the process before main, so the child runs no test. Exit code 1 tells RunChild that the
    // report was not written.
    std::_Exit(out ? 0 : 1);
}();

// Starts this same program again with one more environment variable, waits for it and returns its
// report. A failure returns a fixed message, which matches no expected report and so shows up in
// the test's output.
std::string RunChild(const std::string& reportPath)
{
    const std::string variable = std::string(kChildReport) + "=" + reportPath;
    std::vector<char*> env;
    for (char** entry = environ; *entry; ++entry)
        env.push_back(*entry);
    // The array holds bare pointers, so `variable` must live until the spawn is done.
    env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);

    char program[] = "/proc/self/exe";
    char* argv[] = {program, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, argv, env.data()) != 0)
        return "spawn failed";
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed";
    std::ifstream in(reportPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(PreferencesTest, AnotherProcessSeesEveryChangeAtOnce)
{
    ASSERT_FALSE(kRunAsChild);
    CWZPreferences prefs;
    prefs.Load();
    EXPECT_EQ(RunChild(mFolder + "/report1"), "50 Notepad %1|0 -1 0.0254\n");

    prefs.SetUndoLevels(120);
    prefs.SetEditCommand("kate %1");
    prefs.SetObjectTypeColor(33, 0x00302010);
    prefs.SetMenuButtonId(1, 0, 33005);
    prefs.SetConformSpacing(0.5);
    // No save is called between the setters and this child, so each setter must have reached the
    // store itself. The colour prints in decimal: 0x00302010 is 48 * 65536 + 32 * 256 + 16 =
    // 3153936.
    EXPECT_EQ(RunChild(mFolder + "/report2"), "120 kate %1|3153936 33005 0.5\n");
}
