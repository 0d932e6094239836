// Feeds arbitrary bytes to the paint palette reader, as text and as a file.

#include "ui/textures/PaletteFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const qvx::ui::PaintColour& colour : qvx::ui::ReadPaletteText(text))
        (void)colour.name.GetLength();
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::rewind(file);
    (void)qvx::ui::ReadPalette(file);
    std::fclose(file);
    return 0;
}
