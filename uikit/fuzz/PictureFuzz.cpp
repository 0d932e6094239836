// One reader per build (QVX_FUZZ_<FORMAT>): load the input, then run the writer and the
// pixel operations on whatever picture came out.

#include "uikit/images/SECDib.h"
#include "uikit/images/SECGif.h"
#include "uikit/images/SECJpeg.h"
#include "uikit/images/SECPcx.h"
#include "uikit/images/SECTiff.h"

#include <cstddef>
#include <cstdint>

#if defined(QVX_FUZZ_BMP)
using Reader = SECDib;
#elif defined(QVX_FUZZ_GIF)
using Reader = SECGif;
#elif defined(QVX_FUZZ_PCX)
using Reader = SECPcx;
#elif defined(QVX_FUZZ_JPEG)
using Reader = SECJpeg;
#else
using Reader = SECTiff;
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Keeps claimed sizes within the fuzzer's memory limit.
    dib::SetMaxImageBytes(std::size_t {64} << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader image;
    if (!image.LoadFromMemory(data, size))
        return 0;
    // Keep the follow-up work small so that the fuzzer spends its time in the reader.
    if (image.mBits.size() > (std::size_t {1} << 22))
        return 0;
    std::vector<BYTE> out;
    image.SaveToMemory(out);
    image.FlipHorizontal();
    image.Rotate90(TRUE);
    image.Crop(1, 1, image.mWidth / 2 + 1, static_cast<int>(image.mHeight / 2) + 1);
    return 0;
}
