// Turnout library files from arbitrary bytes, read whole as the program reads a library (the first
// byte picks feet or metres), then a turnout built from each of the first designs read.

#include "objects/ProgramServices.h"
#include "platform/core/MessageBox.h"
#include "track/testsupport/ProgramKinds.h"
#include "track/turnout/TurnoutLibrary.h"
#include "track/turnout/WZTurnout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kBuiltDesigns = 8;

const std::string& LibraryPath()
{
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("qvx-turnout-library-fuzz-" + std::to_string(::getpid()) + ".tdf"))
                                        .string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One registry a process: regression runs of several builds share the machine.
    const std::string registry = "/tmp/qvx_turnout_library_fuzz-" + std::to_string(::getpid()) + ".registry";
    ::setenv("QVX_REGISTRY", registry.c_str(), 1);
    qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDOK; });
    qvx::test::RegisterKindsForTests();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::ofstream(LibraryPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    NullProgramServices services;
    const qvx::turnout::TurnoutLibrary library = qvx::turnout::LoadTurnoutLibrary(LibraryPath(), data[0] & 1, services);
    if (library.count < 0 || static_cast<std::size_t>(library.count) > library.records.size())
        std::abort();
    for (int i = 0; i < std::min(library.count, kBuiltDesigns); ++i) {
        WZTurnout turnout;
        turnout.Rebuild(&library.records[static_cast<std::size_t>(i)]);
        turnout.RefreshPlanBounds();
        (void)qvx::turnout::FormatTurnoutCsvLine(library.records[static_cast<std::size_t>(i)]);
    }
    return 0;
}
