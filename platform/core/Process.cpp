/*
 * Starts child processes through posix_spawnp and collects their exit status through waitpid.
 * StartProcess prepares file actions and an argument array, and returns a pid that the caller then
 * gives to either WaitForProcess or ReapProcessWhenDone. It should not go to both, as a child's
 * status can be collected once only.
 */
#include "platform/core/Process.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace qvx {

namespace {

// posix_spawn's file actions, released by scope.
class SpawnActions {
public:
    // Whether init worked is remembered, because destroying actions that were not initialized is
    // undefined.
    SpawnActions() { mOk = posix_spawn_file_actions_init(&mActions) == 0; }
    ~SpawnActions()
    {
        if (mOk)
            posix_spawn_file_actions_destroy(&mActions);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool Ok() const { return mOk; }
    posix_spawn_file_actions_t* Get() { return &mActions; }

private:
    posix_spawn_file_actions_t mActions{};
    bool mOk = false;
};

// code is an error number as the posix_spawn functions return it; they do not report through
// errno.
std::string failure(const std::string& program, int code)
{
    return "Cannot start \"" + program + "\": " + std::strerror(code);
}

} // namespace

pid_t StartProcess(const std::vector<std::string>& argv, const std::string& folder, std::string& error)
{
    error.clear();
    if (argv.empty() || argv.front().empty()) {
        error = "Cannot start a program without a name";
        return -1;
    }
    SpawnActions actions;
    if (!actions.Ok()) {
        error = failure(argv.front(), ENOMEM);
        return -1;
    }
    // The child gets standard input, output and error only: no file or socket of ours leaks into it.
    if (const int rc = posix_spawn_file_actions_addclosefrom_np(actions.Get(), 3); rc != 0) {
        error = failure(argv.front(), rc);
        return -1;
    }
    if (!folder.empty()) {
        const int rc = posix_spawn_file_actions_addchdir_np(actions.Get(), folder.c_str());
        if (rc != 0) {
            error = failure(argv.front(), rc);
            return -1;
        }
    }
    // The pointers refer to the strings in argv, which outlive the spawn call. The list must end
    // in null: {"ls", "-l"} becomes three entries.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args.front(), actions.Get(), nullptr, args.data(), environ);
    if (rc != 0) {
        error = failure(argv.front(), rc);
        return -1;
    }
    return pid;
}

int WaitForProcess(pid_t pid)
{
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid)
            return status;
        // A signal can interrupt the wait while the child still runs, so EINTR tries again. Other
        // errors, such as no such child, give -1.
        if (errno != EINTR)
            return -1;
    }
}

void ReapProcessWhenDone(pid_t pid)
{
    // Skips the -1 of a failed StartProcess; waitpid would take it to mean whichever child ends
    // first and steal that one's status.
    if (pid > 0)
        std::thread([pid] { WaitForProcess(pid); }).detach();
}

} // namespace qvx
