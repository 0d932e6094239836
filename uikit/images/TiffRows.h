#pragma once
// Lines of TIFF samples turned into picture rows: bilevel bits, grey and palette indices, and
// red-green-blue samples (contiguous or in planes, of any range, with straight or pre-multiplied
// alpha) into blue-green-red pixels.

#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct tiff;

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

// Samples per pixel, and so planes, that the readers take at most.
constexpr int kMaxPlanes = 4;

// Receives the lines of raw samples, top row of the file first: planes[p] is the line of plane p.
using LineSink = std::function<void(std::uint32_t y, const BYTE* const* planes)>;

// Decodes a strip at a time and hands its lines on; a strip that fails to decode gives blank lines.
// False when no strip could be read.
bool ReadStripLines(tiff* t, std::uint32_t height, int planes, std::size_t lineBytes, const LineSink& sink);

// Decodes a row of tiles at a time into whole lines; a tile reaching past the right edge is cut,
// and one that fails to decode stays blank. False when no tile could be read or the tiles are
// unusable (then with `error`).
bool ReadTileLines(tiff* t, std::uint32_t width, std::uint32_t height, int planes, int pixelBits,
    std::size_t lineBytes, const LineSink& sink, std::string& error);

} // namespace tiffrows
