/*
 * Holds the parts of GIF decoding that need no template: the interlace row order, the sub-block
 * skipper and a forwarding wrapper around DecodeLzwWith.
 */
#include "uikit/images/GifLzw.h"

namespace gif {

// Rows in the order an interlaced image stores them: 0, 8, 16 ...; 4, 12 ...; 2, 6 ...; 1, 3 ...
std::vector<unsigned> InterlacedRows(unsigned height)
{
    std::vector<unsigned> rows;
    rows.reserve(height);
    // Height 10 gives 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each row once.
    static constexpr unsigned kStart[4] = {0, 4, 2, 1};
    static constexpr unsigned kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (unsigned r = kStart[pass]; r < height; r += kStep[pass])
            rows.push_back(r);
    return rows;
}

bool SkipSubBlocks(dib::ByteReader& in)
{
    for (;;) {
        BYTE n;
        if (!in.ReadByte(n))
            return false;
        if (n == 0)
            return true;
        if (!in.Skip(n))
            return false;
    }
}

LzwResult DecodeLzw(dib::ByteReader& in, unsigned long long total, const std::function<void(BYTE)>& emit,
                    int* codeSize)
{
    return DecodeLzwWith(in, total, emit, codeSize);
}

} // namespace gif
