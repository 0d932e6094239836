#include "DwgKitEzdxf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace {

const char* const kPython = "/usr/bin/python3";

} // namespace

// Asked once per test run: starting the library takes about a second.
bool EzdxfAvailable()
{
    static const bool available = [] {
        const std::string cmd = std::string(kPython) + " -c 'import ezdxf' 2>/dev/null";
        return std::system(cmd.c_str()) == 0;
    }();
    return available;
}

int RunEzdxfScript(const std::string& args, std::vector<std::string>* lines)
{
    std::string cmd = std::string(kPython) + " " + DWGKIT_TEST_DIR + "/ezdxf_check.py " + args;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    std::string line;
    while (std::fgets(buf, sizeof buf, p)) {
        line = buf;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (lines)
            lines->push_back(line);
    }
    int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string EzdxfNumber(double v)
{
    v = std::round(v * 10000.0) / 10000.0;
    if (v == 0)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
