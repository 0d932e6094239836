// Feeds arbitrary bytes to the GPS track reader with tabs and with commas.

#include "formats/import/GpsImport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool tabs : {true, false}) {
        qvx::GpsSettings settings;
        settings.tabs = tabs;
        for (const qvx::GpsTrackPoint& p : qvx::ReadGpsTrack(text, settings, 87.0))
            if (!std::isfinite(p.position.x + p.position.y + p.position.z))
                __builtin_trap();
    }
    return 0;
}
