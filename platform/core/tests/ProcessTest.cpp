/*
 * Checks that programs are started without a shell, in a chosen folder and with nothing inherited
 * beyond the standard descriptors. StartProcess returns a process id, or -1 with a reason in the
 * error text. The id goes to WaitForProcess, whose raw wait status is taken apart with the usual
 * macros.
 */
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Process.h"
#include "testsupport/TempFolder.h"

namespace {

TEST(ProcessTest, ArgumentsReachTheProgramLiterallyInItsOwnFolder)
{
    qvx::test::TempFolder folder;
    const std::string before = std::filesystem::current_path().string();
    std::string error;
    // "touch" has no '/', so PATH finds it; the names would mean other things to a shell.
    const pid_t pid = qvx::StartProcess({"touch", "a b", "$(touch x)", ";*"}, folder.Path().string(), error);
    ASSERT_GT(pid, 0) << error;
    const int status = qvx::WaitForProcess(pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The files carry the arguments letter for letter. A file named "x" would mean that a shell
    // had run the command in the second one.
    EXPECT_TRUE(std::filesystem::exists(folder / "a b"));
    EXPECT_TRUE(std::filesystem::exists(folder / "$(touch x)"));
    EXPECT_TRUE(std::filesystem::exists(folder / ";*"));
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
    // The folder is changed for the child alone; the caller's working folder stays.
    EXPECT_EQ(before, std::filesystem::current_path().string());
}

TEST(ProcessTest, TheChildInheritsNoDescriptorBeyondTheStandardThree)
{
    // Opened without close-on-exec, as a library might: still not the child's.
    const int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 3);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::string error;
    // A check of the method itself: "test -e" must find descriptor 1 in the child, or the failure
    // expected for the other descriptor would prove nothing.
    const pid_t open = qvx::StartProcess({"test", "-e", "/proc/self/fd/1"}, "", error);
    ASSERT_GT(open, 0) << error;
    const int standard = qvx::WaitForProcess(open);
    const pid_t pid = qvx::StartProcess({"test", "-e", path}, "", error);
    ::close(fd);
    ASSERT_GT(pid, 0) << error;
    const int status = qvx::WaitForProcess(pid);
    ASSERT_TRUE(WIFEXITED(standard) && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(standard), 0) << "standard output stays";
    EXPECT_EQ(WEXITSTATUS(status), 1) << path << " reached the child";
}

TEST(ProcessTest, FailuresNameTheProgramAndTheReason)
{
    qvx::test::TempFolder folder;
    struct Case {
        std::vector<std::string> argv;
        std::string folder;
        std::string reason;
    } cases[] = {
        {{"qvx-no-such-program"}, "", "No such file"},
        {{"touch", "y"}, folder.File("missing"), "No such file"},
        {{}, "", "without a name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string error;
        EXPECT_EQ(-1, qvx::StartProcess(c.argv, c.folder, error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        if (!c.argv.empty()) {
            EXPECT_NE(std::string::npos, error.find(c.argv.front())) << error;
        }
    }
}

} // namespace
