// Hostile and damaged files: every reader fails cleanly or gives a partial picture, never
// reads or writes out of bounds, and refuses sizes it cannot hold before allocating.

#include "ImageTestSupport.h"

#include "uikit/images/SECDib.h"
#include "uikit/images/SECGif.h"
#include "uikit/images/SECJpeg.h"
#include "uikit/images/SECPcx.h"
#include "uikit/images/SECTiff.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <memory>

namespace {

// Saves a pattern image and returns the bytes, a valid file for the tests to damage. A width of 9
// makes rows end off a four-byte boundary, so padding is covered: 9 bytes at 8 bits become 12 in a
// bitmap. EXPECT is used because ASSERT cannot return from a function with a result.
template <typename T> std::vector<BYTE> Written(int bits, int width = 9, int height = 6)
{
    T image;
    MakePattern(image, width, height, bits);
    std::vector<BYTE> out;
    EXPECT_TRUE(image.SaveToMemory(out));
    return out;
}

// The letters match Sample::kind; 'j' has no case of its own and takes the default.
std::unique_ptr<SECImage> Reader(char kind)
{
    switch (kind) {
    case 'b': return std::make_unique<SECDib>();
    case 'g': return std::make_unique<SECGif>();
    case 'p': return std::make_unique<SECPcx>();
    case 't': return std::make_unique<SECTiff>();
    default: return std::make_unique<SECJpeg>();
    }
}

// Makes the entries of the first directory with the given tag and the next one LONGs holding value.
void SetTiffPair(std::vector<BYTE>& file, unsigned tag, DWORD value)
{
    // A TIFF header holds the first directory's offset at byte 4. The directory is a 16-bit count
    // followed by 12-byte entries: tag at 0, type at 2, count at 4 and value at 8.
    const std::size_t ifd = dib::GetU32(&file[4]);
    const unsigned count = dib::GetU16(&file[ifd]);
    for (unsigned i = 0; i < count; ++i) {
        BYTE* entry = &file[ifd + 2 + 12 * i];
        const unsigned entryTag = dib::GetU16(entry);
        if (entryTag == tag || entryTag == tag + 1) {
            // The entry may have been stored as a 16-bit SHORT, which could not hold a value such
            // as 100000.
            dib::PutU16(entry + 2, 4); // LONG
            dib::PutU32(entry + 8, value);
        }
    }
}

// A valid file and the letter that makes Reader choose its reader.
struct Sample {
    char kind;
    std::vector<BYTE> file;
};

std::vector<Sample> Samples()
{
    SECTiff lzw;
    MakePattern(lzw, 9, 6, 24);
    // TIFF's number for LZW; it has to be set before the save to affect the file.
    lzw.mCompression = 5;
    std::vector<BYTE> lzwFile;
    lzw.SaveToMemory(lzwFile);
    // The arguments are bits, width, height, so the JPEG is 24 bits deep, 24 wide and 16 high.
    return {{'b', Written<SECDib>(8)}, {'b', Written<SECDib>(24)}, {'b', Written<SECDib>(1)},
        {'g', Written<SECGif>(8)}, {'g', Written<SECGif>(4)}, {'p', Written<SECPcx>(8)}, {'t', Written<SECTiff>(8)},
        {'t', Written<SECTiff>(1)}, {'t', lzwFile}, {'j', Written<SECJpeg>(24, 24, 16)}};
}

// Loads every proper prefix, from no bytes to one short of the whole. A partial picture may count
// as success, but its buffer must then cover all rows; a failure must leave an error text.
TEST(BadInput, EveryTruncationIsSafe)
{
    for (const Sample& s : Samples()) {
        for (std::size_t n = 0; n < s.file.size(); ++n) {
            std::unique_ptr<SECImage> image = Reader(s.kind);
            // The prefix gets a buffer of its own, so that a read past its end leaves the
            // allocation and a memory checker can notice it. Reading from the full file would hide
            // it.
            const std::vector<BYTE> cut(s.file.begin(), s.file.begin() + n);
            if (image->LoadFromMemory(cut.data(), cut.size())) {
                ASSERT_GE(image->mBits.size(), image->PaddedRowBytes() * image->mHeight);
            } else {
                ASSERT_FALSE(image->GetLastErrorText().empty());
            }
        }
    }
}

// Changes one byte at a time in three ways: all bits, the top bit, the lowest bit. 0x12 becomes
// 0xED, 0x92 and 0x13. Some changes leave a readable file, so either outcome passes as long as a
// loaded picture has its full buffer.
TEST(BadInput, EveryCorruptByteIsSafe)
{
    for (const Sample& s : Samples()) {
        for (std::size_t i = 0; i < s.file.size(); ++i) {
            for (BYTE mask : {0xFF, 0x80, 0x01}) {
                std::vector<BYTE> bad = s.file;
                bad[i] ^= mask;
                std::unique_ptr<SECImage> image = Reader(s.kind);
                if (image->LoadFromMemory(bad.data(), bad.size())) {
                    ASSERT_GE(image->mBits.size(), image->PaddedRowBytes() * image->mHeight);
                }
            }
        }
    }
}

TEST(BadInput, HugeSizesAreRefusedBeforeAllocating)
{
    std::vector<Sample> huge;
    std::vector<BYTE> bmp = Written<SECDib>(24);
    // Width and height in the bitmap's info header. At 24 bits this claims 300,000 bytes a row and
    // 30 GB in all.
    dib::PutU32(&bmp[18], 100000);
    dib::PutU32(&bmp[22], 100000);
    huge.push_back({'b', bmp});
    std::vector<BYTE> gif = Written<SECGif>(8);
    // The image descriptor follows 13 bytes of header and screen descriptor and a palette of 256
    // three-byte colours. Its width is at 5 and its height at 7.
    dib::PutU16(&gif[13 + 768 + 5], 65535);
    dib::PutU16(&gif[13 + 768 + 7], 65535);
    huge.push_back({'g', gif});
    std::vector<BYTE> pcx = Written<SECPcx>(8);
    // The right and bottom edges, with the bytes per line at 66 raised to go with them.
    dib::PutU16(&pcx[8], 65535);
    dib::PutU16(&pcx[10], 65535);
    dib::PutU16(&pcx[66], 65535);
    huge.push_back({'p', pcx});
    std::vector<BYTE> jpeg = Written<SECJpeg>(24);
    // Looks for the baseline frame header, FF C0. After the marker come two length bytes and the
    // precision, then height and width with the high byte first, so F0 00 is 61440. The loop bound
    // keeps i + 8 inside the file.
    for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 0xF0; // 61440 square
            jpeg[i + 6] = jpeg[i + 8] = 0x00;
            break;
        }
    }
    huge.push_back({'j', jpeg});
    for (const Sample& s : huge) {
        std::unique_ptr<SECImage> image = Reader(s.kind);
        EXPECT_FALSE(image->LoadFromMemory(s.file.data(), s.file.size())) << s.kind;
        // The wording matters: it shows that the size check refused the file, and not a later
        // shortage of data.
        EXPECT_NE(image->GetLastErrorText().find("too large"), std::string::npos)
            << s.kind << ": " << image->GetLastErrorText();
    }
}

TEST(BadInput, TiffWithHugeSizeIsRefused)
{
    TempDir dir;
    const std::string path = dir.File("big.tif");
    SECTiff source;
    MakePattern(source, 4, 4, 8);
    ASSERT_TRUE(source.SaveToPath(path.c_str()));
    // Patch the width and length entries of the first directory.
    std::vector<BYTE> file = ReadBytes(path);
    // Tags 256 and 257, the width and the length, are both covered by the one call.
    SetTiffPair(file, 256, 100000);
    SECTiff image;
    EXPECT_FALSE(image.LoadFromMemory(file.data(), file.size()));
    EXPECT_FALSE(image.GetLastErrorText().empty());
}

TEST(BadInput, TiffWithHugeTilesIsRefused)
{
    TempDir dir;
    const std::string path = dir.File("tiles.tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 16u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 16u);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 16u);
    // One tile covers the picture: 16 x 16 samples of one byte are 256 bytes.
    std::vector<BYTE> tile(256, 7);
    TIFFWriteEncodedTile(t, 0, tile.data(), 256);
    TIFFClose(t);
    std::vector<BYTE> file = ReadBytes(path);
    SECTiff good;
    // The file must load before it is patched, so that the refusal below can be put down to the
    // tile size.
    ASSERT_TRUE(good.LoadFromMemory(file.data(), file.size())) << good.GetLastErrorText();
    // Claim tiles of 65520 x 65520 for the 16 x 16 picture.
    SetTiffPair(file, 322, 65520);
    // One such tile would take 4,292,870,400 bytes, just under 4 GiB. The size is a multiple of
    // 16, as TIFF asks of tiles, so it is not refused for its alignment.
    SECTiff image;
    EXPECT_FALSE(image.LoadFromMemory(file.data(), file.size()));
    EXPECT_NE(image.GetLastErrorText().find("too large"), std::string::npos) << image.GetLastErrorText();
}

// Each patch goes into a fresh copy of a good file, so one wrong field at a time has to cause the
// refusal. Offsets count from the start of the file, with the info header at 14. The good picture
// has 6 rows, so claiming 7 is enough to run out of data.
TEST(BadInput, BmpHeaderFieldsAreCheckedAgainstTheFile)
{
    const std::vector<BYTE> good = Written<SECDib>(8);
    struct Patch {
        std::size_t offset;
        DWORD value;
        int width; // 2 or 4 bytes
        const char* what;
    };
    const Patch patches[] = {
        {10, 0xFFFFFF00u, 4, "bits offset beyond the file"},
        {10, 20, 4, "bits offset inside the header"},
        {14, 12, 4, "short info header"},
        {14, 0x7FFFFFFF, 4, "info header beyond the file"},
        {18, 0, 4, "zero width"},
        {18, static_cast<DWORD>(-5), 4, "negative width"},
        {22, 7, 4, "more rows than the data holds"},
        {28, 3, 2, "three bits per pixel"},
        {30, 9, 4, "unknown compression"},
        {30, 1, 4, "run-length on the wrong depth"},
    };
    for (const Patch& p : patches) {
        std::vector<BYTE> bad = good;
        if (p.width == 4)
            dib::PutU32(&bad[p.offset], p.value);
        else
            dib::PutU16(&bad[p.offset], p.value);
        // Compression 1 is run-length coding for 8 bits, which would suit this file, so the depth
        // is changed to 24 to make the two disagree.
        if (p.value == 1 && p.offset == 30)
            dib::PutU16(&bad[28], 24);
        SECDib image;
        EXPECT_FALSE(image.LoadFromMemory(bad.data(), bad.size())) << p.what;
    }
}

TEST(BadInput, GifStructureErrors)
{
    const std::vector<BYTE> good = Written<SECGif>(8);
    struct Patch {
        std::size_t offset;
        BYTE value;
        const char* what;
    };
    // Where the image descriptor starts, after the header and the full palette. It is 10 bytes
    // long, and the code size of the compressed data follows it.
    const std::size_t descriptor = 13 + 768;
    const Patch patches[] = {
        {descriptor, 0x3B, "trailer before any image"},
        {descriptor, 0x99, "unknown block"},
        {descriptor + 10, 0, "code size 0"},
        {descriptor + 10, 12, "code size 12"},
        {descriptor + 5, 0, "zero width"},
    };
    for (const Patch& p : patches) {
        std::vector<BYTE> bad = good;
        bad[p.offset] = p.value;
        // The width has two bytes and the patch holds only one, so the high byte is cleared here.
        if (p.offset == descriptor + 5)
            bad[p.offset + 1] = 0;
        SECGif image;
        EXPECT_FALSE(image.LoadFromMemory(bad.data(), bad.size())) << p.what;
    }
}

} // namespace
