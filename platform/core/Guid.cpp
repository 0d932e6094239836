/*
 * Fills an identifier with kernel random bytes, then fixes its version and variant bits.
 */
#include "platform/core/Guid.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

HRESULT CoCreateGuid(GUID* out)
{
    if (!out)
        return E_INVALIDARG;
    BYTE bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so got
        // tracks progress.
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::memset(out, 0, sizeof *out);
            return E_FAIL;
        }
        got += static_cast<size_t>(n);
    }
    // On a little-endian machine byte 7 is the high byte of Data3.
    bytes[7] = static_cast<BYTE>((bytes[7] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80); // the standard variant
    std::memcpy(&out->Data1, bytes, 4);
    std::memcpy(&out->Data2, bytes + 4, 2);
    std::memcpy(&out->Data3, bytes + 6, 2);
    std::memcpy(out->Data4, bytes + 8, 8);
    return S_OK;
}
