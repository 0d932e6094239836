// Basic value types of the DWG/DXF toolkit: handles, points and the fixed text sizes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// An 8-byte database handle, most significant byte first; all zero is the null handle.
struct DwgKitHandle {
    uint8_t b[8] = {};

    // Handles are compared and looked up for every object a load reads: one 8-byte word each.
    bool IsNull() const { return Word() == 0; }
    uint64_t Value() const { return FromBigEndian(Word()); }
    static DwgKitHandle FromValue(uint64_t v)
    {
        DwgKitHandle h;
        v = FromBigEndian(v);
        std::memcpy(h.b, &v, 8);
        return h;
    }
    friend bool operator==(const DwgKitHandle& a, const DwgKitHandle& c) { return std::memcmp(a.b, c.b, 8) == 0; }
    friend bool operator!=(const DwgKitHandle& a, const DwgKitHandle& c) { return !(a == c); }
    friend bool operator<(const DwgKitHandle& a, const DwgKitHandle& c) { return a.Value() < c.Value(); }

private:
    uint64_t Word() const
    {
        uint64_t v;
        std::memcpy(&v, b, 8);
        return v;
    }
    // Swapping is its own inverse: it turns a value into its stored bytes as well.
    static uint64_t FromBigEndian(uint64_t v)
    {
        if constexpr (std::endian::native == std::endian::little)
            return __builtin_bswap64(v);
        return v;
    }
};

// A handle with its reference kind 0-4 (soft owner .. hard pointer), stored as 9 bytes in blobs.
struct DwgKitHandleRef {
    DwgKitHandle handle;
    uint8_t kind = 0;
};

struct DwgKitPoint2 {
    double x = 0, y = 0;
};

struct DwgKitPoint3 {
    double x = 0, y = 0, z = 0;
};

// Sizes of the fixed text fields of the records, the terminating zero included.
constexpr size_t kDwgKitNameSize = 256;
constexpr size_t kDwgKitTextSize = 513;
constexpr size_t kDwgKitPathSize = 513;

// Version indexes of the seven known versions.
enum DwgKitVersion : int {
    kDwgKitAC1002 = 0,
    kDwgKitAC1003 = 1,
    kDwgKitAC1004 = 2,
    kDwgKitAC1006 = 3,
    kDwgKitAC1009 = 4,
    kDwgKitAC1012 = 5,
    kDwgKitAC1014 = 6,
};

// File kinds of a drawing and forms of a save.
enum DwgKitFileKind : int {
    kDwgKitDwg = 0,
    kDwgKitAsciiDxf = 1,
    kDwgKitBinaryDxf = 2,
};

// Copies a text into a fixed field of size bytes, cutting it so that the zero always fits.
inline void DwgKitCopyText(char* dest, size_t size, const char* src)
{
    if (size == 0)
        return;
    size_t n = src ? std::strlen(src) : 0;
    if (n >= size)
        n = size - 1;
    if (n)
        std::memcpy(dest, src, n);
    dest[n] = 0;
}

inline void DwgKitCopyText(char* dest, size_t size, const char* src, size_t n)
{
    if (size == 0)
        return;
    if (n >= size)
        n = size - 1;
    if (n)
        std::memcpy(dest, src, n);
    dest[n] = 0;
}

template <size_t N>
inline void DwgKitSetText(char (&dest)[N], const char* src)
{
    DwgKitCopyText(dest, N, src);
}
