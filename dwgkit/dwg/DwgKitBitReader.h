// Reading the DWG bit encodings from bytes in memory; every read is checked against the data's end.
// The reads of single values are defined here: a loaded drawing makes tens of them per entity, and a
// call each cost more than the read itself.
#pragma once

#include "dwgkit/core/DwgKitTypes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct DwgKitBitReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Bytes from data on that may be loaded (at least size): reads end at size, but a read near it
    // can still load eight bytes at once when the data lie inside a larger buffer.
    size_t readable = 0;
    uint64_t bit = 0;
    bool overrun = false;
};

inline void DwgKitBitReaderOpen(DwgKitBitReader& r, const uint8_t* data, size_t size, size_t readable = 0)
{
    r.data = data;
    r.size = size;
    r.readable = readable > size ? readable : size;
    r.bit = 0;
    r.overrun = false;
}

// Bits left before the end of the data.
inline uint64_t DwgKitBitsLeft(const DwgKitBitReader& r)
{
    const uint64_t total = static_cast<uint64_t>(r.size) * 8;
    return r.bit >= total ? 0 : total - r.bit;
}

inline int DwgKitReadBit(DwgKitBitReader& r)
{
    if (r.bit >= static_cast<uint64_t>(r.size) * 8) {
        r.overrun = true;
        return 0;
    }
    int v = (r.data[r.bit / 8] >> (7 - r.bit % 8)) & 1;
    ++r.bit;
    return v;
}

// The 64 bits from the reader's place, first one highest, where fewer than nine readable bytes are left:
// the missing ones read as zeros.
uint64_t DwgKitBitWindowNearEnd(const DwgKitBitReader& r);

// Takes 1-64 bits at once, the first one highest; false, with the reader as it was, when the data
// ends before them.
inline bool DwgKitTakeBits(DwgKitBitReader& r, unsigned count, uint64_t& v)
{
    if (r.bit + count > static_cast<uint64_t>(r.size) * 8)
        return false;
    const size_t at = static_cast<size_t>(r.bit / 8);
    uint64_t w;
    if (at + 9 <= r.readable) {
        std::memcpy(&w, r.data + at, 8);
        const unsigned shift = static_cast<unsigned>(r.bit % 8);
        w = (__builtin_bswap64(w) << shift) | ((static_cast<uint64_t>(r.data[at + 8]) << shift) >> 8);
    } else {
        w = DwgKitBitWindowNearEnd(r);
    }
    r.bit += count;
    v = w >> (64 - count);
    return true;
}

// The 64 bits from the reader's place, without moving it, when at least `count` of them lie inside the
// data and nine bytes can be loaded there; false otherwise. A code and its value come from one load.
inline bool DwgKitPeekBits(const DwgKitBitReader& r, unsigned count, uint64_t& w)
{
    const size_t at = static_cast<size_t>(r.bit / 8);
    if (r.bit + count > static_cast<uint64_t>(r.size) * 8 || at + 9 > r.readable)
        return false;
    std::memcpy(&w, r.data + at, 8);
    const unsigned shift = static_cast<unsigned>(r.bit % 8);
    w = (__builtin_bswap64(w) << shift) | ((static_cast<uint64_t>(r.data[at + 8]) << shift) >> 8);
    return true;
}

// Bytes at any bit place; past the end of the data the missing bits read as zeros.
void DwgKitReadRawBytes(DwgKitBitReader& r, uint8_t* out, size_t count);

// The two-bit code of a BS, BL or BD.
inline uint32_t DwgKitReadCode(DwgKitBitReader& r)
{
    uint64_t v;
    if (DwgKitTakeBits(r, 2, v))
        return static_cast<uint32_t>(v);
    const uint32_t high = static_cast<uint32_t>(DwgKitReadBit(r));
    return (high << 1) | static_cast<uint32_t>(DwgKitReadBit(r));
}

inline uint8_t DwgKitReadRawChar(DwgKitBitReader& r)
{
    uint64_t v;
    if (DwgKitTakeBits(r, 8, v))
        return static_cast<uint8_t>(v);
    uint8_t b;
    DwgKitReadRawBytes(r, &b, 1);
    return b;
}

inline int16_t DwgKitReadRawShort(DwgKitBitReader& r)
{
    uint64_t v;
    if (DwgKitTakeBits(r, 16, v))
        return static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v)));
    uint8_t b[2];
    DwgKitReadRawBytes(r, b, 2);
    return static_cast<int16_t>(b[0] | (b[1] << 8));
}

inline int32_t DwgKitReadRawLong(DwgKitBitReader& r)
{
    uint64_t v;
    if (DwgKitTakeBits(r, 32, v))
        return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(v)));
    uint8_t b[4];
    DwgKitReadRawBytes(r, b, 4);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

inline double DwgKitReadRawDouble(DwgKitBitReader& r)
{
    uint64_t bits;
    if (DwgKitTakeBits(r, 64, bits)) {
        bits = __builtin_bswap64(bits);
    } else {
        uint8_t b[8];
        DwgKitReadRawBytes(r, b, 8);
        std::memcpy(&bits, b, 8);
    }
    // Zeros and denormals, infinities and NaNs read as 0.
    const uint64_t exponent = (bits >> 52) & 0x7FF;
    if (exponent == 0 || exponent == 0x7FF)
        return 0.0;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

inline int16_t DwgKitReadBitShort(DwgKitBitReader& r)
{
    // The code and the longest value (2 + 16 bits) in one window.
    uint64_t w;
    if (DwgKitPeekBits(r, 18, w)) {
        switch (w >> 62) {
        case 0: r.bit += 18; return static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(w >> 46)));
        case 1: r.bit += 10; return static_cast<uint8_t>(w >> 54);
        case 2: r.bit += 2; return 0;
        default: r.bit += 2; return 256;
        }
    }
    switch (DwgKitReadCode(r)) {
    case 0: return DwgKitReadRawShort(r);
    case 1: return DwgKitReadRawChar(r);
    case 2: return 0;
    default: return 256;
    }
}

inline int32_t DwgKitReadBitLong(DwgKitBitReader& r)
{
    uint64_t w;
    if (DwgKitPeekBits(r, 34, w)) {
        switch (w >> 62) {
        case 0: r.bit += 34; return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(w >> 30)));
        case 1: r.bit += 10; return static_cast<uint8_t>(w >> 54);
        default: r.bit += 2; return 0;
        }
    }
    switch (DwgKitReadCode(r)) {
    case 0: return DwgKitReadRawLong(r);
    case 1: return DwgKitReadRawChar(r);
    default: return 0;
    }
}

inline double DwgKitReadBitDouble(DwgKitBitReader& r)
{
    switch (DwgKitReadCode(r)) {
    case 0: return DwgKitReadRawDouble(r);
    case 1: return 1.0;
    default: return 0.0;
    }
}

// TV: a BS length and that many bytes (at most maxLength are kept).
std::string DwgKitReadBitText(DwgKitBitReader& r, size_t maxLength);

// H: a code byte and its significant bytes; returns the byte count.
inline int DwgKitReadHandle(DwgKitBitReader& r, DwgKitHandle* out, int* code)
{
    // The code byte and up to seven value bytes in one window.
    uint64_t w;
    if (DwgKitPeekBits(r, 8, w)) {
        const unsigned n = static_cast<unsigned>(w >> 56) & 15;
        if (n < 8 && r.bit + 8 + 8 * n <= static_cast<uint64_t>(r.size) * 8) {
            if (code)
                *code = static_cast<int>(w >> 60);
            r.bit += 8 + 8 * n;
            *out = n ? DwgKitHandle::FromValue((w << 8) >> (64 - 8 * n)) : DwgKitHandle();
            return static_cast<int>(n);
        }
    }
    uint8_t head = DwgKitReadRawChar(r);
    int n = head & 15;
    if (code)
        *code = head >> 4;
    *out = DwgKitHandle();
    if (n > 8) {
        r.overrun = true;
        return 0;
    }
    uint64_t v;
    if (n == 0)
        return 0;
    if (DwgKitTakeBits(r, static_cast<unsigned>(n) * 8, v))
        *out = DwgKitHandle::FromValue(v);
    else
        DwgKitReadRawBytes(r, out->b + 8 - n, static_cast<size_t>(n));
    return n;
}

// H with its reference code turned into a kind (codes 2-6 give kinds 0-4; others leave the kind).
inline int DwgKitReadHandleKind(DwgKitBitReader& r, DwgKitHandleRef* out)
{
    int code = 0;
    int n = DwgKitReadHandle(r, &out->handle, &code);
    if (code >= 2 && code <= 6)
        out->kind = static_cast<uint8_t>(code - 2);
    return n;
}

// 8-byte big-endian handle arithmetic with wrap-around.
inline void DwgKitHandleAdd(const DwgKitHandle& a, const DwgKitHandle& b, DwgKitHandle* result)
{
    *result = DwgKitHandle::FromValue(a.Value() + b.Value());
}

inline void DwgKitHandleNegate(DwgKitHandle& h) { h = DwgKitHandle::FromValue(0 - h.Value()); }

inline void DwgKitHandleSubtract(const DwgKitHandle& a, const DwgKitHandle& b, DwgKitHandle* result)
{
    *result = DwgKitHandle::FromValue(a.Value() - b.Value());
}

// H resolved against a base: codes 6 and 8 step by one, 10 and 12 add or subtract an offset; codes 2-5
// are absolute, so a code byte alone is the null handle.
inline DwgKitHandle DwgKitReadHandleRef(DwgKitBitReader& r, const DwgKitHandle& base)
{
    DwgKitHandle v;
    int code = 0;
    int n = DwgKitReadHandle(r, &v, &code);
    if (n == 0) {
        if (code == 6)
            return DwgKitHandle::FromValue(base.Value() + 1);
        if (code == 8)
            return DwgKitHandle::FromValue(base.Value() - 1);
        return DwgKitHandle();
    }
    if (code == 12)
        return DwgKitHandle::FromValue(base.Value() - v.Value());
    if (code == 10 || code == 6 || code == 8)
        return DwgKitHandle::FromValue(base.Value() + v.Value());
    return v;
}

inline void DwgKitSkipBits(DwgKitBitReader& r, uint64_t count)
{
    uint64_t left = DwgKitBitsLeft(r);
    if (count > left) {
        r.overrun = true;
        count = left;
    }
    r.bit += count;
}

inline DwgKitPoint2 DwgKitReadRawPoint2(DwgKitBitReader& r)
{
    DwgKitPoint2 p;
    p.x = DwgKitReadRawDouble(r);
    p.y = DwgKitReadRawDouble(r);
    return p;
}

inline DwgKitPoint3 DwgKitReadPoint3(DwgKitBitReader& r)
{
    DwgKitPoint3 p;
    p.x = DwgKitReadBitDouble(r);
    p.y = DwgKitReadBitDouble(r);
    p.z = DwgKitReadBitDouble(r);
    return p;
}

// Modular numbers read from bytes: the count of bytes used, 0 when the number runs past the end
// (or, signed, when it takes more than 6 bytes).
int DwgKitReadModularChar(const uint8_t* data, size_t size, DwgKitHandle* out);
int DwgKitReadSignedModularChar(const uint8_t* data, size_t size, int32_t* out);
