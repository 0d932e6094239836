#pragma once
// TIFF pictures through libtiff: bilevel, grey, palette and RGB files in strips or tiles,
// contiguous or in separate planes, read from memory or straight from a file; 1-, 8- and 24-bit
// pictures are written in one strip.

#include "uikit/images/SECImage.h"

#include <cstdint>

struct tiff;

namespace tiffio {
struct Stream;
}

class SECTiff : public SECImage {
    DECLARE_SERIAL(SECTiff)
public:
    BOOL LoadFromPath(const char* path) override;
    BOOL ReadImageData(const BYTE* data, std::size_t size) override;
    BOOL WriteImageData(std::vector<BYTE>& out) override;
    // Straight into the temporary file: the file image is never held in memory.
    BOOL WriteImageFile(qvx::AtomicFile& file) override;

    // Compression used when writing: 1 (none) until a load sets the file's own.
    DWORD mCompression = 1;
    // What the last load found.
    WORD mBitsPerSample = 0;
    WORD mSamplesPerPixel = 0;
    WORD mPhotometric = 0;

private:
    BOOL ReadTiff(tiff* t, const std::string& codecError);
    BOOL WriteTiff(tiffio::Stream& io);
    // Uncompressed or losslessly compressed YCbCr with subsampled chroma.
    BOOL ReadYCbCr(tiff* t, std::uint32_t width, std::uint32_t height, int bps, int spp, int planar,
        bool bottomFirst, const std::string& codecError);
};
