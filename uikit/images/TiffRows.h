#pragma once
// Lines of TIFF samples turned into picture rows: bilevel bits, grey and palette indices, and
// red-green-blue samples (contiguous or in planes, of any range, with straight or pre-multiplied
// alpha) into blue-green-red pixels.

#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>

namespace tiffrows {

enum class Kind { Bilevel, Grey, Palette, Rgb };

struct Layout {
    Kind kind = Kind::Grey;
    int bitsPerSample = 8;
    int samplesPerPixel = 1;
    bool separate = false; // one plane per sample
    unsigned minSample = 0;
    unsigned maxSample = 255;
    bool premultiplied = false; // the fourth sample is associated alpha
};

// Three-byte pixels with their first and third bytes exchanged: red-green-blue to blue-green-red
// and back. `src` and `dst` do not overlap.
void SwapRedBlue(const BYTE* src, BYTE* dst, std::uint32_t pixels);

// Converts the line of `width` pixels whose samples start at planes[0] (planes[c] for each sample
// of a separated file) into `dst`.
void ConvertLine(const Layout& layout, const BYTE* const* planes, std::uint32_t width, BYTE* dst);

} // namespace tiffrows
