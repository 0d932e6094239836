// Feeds arbitrary bytes to the shape-font reader as a font of any kind, then looks up and reads shapes:
// it must refuse the bytes or give a font whose reads stay inside it.
#include "dwgkit/core/DwgKitFonts.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DwgKitFont font;
    int step = 0;
    if (!DwgKitReadShxImage(data, size, 0x1F, &font, &step))
        return 0;
    for (int code : {0, 10, int('A'), int('?'), 0x8140, 0xFFFF}) {
        if (!DwgKitFindShape(nullptr, &font, static_cast<uint16_t>(code), 0))
            continue;
        for (int i = 0; i < 256; ++i)
            DwgKitReadShapeByte(&font);
    }
    return 0;
}
