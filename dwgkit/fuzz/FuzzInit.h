// The toolkit started from a minimal in-memory init data image, for the fuzz targets.
#pragma once

#include "dwgkit/core/DwgKitContext.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzinit {

// A minimal init data image: the version text, empty shape tables and no code pages.
struct InitImage {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
};

inline InitImage gImage;

inline void* OpenImage()
{
    gImage.bytes.assign({'G', 0});
    gImage.bytes.resize(2 + 8 + 100 * 6 + 4998 + 103 * 6 + 4832 + 2, 0);
    gImage.pos = 0;
    return &gImage;
}

inline int GetcImage(void* source)
{
    auto* image = static_cast<InitImage*>(source);
    return image->pos < image->bytes.size() ? image->bytes[image->pos++] : -1;
}

inline int ReadImage(void* dest, int count, void* source)
{
    auto* image = static_cast<InitImage*>(source);
    int n = 0;
    auto* out = static_cast<uint8_t*>(dest);
    while (n < count && image->pos < image->bytes.size())
        out[n++] = image->bytes[image->pos++];
    return n;
}

inline int CloseImage(void*) { return 0; }

inline bool StartToolkitForFuzzing()
{
    DwgKitSetInitOpen(OpenImage);
    DwgKitSetInitGetc(GetcImage);
    DwgKitSetInitReadBytes(ReadImage);
    DwgKitSetInitClose(CloseImage);
    int16_t error = 0;
    return DwgKitInit(nullptr, 1, &error) == 1;
}

} // namespace fuzzinit
