#include "uikit/images/TgaWriter.h"

#include "uikit/images/ImageFile.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kImageId[] = "written with libtarga";
constexpr std::size_t kIdLength = sizeof kImageId - 1;
constexpr std::size_t kTgaHeaderSize = 18;

std::atomic<int> gLastError {TGA_NO_ERROR};

int Fail(int code)
{
    gLastError = code;
    return 0;
}

} // namespace

int TgaWrite(const char* path, const BYTE* pixels, int width, int height)
{
    if (pixels == nullptr)
        return Fail(TGA_NO_DATA);
    if (width <= 0 || height <= 0)
        return Fail(TGA_ZERO_SIZE);
    if (width > 0xFFFF || height > 0xFFFF)
        return Fail(TGA_BAD_FORMAT); // the header holds 16-bit sizes
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<BYTE> file(kTgaHeaderSize + kIdLength + 4 * count, 0);
    BYTE* h = file.data();
    h[0] = static_cast<BYTE>(kIdLength);
    h[2] = 2;
    h[12] = static_cast<BYTE>(width);
    h[13] = static_cast<BYTE>(width >> 8);
    h[14] = static_cast<BYTE>(height);
    h[15] = static_cast<BYTE>(height >> 8);
    h[16] = 32;
    h[17] = 8;
    std::memcpy(h + kTgaHeaderSize, kImageId, kIdLength);
    BYTE* out = h + kTgaHeaderSize + kIdLength;
    // Colours are premultiplied: divide by alpha (as whole-number ratios, which keeps exact
    // results exact) and cut toward zero.
    for (std::size_t i = 0; i < count; ++i, pixels += 4, out += 4) {
        const BYTE alpha = pixels[3];
        for (int c = 0; c < 3; ++c) {
            const double v = alpha / 255.0 > 0.0001 ? pixels[c] * 255.0 / alpha : pixels[c];
            out[2 - c] = v > 255 ? 255 : static_cast<BYTE>(v);
        }
        out[3] = alpha;
    }
    std::string error;
    if (!WriteFileReplacing(path, file, error))
        return Fail(TGA_CANNOT_OPEN);
    gLastError = TGA_NO_ERROR;
    return 1;
}

int TgaLastError() { return gLastError; }

const char* TgaErrorText(int code)
{
    static const char* const kTexts[] = {"no error", "bad image header", "cannot open file", "bad format argument",
        "unexpected end-of-file", "image contains no data", "found colormap for a grayscale image",
        "unsupported colormap entry size", "bad colormap", "cannot read from file", "unknown image type",
        "image has size 0 width or height (or both)"};
    if (code < 0 || code >= static_cast<int>(sizeof kTexts / sizeof kTexts[0]))
        return "unknown error";
    return kTexts[code];
}
