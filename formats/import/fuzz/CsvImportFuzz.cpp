// Feeds arbitrary bytes to both comma-separated readers: points and contour lines.

#include "formats/import/CsvImport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the same bytes as points and as contour lines, and traps when a point's coordinates do
// not sum to a finite number or a contour has no vertex.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const WZVector3& p : qvx::ReadCsvPointValues(text))
        if (!std::isfinite(p.x + p.y + p.z))
            __builtin_trap();
    for (const auto& line : qvx::ReadCsvContourValues(text))
        if (line.empty())
            __builtin_trap();
    return 0;
}
