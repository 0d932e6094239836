/*
 * Packs numbers, vectors and strings into a growing block of bytes and reads them back from a byte
 * range. Pushes reserve room through Grow and return 1, or 0 when there is none. Reads check their
 * range through Take and return the position after the value, or null, which later reads pass on,
 * so a chain of reads needs only one test at its end. Numbers are stored low byte first on any
 * machine. No type marks are stored, so values must be read in the order they were pushed.
 */
#include "objects/ByteBuffer.h"

#include <cstdlib>
#include <cstring>

ByteBuffer::~ByteBuffer()
{
    std::free(mData);
}

// Reserves n bytes by taking them off mFree; the caller must then write them at mUsed and advance
// it by n. A new block is larger by n + kGrowStep, which leaves kGrowStep more bytes free than
// before.
int ByteBuffer::Grow(UINT n)
{
    if (mFree >= n) {
        mFree -= n;
        return 1;
    }
    // Summed in 64 bits so that the test below sees a total beyond 32 bits instead of a wrapped
    // one. The limit applies to the whole new capacity, extra step included, and an mLimit of 0
    // sets none.
    const std::uint64_t wanted = static_cast<std::uint64_t>(mCapacity) + n + kGrowStep;
    if (wanted > 0xFFFFFFFFull || (mLimit != 0 && wanted > mLimit)) {
        mFree = 0;
        return 0;
    }
    BYTE* grown = static_cast<BYTE*>(std::realloc(mData, static_cast<size_t>(wanted)));
    // When realloc fails the old block stays valid, so the bytes pushed so far are kept.
    if (grown == nullptr) {
        mFree = 0;
        return 0;
    }
    mData = grown;
    mCapacity = static_cast<UINT>(wanted);
    mFree += n + kGrowStep;
    mFree -= n;
    return 1;
}

// The source must not lie inside this buffer, since Grow may move the block before the copy.
int ByteBuffer::PushRaw(const void* bytes, UINT n)
{
    if (!Grow(n))
        return 0;
    if (n != 0)
        std::memcpy(mData + mUsed, bytes, n);
    mUsed += n;
    return 1;
}

// Width may be at most 8. For example, 0x1234 with width 2 is stored as 34 12.
int ByteBuffer::PushLittle(std::uint64_t value, int width)
{
    BYTE bytes[8];
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
    return PushRaw(bytes, static_cast<UINT>(width));
}

int ByteBuffer::PushFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return PushLittle(bits, 4);
}

int ByteBuffer::PushDouble(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return PushLittle(bits, 8);
}

// Gathers all 12 bytes first, so that a failed push adds none of the three values.
int ByteBuffer::PushFloat3(const float* values)
{
    BYTE bytes[12];
    for (int i = 0; i < 3; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &values[i], 4);
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<BYTE>(bits >> (8 * b));
    }
    return PushRaw(bytes, 12);
}

int ByteBuffer::PushVector3(const WZVector3& v)
{
    BYTE bytes[24];
    const double values[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &values[i], 8);
        for (int b = 0; b < 8; ++b)
            bytes[8 * i + b] = static_cast<BYTE>(bits >> (8 * b));
    }
    return PushRaw(bytes, 24);
}

// Stores a two-byte length and then the text without a terminator. Unlike the numbers, the length
// goes high byte first: 300 characters give 01 2C. Text over 65535 characters is refused before
// any room is taken.
int ByteBuffer::PushString(const CString& text)
{
    const int length = text.GetLength();
    if (length > 0xFFFF)
        return 0;
    // One reservation covers length and text, so a length can't be left without its text.
    if (!Grow(static_cast<UINT>(length) + 2))
        return 0;
    mData[mUsed] = static_cast<BYTE>(length >> 8);
    mData[mUsed + 1] = static_cast<BYTE>(length & 0xFF);
    if (length != 0)
        std::memcpy(mData + mUsed + 2, text.GetString(), static_cast<size_t>(length));
    mUsed += static_cast<UINT>(length) + 2;
    return 1;
}

// Only shortens; a length at or beyond the end changes nothing. The block keeps its size and the
// bytes cut off become free again.
void ByteBuffer::Truncate(UINT length)
{
    if (length >= mUsed)
        return;
    mFree += mUsed - length;
    mUsed = length;
}

// Copies at most mUsed bytes. If n is larger, the rest of the destination is left as it was.
void ByteBuffer::CopyTo(UINT n, void* destination) const
{
    const UINT count = n < mUsed ? n : mUsed;
    if (count != 0)
        std::memcpy(destination, mData, count);
}

namespace {

// Compares n with the bytes left instead of forming pos + n first, because a pointer past the end
// of the block would be invalid.
const BYTE* Take(const BYTE* pos, const BYTE* end, size_t n)
{
    if (pos == nullptr || end == nullptr || pos > end || static_cast<size_t>(end - pos) < n)
        return nullptr;
    return pos + n;
}

std::uint64_t Little(const BYTE* pos, int width)
{
    std::uint64_t value = 0;
    // Each byte is widened before the shift, as a plain int could not be shifted by 32 or more.
    for (int i = 0; i < width; ++i)
        value |= static_cast<std::uint64_t>(pos[i]) << (8 * i);
    return value;
}

} // namespace

const BYTE* ReadByte(const BYTE* pos, const BYTE* end, BYTE& out)
{
    const BYTE* next = Take(pos, end, 1);
    if (next)
        out = *pos;
    return next;
}

// On failure the output keeps its old value, as in the other number reads. The bytes FF FF give -1
// here and 65535 in ReadUShort.
const BYTE* ReadShort(const BYTE* pos, const BYTE* end, short& out)
{
    const BYTE* next = Take(pos, end, 2);
    if (next)
        out = static_cast<short>(Little(pos, 2));
    return next;
}

const BYTE* ReadUShort(const BYTE* pos, const BYTE* end, unsigned short& out)
{
    const BYTE* next = Take(pos, end, 2);
    if (next)
        out = static_cast<unsigned short>(Little(pos, 2));
    return next;
}

const BYTE* ReadInt(const BYTE* pos, const BYTE* end, int& out)
{
    const BYTE* next = Take(pos, end, 4);
    if (next)
        out = static_cast<int>(static_cast<std::uint32_t>(Little(pos, 4)));
    return next;
}

const BYTE* ReadUInt(const BYTE* pos, const BYTE* end, unsigned int& out)
{
    const BYTE* next = Take(pos, end, 4);
    if (next)
        out = static_cast<unsigned int>(Little(pos, 4));
    return next;
}

const BYTE* ReadUInt64(const BYTE* pos, const BYTE* end, std::uint64_t& out)
{
    const BYTE* next = Take(pos, end, 8);
    if (next)
        out = Little(pos, 8);
    return next;
}

const BYTE* ReadFloat(const BYTE* pos, const BYTE* end, float& out)
{
    const BYTE* next = Take(pos, end, 4);
    if (next) {
        const std::uint32_t bits = static_cast<std::uint32_t>(Little(pos, 4));
        std::memcpy(&out, &bits, 4);
    }
    return next;
}

const BYTE* ReadDouble(const BYTE* pos, const BYTE* end, double& out)
{
    const BYTE* next = Take(pos, end, 8);
    if (next) {
        const std::uint64_t bits = Little(pos, 8);
        std::memcpy(&out, &bits, 8);
    }
    return next;
}

// Checks all 12 bytes first, so a range that is too short leaves the output untouched instead of
// partly filled.
const BYTE* ReadFloat3(const BYTE* pos, const BYTE* end, float* out)
{
    if (!Take(pos, end, 12))
        return nullptr;
    for (int i = 0; i < 3; ++i)
        pos = ReadFloat(pos, end, out[i]);
    return pos;
}

const BYTE* ReadVector3(const BYTE* pos, const BYTE* end, WZVector3& out)
{
    if (!Take(pos, end, 24))
        return nullptr;
    pos = ReadDouble(pos, end, out.x);
    pos = ReadDouble(pos, end, out.y);
    return ReadDouble(pos, end, out.z);
}

const BYTE* ReadBytes(const BYTE* pos, const BYTE* end, UINT n, void* out)
{
    const BYTE* next = Take(pos, end, n);
    if (next && n != 0)
        std::memcpy(out, pos, n);
    return next;
}

// Reads what PushString wrote. Unlike the number reads it clears the output first, so a failed
// read leaves an empty string.
const BYTE* ReadCountedString(const BYTE* pos, const BYTE* end, CString& out)
{
    out.Empty();
    const BYTE* next = Take(pos, end, 2);
    if (!next)
        return nullptr;
    const size_t length = (static_cast<size_t>(pos[0]) << 8) | pos[1];
    // A length running past the end fails the whole read, and no shortened text is returned.
    const BYTE* after = Take(next, end, length);
    if (!after)
        return nullptr;
    out = CString(std::string(reinterpret_cast<const char*>(next), length));
    return after;
}
