#include "DwgKitEzdxf.h"

#include "ScriptServer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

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
    static ScriptServer server({kPython, std::string(DWGKIT_TEST_DIR) + "/ezdxf_check.py", "serve"});
    return server.Run(args, lines);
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
