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
    // Two bits (the BS, BL and BD codes) inside the data come from at most two bytes at once.
    if (count == 2 && r.bit + 2 <= static_cast<uint64_t>(r.size) * 8) {
        const size_t at = static_cast<size_t>(r.bit / 8);
        const unsigned shift = static_cast<unsigned>(r.bit % 8);
        unsigned pair = static_cast<unsigned>(r.data[at]) << 8;
        if (shift == 7)
            pair |= r.data[at + 1];
        r.bit += 2;
        return (pair >> (14 - shift)) & 3;
    }
    uint32_t v = 0;
    for (int i = 0; i < count; ++i)
        v = (v << 1) | static_cast<uint32_t>(DwgKitReadBit(r));
    return v;
}

} // namespace

uint8_t DwgKitReadRawChar(DwgKitBitReader& r)
{
    if (r.bit + 8 > static_cast<uint64_t>(r.size) * 8)
        return static_cast<uint8_t>(Bits(r, 8));
    const size_t at = static_cast<size_t>(r.bit / 8);
    const unsigned shift = static_cast<unsigned>(r.bit % 8);
    r.bit += 8;
    if (shift == 0)
        return r.data[at];
    return static_cast<uint8_t>((r.data[at] << shift) | (r.data[at + 1] >> (8 - shift)));
}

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
    DwgKitReadRawBytes(r, b, 8);
    // Zeros and denormals, infinities and NaNs read as 0.
    const int exponent = ((b[7] & 0x7F) << 4) | (b[6] >> 4);
    if (exponent == 0 || exponent == 0x7FF)
        return 0.0;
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

int DwgKitReadHandleKind(DwgKitBitReader& r, DwgKitHandleRef* out)
{
    int code = 0;
    int n = DwgKitReadHandle(r, &out->handle, &code);
    if (code >= 2 && code <= 6)
        out->kind = static_cast<uint8_t>(code - 2);
    return n;
}

DwgKitHandle DwgKitReadHandleRef(DwgKitBitReader& r, const DwgKitHandle& base)
{
    DwgKitHandle v;
    int code = 0;
    int n = DwgKitReadHandle(r, &v, &code);
    DwgKitHandle result;
    if (n == 0) {
        if (code == 6 || code == 8) {
            DwgKitHandle one = DwgKitHandle::FromValue(1);
            if (code == 6)
                DwgKitHandleAdd(base, one, &result);
            else
                DwgKitHandleSubtract(base, one, &result);
        }
        return result;
    }
    if (code == 12)
        DwgKitHandleSubtract(base, v, &result);
    else if (code == 10 || code == 6 || code == 8)
        DwgKitHandleAdd(base, v, &result);
    else
        result = v;
    return result;
}

void DwgKitSkipBits(DwgKitBitReader& r, uint64_t count)
{
    uint64_t left = DwgKitBitsLeft(r);
    if (count > left) {
        r.overrun = true;
        count = left;
    }
    r.bit += count;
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
    for (size_t i = 0; i < count; ++i)
        out[i] = DwgKitReadRawChar(r);
}

DwgKitPoint2 DwgKitReadRawPoint2(DwgKitBitReader& r)
{
    DwgKitPoint2 p;
    p.x = DwgKitReadRawDouble(r);
    p.y = DwgKitReadRawDouble(r);
    return p;
}

DwgKitPoint3 DwgKitReadPoint3(DwgKitBitReader& r)
{
    DwgKitPoint3 p;
    p.x = DwgKitReadBitDouble(r);
    p.y = DwgKitReadBitDouble(r);
    p.z = DwgKitReadBitDouble(r);
    return p;
}

uint64_t DwgKitBitsLeft(const DwgKitBitReader& r)
{
    const uint64_t total = static_cast<uint64_t>(r.size) * 8;
    return r.bit >= total ? 0 : total - r.bit;
}

int DwgKitReadModularChar(const uint8_t* data, size_t size, DwgKitHandle* out)
{
    uint64_t v = 0;
    for (size_t i = 0; i < size && i < 10; ++i) {
        if (i * 7 < 64)
            v |= static_cast<uint64_t>(data[i] & 0x7F) << (i * 7);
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
        v |= static_cast<uint64_t>(data[i] & 0x3F) << (i * 7);
        int32_t value = static_cast<int32_t>(static_cast<uint32_t>(v));
        *out = (data[i] & 0x40) ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
        return static_cast<int>(i + 1);
    }
    return 0;
}

void DwgKitHandleAdd(const DwgKitHandle& a, const DwgKitHandle& b, DwgKitHandle* result)
{
    unsigned carry = 0;
    for (int i = 7; i >= 0; --i) {
        unsigned sum = a.b[i] + b.b[i] + carry;
        result->b[i] = static_cast<uint8_t>(sum);
        carry = sum >> 8;
    }
}

void DwgKitHandleNegate(DwgKitHandle& h)
{
    for (uint8_t& x : h.b)
        x = static_cast<uint8_t>(~x);
    for (int i = 7; i >= 0; --i)
        if (++h.b[i] != 0)
            break;
}

void DwgKitHandleSubtract(const DwgKitHandle& a, const DwgKitHandle& b, DwgKitHandle* result)
{
    DwgKitHandle negated = b;
    DwgKitHandleNegate(negated);
    DwgKitHandleAdd(a, negated, result);
}
