// The animated GIF reader on any input, with a small frame budget so absurd screens stay cheap.

#include "uikit/images/GifFrames.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gif::Animation animation;
    gif::ReadFrames(data, size, animation, std::size_t{8} << 20);
    return 0;
}
