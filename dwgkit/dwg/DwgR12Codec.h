// Byte codecs of the fixed-record DWG layout of AC1002..AC1009. One description of a record (a
// function template over the codec) drives both the writer and the bounded reader.
#pragma once

#include "dwgkit/core/DwgKitTypes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Appends to (or patches) a byte image; offsets given to At() count from the record's base.
struct DwgR12Out {
    static constexpr bool kWriting = true;
    std::vector<uint8_t>& bytes;
    size_t base = 0;
    size_t pos = 0;
    int version = 4;
    uint8_t flags = 0;
    uint16_t opt = 0;
    bool ok = true;

    DwgR12Out(std::vector<uint8_t>& b, int v) : bytes(b), base(b.size()), version(v) {}

    size_t Offset() const { return pos; }
    void At(size_t offset) { pos = offset; }
    void Put(const void* data, size_t n)
    {
        if (base + pos + n > bytes.size())
            bytes.resize(base + pos + n, 0);
        std::memcpy(bytes.data() + base + pos, data, n);
        pos += n;
    }
    void Skip(size_t n)
    {
        if (base + pos + n > bytes.size())
            bytes.resize(base + pos + n, 0);
        pos += n;
    }
    void RC(uint8_t& v) { Put(&v, 1); }
    void RC(int8_t& v) { Put(&v, 1); }
    // A 16-bit value kept in one byte.
    void RC(int16_t& v)
    {
        uint8_t b = static_cast<uint8_t>(v);
        Put(&b, 1);
    }
    void RS(int16_t& v) { Put(&v, 2); }
    void RS(uint16_t& v) { Put(&v, 2); }
    void RL(int32_t& v) { Put(&v, 4); }
    void RD(double& v) { Put(&v, 8); }
    void P2(DwgKitPoint2& p)
    {
        RD(p.x);
        RD(p.y);
    }
    void P2(DwgKitPoint3& p)
    {
        RD(p.x);
        RD(p.y);
    }
    void P3(DwgKitPoint3& p)
    {
        RD(p.x);
        RD(p.y);
        RD(p.z);
    }
    // A fixed field of n bytes: the text's first n characters, zero-padded.
    void Fixed(char* text, size_t size, size_t n)
    {
        size_t len = std::min(strnlen(text, size), n);
        Put(text, len);
        Skip(n - len);
    }
    // A counted text: RS length and the characters.
    void TV(char* text, size_t size)
    {
        int16_t len = static_cast<int16_t>(std::min<size_t>(strnlen(text, size), 0x7FFF));
        RS(len);
        Put(text, static_cast<size_t>(len));
    }
    // RS length and the bytes.
    void Blob(std::vector<uint8_t>& v, size_t)
    {
        int16_t len = static_cast<int16_t>(v.size());
        RS(len);
        Put(v.data(), v.size());
    }
    // A value that the reader leaves at its default.
    template <class T>
    void Const(T v)
    {
        Put(&v, sizeof v);
    }
    // A field present when `present` holds, announced by a bit of the entity flags or the optional flags.
    template <class F>
    void IfFlag(uint8_t bit, bool present, F body)
    {
        if (present) {
            flags |= bit;
            body();
        }
    }
    template <class F>
    void IfOpt(uint16_t bit, bool present, F body)
    {
        if (present) {
            opt |= bit;
            body();
        }
    }
    // An optional value: written and announced when it differs from its default.
    template <class T>
    void OptValue(uint16_t bit, T& v, T dflt)
    {
        IfOpt(bit, v != dflt, [&] { Value(v); });
    }
    void Value(double& v) { RD(v); }
    void Value(int16_t& v) { RS(v); }
};

// Reads a record from a bounded byte range; reading past its end fails the record, never the process.
struct DwgR12In {
    static constexpr bool kWriting = false;
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    int version = 4;
    uint8_t flags = 0;
    uint16_t opt = 0;
    bool ok = true;
    // Set when a counted text is longer than its field.
    bool textTooLong = false;

    DwgR12In(const uint8_t* d, size_t n, int v) : data(d), size(n), version(v) {}

    size_t Offset() const { return pos; }
    void At(size_t offset) { pos = offset; }
    bool Take(void* out, size_t n)
    {
        if (!ok || pos > size || size - pos < n) {
            ok = false;
            std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out, data + pos, n);
        pos += n;
        return true;
    }
    void Skip(size_t n)
    {
        if (pos > size || size - pos < n)
            ok = false;
        else
            pos += n;
    }
    void RC(uint8_t& v) { Take(&v, 1); }
    void RC(int8_t& v) { Take(&v, 1); }
    void RC(int16_t& v)
    {
        uint8_t b = 0;
        Take(&b, 1);
        v = b;
    }
    void RS(int16_t& v) { Take(&v, 2); }
    void RS(uint16_t& v) { Take(&v, 2); }
    void RL(int32_t& v) { Take(&v, 4); }
    // A double whose exponent field is all zeros or all ones reads as 0.
    void RD(double& v)
    {
        uint64_t bits = 0;
        Take(&bits, 8);
        uint64_t exponent = (bits >> 52) & 0x7FF;
        if (exponent == 0 || exponent == 0x7FF)
            bits = 0;
        std::memcpy(&v, &bits, 8);
    }
    void P2(DwgKitPoint2& p)
    {
        RD(p.x);
        RD(p.y);
    }
    void P2(DwgKitPoint3& p)
    {
        RD(p.x);
        RD(p.y);
    }
    void P3(DwgKitPoint3& p)
    {
        RD(p.x);
        RD(p.y);
        RD(p.z);
    }
    void Fixed(char* text, size_t size, size_t n)
    {
        std::vector<char> raw(n, 0);
        Take(raw.data(), n);
        size_t len = std::min(strnlen(raw.data(), n), size - 1);
        std::memcpy(text, raw.data(), len);
        text[len] = 0;
    }
    void TV(char* text, size_t size)
    {
        int16_t len = 0;
        RS(len);
        text[0] = 0;
        if (!ok)
            return;
        if (len < 0 || static_cast<size_t>(len) >= size) {
            textTooLong = true;
            ok = false;
            return;
        }
        if (Take(text, static_cast<size_t>(len)))
            text[len] = 0;
        else
            text[0] = 0;
    }
    void Blob(std::vector<uint8_t>& v, size_t maxLength)
    {
        uint16_t len = 0;
        RS(len);
        v.clear();
        if (!ok || len > maxLength || pos > size || size - pos < len) {
            ok = false;
            return;
        }
        v.assign(data + pos, data + pos + len);
        pos += len;
    }
    template <class T>
    void Const(T)
    {
        Skip(sizeof(T));
    }
    template <class F>
    void IfFlag(uint8_t bit, bool, F body)
    {
        if (flags & bit)
            body();
    }
    template <class F>
    void IfOpt(uint16_t bit, bool, F body)
    {
        if (opt & bit)
            body();
    }
    template <class T>
    void OptValue(uint16_t bit, T& v, T dflt)
    {
        if (opt & bit)
            Value(v);
        else
            v = dflt;
    }
    void Value(double& v) { RD(v); }
    void Value(int16_t& v) { RS(v); }
};
