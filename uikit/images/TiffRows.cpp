#include "uikit/images/TiffRows.h"

#include "uikit/images/DibLayout.h"

#include <algorithm>
#include <cstring>
#include <tiffio.h>
#include <vector>

namespace tiffrows {

namespace {

// Sample x of a line of `bits`-bit samples (1, 2, 4, 8 or 16; 16-bit samples in host order).
unsigned SampleAt(const BYTE* line, std::size_t x, int bits)
{
    switch (bits) {
    case 8: return line[x];
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, line + 2 * x, 2);
        return v;
    }
    default: {
        const std::size_t bit = x * bits;
        const int shift = 8 - bits - static_cast<int>(bit & 7);
        return (line[bit >> 3] >> shift) & ((1u << bits) - 1);
    }
    }
}

// Bytes of red, green, blue and a skipped fourth sample in one plane.
void FourBytesToBgr(const BYTE* src, std::uint32_t width, BYTE* dst)
{
    for (std::uint32_t x = 0; x < width; ++x, src += 4, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

// The straight colour of a sample pre-multiplied by alpha, rounded; full transparency leaves black.
unsigned Unpremultiply(unsigned value, unsigned alpha, unsigned full)
{
    if (alpha == 0)
        return 0;
    const std::uint64_t straight = (static_cast<std::uint64_t>(value) * full + alpha / 2) / alpha;
    return static_cast<unsigned>(std::min<std::uint64_t>(straight, full));
}

void ConvertIndices(const Layout& l, const BYTE* line, std::uint32_t width, BYTE* dst)
{
    const bool grey = l.kind == Kind::Grey;
    if (l.bitsPerSample == 8 && (!grey || (l.minSample == 0 && l.maxSample == 255))) {
        std::memcpy(dst, line, width);
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x) {
        const unsigned s = SampleAt(line, x, l.bitsPerSample);
        dst[x] = static_cast<BYTE>(grey ? std::clamp(s, l.minSample, l.maxSample) - l.minSample : s);
    }
}

void ConvertRgb(const Layout& l, const BYTE* const* planes, std::uint32_t width, BYTE* dst)
{
    const int bits = l.bitsPerSample;
    const bool fullRange = bits == 8 && l.minSample == 0 && l.maxSample == 255;
    if (fullRange && !l.separate && !l.premultiplied) {
        if (l.samplesPerPixel == 3)
            SwapRedBlue(planes[0], dst, width);
        else
            FourBytesToBgr(planes[0], width, dst);
        return;
    }
    const unsigned full = (1u << bits) - 1;
    const unsigned range = l.maxSample - l.minSample;
    auto sample = [&](std::uint32_t x, int c) {
        return l.separate ? SampleAt(planes[c], x, bits)
                          : SampleAt(planes[0], static_cast<std::size_t>(x) * l.samplesPerPixel + c, bits);
    };
    auto scale = [&](unsigned v) {
        if (fullRange)
            return static_cast<BYTE>(v);
        return static_cast<BYTE>((std::clamp(v, l.minSample, l.maxSample) - l.minSample) * 255u / range);
    };
    for (std::uint32_t x = 0; x < width; ++x, dst += 3) {
        const unsigned alpha = l.premultiplied ? sample(x, 3) : full;
        for (int c = 0; c < 3; ++c) {
            unsigned s = sample(x, c);
            if (l.premultiplied)
                s = Unpremultiply(s, alpha, full);
            dst[2 - c] = scale(s);
        }
    }
}

} // namespace

// Compilers turn this loop into byte shuffles where the processor has them (SSSE3 and later on
// x86-64, which plain x86-64 code may not assume): built for each, chosen at load time. Not under
// the thread checker: the loader chooses before its runtime is up, and the instrumented chooser
// crashes the program.
#if defined(__SANITIZE_THREAD__)
#define QVX_THREAD_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QVX_THREAD_CHECKED 1
#endif
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(QVX_THREAD_CHECKED)
[[gnu::target_clones("avx2", "ssse3", "default")]]
#endif
#undef QVX_THREAD_CHECKED
void SwapRedBlue(const BYTE* src, BYTE* dst, std::uint32_t pixels)
{
    for (std::uint32_t x = 0; x < pixels; ++x, src += 3, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

void ConvertLine(const Layout& layout, const BYTE* const* planes, std::uint32_t width, BYTE* dst)
{
    switch (layout.kind) {
    case Kind::Bilevel:
        std::memcpy(dst, planes[0], (static_cast<std::size_t>(width) + 7) / 8);
        break;
    case Kind::Grey:
    case Kind::Palette:
        ConvertIndices(layout, planes[0], width, dst);
        break;
    case Kind::Rgb:
        ConvertRgb(layout, planes, width, dst);
        break;
    }
}

bool ReadStripLines(TIFF* t, std::uint32_t height, int planes, std::size_t lineBytes, const LineSink& sink)
{
    std::uint32_t rowsPerStrip = height;
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
    const std::size_t planeBytes = rowsPerStrip * lineBytes;
    std::vector<BYTE> band(planeBytes * planes);
    const BYTE* lines[kMaxPlanes] = {};
    bool anyRead = false;
    for (std::uint32_t row = 0; row < height; row += rowsPerStrip) {
        const std::uint32_t rows = std::min(rowsPerStrip, height - row);
        for (int plane = 0; plane < planes; ++plane) {
            BYTE* dst = band.data() + plane * planeBytes;
            const tstrip_t strip = TIFFComputeStrip(t, row, static_cast<tsample_t>(plane));
            if (TIFFReadEncodedStrip(t, strip, dst, static_cast<tmsize_t>(rows * lineBytes)) >= 0)
                anyRead = true;
            else
                std::memset(dst, 0, rows * lineBytes);
        }
        for (std::uint32_t r = 0; r < rows; ++r) {
            for (int plane = 0; plane < planes; ++plane)
                lines[plane] = band.data() + plane * planeBytes + r * lineBytes;
            sink(row + r, lines);
        }
    }
    return anyRead;
}

bool ReadTileLines(TIFF* t, std::uint32_t width, std::uint32_t height, int planes, int pixelBits,
    std::size_t lineBytes, const LineSink& sink, std::string& error)
{
    std::uint32_t tileWidth = 0, tileLength = 0;
    if (!TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth) || !TIFFGetField(t, TIFFTAG_TILELENGTH, &tileLength)
        || tileWidth == 0 || tileLength == 0 || tileWidth > dib::kMaxSide || tileLength > dib::kMaxSide) {
        error = "TIFF tile size is invalid";
        return false;
    }
    const tmsize_t tileSize = TIFFTileSize(t);
    const std::size_t tileRowBytes = dib::PackedRowBytes(tileWidth, pixelBits);
    if (tileSize <= 0 || static_cast<std::size_t>(tileSize) < tileRowBytes * tileLength) {
        error = "TIFF tile layout is not supported";
        return false;
    }
    if (static_cast<std::size_t>(tileSize) > dib::MaxImageBytes()) {
        error = "TIFF tile is too large";
        return false;
    }
    const std::uint32_t bandLines = std::min(tileLength, height);
    const std::size_t planeBytes = bandLines * lineBytes;
    std::vector<BYTE> band(planeBytes * planes);
    std::vector<BYTE> tile(static_cast<std::size_t>(tileSize));
    const BYTE* lines[kMaxPlanes] = {};
    bool anyRead = false;
    for (std::uint32_t ty = 0; ty < height; ty += tileLength) {
        const std::uint32_t rows = std::min(tileLength, height - ty);
        for (int plane = 0; plane < planes; ++plane) {
            for (std::uint32_t tx = 0; tx < width; tx += tileWidth) {
                const ttile_t index = TIFFComputeTile(t, tx, ty, 0, static_cast<tsample_t>(plane));
                const bool read = TIFFReadEncodedTile(t, index, tile.data(), tileSize) >= 0;
                anyRead = anyRead || read;
                const std::uint32_t columns = std::min(tileWidth, width - tx);
                const std::size_t offset = static_cast<std::size_t>(tx) * pixelBits / 8;
                const std::size_t bytes = std::min(dib::PackedRowBytes(columns, pixelBits), lineBytes - offset);
                for (std::uint32_t r = 0; r < rows; ++r) {
                    BYTE* dst = band.data() + plane * planeBytes + r * lineBytes + offset;
                    if (read)
                        std::memcpy(dst, tile.data() + r * tileRowBytes, bytes);
                    else
                        std::memset(dst, 0, bytes);
                }
            }
        }
        for (std::uint32_t r = 0; r < rows; ++r) {
            for (int plane = 0; plane < planes; ++plane)
                lines[plane] = band.data() + plane * planeBytes + r * lineBytes;
            sink(ty + r, lines);
        }
    }
    return anyRead;
}

} // namespace tiffrows
