// A comma-separated file from arbitrary bytes, read as a script reads it: opened through the
// document's list of script files, then line by line with every field of each line.

#include "scripting/lua/LuaCsvFiles.h"

#include "foundation/ErrorCodes.h"
#include "foundation/TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& CsvPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("qvx-script-csv-fuzz-" + std::to_string(::getpid()) + ".csv"))
            .string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ofstream(CsvPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    LuaCsvFiles files;
    LuaCsvFiles::File* file = files.Open(CsvPath());
    if (file == nullptr)
        std::abort();
    // Every line read takes at least one byte of the file.
    for (std::size_t lines = 0; file->reader.ReadLine() != qvx::kErrEndOfFile; ++lines) {
        if (lines > size)
            std::abort();
        const CsvLine& line = file->reader.Line();
        for (int i = 0; i < line.GetCount(); ++i) {
            const char* field = line.GetField(i);
            if (field != nullptr)
                (void)std::strlen(field);
        }
    }
    files.Close(file);
    return 0;
}
