// The user-tools file as outside data: the input is written to a file and loaded into an array that
// already holds a tool.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

#include "uikit/toolbars/SECUserTool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/qvx-usertools-fuzz-" + std::to_string(::getpid()) + ".dat";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
    CObArray tools;
    tools.Add(new SECUserTool);
    std::string error;
    SECLoadUserTools(path.c_str(), tools, &error);
    SECFreeUserTools(tools);
    ::unlink(path.c_str());
    return 0;
}
