// Feeds arbitrary bytes to the TGA reader as the contents of a picture file.

#include "render3d/WZTexture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const int alphaMode : {0, 6}) {
        WZTexture texture;
        if (texture.ReadTga(data, size, alphaMode) == 0 && texture.GetPixel(texture.mHeight - 1, texture.mWidth - 1) > 0)
            texture.AverageColor();
    }
    return 0;
}
