#pragma once
// The LZW image data of a GIF image: the code size byte and the data sub-blocks, decoded into one
// colour index per pixel in the order the file stores them. Both the still-picture reader and the
// frame reader decode through it.

#include "uikit/images/DibLayout.h"

#include <functional>

namespace gif {

inline constexpr int kMaxCodes = 4096;

// Rows in the order an interlaced image stores them: 0, 8, 16 ...; 4, 12 ...; 2, 6 ...; 1, 3 ...
std::vector<unsigned> InterlacedRows(unsigned height);

enum class LzwResult { Done, NoData, BadCodeSize };

// Reads the minimum code size and decodes until `total` pixels came out, the end code, or the data
// ends or breaks; what is left of the sub-blocks is skipped. Pixels a damaged stream does not reach
// are not emitted.
LzwResult DecodeLzw(dib::ByteReader& in, unsigned long long total, const std::function<void(BYTE)>& emit,
                    int* codeSize = nullptr);

// Skips data sub-blocks up to their terminator; false when the data ends first.
bool SkipSubBlocks(dib::ByteReader& in);

} // namespace gif
