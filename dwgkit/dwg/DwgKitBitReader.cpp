#include "dwgkit/dwg/DwgKitBitReader.h"

void DwgKitBitReaderOpen(DwgKitBitReader& r, const uint8_t* data, size_t size)
{
    r.data = data;
    r.size = size;
    r.bit = 0;
    r.overrun = false;
}

int DwgKitReadBit(DwgKitBitReader& r)
{
    if (r.bit >= static_cast<uint64_t>(r.size) * 8) {
        r.overrun = true;
        return 0;
    }
    int v = (r.data[r.bit / 8] >> (7 - r.bit % 8)) & 1;
    ++r.bit;
    return v;
}

namespace {

uint32_t Bits(DwgKitBitReader& r, int count)
{
    uint32_t v = 0;
    for (int i = 0; i < count; ++i)
        v = (v << 1) | static_cast<uint32_t>(DwgKitReadBit(r));
    return v;
}

} // namespace

uint8_t DwgKitReadRawChar(DwgKitBitReader& r) { return static_cast<uint8_t>(Bits(r, 8)); }

int32_t DwgKitReadRawLong(DwgKitBitReader& r)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(DwgKitReadRawChar(r)) << (8 * i);
    return static_cast<int32_t>(v);
}

double DwgKitReadRawDouble(DwgKitBitReader& r)
{
    uint8_t b[8];
    for (uint8_t& x : b)
        x = DwgKitReadRawChar(r);
    double v;
    std::memcpy(&v, b, 8);
    return v;
}

int16_t DwgKitReadBitShort(DwgKitBitReader& r)
{
    switch (Bits(r, 2)) {
    case 0: {
        uint16_t lo = DwgKitReadRawChar(r);
        uint16_t hi = DwgKitReadRawChar(r);
        return static_cast<int16_t>(lo | (hi << 8));
    }
    case 1: return DwgKitReadRawChar(r);
    case 2: return 0;
    default: return 256;
    }
}

int32_t DwgKitReadBitLong(DwgKitBitReader& r)
{
    switch (Bits(r, 2)) {
    case 0: return DwgKitReadRawLong(r);
    case 1: return DwgKitReadRawChar(r);
    default: return 0;
    }
}

double DwgKitReadBitDouble(DwgKitBitReader& r)
{
    switch (Bits(r, 2)) {
    case 0: return DwgKitReadRawDouble(r);
    case 1: return 1.0;
    default: return 0.0;
    }
}

std::string DwgKitReadBitText(DwgKitBitReader& r, size_t maxLength)
{
    uint16_t n = static_cast<uint16_t>(DwgKitReadBitShort(r));
    std::string text;
    for (uint16_t i = 0; i < n && !r.overrun; ++i) {
        char ch = static_cast<char>(DwgKitReadRawChar(r));
        if (text.size() < maxLength)
            text.push_back(ch);
    }
    return text;
}

int DwgKitReadHandle(DwgKitBitReader& r, DwgKitHandle* out, int* code)
{
    uint8_t head = DwgKitReadRawChar(r);
    int n = head & 15;
    if (code)
        *code = head >> 4;
    *out = DwgKitHandle();
    if (n > 8) {
        r.overrun = true;
        return 0;
    }
    for (int i = 0; i < n; ++i)
        out->b[8 - n + i] = DwgKitReadRawChar(r);
    return n;
}
