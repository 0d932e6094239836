// Tests that check written files with ezdxf run it through the system python.

#pragma once

#include <cstdlib>
#include <string>

namespace qvx::test {

inline const char* const kPython = "/usr/bin/python3";

inline bool EzdxfAvailable()
{
    const std::string cmd = std::string(kPython) + " -c 'import ezdxf' 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

} // namespace qvx::test
