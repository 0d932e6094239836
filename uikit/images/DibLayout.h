#pragma once
// Row arithmetic, header field access and size limits shared by the picture classes.
// A picture is a device-independent bitmap: a 40-byte info header followed by its colour
// table, and pixel rows bottom-up, blue-green-red, padded to a multiple of 4 bytes.

#include "platform/core/Types.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace dib {

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kMaxColourEntries = 256;

// Limits on what a header may make us allocate: refusing a 100000 x 100000 claim up front
// beats attempting a 40 GB block.
constexpr long long kMaxSide = 65535;
constexpr std::size_t kDefaultMaxImageBytes = std::size_t{512} << 20;
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

// Offsets of the info header fields.
enum HeaderField : std::size_t {
    kBiSize = 0,
    kBiWidth = 4,
    kBiHeight = 8,
    kBiPlanes = 12,
    kBiBitCount = 14,
    kBiCompression = 16,
    kBiSizeImage = 20,
    kBiXPelsPerMeter = 24,
    kBiYPelsPerMeter = 28,
    kBiClrUsed = 32,
    kBiClrImportant = 36,
};

inline std::size_t PackedRowBytes(long long width, int bits)
{
    return static_cast<std::size_t>((width * bits + 7) / 8);
}

inline std::size_t PaddedRowBytes(long long width, int bits)
{
    return static_cast<std::size_t>(((width * bits + 31) / 32) * 4);
}

// What a walker that advanced one byte per full 8 bits still has to skip to the next row.
inline std::size_t EndOfRowSkip(long long width, int bits)
{
    return PaddedRowBytes(width, bits) - static_cast<std::size_t>(width * bits / 8);
}

inline int ColoursForBitCount(int bits)
{
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

inline int RoundUp4(long long v) { return static_cast<int>((v + 3) & ~3LL); }

// The largest bits block a reader may allocate; lowered by the fuzz targets.
std::size_t MaxImageBytes();
void SetMaxImageBytes(std::size_t bytes);

// Checks a claimed picture size before anything is allocated for it; fills `error` when refused.
bool CheckImageSize(long long width, long long height, int bits, std::string& error);

inline WORD GetU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline DWORD GetU32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16)
        | (static_cast<DWORD>(p[3]) << 24);
}
inline void PutU16(BYTE* p, unsigned v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void PutU32(BYTE* p, DWORD v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v >> 16);
    p[3] = static_cast<BYTE>(v >> 24);
}

// A bounded reader over bytes already in memory.
class ByteReader {
public:
    ByteReader(const BYTE* data, std::size_t size) : mData(data), mSize(size) {}

    std::size_t Read(void* dst, std::size_t len)
    {
        std::size_t n = len < Remaining() ? len : Remaining();
        if (n != 0)
            std::memcpy(dst, mData + mPos, n);
        mPos += n;
        return n;
    }
    bool ReadByte(BYTE& b)
    {
        if (mPos >= mSize)
            return false;
        b = mData[mPos++];
        return true;
    }
    bool ReadU16(WORD& v)
    {
        BYTE b[2];
        if (Read(b, 2) != 2)
            return false;
        v = GetU16(b);
        return true;
    }
    bool Skip(std::size_t len)
    {
        if (len > Remaining()) {
            mPos = mSize;
            return false;
        }
        mPos += len;
        return true;
    }
    std::size_t Remaining() const { return mSize - mPos; }
    std::size_t Tell() const { return mPos; }
    const BYTE* Current() const { return mData + mPos; }

private:
    const BYTE* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

// Pixel value x of a 1-, 4- or 8-bit row (1-bit rows most significant bit first).
inline unsigned IndexAt(const BYTE* row, long long x, int bits)
{
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    default: return row[x];
    }
}

inline void SetIndexAt(BYTE* row, long long x, int bits, unsigned v)
{
    switch (bits) {
    case 1: {
        BYTE mask = static_cast<BYTE>(0x80u >> (x & 7));
        row[x >> 3] = static_cast<BYTE>((v & 1) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0xF0) | (v & 0x0F));
        else
            row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
        break;
    default:
        row[x] = static_cast<BYTE>(v);
        break;
    }
}

} // namespace dib
