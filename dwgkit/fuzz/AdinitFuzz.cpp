// The toolkit's init file (adinit.dat) from arbitrary bytes: the toolkit starts or refuses it, and a
// started toolkit's built-in fonts and code pages answer every lookup inside what the file gave.

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitFonts.h"
#include "dwgkit/core/DwgKitUtil.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& InitPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("qvx-adinit-fuzz-" + std::to_string(::getpid()) + ".dat")).string();
    return path;
}

void ReadShapes(DwgKitFont* font)
{
    for (const int code : {0, 10, int('A'), int('?'), 0x8140, 0xFFFF}) {
        if (font == nullptr || !DwgKitFindShape(nullptr, font, static_cast<uint16_t>(code), 0))
            continue;
        for (int i = 0; i < 256; ++i)
            DwgKitReadShapeByte(font);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(InitPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    int16_t error = 0;
    if (DwgKitInit(InitPath().c_str(), 0, &error) != 1)
        return 0;
    ReadShapes(DwgKitBuiltinSimplex());
    ReadShapes(DwgKitBuiltinGdt());
    for (int page = 0; page < DwgKitCodePageCount() + 3; ++page)
        for (const uint16_t code : {uint16_t(0), uint16_t(0x41), uint16_t(0x80), uint16_t(0xFF), uint16_t(0x8140)}) {
            uint16_t out = 0;
            DwgKitCodePageToUnicode(page, code, &out);
            DwgKitUnicodeToCodePage(page, code, &out);
        }
    DwgKitTerm();
    return 0;
}
