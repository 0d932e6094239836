/*
 * Turns bottom-up 32-bit pixels into BMP file bytes, a clipboard bitmap or a saved picture file,
 * and works out where a print lands on the page. The bitmap outputs share one info header writer,
 * which relies on a zeroed buffer, and one size check. For the clipboard the caller asks for the
 * byte count first, allocates that much and then has the block written. Saving lends a row buffer
 * to an image object for the duration of the write and takes it back afterwards.
 */
#include "render3d/ScreenPicture.h"

#include "uikit/images/DibLayout.h"
#include "uikit/images/SECDib.h"
#include "uikit/images/SECJpeg.h"
#include "uikit/images/SECTiff.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace qvx::view3d {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;

// Stores the lowest byte first, as BMP headers require, whatever the host's byte order; the caller
// must have sized the buffer, as nothing is checked here.
void PutWord(std::vector<BYTE>& out, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
}

// Fields not written here, such as compression and the palette count, must already be zero, which
// means uncompressed and no palette. The positive height marks the rows as bottom-up, matching the
// pixels.
void PutInfoHeader(std::vector<BYTE>& out, std::size_t at, int width, int height, int bits, std::uint32_t imageBytes)
{
    PutWord(out, at, kInfoHeaderBytes, 4);
    PutWord(out, at + 4, static_cast<std::uint32_t>(width), 4);
    PutWord(out, at + 8, static_cast<std::uint32_t>(height), 4);
    PutWord(out, at + 12, 1, 2);
    PutWord(out, at + 14, static_cast<std::uint32_t>(bits), 2);
    PutWord(out, at + 20, imageBytes, 4);
}

bool SizesMatch(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    // The signs are tested first because a negative size would turn huge in the cast, and the
    // product is formed in size_t so that it does not overflow int.
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

std::unique_ptr<SECImage> ImageOfType(int type)
{
    if (type == kPictureJpeg)
        return std::make_unique<SECJpeg>();
    if (type == kPictureTiff)
        return std::make_unique<SECTiff>();
    return std::make_unique<SECDib>();
}

} // namespace

std::vector<BYTE> BmpFileImage(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    if (!SizesMatch(width, height, pixels))
        return {};
    // BMP rows end on a four-byte boundary: a width of 5 needs 15 bytes and takes 16, a width of 4
    // stays at 12. The padding keeps the zeros the buffer is created with.
    const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    const std::size_t imageBytes = row * static_cast<std::size_t>(height);
    const std::size_t offset = kFileHeaderBytes + kInfoHeaderBytes;
    std::vector<BYTE> out(offset + imageBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutWord(out, 2, static_cast<std::uint32_t>(out.size()), 4);
    PutWord(out, 10, static_cast<std::uint32_t>(offset), 4);
    PutInfoHeader(out, kFileHeaderBytes, width, height, 24, static_cast<std::uint32_t>(imageBytes));
    for (int y = 0; y < height; ++y) {
        BYTE* target = out.data() + offset + row * static_cast<std::size_t>(y);
        const std::uint32_t* source = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // The low byte of a pixel is blue, so this order gives the blue, green, red of a
            // 24-bit BMP; the top byte is dropped.
            target[3 * x] = static_cast<BYTE>(source[x]);
            target[3 * x + 1] = static_cast<BYTE>(source[x] >> 8);
            target[3 * x + 2] = static_cast<BYTE>(source[x] >> 16);
        }
    }
    return out;
}

std::size_t ClipboardDibBytes(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    // A 2 x 2 picture needs 44 + 16 = 60 bytes; rows of four-byte pixels need no padding.
    return SizesMatch(width, height, pixels) ? kClipboardHeaderBytes + pixels.size() * 4 : 0;
}

// Sizes are not checked here: call it only when ClipboardDibBytes gave a nonzero count for the
// same arguments, with at least that many bytes at out.
void WriteClipboardDib(int width, int height, const std::vector<std::uint32_t>& pixels, BYTE* out)
{
    const std::size_t imageBytes = pixels.size() * 4;
    std::memset(out, 0, kClipboardHeaderBytes);
    std::vector<BYTE> header(kInfoHeaderBytes, 0);
    PutInfoHeader(header, 0, width, height, 32, static_cast<std::uint32_t>(imageBytes));
    std::memcpy(out, header.data(), header.size());
    std::memcpy(out + kClipboardHeaderBytes, pixels.data(), imageBytes);
}

bool PictureWriter::Save(const std::string& path, int type, int width, int height,
                         const std::vector<std::uint32_t>& pixels, std::string& error)
{
    // Both checks come before any buffer is sized, so a refused picture costs no allocation; error
    // is written only on failure.
    if (!SizesMatch(width, height, pixels)) {
        error = "There is no picture to save.";
        return false;
    }
    std::string tooLarge;
    if (!dib::CheckImageSize(width, height, 24, tooLarge)) {
        error = tooLarge;
        return false;
    }
    // The picture is laid out as a 24-bit BMP read from memory would be, straight from the pixels.
    std::unique_ptr<SECImage> file = ImageOfType(type);
    file->mWidth = width;
    file->mHeight = static_cast<unsigned>(height);
    file->mBitCount = 24;
    file->mColours = 0;
    file->mStride = dib::RoundUp4(width);
    file->mRowsPadded = 1;
    // Asked for only after the size and padding fields are set, and then used for the header, the
    // buffer and the row offsets, so that all three agree.
    const std::size_t row = file->PaddedRowBytes();
    file->mHeader.assign(kInfoHeaderBytes + 4 * dib::kMaxColourEntries, 0);
    PutInfoHeader(file->mHeader, 0, width, height, 24, static_cast<std::uint32_t>(row * static_cast<std::size_t>(height)));
    mRows.resize(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        BYTE* target = mRows.data() + row * static_cast<std::size_t>(y);
        const std::uint32_t* source = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            target[3 * x] = static_cast<BYTE>(source[x]);
            target[3 * x + 1] = static_cast<BYTE>(source[x] >> 8);
            target[3 * x + 2] = static_cast<BYTE>(source[x] >> 16);
        }
        // The buffer may still hold rows of an earlier save, and resizing does not clear them, so
        // the padding must be zeroed explicitly.
        std::fill(target + 3 * static_cast<std::size_t>(width), target + row, BYTE{0});
    }
    // Swapping hands the rows over without a copy. The swap back runs before the result is looked
    // at, so a failed save returns the buffer too, before the image object is destroyed.
    file->mBits.swap(mRows);
    const bool saved = file->SaveToPath(path.c_str()) != FALSE;
    file->mBits.swap(mRows);
    if (!saved)
        error = file->GetLastErrorText().empty() ? "The picture could not be saved." : file->GetLastErrorText();
    return saved;
}

// Dividing by 4 first rounds the rendering down to whole pixels, so the print can be up to 3
// pixels smaller than asked. A page width of 1000 and a picture width of 802 give a rendering of
// 200, a printed width of 800 and x = (250 - 200) * 4 / 2 = 100. A picture larger than the page
// gets a negative offset and overhangs both sides equally.
PrintPlacement PlacePrintedPicture(int pageWidth, int pageHeight, int pictureWidth, int pictureHeight)
{
    PrintPlacement place;
    const int page[2] = {pageWidth / 4, pageHeight / 4};
    place.renderWidth = pictureWidth / 4;
    place.renderHeight = pictureHeight / 4;
    place.x = (page[0] - place.renderWidth) * 4 / 2;
    place.y = (page[1] - place.renderHeight) * 4 / 2;
    place.width = place.renderWidth * 4;
    place.height = place.renderHeight * 4;
    return place;
}

} // namespace qvx::view3d
