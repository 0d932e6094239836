#pragma once
// Getting the 3D picture out: picture files of the frame or an off-screen rendering, the clipboard's
// device-independent bitmap, and where a printed picture lands on the page.

#include "platform/core/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qvx::view3d {

// Picture types as the picture-file dialog's filters number them; any other saves a BMP.
constexpr int kPictureJpeg = 3;
constexpr int kPictureTiff = 4;
// The clipboard block: a 40-byte info header and one zero colour entry before the pixels.
constexpr std::size_t kClipboardHeaderBytes = 44;

// Bottom-up 0x00RRGGBB pixels as a 24-bit BMP file image; empty when the sizes do not match.
std::vector<BYTE> BmpFileImage(int width, int height, const std::vector<std::uint32_t>& pixels);
// Bytes of the clipboard's bitmap; 0 when the sizes do not match.
std::size_t ClipboardDibBytes(int width, int height, const std::vector<std::uint32_t>& pixels);
// The clipboard's bitmap into `out` of ClipboardDibBytes: header, 32 bits per pixel, bottom row first.
void WriteClipboardDib(int width, int height, const std::vector<std::uint32_t>& pixels, BYTE* out);

// Writes JPEG, TIFF or BMP by type through a temporary file: a failed save keeps the old file.
// The picture's rows are kept between saves, so that a caller saving again touches no new memory.
class PictureWriter {
public:
    bool Save(const std::string& path, int type, int width, int height, const std::vector<std::uint32_t>& pixels,
              std::string& error);

private:
    std::vector<BYTE> mRows;
};

// A picture printed at four times a quarter-size rendering, centred on the page (printer pixels).
struct PrintPlacement {
    int renderWidth = 0;
    int renderHeight = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PrintPlacement PlacePrintedPicture(int pageWidth, int pageHeight, int pictureWidth, int pictureHeight);

} // namespace qvx::view3d
