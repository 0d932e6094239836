// An outside checker kept running for a whole test program: starting one (a Python library, a
// WebAssembly reader) costs about a second of CPU, paid once instead of at every call.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

// The program reads one request a line and answers with its output lines, then "\x1eEXIT <code>".
class ScriptServer {
public:
    explicit ScriptServer(std::vector<std::string> argv);
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;
    ~ScriptServer();

    // Sends one request (a line without its newline); returns the request's exit code and output
    // lines, or -1 when the program could not be started or has gone.
    int Run(const std::string& request, std::vector<std::string>* lines);

private:
    void Start();

    std::vector<std::string> mArgv;
    bool mStarted = false;
    pid_t mPid = -1;
    FILE* mRequests = nullptr;
    FILE* mReplies = nullptr;
};

// What one of the outside DWG readers beside the tests (libredwg/<script>, run by Node) prints for a
// file in a mode ("counts", "flat" or ""); nothing when it fails. Each reader serves the whole
// test program.
std::vector<std::string> RunDwgReader(const std::string& script, const std::string& path, const std::string& mode);
