// Bit codecs of the AC1012/AC1014 object layout. One description of a record (a function template
// over the codec) drives both the writer and the bounded reader.
#pragma once

#include "dwgkit/core/DwgKitBlob.h"
#include "dwgkit/core/DwgKitTypes.h"
#include "dwgkit/dwg/DwgKitBitReader.h"
#include "dwgkit/dwg/DwgKitBitWriter.h"

#include <cstring>

// Closes a blob cursor however its scope ends (running out of memory included).
struct DwgR13Cursor {
    DwgKitBlobCursor* c = nullptr;
    explicit DwgR13Cursor(DwgKitBlobCursor* cursor) : c(cursor) {}
    ~DwgR13Cursor() { DwgKitBlobClose(c); }
    DwgR13Cursor(const DwgR13Cursor&) = delete;
    DwgR13Cursor& operator=(const DwgR13Cursor&) = delete;
};

// Writes fields to the bit writer of the object being written.
struct DwgR13Out {
    static constexpr bool kWriting = true;
    DwgKitBitWriter& w;
    int version = 6;
    // The object's own handle: relative references are taken against it.
    DwgKitHandle self;
    bool ok = true;

    DwgR13Out(DwgKitBitWriter& writer, int v) : w(writer), version(v) {}

    bool Good() const { return ok; }
    template <class T>
    void B(T& v)
    {
        DwgKitWriteBit(w, v != 0);
    }
    template <class T>
    void BS(T& v)
    {
        DwgKitWriteBitShort(w, static_cast<int16_t>(v));
    }
    template <class T>
    void BL(T& v)
    {
        DwgKitWriteBitLong(w, static_cast<int32_t>(v));
    }
    template <class T>
    void RC(T& v)
    {
        DwgKitWriteRawChar(w, static_cast<uint8_t>(v));
    }
    void BD(double& v) { DwgKitWriteBitDouble(w, v); }
    void RD(double& v) { DwgKitWriteRawDouble(w, v); }
    void RD2(DwgKitPoint2& p)
    {
        RD(p.x);
        RD(p.y);
    }
    // The x and y of a 3D point as 2RD (z is kept elsewhere).
    void RD2(DwgKitPoint3& p)
    {
        RD(p.x);
        RD(p.y);
    }
    void BD3(DwgKitPoint3& p)
    {
        BD(p.x);
        BD(p.y);
        BD(p.z);
    }
    void TV(char* text, size_t size) { DwgKitWriteBitText(w, std::string(text, strnlen(text, size)).c_str()); }
    void Raw(uint8_t* data, size_t n) { DwgKitWriteRawBytes(w, data, n); }
    void H(DwgKitHandle& h, int code) { DwgKitWriteHandle(w, h, code); }
    // A reference against the own handle; the null handle is the code byte alone.
    void Rel(DwgKitHandle& h, int nullCode)
    {
        if (h.IsNull())
            DwgKitWriteRawChar(w, static_cast<uint8_t>(nullCode << 4));
        else
            DwgKitWriteRelativeHandle(w, h, self, nullCode);
    }
    // A flag byte: each field non-zero gives a one bit, the first field the top bit.
    template <class... T>
    void Flags(T&... f)
    {
        int bits[] = {(f != 0 ? 1 : 0)...};
        uint8_t v = 0;
        for (int b : bits)
            v = static_cast<uint8_t>((v << 1) | b);
        DwgKitWriteRawChar(w, v);
    }
    // A bit of a flag word.
    template <class T>
    void FlagBit(T& flags, int mask)
    {
        DwgKitWriteBit(w, (flags & mask) != 0);
    }
    // A count that the reader checks against the bits left (each item at least minBits).
    template <class T>
    bool Count(T&, uint64_t)
    {
        return true;
    }
};

// Reads fields from one object's bits; running past them, or a count larger than the bits left,
// fails the record, never the process.
struct DwgR13In {
    static constexpr bool kWriting = false;
    DwgKitBitReader& r;
    int version = 6;
    DwgKitHandle self;
    bool ok = true;
    bool textTooLong = false;

    DwgR13In(DwgKitBitReader& reader, int v) : r(reader), version(v) {}

    bool Good() const { return ok && !r.overrun; }
    template <class T>
    void B(T& v)
    {
        v = static_cast<T>(DwgKitReadBit(r));
    }
    template <class T>
    void BS(T& v)
    {
        v = static_cast<T>(DwgKitReadBitShort(r));
    }
    template <class T>
    void BL(T& v)
    {
        v = static_cast<T>(DwgKitReadBitLong(r));
    }
    template <class T>
    void RC(T& v)
    {
        v = static_cast<T>(DwgKitReadRawChar(r));
    }
    void BD(double& v) { v = DwgKitReadBitDouble(r); }
    void RD(double& v) { v = DwgKitReadRawDouble(r); }
    void RD2(DwgKitPoint2& p)
    {
        RD(p.x);
        RD(p.y);
    }
    void RD2(DwgKitPoint3& p)
    {
        RD(p.x);
        RD(p.y);
    }
    void BD3(DwgKitPoint3& p) { p = DwgKitReadPoint3(r); }
    void TV(char* text, size_t size)
    {
        text[0] = 0;
        uint16_t n = static_cast<uint16_t>(DwgKitReadBitShort(r));
        if (n >= size || DwgKitBitsLeft(r) < static_cast<uint64_t>(n) * 8) {
            textTooLong = n >= size;
            ok = false;
            return;
        }
        DwgKitReadRawBytes(r, reinterpret_cast<uint8_t*>(text), n);
        text[n] = 0;
    }
    void Raw(uint8_t* data, size_t n) { DwgKitReadRawBytes(r, data, n); }
    void H(DwgKitHandle& h, int) { DwgKitReadHandle(r, &h, nullptr); }
    void Rel(DwgKitHandle& h, int) { h = DwgKitReadHandleRef(r, self); }
    template <class... T>
    void Flags(T&... f)
    {
        uint8_t v = DwgKitReadRawChar(r);
        int shift = static_cast<int>(sizeof...(T));
        ((f = static_cast<std::remove_reference_t<decltype(f)>>((v >> --shift) & 1)), ...);
    }
    template <class T>
    void FlagBit(T& flags, int mask)
    {
        if (DwgKitReadBit(r))
            flags = static_cast<T>(flags | mask);
        else
            flags = static_cast<T>(flags & ~mask);
    }
    template <class T>
    bool Count(T& n, uint64_t minBits)
    {
        if (n < 0 || static_cast<uint64_t>(n) * minBits > DwgKitBitsLeft(r)) {
            ok = false;
            n = 0;
            return false;
        }
        return true;
    }
};
