/*
 * Reads just the first bytes of a GIF file to learn its screen size, without decoding an image; a
 * short or foreign file brings up a message box.
 */
#include "uikit/images/GifSize.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/MessageBox.h"

#include <cstring>
#include <unistd.h>

CSize GetGifSize(LPCTSTR path)
{
    const int fd = path != nullptr ? qvx::OpenRegularFile(path) : -1;
    if (fd < 0)
        return CSize(0, 0);
    // Signature, width, height and the screen flags byte.
    unsigned char header[11];
    const ssize_t read = ::read(fd, header, sizeof header);
    ::close(fd);
    const std::size_t got = read > 0 ? static_cast<std::size_t>(read) : 0;
    const bool signature = got >= 6 && (std::memcmp(header, "GIF87a", 6) == 0 || std::memcmp(header, "GIF89a", 6) == 0);
    if (!signature || got < sizeof header) {
        AfxMessageBox("Not a GIF file", MB_OK);
        return CSize(0, 0);
    }
    // Sizes are stored low byte first: 0x40 0x01 is 64 + 256 * 1 = 320.
    return CSize(header[6] + 256 * header[7], header[8] + 256 * header[9]);
}
