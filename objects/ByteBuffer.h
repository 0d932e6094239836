#pragma once
// A growable byte buffer for object state records: numbers little-endian, strings with a 2-byte
// big-endian length. Every push answers 1, or 0 (and writes nothing) when the buffer cannot grow.

#include "foundation/WZVector3.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <cstdint>

class ByteBuffer {
public:
    static constexpr UINT kGrowStep = 0x40000;

    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    int Grow(UINT n);
    int PushByte(BYTE value) { return PushRaw(&value, 1); }
    int PushShort(short value) { return PushLittle(static_cast<std::uint16_t>(value), 2); }
    int PushUShort(unsigned short value) { return PushLittle(value, 2); }
    int PushInt(int value) { return PushLittle(static_cast<std::uint32_t>(value), 4); }
    int PushUInt(unsigned int value) { return PushLittle(value, 4); }
    int PushLong(std::int32_t value) { return PushLittle(static_cast<std::uint32_t>(value), 4); }
    int PushFloat(float value);
    int PushDouble(double value);
    int PushFloat3(const float* values);
    int PushVector3(const WZVector3& v);
    // Strings longer than 65535 bytes cannot be represented: nothing is written and 0 is answered.
    int PushString(const CString& text);
    int PushBytes(UINT n, const void* bytes) { return PushRaw(bytes, n); }
    void CopyTo(UINT n, void* destination) const;
    UINT GetLength() const { return mUsed; }
    // Drops the bytes after the first length bytes (a record abandoned half-way).
    void Truncate(UINT length);
    UINT GetFree() const { return mFree; }
    UINT GetCapacity() const { return mCapacity; }
    const BYTE* GetData() const { return mData; }

    // For tests of the out-of-memory path: the capacity beyond which growing fails (0 = no limit).
    void SetLimit(UINT limit) { mLimit = limit; }

private:
    int PushRaw(const void* bytes, UINT n);
    int PushLittle(std::uint64_t value, int width);

    BYTE* mData = nullptr;
    UINT mUsed = 0;
    UINT mFree = 0;
    UINT mCapacity = 0;
    UINT mLimit = 0;
};

// Bounded readers of state records: each copies one value at pos and answers the position after
// it, or null when the value would reach past end (a null pos stays null).
const BYTE* ReadByte(const BYTE* pos, const BYTE* end, BYTE& out);
const BYTE* ReadShort(const BYTE* pos, const BYTE* end, short& out);
const BYTE* ReadUShort(const BYTE* pos, const BYTE* end, unsigned short& out);
const BYTE* ReadInt(const BYTE* pos, const BYTE* end, int& out);
const BYTE* ReadUInt(const BYTE* pos, const BYTE* end, unsigned int& out);
const BYTE* ReadUInt64(const BYTE* pos, const BYTE* end, std::uint64_t& out);
const BYTE* ReadFloat(const BYTE* pos, const BYTE* end, float& out);
const BYTE* ReadDouble(const BYTE* pos, const BYTE* end, double& out);
const BYTE* ReadFloat3(const BYTE* pos, const BYTE* end, float* out);
const BYTE* ReadVector3(const BYTE* pos, const BYTE* end, WZVector3& out);
const BYTE* ReadBytes(const BYTE* pos, const BYTE* end, UINT n, void* out);
// A 2-byte big-endian length and that many bytes (zero bytes included).
const BYTE* ReadCountedString(const BYTE* pos, const BYTE* end, CString& out);
