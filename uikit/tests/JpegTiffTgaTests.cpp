// JPEG, TIFF and the TGA writer.

#include "ImageTestSupport.h"

#include "uikit/images/SECDib.h"
#include "uikit/images/SECJpeg.h"
#include "uikit/images/SECTiff.h"
#include "uikit/images/TgaWriter.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <tuple>
#include <unistd.h>

namespace {

// A 24-bit picture of four flat quarters: blue, red, green, white (top-left first).
void Quarters(SECImage& image, int size)
{
    // The pattern gives the picture its size and row layout; its pixels are then all overwritten.
    MakePattern(image, size, size, 24);
    const BYTE colours[4][3] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};
    for (int y = 0; y < size; ++y) {
        // Here y counts from the top, while Row counts from the bottom.
        BYTE* row = image.Row(static_cast<unsigned>(size - 1 - y));
        for (int x = 0; x < size; ++x) {
            // The lower half adds 2 and the right half adds 1, so the bottom right quarter is
            // colour 3. Colours are in stored order, blue first.
            const BYTE* c = colours[(y >= size / 2) * 2 + (x >= size / 2)];
            std::copy(c, c + 3, row + 3 * x);
        }
    }
}

// JPEG is lossy, so the test uses limits instead of exact values and takes its points well inside
// the quarters, whose edges lie at 16. Swapped components would turn the blue corner red.
TEST(Jpeg, RoundTripKeepsBlueAndRedInPlace)
{
    SECJpeg source;
    Quarters(source, 32);
    const std::vector<BYTE> file = SaveAs(source);
    SECJpeg image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
    ASSERT_EQ(image.mBitCount, 24);
    const RgbPicture rgb = ToRgb(image);
    auto at = [&](int x, int y) { return &rgb.rgb[3 * (y * 32 + x)]; };
    EXPECT_GT(at(4, 4)[2], 230); // blue top-left
    EXPECT_LT(at(4, 4)[0], 30);
    EXPECT_GT(at(27, 4)[0], 230); // red top-right
    EXPECT_LT(at(27, 4)[2], 30);
    EXPECT_GT(at(4, 27)[1], 230); // green bottom-left
    // Writing leaves the picture as it was.
    SECJpeg copy;
    Quarters(copy, 32);
    // A writer that swaps blue and red in the picture's own rows must swap them back; the second
    // picture, built the same way, shows the pixels as they were.
    EXPECT_EQ(source.mBits, copy.mBits);
}

// Thirteen pixels fill one byte and five bits of the next. If the rows were read as one unbroken
// run of bits, each would start 3 bits too early and the white edge would wander from row to row.
TEST(Jpeg, OneBitRowsStartOnNewBytes)
{
    SECJpeg source;
    MakePattern(source, 13, 16, 1);
    for (unsigned y = 0; y < 16; ++y) {
        // Clears the whole padded row, 4 bytes, before the white pixels are set.
        std::fill(source.Row(y), source.Row(y) + 4, 0);
        source.Row(y)[0] = 0x07; // pixels 5..7 white
        source.Row(y)[1] = 0xFF; // pixels 8..12 white
    }
    const std::vector<BYTE> file = SaveAs(source);
    SECJpeg image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    const RgbPicture rgb = ToRgb(image);
    for (int y = 0; y < 16; ++y) {
        // Column 1 lies in the black part and column 11 in the second byte, both some distance
        // from the edge at column 5, where the lossy coding blurs.
        EXPECT_LT(rgb.rgb[3 * (y * 13 + 1)], 60);
        EXPECT_GT(rgb.rgb[3 * (y * 13 + 11)], 190);
    }
}

TEST(Jpeg, TruncatedFileStillGivesAPicture)
{
    SECJpeg source;
    MakePattern(source, 96, 64, 24);
    const std::vector<BYTE> file = SaveAs(source);
    SECJpeg image;
    // Two thirds of the file still include the size at its start, so the picture has its full
    // dimensions. What the missing rows look like is not checked.
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size() * 2 / 3)) << image.GetLastErrorText();
    EXPECT_EQ(image.mWidth, 96);
    EXPECT_EQ(image.mHeight, 64u);
}

TEST(Jpeg, GarbageIsRefusedWithoutEndingTheProcess)
{
    // In turn: nothing at all, a start marker alone, a frame header whose length of 3 leaves no
    // room for its fields, and bytes without any marker. Each must fail with a message and let the
    // loop go on.
    const std::vector<std::vector<BYTE>> files {{}, {0xFF, 0xD8}, {0xFF, 0xD8, 0xFF, 0xC0, 0, 3, 1, 2, 3, 4},
        std::vector<BYTE>(300, 0x41)};
    for (const auto& file : files) {
        SECJpeg image;
        EXPECT_FALSE(image.LoadFromMemory(file.data(), file.size()));
        EXPECT_FALSE(image.GetLastErrorText().empty());
    }
}

TEST(Jpeg, PaletteScreenGetsAQuantizedPicture)
{
    SECJpeg source;
    Quarters(source, 32);
    const std::vector<BYTE> file = SaveAs(source);
    SECJpeg image;
    // These fields are read during the load, so they must be set before it; afterwards the picture
    // is already 24-bit.
    image.mScreenColours = 256;
    image.mScreenBitCount = 8;
    image.mQuantize = TRUE;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
    EXPECT_EQ(image.mBitCount, 8);
    // Fewer than 256 colours may come out, so code that uses the table must go by mColours.
    EXPECT_GT(image.mColours, 0);
    EXPECT_LE(image.mColours, 256);
    const RgbPicture rgb = ToRgb(image);
    EXPECT_GT(rgb.rgb[3 * (4 * 32 + 27)], 200); // still red top-right
}

TEST(Jpeg, GreyFileGivesEqualComponents)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    const std::string path = dir.File("grey.jpg");
    // The source is a picture built into ImageMagick, so the test needs no file of its own.
    ASSERT_EQ(RunProgram({"/usr/bin/convert", "rose:", "-colorspace", "gray", path}), 0);
    SECJpeg image;
    ASSERT_TRUE(image.LoadFromPath(path.c_str())) << image.GetLastErrorText();
    ASSERT_EQ(image.mBitCount, 24);
    for (unsigned y = 0; y < image.mHeight; ++y)
        for (int x = 0; x < image.mWidth; ++x) {
            // Grey samples are spread to three equal bytes per pixel, so the rest of the code
            // meets no separate grey layout.
            const BYTE* p = image.Row(y) + 3 * x;
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);
        }
}

TEST(Tiff, RoundTripsKeepThePixels)
{
    for (int bits : {1, 4, 8, 24}) {
        // The values are TIFF's own tags for no compression, LZW and Deflate. None of them loses
        // data, so the pixels must come back exactly.
        for (DWORD compression : {1u, 5u, 8u}) {
            SECTiff source;
            MakePattern(source, 19, 11, bits);
            const std::vector<BYTE> before = source.mBits;
            source.mCompression = compression;
            const std::vector<BYTE> file = SaveAs(source);
            // Saving needs another byte or bit order for some depths; the picture itself must be
            // unchanged when it is done.
            EXPECT_EQ(source.mBits, before);
            SECTiff image;
            ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
            EXPECT_EQ(ToRgb(image).rgb, ToRgb(source).rgb) << bits << " bits, compression " << compression;
        }
    }
}

TEST(Tiff, CompressionsKeptFromLoadedFiles)
{
    // Fax codings for bilevel pictures, JPEG for true colour; the writer reuses them.
    for (DWORD compression : {3u, 4u, 32773u}) {
        SECTiff source;
        MakePattern(source, 37, 9, 1);
        source.mCompression = compression;
        const std::vector<BYTE> file = SaveAs(source);
        SECTiff image;
        ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
        // The loader remembers the coding of the file, so loading and saving again keeps it.
        EXPECT_EQ(image.mCompression, compression);
        EXPECT_EQ(ToRgb(image).rgb, ToRgb(source).rgb) << compression;
    }
    SECTiff colour;
    MakePattern(colour, 32, 16, 24);
    colour.mCompression = 7;
    const std::vector<BYTE> file = SaveAs(colour);
    SECTiff image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
    // The JPEG coding changes the pixels a little, so the size is checked here and not the
    // colours.
    EXPECT_EQ(image.mWidth, 32);
    // A fax coding cannot hold a palette picture: a clear error, not a broken file.
    SECTiff palette;
    MakePattern(palette, 8, 8, 8);
    palette.mCompression = 4;
    std::vector<BYTE> out;
    EXPECT_FALSE(palette.SaveToMemory(out));
    EXPECT_FALSE(palette.GetLastErrorText().empty());
}

TEST(Tiff, SavingToAPathWritesTheSameBytesAsSavingToMemory)
{
    // The file is written as it is made, not built in memory: the bytes must not change with that.
    const std::tuple<int, DWORD> cases[] = {{1, 1u}, {1, 4u}, {8, 5u}, {8, 32773u}, {24, 1u}, {24, 5u}, {24, 7u},
        {24, 8u}, {32, 1u}};
    TempDir dir;
    for (const auto& [bits, compression] : cases) {
        SCOPED_TRACE(std::to_string(bits) + " bits, compression " + std::to_string(compression));
        SECTiff source;
        // A width of 301 is no multiple of 8 and the picture is large enough for several writes,
        // so row ends and block limits both come into play.
        MakePattern(source, 301, 67, bits);
        source.mCompression = compression;
        // The name is the same in each round, so every save after the first also replaces an
        // existing file.
        const std::string path = dir.File("same.tif");
        ASSERT_TRUE(source.SaveToPath(path.c_str())) << source.GetLastErrorText();
        EXPECT_EQ(ReadBytes(path), SaveAs(source));
    }
}

// Children that save with a file size limit, as a disk that fills up in the middle of the write.
std::string SaveWithFileSizeLimit(SECImage& image, const std::string& path, rlim_t limit)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    // The limit is set in a child process because it would otherwise stay in force for the tests
    // that follow.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Going over the limit raises a signal that ends the process by default; with the signal
        // ignored, the write returns an error instead, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit tight {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &tight);
        const bool saved = image.SaveToPath(path.c_str());
        // The child has its own copy of the picture, so the error text has to travel back through
        // the pipe.
        const std::string& error = image.GetLastErrorText();
        const ssize_t written = ::write(ends[1], error.data(), error.size());
        ::_exit(saved || written < 0 ? 1 : 0);
    }
    ::close(ends[1]);
    std::string message;
    char buffer[512];
    // Reading goes on until the pipe reports its end, which comes when no write end is open any
    // more. The parent must therefore close its own copy first, or it would wait forever.
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit status 0 means that the save failed as wanted and its text was sent; anything else
    // gives a text that the caller's search will not match.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? message : "the save did not fail";
}

TEST(Tiff, FailedSaveToAPathKeepsThePreviousFile)
{
    TempDir dir;
    const std::string path = dir.File("keep.tif");
    WriteBytes(path, {'o', 'l', 'd'});
    SECTiff big;
    // Uncompressed, this picture is 400 x 300 x 3 = 360,000 bytes, far over the limit of 65,536,
    // so the write breaks off in the middle.
    MakePattern(big, 400, 300, 24);
    for (DWORD compression : {1u, 5u}) {
        big.mCompression = compression;
        const std::string error = SaveWithFileSizeLimit(big, path, 64 * 1024);
        EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
        // The message names the path the caller gave, not the temporary file that was being
        // written.
        EXPECT_EQ(error.find(".qvxtmp-"), std::string::npos) << error;
    }
    // The codec refuses the picture once the temporary exists.
    SECTiff palette;
    MakePattern(palette, 8, 8, 8);
    palette.mCompression = 4;
    EXPECT_FALSE(palette.SaveToPath(path.c_str()));
    EXPECT_FALSE(palette.GetLastErrorText().empty());
    EXPECT_EQ(ReadBytes(path), (std::vector<BYTE> {'o', 'l', 'd'}));
    // Only the old file is left, so the temporary files of all three failed saves have been
    // removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("")), {}), 1);
}

TEST(Tiff, BilevelPicturesKeepTheirColours)
{
    // Black on white, white on black, and two colours that need a palette: never inverted.
    const BYTE tables[3][8] = {{0, 0, 0, 0, 255, 255, 255, 0}, {255, 255, 255, 0, 0, 0, 0, 0},
        {0, 0, 200, 0, 200, 0, 0, 0}};
    for (const auto& table : tables) {
        SECTiff source;
        MakePattern(source, 10, 3, 1);
        // Only the two colours are exchanged; the pixel bits stay the same in the three rounds, so
        // an inverted result can come from the table alone.
        std::copy(table, table + 8, source.ColourTable());
        TempDir dir;
        const std::string path = dir.File("b.tif");
        ASSERT_TRUE(source.SaveToPath(path.c_str()));
        SECTiff image;
        ASSERT_TRUE(image.LoadFromPath(path.c_str()));
        EXPECT_EQ(ToRgb(image).rgb, ToRgb(source).rgb);
        // Rows of 10 pixels take 2 bytes.
        TIFF* t = TIFFOpen(path.c_str(), "r");
        ASSERT_NE(t, nullptr);
        uint64_t* counts = nullptr;
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts));
        // Three rows of 2 bytes make 6 in the first strip; rows with their 4-byte BMP padding
        // would make 12. The array belongs to the open TIFF, so it is read before the close.
        EXPECT_EQ(counts[0], 6u);
        TIFFClose(t);
    }
}

TEST(Tiff, SixteenColoursWriteA256EntryMap)
{
    SECTiff source;
    MakePattern(source, 5, 5, 8);
    // The pixels stay 8-bit while the picture declares 16 colours, so the writer has to fill up
    // the map to the 256 entries that 8-bit samples require.
    source.mColours = 16;
    TempDir dir;
    const std::string path = dir.File("p.tif");
    ASSERT_TRUE(source.SaveToPath(path.c_str()));
    TIFF* t = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(t, nullptr);
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    ASSERT_TRUE(TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b));
    // TIFF maps hold 16-bit values, and multiplying by 257 takes 255 to 65535. Red of entry 1 is
    // 8, which gives 2056.
    EXPECT_EQ(r[1], source.ColourTable()[4 + 2] * 257);
    // The pattern's table has colours beyond entry 15, so zeros here show that mColours sets the
    // limit.
    for (int i = 16; i < 256; ++i)
        ASSERT_TRUE(r[i] == 0 && g[i] == 0 && b[i] == 0) << i;
    TIFFClose(t);
}

// Writes a 2 x 1 palette TIFF with libtiff itself.
void WritePaletteTiff(const std::string& path, uint16_t scale, uint16_t bitsPerSample)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // A map has 2 to the power of the bit count entries: 256 for 8 bits and 4 for 2 bits.
    std::vector<uint16_t> r(1u << bitsPerSample, 0), g = r, b = r;
    r[1] = static_cast<uint16_t>(10 * scale);
    g[1] = static_cast<uint16_t>(20 * scale);
    b[1] = static_cast<uint16_t>(30 * scale);
    TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    // The two pixels are 1 and 0. At 8 bits they are two bytes; at 2 bits they share the top of
    // one byte, 01 00, which is 0x40.
    BYTE row[2] = {static_cast<BYTE>(bitsPerSample == 8 ? 1 : 0x40), 0};
    TIFFWriteScanline(t, row, 0, 0);
    TIFFClose(t);
}

TEST(Tiff, PaletteMapsOfEightOrSixteenBits)
{
    TempDir dir;
    const std::string narrow = dir.File("n.tif"), wide = dir.File("w.tif");
    // With scale 1 no map value exceeds 30, so the map is taken to hold 8-bit values and used
    // unchanged. With scale 2000 the values reach 60000 and are brought down to 8 bits: 60000 *
    // 255 / 65535 = 233.
    WritePaletteTiff(narrow, 1, 8);
    WritePaletteTiff(wide, 2000, 2);
    SECTiff a, b;
    ASSERT_TRUE(a.LoadFromPath(narrow.c_str())) << a.GetLastErrorText();
    ASSERT_TRUE(b.LoadFromPath(wide.c_str())) << b.GetLastErrorText();
    EXPECT_EQ(std::vector<BYTE>(a.ColourTable() + 4, a.ColourTable() + 7), (std::vector<BYTE> {30, 20, 10}));
    EXPECT_EQ(std::vector<BYTE>(b.ColourTable() + 4, b.ColourTable() + 7),
        (std::vector<BYTE> {30 * 2000 * 255 / 65535, 20 * 2000 * 255 / 65535, 10 * 2000 * 255 / 65535}));
    // Two-bit samples become one byte per pixel.
    EXPECT_EQ(b.mBitCount, 8);
    EXPECT_EQ(b.Row(0)[0], 1);
    EXPECT_EQ(b.Row(0)[1], 0);
}

TEST(Tiff, MinIsWhiteBilevelAndSixteenBitGrey)
{
    TempDir dir;
    const std::string white = dir.File("mw.tif"), grey16 = dir.File("g16.tif");
    // The same row serves both files: eight 1-bit pixels use its first byte, eight 16-bit ones all
    // 16.
    for (const auto& [path, bits, photometric] :
        {std::tuple {white, 1, PHOTOMETRIC_MINISWHITE}, std::tuple {grey16, 16, PHOTOMETRIC_MINISBLACK}}) {
        TIFF* t = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 8u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
        BYTE row[16] = {0xF0};
        TIFFWriteScanline(t, row, 0, 0);
        TIFFClose(t);
    }
    SECTiff image;
    ASSERT_TRUE(image.LoadFromPath(white.c_str())) << image.GetLastErrorText();
    EXPECT_EQ(image.mBitCount, 1);
    // Zero means white in this file, so the loader turns the colour table around and leaves the
    // bits as they are: entry 0 is white, entry 1 black, and the row is still 0xF0.
    EXPECT_EQ(image.ColourTable()[0], 255);
    EXPECT_EQ(image.ColourTable()[4], 0);
    EXPECT_EQ(image.Row(0)[0], 0xF0);
    EXPECT_FALSE(image.LoadFromPath(grey16.c_str()));
    EXPECT_EQ(image.mBitCount, 1); // the first picture stays
}

// The whole text is compared, so a change of wording in the loader must be made here too. The
// layout in each message comes from the tags: sample bits, number of samples, kind of alpha and
// colour model.
TEST(Tiff, RefusedLayoutsNameWhatTheFileHolds)
{
    struct Case {
        uint16_t photometric, bits, samples, extra;
        const char* text;
    };
    const Case cases[] = {
        {PHOTOMETRIC_MINISBLACK, 16, 1, 0, "TIFF pictures of 16-bit grey are not supported"},
        {PHOTOMETRIC_MINISBLACK, 8, 2, EXTRASAMPLE_UNASSALPHA, "TIFF pictures of 8-bit grey with alpha are not supported"},
        {PHOTOMETRIC_MINISBLACK, 8, 2, EXTRASAMPLE_ASSOCALPHA,
            "TIFF pictures of 8-bit grey with pre-multiplied alpha are not supported"},
        {PHOTOMETRIC_SEPARATED, 8, 4, 0, "TIFF pictures of 8-bit CMYK are not supported"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir.File("layout.tif");
        TIFF* t = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, c.bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, c.samples);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, c.photometric);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // The tag is written just for the alpha cases; the others have no sample beyond those of
        // their colour model.
        if (c.extra != 0)
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &c.extra);
        BYTE row[64] = {};
        TIFFWriteScanline(t, row, 0, 0);
        TIFFClose(t);
        SECTiff image;
        EXPECT_FALSE(image.LoadFromPath(path.c_str()));
        EXPECT_EQ(image.GetLastErrorText(), c.text);
    }
}

TEST(Tiff, LoadingFromAPathRefusesWhatIsNotAFileWithoutWaiting)
{
    TempDir dir;
    const std::string fifo = dir.File("pipe.tif");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SECTiff image;
    MakePattern(image, 4, 4, 24);
    // An empty name gives the folder itself, so a pipe, a folder and a missing file are each
    // refused, with a message and without blocking on the pipe.
    for (const std::string& path : {fifo, dir.File(""), dir.File("missing.tif")}) {
        EXPECT_FALSE(image.LoadFromPath(path.c_str())) << path;
        EXPECT_FALSE(image.GetLastErrorText().empty());
        EXPECT_EQ(image.mWidth, 4); // the picture stays
    }
}

TEST(Tiff, SubsampledYCbCrMatchesLibtiffsOwnConversion)
{
    TempDir dir;
    const uint32_t width = 7, height = 5;
    for (uint16_t compression : {COMPRESSION_NONE, COMPRESSION_LZW}) {
        const std::string path = dir.File("ycc.tif");
        TIFF* t = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
        TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        // One strip takes the whole picture. The value 6 is a multiple of the vertical subsampling
        // of 2, which the height of 5 is not.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height + 1);
        // Blocks of 4 luma samples, Cb, Cr: 4 blocks across, 3 block rows.
        std::vector<BYTE> data;
        // Seven pixels need 4 blocks of two and five rows need 3, with the edge blocks partly
        // outside the picture. Block bx = 1, by = 2 holds luma 110, 117, 124, 131, then Cb 115 and
        // Cr 140.
        for (int by = 0; by < 3; ++by)
            for (int bx = 0; bx < 4; ++bx) {
                for (int k = 0; k < 4; ++k)
                    data.push_back(static_cast<BYTE>(40 + 30 * bx + 20 * by + 7 * k));
                data.push_back(static_cast<BYTE>(90 + 25 * bx));
                data.push_back(static_cast<BYTE>(200 - 30 * by));
            }
        ASSERT_GE(TIFFWriteEncodedStrip(t, 0, data.data(), static_cast<tmsize_t>(data.size())), 0);
        TIFFClose(t);

        t = TIFFOpen(path.c_str(), "r");
        std::vector<uint32_t> rgba(width * height);
        // Asking for the top-left orientation gives rows from the top down, as in ToRgb.
        ASSERT_TRUE(TIFFReadRGBAImageOriented(t, width, height, rgba.data(), ORIENTATION_TOPLEFT, 0));
        TIFFClose(t);
        RgbPicture reference;
        reference.width = width;
        reference.height = height;
        for (uint32_t p : rgba)
            reference.rgb.insert(reference.rgb.end(), {static_cast<unsigned char>(TIFFGetR(p)),
                static_cast<unsigned char>(TIFFGetG(p)), static_cast<unsigned char>(TIFFGetB(p))});

        SECTiff image;
        ASSERT_TRUE(image.LoadFromPath(path.c_str())) << image.GetLastErrorText();
        // A difference of 2 allows for rounding in the two conversions; a chroma sample taken from
        // the wrong block would differ by far more.
        EXPECT_LE(MaxDifference(ToRgb(image), reference), 2) << compression;
    }
}

TEST(Tga, HeaderIdAndPixels)
{
    TempDir dir;
    const std::string path = dir.File("one.tga");
    const BYTE pixel[4] = {100, 50, 25, 128};
    ASSERT_EQ(TgaWrite(path.c_str(), pixel, 1, 1), 1);
    const std::vector<BYTE> file = ReadBytes(path);
    // The header has 18 bytes, the id text 21 and the pixel 4. Bytes 0, 2, 16 and 17 are the id
    // length, the type for uncompressed true colour, the bits per pixel and the alpha bits.
    ASSERT_EQ(file.size(), 43u);
    EXPECT_EQ(file[0], 21);
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[12], 1);
    EXPECT_EQ(file[14], 1);
    EXPECT_EQ(file[16], 32);
    EXPECT_EQ(file[17], 8);
    EXPECT_EQ(std::string(file.begin() + 18, file.begin() + 39), "written with libtarga");
    // Colours are divided by alpha and written blue first: 25 * 255 / 128 gives 49, 50 gives 99
    // and 100 gives 199, all rounded down.
    EXPECT_EQ(std::vector<BYTE>(file.begin() + 39, file.end()), (std::vector<BYTE> {49, 99, 199, 128}));

    // The two edge cases of that division: with alpha 0 the colours stay as they are, and 200 *
    // 255 / 100 = 510 is held at 255.
    const BYTE pixels[8] = {10, 20, 30, 0, 200, 0, 0, 100};
    ASSERT_EQ(TgaWrite(path.c_str(), pixels, 2, 1), 1);
    const std::vector<BYTE> two = ReadBytes(path);
    EXPECT_EQ(std::vector<BYTE>(two.begin() + 39, two.end()), (std::vector<BYTE> {30, 20, 10, 0, 0, 0, 255, 100}));
}

TEST(Tga, ErrorsAndTexts)
{
    TempDir dir;
    const BYTE pixel[4] = {1, 2, 3, 4};
    EXPECT_EQ(TgaWrite(dir.File("no/such/dir.tga").c_str(), pixel, 1, 1), 0);
    // The writer returns just 0 on failure; the reason is asked for separately, before the next
    // call can replace it.
    EXPECT_EQ(TgaLastError(), TGA_CANNOT_OPEN);
    EXPECT_STREQ(TgaErrorText(TgaLastError()), "cannot open file");
    EXPECT_EQ(TgaWrite(dir.File("zero.tga").c_str(), pixel, 0, 1), 0);
    EXPECT_STREQ(TgaErrorText(TgaLastError()), "image has size 0 width or height (or both)");
    EXPECT_STREQ(TgaErrorText(42), "unknown error");
    // The header holds 16-bit sizes.
    const std::vector<BYTE> wide(4 * 70000, 9);
    EXPECT_EQ(TgaWrite(dir.File("wide.tga").c_str(), wide.data(), 70000, 1), 0);
    EXPECT_EQ(TgaLastError(), TGA_BAD_FORMAT);
    // The size is checked before the file is opened, so a refused picture leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("wide.tga")));
}

} // namespace
