/*
 * Keeps a child program running behind two pipes and turns one-line requests into lists of output
 * lines. The first Run starts the child and later ones reuse it, reading replies up to the exit
 * mark. RunDwgReader holds one server per script in a static map, so the children live until the
 * test program ends and the destructors close their pipes and wait for them.
 */
#include "ScriptServer.h"

#include "DwgKitTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Two literals, because E is a hex digit and "\x1eE" in one literal would be read as a longer
// escape.
const char kExitMark[] = "\x1e" "EXIT ";

} // namespace

ScriptServer::ScriptServer(std::vector<std::string> argv) : mArgv(std::move(argv)) {}

ScriptServer::~ScriptServer()
{
    // Closing its input ends the program.
    if (mRequests)
        std::fclose(mRequests);
    if (mReplies)
        std::fclose(mReplies);
    // Waiting comes after the closing: a child still waiting for input would never exit.
    if (mPid > 0)
        ::waitpid(mPid, nullptr, 0);
}

void ScriptServer::Start()
{
    // Set before anything can fail, so a failed start isn't tried again; later requests find no
    // streams and return -1.
    mStarted = true;
    int in[2], out[2];
    if (::pipe(in) != 0)
        return;
    if (::pipe(out) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child must not keep its copy of in[1], or it would never see the end of its input.
    for (int fd : {in[0], in[1], out[0], out[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv;
    for (std::string& a : mArgv)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool spawned = ::posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (!spawned) {
        ::close(in[1]);
        ::close(out[0]);
        mPid = -1;
        return;
    }
    mRequests = ::fdopen(in[1], "w");
    mReplies = ::fdopen(out[0], "r");
}

int ScriptServer::Run(const std::string& request, std::vector<std::string>* lines)
{
    if (!mStarted)
        Start();
    // Without the flush the request would stay in this side's buffer while both programs wait for
    // each other.
    if (!mRequests || !mReplies || std::fprintf(mRequests, "%s\n", request.c_str()) < 0 || std::fflush(mRequests) != 0)
        return -1;
    char buf[4096];
    std::string line;
    while (std::fgets(buf, sizeof buf, mReplies)) {
        line = buf;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // The sizeof counts the closing zero, hence the minus one: "\x1eEXIT 3" leaves "3".
        if (line.rfind(kExitMark, 0) == 0)
            return std::atoi(line.c_str() + sizeof kExitMark - 1);
        if (lines)
            lines->push_back(line);
    }
    return -1;
}

std::vector<std::string> RunDwgReader(const std::string& script, const std::string& path, const std::string& mode)
{
    static std::map<std::string, std::unique_ptr<ScriptServer>> readers;
    std::unique_ptr<ScriptServer>& reader = readers[script];
    if (!reader)
        reader = std::make_unique<ScriptServer>(std::vector<std::string>{kNodePath, "--liftoff-only",
            std::string(DWGKIT_TEST_DIR) + "/libredwg/" + script, "serve"});
    std::vector<std::string> lines;
    if (reader->Run(path + "\t" + mode, &lines) != 0)
        lines.clear();
    return lines;
}
