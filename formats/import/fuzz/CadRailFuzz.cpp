// Feeds arbitrary bytes to the CadRail reader, which takes both the text and the binary form.

#include "formats/import/CadRailFormat.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qvx::CadRailDrawing drawing;
    qvx::ParseCadRail(std::string_view(reinterpret_cast<const char*>(data), size), drawing);
    for (const qvx::CadRailItem& item : drawing.items) {
        const double sum = item.start.x + item.start.y + item.start.z + item.end.x + item.end.y + item.end.z +
            item.radius + item.startAngle + item.endAngle;
        if (!std::isfinite(sum) || item.layer < 0 || static_cast<std::size_t>(item.layer) >= drawing.layers.size())
            __builtin_trap();
    }
    return 0;
}
