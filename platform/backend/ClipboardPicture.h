#pragma once
// A picture put on the clipboard as a packed device-independent bitmap, in the forms other programs paste.

#include <cstddef>
#include <vector>

#include "platform/user/WinUser.h"

namespace backend {

struct ClipboardPicture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> png;
    std::vector<BYTE> bmp;  // a BMP file: the bitmap behind a file header
};

// False for a block that is not an uncompressed 32-bit bitmap whose pixels it holds whole.
bool MakeClipboardPicture(const BYTE* dib, std::size_t size, ClipboardPicture& picture);

}  // namespace backend
