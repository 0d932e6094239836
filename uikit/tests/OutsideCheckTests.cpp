// ImageMagick as the outside judge: it reads what our writers produce, and we read what it writes.

#include "ImageTestSupport.h"

#include "uikit/images/SECDib.h"
#include "uikit/images/SECGif.h"
#include "uikit/images/SECJpeg.h"
#include "uikit/images/SECPcx.h"
#include "uikit/images/SECTiff.h"
#include "uikit/images/TgaWriter.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

namespace {

// One file to write and how strictly to judge it. The name serves as the file name in the
// temporary directory and, with its dot replaced, as the test name. A tolerance of 0 compares with
// the image in memory; a larger one marks a lossy format and compares two readings of the file.
struct WriterCase {
    const char* name;
    int bitCount;
    int tolerance;
    // A plain function pointer keeps the case copyable, which a held unique_ptr would not, and
    // each call gives a fresh image.
    std::unique_ptr<SECImage> (*make)();
    bool interlace = false;
    DWORD compression = 1; // TIFF only
};

template <typename T> std::unique_ptr<SECImage> Make() { return std::make_unique<T>(); }

// Test names may not hold dots: "w8.gif" becomes "w8_gif".
template <typename Info> std::string CaseName(const Info& info)
{
    // The extension stays in the name because gtest refuses duplicates: w8.bmp, w8.gif and w8.tif
    // would otherwise all be w8.
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of WriterCase;
// without it a failure would show the struct as raw bytes. Defaults are left out, so a fax case
// prints as "w1g4.tif (1 bits, compression 4)".
void PrintTo(const WriterCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.bitCount << " bits";
    if (c.interlace)
        *os << ", interlaced";
    if (c.compression != 1)
        *os << ", compression " << c.compression;
    *os << ")";
}

class WrittenFiles : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WrittenFiles, ImageMagickReadsTheSamePixels)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    const WriterCase& c = GetParam();
    TempDir dir;
    std::unique_ptr<SECImage> image = c.make();
    // A width of 37 does not fill whole bytes or padded rows: at 1 bit a row takes 5 bytes with 3
    // bits unused, and at 24 bits it takes 111 bytes, which BMP pads to 112.
    MakePattern(*image, 37, 23, c.bitCount);
    ASSERT_EQ(image->mWidth, 37);
    if (auto* gif = dynamic_cast<SECGif*>(image.get()))
        gif->mInterlace = c.interlace;
    if (auto* tiff = dynamic_cast<SECTiff*>(image.get()))
        tiff->mCompression = c.compression;
    const std::string path = dir.File(c.name);
    ASSERT_TRUE(image->SaveToPath(path.c_str())) << image->GetLastErrorText();
    RgbPicture theirs;
    ASSERT_TRUE(ReadWithImageMagick(path, theirs));
    // A lossless file must give back the pixels that are still in memory, and our own reader plays
    // no part.
    if (c.tolerance == 0) {
        EXPECT_EQ(MaxDifference(ToRgb(*image), theirs), 0);
        return;
    }
    // A lossy file: both decoders must agree on what it holds.
    std::unique_ptr<SECImage> reread = c.make();
    ASSERT_TRUE(reread->LoadFromPath(path.c_str())) << reread->GetLastErrorText();
    EXPECT_LE(MaxDifference(ToRgb(*reread), theirs), c.tolerance);
}

// Fields are filled by position, so a TIFF case has to spell out interlace as false to reach
// compression. The numbers are TIFF compression codes: 3 and 4 for the fax methods, which hold
// 1-bit images only, 5 for LZW, 8 for zip and 32773 for PackBits.
INSTANTIATE_TEST_SUITE_P(Writers, WrittenFiles,
    ::testing::Values(WriterCase {"w1.bmp", 1, 0, Make<SECDib>}, WriterCase {"w4.bmp", 4, 0, Make<SECDib>},
        WriterCase {"w8.bmp", 8, 0, Make<SECDib>}, WriterCase {"w24.bmp", 24, 0, Make<SECDib>},
        WriterCase {"w32.bmp", 32, 0, Make<SECDib>}, WriterCase {"w1.gif", 1, 0, Make<SECGif>},
        WriterCase {"w4.gif", 4, 0, Make<SECGif>}, WriterCase {"w8.gif", 8, 0, Make<SECGif>},
        WriterCase {"w8i.gif", 8, 0, Make<SECGif>, true}, WriterCase {"w1.pcx", 1, 0, Make<SECPcx>},
        WriterCase {"w4.pcx", 4, 0, Make<SECPcx>}, WriterCase {"w8.pcx", 8, 0, Make<SECPcx>},
        WriterCase {"w1.tif", 1, 0, Make<SECTiff>}, WriterCase {"w4.tif", 4, 0, Make<SECTiff>},
        WriterCase {"w8.tif", 8, 0, Make<SECTiff>}, WriterCase {"w24.tif", 24, 0, Make<SECTiff>},
        WriterCase {"w32.tif", 32, 0, Make<SECTiff>}, WriterCase {"w1g4.tif", 1, 0, Make<SECTiff>, false, 4},
        WriterCase {"w1g3.tif", 1, 0, Make<SECTiff>, false, 3}, WriterCase {"w8lzw.tif", 8, 0, Make<SECTiff>, false, 5},
        WriterCase {"w24zip.tif", 24, 0, Make<SECTiff>, false, 8}, WriterCase {"w24pack.tif", 24, 0, Make<SECTiff>, false, 32773}, WriterCase {"w8.jpg", 8, 2, Make<SECJpeg>},
        WriterCase {"w24.jpg", 24, 2, Make<SECJpeg>}),
    CaseName<::testing::TestParamInfo<WriterCase>>);

// The parametrised suite is registered as Writers/WrittenFiles, so this plain TEST may carry the
// same suite name without mixing two fixtures in one suite.
TEST(WrittenFiles, ImageMagickReadsTheTgaWriter)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    const int width = 5, height = 3;
    std::vector<BYTE> rgba;
    // No value leaves the byte range: for the last pixel, i = 14, they are 238, 74 and 42. The
    // three channels run differently from pixel to pixel, so a flipped row or exchanged red and
    // blue would show.
    for (int i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {static_cast<BYTE>(i * 17), static_cast<BYTE>(200 - i * 9), static_cast<BYTE>(i * 3), 255});
    }
    const std::string path = dir.File("t.tga");
    ASSERT_EQ(TgaWrite(path.c_str(), rgba.data(), width, height), 1);
    RgbPicture theirs;
    ASSERT_TRUE(ReadWithImageMagick(path, theirs));
    // Both sizes are asserted first, as the loops index theirs.rgb by our own width and height.
    // Its top-left pixel is set against pixel (3 - 1 - 0) * 5 + 0 = 10 of rgba, whose red is 170;
    // one side has 3 bytes per pixel, the other 4.
    ASSERT_EQ(theirs.width, width);
    ASSERT_EQ(theirs.height, height);
    // The first record is the bottom-left pixel; ImageMagick lists rows from the top.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(theirs.rgb[3 * (y * width + x) + c], rgba[4 * ((height - 1 - y) * width + x) + c]);
}

TEST(ImageMagickFiles, FourBitFieldsOfArgb4444)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    const std::string path = dir.File("r4444.bmp");
    ASSERT_EQ(RunProgram({"/usr/bin/convert", "rose:", "-alpha", "on", "-define", "bmp:subtype=ARGB4444", path}), 0);
    RgbPicture theirs;
    ASSERT_TRUE(ReadWithImageMagick(path, theirs));
    SECDib image;
    ASSERT_TRUE(image.LoadFromPath(path.c_str())) << image.GetLastErrorText();
    const RgbPicture ours = ToRgb(image);
    // The loop indexes both pictures by one count, so the sizes must agree. A stored 10 reads as
    // 160 in theirs; shifting gives 10 again, and 10 * 17 = 170 is what we must return, exactly.
    ASSERT_EQ(ours.rgb.size(), theirs.rgb.size());
    // ImageMagick widens a 4-bit field v to v * 16, so that 15 gives 240; we give 255 as GDI does.
    for (std::size_t i = 0; i < ours.rgb.size(); ++i)
        ASSERT_EQ(ours.rgb[i], (theirs.rgb[i] >> 4) * 17) << i;
}

// One convert command and the reader for its result. The extension in the name tells convert which
// format to write.
struct ReaderCase {
    const char* name;
    std::vector<std::string> convertArgs; // between the source and the output file
    int tolerance;
    std::unique_ptr<SECImage> (*make)();
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name << " (convert rose:";
    for (const std::string& arg : c.convertArgs)
        *os << ' ' << arg;
    *os << ")";
}

class ImageMagickFiles : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ImageMagickFiles, ReadWithTheSamePixels)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    const ReaderCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File(c.name);
    // convert works through its arguments in order: the built-in picture rose: first, then the
    // changes, and the output file last.
    std::vector<std::string> argv {"/usr/bin/convert", "rose:"};
    argv.insert(argv.end(), c.convertArgs.begin(), c.convertArgs.end());
    argv.push_back(path);
    ASSERT_EQ(RunProgram(argv), 0);
    RgbPicture theirs;
    // Our pixels are compared with the file as ImageMagick reads it back, not with rose: itself,
    // since steps such as -monochrome change the picture before it is stored.
    ASSERT_TRUE(ReadWithImageMagick(path, theirs));
    std::unique_ptr<SECImage> image = c.make();
    ASSERT_TRUE(image->LoadFromPath(path.c_str())) << image->GetLastErrorText();
    EXPECT_LE(MaxDifference(ToRgb(*image), theirs), c.tolerance);
}

// A tolerance of 0 demands an exact match, 1 leaves room for rounding, and 12 is for JPEG data,
// also inside a TIFF, where two decoders differ more. The picture is 70 by 46, so 5 rows per strip
// leave a last strip of one row, and 32 by 32 tiles reach past the right and bottom edges.
INSTANTIATE_TEST_SUITE_P(Readers, ImageMagickFiles,
    ::testing::Values(ReaderCase {"r1.bmp", {"-monochrome"}, 0, Make<SECDib>},
        ReaderCase {"r4.bmp", {"-colors", "16", "-type", "palette"}, 0, Make<SECDib>},
        ReaderCase {"r8.bmp", {"-colors", "200", "-type", "palette"}, 0, Make<SECDib>},
        ReaderCase {"r24.bmp", {"-type", "truecolor"}, 0, Make<SECDib>},
        ReaderCase {"r24v3.bmp", {"-type", "truecolor", "-define", "bmp:format=bmp3"}, 0, Make<SECDib>},
        ReaderCase {"r4core.bmp", {"-colors", "16", "-type", "palette", "-define", "bmp:format=bmp2"}, 0, Make<SECDib>},
        ReaderCase {"r24core.bmp", {"-type", "truecolor", "-define", "bmp:format=bmp2"}, 0, Make<SECDib>},
        // 5- and 6-bit fields: the two readers may round the widening to 8 bits apart.
        ReaderCase {"r565.bmp", {"-define", "bmp:subtype=RGB565"}, 1, Make<SECDib>},
        ReaderCase {"r555.bmp", {"-define", "bmp:subtype=RGB555"}, 1, Make<SECDib>},
        ReaderCase {"r32.bmp", {"-alpha", "on", "-type", "truecolormatte"}, 0, Make<SECDib>},
        ReaderCase {"r.gif", {}, 0, Make<SECGif>},
        ReaderCase {"ri.gif", {"-interlace", "gif"}, 0, Make<SECGif>},
        ReaderCase {"r16.gif", {"-colors", "16"}, 0, Make<SECGif>},
        ReaderCase {"r.pcx", {"-colors", "200", "-type", "palette"}, 0, Make<SECPcx>},
        ReaderCase {"r16.pcx", {"-colors", "16"}, 0, Make<SECPcx>},
        ReaderCase {"r.tif", {"-compress", "none"}, 0, Make<SECTiff>},
        ReaderCase {"rlzw.tif", {"-compress", "lzw"}, 0, Make<SECTiff>},
        ReaderCase {"rzip.tif", {"-compress", "zip", "-define", "tiff:predictor=2"}, 0, Make<SECTiff>},
        ReaderCase {"rpack.tif", {"-compress", "rle"}, 0, Make<SECTiff>},
        ReaderCase {"rtile.tif", {"-define", "tiff:tile-geometry=32x32"}, 0, Make<SECTiff>},
        ReaderCase {"rsep.tif", {"-interlace", "plane"}, 0, Make<SECTiff>},
        ReaderCase {"rbl.tif", {"-orient", "bottom-left", "-compress", "none"}, 0, Make<SECTiff>},
        ReaderCase {"rrows.tif", {"-define", "tiff:rows-per-strip=5"}, 0, Make<SECTiff>},
        ReaderCase {"r16.tif", {"-depth", "16"}, 1, Make<SECTiff>},
        ReaderCase {"ralpha.tif", {"-alpha", "on", "-channel", "A", "-evaluate", "set", "100%", "+channel"}, 0,
            Make<SECTiff>},
        // Colours stored multiplied by an alpha that grows from 0 on the left to 1 on the right.
        ReaderCase {"rassoc.tif",
            {"-alpha", "set", "-channel", "A", "-fx", "i/w", "+channel", "-define", "tiff:alpha=associated"}, 1,
            Make<SECTiff>},
        ReaderCase {"rassoc16.tif",
            {"-alpha", "set", "-channel", "A", "-fx", "i/w", "+channel", "-define", "tiff:alpha=associated", "-depth",
                "16", "-compress", "lzw"},
            1, Make<SECTiff>},
        ReaderCase {"rgrey.tif", {"-colorspace", "gray"}, 0, Make<SECTiff>},
        ReaderCase {"rpal.tif", {"-colors", "16", "-type", "palette"}, 0, Make<SECTiff>},
        ReaderCase {"rbw.tif", {"-monochrome", "-compress", "group4"}, 0, Make<SECTiff>},
        ReaderCase {"rjpeg.tif", {"-compress", "jpeg"}, 12, Make<SECTiff>},
        ReaderCase {"r.jpg", {"-quality", "90"}, 12, Make<SECJpeg>},
        ReaderCase {"rp.jpg", {"-quality", "90", "-interlace", "jpeg"}, 12, Make<SECJpeg>},
        ReaderCase {"rgrey.jpg", {"-colorspace", "gray"}, 12, Make<SECJpeg>},
        ReaderCase {"rcmyk.jpg", {"-colorspace", "cmyk", "-quality", "95"}, 12, Make<SECJpeg>}),
    CaseName<::testing::TestParamInfo<ReaderCase>>);

} // namespace
