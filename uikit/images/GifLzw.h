#pragma once
// The LZW image data of a GIF image: the code size byte and the data sub-blocks, decoded into one
// colour index per pixel in the order the file stores them. Both the still-picture reader and the
// frame reader decode through it.

#include "uikit/images/DibLayout.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace gif {

inline constexpr int kMaxCodes = 4096;

// Rows in the order an interlaced image stores them: 0, 8, 16 ...; 4, 12 ...; 2, 6 ...; 1, 3 ...
std::vector<unsigned> InterlacedRows(unsigned height);

enum class LzwResult { Done, NoData, BadCodeSize };

namespace detail {

// Codes packed least significant bit first inside length-prefixed data sub-blocks.
class CodeReader {
public:
    explicit CodeReader(dib::ByteReader& in) : mIn(in) {}

    bool Read(int size, unsigned& code)
    {
        while (mBits < size) {
            BYTE b;
            if (!NextByte(b))
                return false;
            mAccumulator |= static_cast<std::uint32_t>(b) << mBits;
            mBits += 8;
        }
        code = mAccumulator & ((1u << size) - 1);
        mAccumulator >>= size;
        mBits -= size;
        return true;
    }

    // Skips what is left of the data sub-blocks.
    void Finish()
    {
        while (!mEnded) {
            mIn.Skip(mLeft);
            mLeft = 0;
            BYTE n;
            if (!mIn.ReadByte(n) || n == 0)
                mEnded = true;
            else
                mLeft = n;
        }
    }

private:
    bool NextByte(BYTE& b)
    {
        while (mLeft == 0) {
            BYTE n;
            if (mEnded || !mIn.ReadByte(n) || n == 0) {
                mEnded = true;
                return false;
            }
            mLeft = n;
        }
        if (!mIn.ReadByte(b)) {
            mEnded = true;
            return false;
        }
        --mLeft;
        return true;
    }

    dib::ByteReader& mIn;
    std::size_t mLeft = 0;
    bool mEnded = false;
    std::uint32_t mAccumulator = 0;
    int mBits = 0;
};

} // namespace detail

// Reads the minimum code size and decodes until `total` pixels came out, the end code, or the data
// ends or breaks; what is left of the sub-blocks is skipped. Pixels a damaged stream does not reach
// are not emitted. A template, so that readers of many pixels pay no call for each.
template <class Emit>
LzwResult DecodeLzwWith(dib::ByteReader& in, unsigned long long total, Emit&& emitPixel, int* codeSizeOut = nullptr)
{
    BYTE minCodeSize = 0;
    if (!in.ReadByte(minCodeSize))
        return LzwResult::NoData;
    if (codeSizeOut != nullptr)
        *codeSizeOut = minCodeSize;
    if (minCodeSize < 1 || minCodeSize > 11)
        return LzwResult::BadCodeSize;
    unsigned long long produced = 0;
    const auto emit = [&](BYTE pixel) {
        emitPixel(pixel);
        ++produced;
    };
    const unsigned clear = 1u << minCodeSize;
    const unsigned end = clear + 1;
    auto prefix = std::make_unique<std::uint16_t[]>(kMaxCodes);
    auto suffix = std::make_unique<BYTE[]>(kMaxCodes);
    auto stack = std::make_unique<BYTE[]>(kMaxCodes + 1);
    int codeSize = minCodeSize + 1;
    unsigned limit = 1u << codeSize;
    unsigned next = clear + 2;
    int old = -1;
    BYTE first = 0;
    detail::CodeReader codes(in);
    unsigned code;
    while (produced < total && codes.Read(codeSize, code)) {
        if (code == clear) {
            codeSize = minCodeSize + 1;
            limit = 1u << codeSize;
            next = clear + 2;
            old = -1;
            continue;
        }
        if (code == end)
            break;
        if (old < 0) {
            if (code >= clear)
                break; // the first code after a clear must be a root
            first = static_cast<BYTE>(code);
            emit(first);
            old = static_cast<int>(code);
            continue;
        }
        if (code > next || (code == next && next >= kMaxCodes))
            break; // a code the table cannot hold yet
        const unsigned inCode = code;
        int sp = 0;
        if (code == next) {
            stack[sp++] = first;
            code = static_cast<unsigned>(old);
        }
        while (code >= clear) {
            stack[sp++] = suffix[code];
            code = prefix[code];
        }
        first = static_cast<BYTE>(code);
        stack[sp++] = first;
        while (sp > 0 && produced < total)
            emit(stack[--sp]);
        if (next < kMaxCodes) {
            prefix[next] = static_cast<std::uint16_t>(old);
            suffix[next] = first;
            ++next;
            if (next == limit && codeSize < 12) {
                ++codeSize;
                limit <<= 1;
            }
        }
        old = static_cast<int>(inCode);
    }
    codes.Finish();
    return LzwResult::Done;
}

// The same for callers that keep their emitter as a function object.
LzwResult DecodeLzw(dib::ByteReader& in, unsigned long long total, const std::function<void(BYTE)>& emit,
                    int* codeSize = nullptr);

// Skips data sub-blocks up to their terminator; false when the data ends first.
bool SkipSubBlocks(dib::ByteReader& in);

} // namespace gif
