// Basic value types of the DWG/DXF toolkit: handles, points and the fixed text sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// An 8-byte database handle, most significant byte first; all zero is the null handle.
struct DwgKitHandle {
    uint8_t b[8] = {};

    bool IsNull() const
    {
        for (uint8_t v : b)
            if (v != 0)
                return false;
        return true;
    }
    uint64_t Value() const
    {
        uint64_t v = 0;
        for (uint8_t x : b)
            v = (v << 8) | x;
        return v;
    }
    static DwgKitHandle FromValue(uint64_t v)
    {
        DwgKitHandle h;
        for (int i = 7; i >= 0; --i) {
            h.b[i] = static_cast<uint8_t>(v & 0xFF);
            v >>= 8;
        }
        return h;
    }
    friend bool operator==(const DwgKitHandle& a, const DwgKitHandle& c) { return std::memcmp(a.b, c.b, 8) == 0; }
    friend bool operator!=(const DwgKitHandle& a, const DwgKitHandle& c) { return !(a == c); }
    friend bool operator<(const DwgKitHandle& a, const DwgKitHandle& c) { return a.Value() < c.Value(); }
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
