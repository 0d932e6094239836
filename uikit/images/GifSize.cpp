#include "uikit/images/GifSize.h"

#include "platform/core/MessageBox.h"

#include <cstdio>
#include <cstring>

CSize GetGifSize(LPCTSTR path)
{
    std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr)
        return CSize(0, 0);
    // Signature, width, height and the screen flags byte.
    unsigned char header[11];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    const bool signature = got >= 6 && (std::memcmp(header, "GIF87a", 6) == 0 || std::memcmp(header, "GIF89a", 6) == 0);
    if (!signature || got < sizeof header) {
        AfxMessageBox("Not a GIF file", MB_OK);
        return CSize(0, 0);
    }
    return CSize(header[6] + 256 * header[7], header[8] + 256 * header[9]);
}
