/*
 * Checks the header and size of a bitmap block, then produces two forms of it: a PNG encoded from
 * its pixels, and a BMP file made by putting a file header before the unchanged block. Nothing is
 * written to the result until the checks have passed.
 */
#include "platform/backend/ClipboardPicture.h"

#include <cstdint>
#include <cstring>

#include "platform/gdi/PngEncode.h"

namespace backend {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kUncompressed = 0;

// Little-endian, read from the highest byte down: the bytes 32, 0 give 32.
std::uint32_t ReadWord(const BYTE* at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

void PutWord(std::vector<BYTE>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
}

}  // namespace

bool MakeClipboardPicture(const BYTE* dib, std::size_t size, ClipboardPicture& picture)
{
    if (dib == nullptr || size < kInfoHeaderBytes || ReadWord(dib, 4) < kInfoHeaderBytes)
        return false;
    const auto width = static_cast<std::int32_t>(ReadWord(dib + 4, 4));
    const auto height = static_cast<std::int32_t>(ReadWord(dib + 8, 4));
    // INT32_MIN is refused because it cannot be negated for the row count below.
    if (width <= 0 || height == 0 || height == INT32_MIN || ReadWord(dib + 14, 2) != 32 ||
        ReadWord(dib + 16, 4) != kUncompressed)
        return false;
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Dividing first keeps the product from overflowing; the INT32_MAX limit lets the stride fit
    // an int.
    if (rows > (size - kInfoHeaderBytes) / stride || rows * stride > static_cast<std::size_t>(INT32_MAX))
        return false;
    // The pixels close the block: after the header, with colour entries or none, they are its last bytes.
    const std::size_t pixelsAt = size - rows * stride;
    const std::size_t headerBytes = ReadWord(dib, 4);
    // Whatever lies between header and pixels must be whole four-byte entries.
    if (pixelsAt < headerBytes || (pixelsAt - headerBytes) % 4 != 0)
        return false;
    BYTE* pixels = const_cast<BYTE*>(dib) + pixelsAt;  // only read
    const bool bottomUp = height > 0;
    GdiPixelBuffer buffer;
    // A positive height means the bottom row is stored first, so the buffer starts at the last
    // stored row and steps backwards.
    buffer.bits = bottomUp ? pixels + (rows - 1) * stride : pixels;
    buffer.width = width;
    buffer.height = static_cast<int>(rows);
    buffer.stride = bottomUp ? -static_cast<int>(stride) : static_cast<int>(stride);
    if (!GdiEncodePng(buffer, picture.png))
        return false;
    picture.width = width;
    picture.height = static_cast<int>(rows);
    // For a 2 by 2 picture with a 40-byte header the block has 56 bytes, so the file size is 70
    // and the pixels start at 54.
    picture.bmp.assign(kFileHeaderBytes, 0);
    picture.bmp[0] = 'B';
    picture.bmp[1] = 'M';
    PutWord(picture.bmp, 2, static_cast<std::uint32_t>(kFileHeaderBytes + size));
    PutWord(picture.bmp, 10, static_cast<std::uint32_t>(kFileHeaderBytes + pixelsAt));
    picture.bmp.insert(picture.bmp.end(), dib, dib + size);
    return true;
}

}  // namespace backend
