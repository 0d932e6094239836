/*
 * Holds the longer reads behind the inline ones: a bit window near the buffer's end, bytes at an
 * unaligned place, counted text and modular numbers. The first three work on the reader's bit
 * place, and a read that runs short sets its overrun flag. The modular readers take plain bytes
 * instead and report failure by returning 0.
 */
#include "dwgkit/dwg/DwgKitBitReader.h"

uint64_t DwgKitBitWindowNearEnd(const DwgKitBitReader& r)
{
    const size_t at = static_cast<size_t>(r.bit / 8);
    uint64_t w = 0;
    for (size_t i = 0; i < 8 && at + i < r.readable; ++i)
        w |= static_cast<uint64_t>(r.data[at + i]) << (56 - 8 * i);
    const unsigned shift = static_cast<unsigned>(r.bit % 8);
    w <<= shift;
    if (shift != 0 && at + 8 < r.readable)
        w |= r.data[at + 8] >> (8 - shift);
    return w;
}

void DwgKitReadRawBytes(DwgKitBitReader& r, uint8_t* out, size_t count)
{
    if (DwgKitBitsLeft(r) / 8 >= count) {
        const uint8_t* in = r.data + r.bit / 8;
        const unsigned shift = static_cast<unsigned>(r.bit % 8);
        r.bit += static_cast<uint64_t>(count) * 8;
        if (shift == 0) {
            if (count)
                std::memcpy(out, in, count);
            return;
        }
        // Each byte takes the low bits of one and the high bits of the next; the last next byte
        // exists because the run ends inside the data.
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<uint8_t>((in[i] << shift) | (in[i + 1] >> (8 - shift)));
        return;
    }
    // Too little data is left, so bits are taken singly: those past the end come as zeros and set
    // overrun, and out is still filled completely.
    for (size_t i = 0; i < count; ++i) {
        uint8_t v = 0;
        for (int k = 0; k < 8; ++k)
            v = static_cast<uint8_t>((v << 1) | DwgKitReadBit(r));
        out[i] = v;
    }
}

std::string DwgKitReadBitText(DwgKitBitReader& r, size_t maxLength)
{
    // The length is unsigned, so a stored -1 means 65535 bytes.
    uint16_t n = static_cast<uint16_t>(DwgKitReadBitShort(r));
    std::string text;
    for (uint16_t i = 0; i < n && !r.overrun; ++i) {
        char ch = static_cast<char>(DwgKitReadRawChar(r));
        // Bytes beyond maxLength are still read, so the reader ends up behind the whole text.
        if (text.size() < maxLength)
            text.push_back(ch);
    }
    return text;
}

int DwgKitReadModularChar(const uint8_t* data, size_t size, DwgKitHandle* out)
{
    uint64_t v = 0;
    for (size_t i = 0; i < size && i < 10; ++i) {
        if (i * 7 < 64)
            v |= static_cast<uint64_t>(data[i] & 0x7F) << (i * 7);
        // A clear high bit ends the number: 0x82 0x01 gives 2 + 128 = 130 and returns 2.
        if (!(data[i] & 0x80) || i == 9) {
            *out = DwgKitHandle::FromValue(v);
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

int DwgKitReadSignedModularChar(const uint8_t* data, size_t size, int32_t* out)
{
    uint64_t v = 0;
    for (size_t i = 0; i < size && i < 6; ++i) {
        if (data[i] & 0x80) {
            v |= static_cast<uint64_t>(data[i] & 0x7F) << (i * 7);
            continue;
        }
        // The last byte has six value bits because 0x40 is the sign: 0x85 0x41 gives -(5 + 128) =
        // -133.
        v |= static_cast<uint64_t>(data[i] & 0x3F) << (i * 7);
        int32_t value = static_cast<int32_t>(static_cast<uint32_t>(v));
        *out = (data[i] & 0x40) ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
        return static_cast<int>(i + 1);
    }
    return 0;
}
