/*
 * Checks textures from picture file to document: reading TGA and bitmap files, deriving alpha and
 * average colour, comparing and copying, and the several forms in which a texture is saved.
 * Pictures are padded to powers of two, so most size checks tell the padded size from the image
 * size inside it. Pixels are numbers with red in the low byte and alpha in the high byte, and row
 * 0 is the bottom row. Hand-built bytes fix the file layouts, while store-and-load tests show that
 * both directions agree. Keys come from a counter shared by all textures of the process, so key
 * checks compare order rather than exact values.
 */
#include "render3d/WZTexture.h"

#include "document/CDocInfo.h"
#include "document/QvxFileRecords.h"
#include "document/QvxSettings.h"

#include "objects/ByteBuffer.h"
#include "objects/WZTextureRef.h"
#include "objects/tests/RecordBytes.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using qvx::test::Bytes;
using qvx::test::RecordArchive;

namespace {

// Gives each test a temporary folder of its own and the means to write small files there, so tests
// cannot disturb one another through file names.
class TextureFolder : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (mFolder / name).string(); }
    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before a test reads it.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A TGA file: header, an id of idLength bytes, then pixel bytes as given.
    void WriteTga(const std::string& name, int width, int height, int depth, const std::string& pixels,
                  BYTE colourMapType = 0, BYTE descriptor = 0, BYTE idLength = 3, BYTE imageType = 2) const
    {
        // The header comes to 18 bytes: three single bytes, five zero bytes for the colour map,
        // four shorts for origin and size, then depth and descriptor.
        Bytes b;
        b.Put(idLength).Put(colourMapType).Put(imageType);
        b.data.append(5, '\0');
        b.Put(short{0}).Put(short{0}).Put(static_cast<unsigned short>(width)).Put(static_cast<unsigned short>(height));
        b.Put(static_cast<BYTE>(depth)).Put(descriptor);
        // The id lies between header and pixels. With the default length of 3, a reader that
        // forgets to skip it gets shifted colours.
        b.data.append(idLength, 'x');
        WriteFile(name, b.data + pixels);
    }

    // Must be declared before mFolder, which is a reference obtained from it; members are
    // initialised in the order of their declaration.
    qvx::test::TempFolder mTemp{"qvx-texture-"};
    const std::filesystem::path& mFolder = mTemp.Path();
};

// Takes a string with its own length, so units may contain zero bytes.
std::string Repeat(const std::string& unit, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

// A texture of width x height pixels, all the given colour (red, green, blue, alpha from low byte up).
WZTexture Filled(int width, int height, DWORD rgba, const char* name = "grass")
{
    WZTexture t;
    t.mName = name;
    t.mWidth = t.mImageWidth = width;
    t.mHeight = t.mImageHeight = height;
    // The buffer has to be sized before SetPixel is called, four bytes for each pixel.
    t.mPixels.resize(static_cast<size_t>(width) * height * 4);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            t.SetPixel(r, c, rgba);
    return t;
}

} // namespace

TEST_F(TextureFolder, ATgaPictureIsFilledUpToPowersOfTwo)
{
    // Neither side is a power of two: 300 grows to 512 and 200 to 256. The picture keeps the low
    // rows and columns and the rest is filler.
    WriteTga("wide.tga", 300, 200, 24, Repeat(std::string("\x10\x20\x30", 3), 300 * 200));
    WZTexture t;
    ASSERT_EQ(t.ReadTgaFile(Path("wide.tga").c_str(), 0), 0);
    EXPECT_EQ(t.mName, "wide");
    EXPECT_EQ(t.mWidth, 512);
    EXPECT_EQ(t.mHeight, 256);
    EXPECT_EQ(t.mImageWidth, 300);
    EXPECT_EQ(t.mImageHeight, 200);
    // The scale is the share of the padded texture that the picture covers, here about 0.586
    // across and 0.781 up.
    EXPECT_FLOAT_EQ(t.mScaleX, 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(t.mScaleY, 200.0f / 256.0f);
    EXPECT_EQ(t.GetPixel(199, 299), 0xFF102030u) << "blue, green, red become red, green, blue; opaque";
    EXPECT_EQ(t.GetPixel(0, 300), 0u) << "filler is transparent black";
    EXPECT_EQ(t.GetPixel(200, 0), 0u);
}

TEST_F(TextureFolder, TgaDepthsAndAlphaModes)
{
    // Descriptor 8 announces eight alpha bits, which the 32-bit form needs; a file announcing 4 is
    // refused in a later test.
    WriteTga("rgba.tga", 2, 2, 32, Repeat(std::string("\x01\x02\x03\x40", 4), 4), 0, 8);
    WriteTga("grey.tga", 4, 1, 8, std::string("\x00\x40\x80\xFF", 4));
    WZTexture rgba, greyFile, greyPlain, rgb;
    ASSERT_EQ(rgba.ReadTgaFile(Path("rgba.tga").c_str(), 6), 0);
    EXPECT_EQ(rgba.GetPixel(1, 1), 0x40010203u) << "32-bit files keep their alpha";
    EXPECT_EQ(rgba.mScaleX, 1.0f) << "powers of two stay as they are";
    ASSERT_EQ(greyFile.ReadTgaFile(Path("grey.tga").c_str(), 6), 0);
    EXPECT_EQ(greyFile.GetPixel(0, 2), 0x80808080u) << "grey files stored for textures carry their alpha";
    // The same grey file gives a different alpha in mode 0: opaque, where mode 6 took the grey
    // value 0x80 itself.
    ASSERT_EQ(greyPlain.ReadTgaFile(Path("grey.tga").c_str(), 0), 0);
    EXPECT_EQ(greyPlain.GetPixel(0, 2), 0xFF808080u);
    WriteTga("rgb.tga", 1, 1, 24, std::string("\x05\x06\x07", 3));
    ASSERT_EQ(rgb.ReadTgaFile(Path("rgb.tga").c_str(), 6), 0);
    EXPECT_EQ(rgb.GetPixel(0, 0), 0xFF050607u) << "24-bit files are opaque";
    // Rows stored from the top: the first row read is the top one, row 1 of a two-row picture.
    WriteTga("top.tga", 1, 2, 8, "\x11\x22", 0, 0x20, 0, 3);
    WZTexture top;
    ASSERT_EQ(top.ReadTgaFile(Path("top.tga").c_str(), 0), 0);
    EXPECT_EQ(top.GetPixel(1, 0), 0xFF111111u);
    EXPECT_EQ(top.GetPixel(0, 0), 0xFF222222u);
    WriteTga("grey3.tga", 1, 1, 8, "\x33", 0, 0, 0, 3);
    WZTexture grey;
    ASSERT_EQ(grey.ReadTgaFile(Path("grey3.tga").c_str(), 0), 0) << "the grey image type";
    EXPECT_EQ(grey.GetPixel(0, 0), 0xFF333333u);
}

TEST_F(TextureFolder, BadTgaFilesAreRefusedAndKeepThePicture)
{
    // Each file breaks a single rule where possible. This one claims to have a colour map.
    WriteTga("map.tga", 1, 1, 24, "abc", 1);
    WriteTga("depth16.tga", 1, 1, 16, "ab");
    WriteTga("alpha4.tga", 1, 1, 32, "abcd", 0, 4);
    // Four pixels of three bytes need 12 bytes, but only 9 are there.
    WriteTga("short.tga", 2, 2, 24, "abcdefghi");
    WriteTga("zero.tga", 0, 5, 24, "");
    // Four pixel bytes are far too few as well, yet the expected answer is kNoMemory, so the size
    // limit has to be tested before the length of the data.
    WriteTga("huge.tga", 65535, 65535, 32, "abcd");
    // The limit applies to the padded size: 16385 grows to 32768, and 32768 x 16384 pixels of four
    // bytes make 2 GiB.
    WriteTga("padstoobig.tga", 16385, 16384, 8, "a");
    // The 200 id bytes are present but no pixel follows them, so the id must not be counted as
    // picture data.
    WriteTga("noid.tga", 1, 1, 24, "", 0, 0, 200);
    // Run-length and colour-mapped pixels would be read as raw bytes: refused by their type.
    WriteTga("mapped.tga", 1, 1, 8, "a", 0, 0, 0, 1);
    // The literal is split because a hex escape takes in every hex digit after it, and a, b and c
    // are hex digits.
    WriteTga("rle.tga", 1, 1, 24, "\x80" "abc", 0, 0, 0, 10);
    WriteTga("rlegrey.tga", 1, 1, 8, "\x80" "a", 0, 0, 0, 11);
    WriteTga("rlemapped.tga", 1, 1, 8, "\x80" "a", 0, 0, 0, 9);
    WriteTga("noimage.tga", 1, 1, 24, "abc", 0, 0, 0, 0);
    // Ten bytes are fewer than the 18 of the header, so no header field may be relied on.
    WriteFile("header.tga", std::string(10, '\0'));
    const struct {
        const char* name;
        int code;
    } cases[] = {{"map.tga", WZTexture::kBadTga},        {"depth16.tga", WZTexture::kBadTga},
                 {"alpha4.tga", WZTexture::kBadTga},     {"short.tga", WZTexture::kBadTga},
                 {"zero.tga", WZTexture::kBadTga},       {"huge.tga", WZTexture::kNoMemory},
                 {"padstoobig.tga", WZTexture::kNoMemory}, {"noid.tga", WZTexture::kBadTga},
                 {"mapped.tga", WZTexture::kBadTga},     {"rle.tga", WZTexture::kBadTga},
                 {"rlegrey.tga", WZTexture::kBadTga},    {"rlemapped.tga", WZTexture::kBadTga},
                 {"noimage.tga", WZTexture::kBadTga},    {"header.tga", WZTexture::kBadTga}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a picture of its own, so the checks after the refusal show that a failed
        // read leaves size and pixels alone.
        WZTexture t = Filled(2, 2, 0xFF00FF00);
        EXPECT_EQ(t.ReadTgaFile(Path(c.name).c_str(), 0), c.code);
        EXPECT_EQ(t.mWidth, 2);
        EXPECT_EQ(t.GetPixel(1, 1), 0xFF00FF00u);
        const std::string bytes = ReadFile(c.name);
        WZTexture fromMemory = Filled(2, 2, 0xFF00FF00);
        // Reading from memory must give the same code as reading the file, with the picture again
        // untouched.
        EXPECT_EQ(fromMemory.ReadTga(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), 0), c.code)
            << "the same answer from memory";
        EXPECT_EQ(fromMemory.GetPixel(1, 1), 0xFF00FF00u);
    }
    WZTexture t;
    // A file that cannot be opened has its own code, distinct from one whose contents are refused.
    EXPECT_EQ(t.ReadTgaFile(Path("absent.tga").c_str(), 0), WZTexture::kCannotOpen);
}

TEST_F(TextureFolder, PictureFilesLoadByTheirExtension)
{
    // A 3 x 2 bitmap of 24 bits: rows bottom up, blue-green-red, each row padded to 12 bytes.
    Bytes bmp;
    // The explicit length of 12 keeps the zero padding, which a plain literal would lose at the
    // first zero. Three pixels take 9 bytes and padding brings the row to 12.
    const std::string rows = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\0\0\0", 12) +
                             std::string("\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\0\0\0", 12);
    // Pixels start at byte 54, after a file header of 14 bytes and an info header of 40.
    bmp.Put('B').Put('M').Put(static_cast<DWORD>(54 + rows.size())).Put(DWORD{0}).Put(DWORD{54});
    bmp.Put(DWORD{40}).Put(3).Put(2).Put(short{1}).Put(short{24}).Put(DWORD{0}).Put(static_cast<DWORD>(rows.size()));
    bmp.Put(0).Put(0).Put(DWORD{0}).Put(DWORD{0});
    WriteFile("stone.bmp", bmp.data + rows);
    WZTexture t;
    ASSERT_EQ(t.LoadImageFile(Path("stone.bmp").c_str()), 0);
    EXPECT_EQ(t.mName, "stone");
    EXPECT_EQ(t.mWidth, 4);
    EXPECT_EQ(t.mHeight, 2);
    EXPECT_EQ(t.mImageWidth, 3);
    EXPECT_EQ(t.GetPixel(0, 0), 0xFF010203u) << "row 0 is the bottom row";
    EXPECT_EQ(t.GetPixel(1, 2), 0xFF101112u);
    // Column 3 is filler, since the width of 3 was padded to 4.
    EXPECT_EQ(t.GetPixel(1, 3), 0u);

    WriteTga("rock.tga", 1, 1, 24, "abc");
    WZTexture viaTga;
    EXPECT_EQ(viaTga.LoadImageFile(Path("rock.tga").c_str()), 0);
    EXPECT_EQ(viaTga.mName, "rock");

    WriteFile("notes.txt", "text");
    WriteFile("broken.jpg", "not a jpeg");
    WZTexture other;
    // An unknown extension, an absent file and undecodable contents all give kMissing, so a caller
    // cannot tell them apart by the code.
    EXPECT_EQ(other.LoadImageFile(Path("notes.txt").c_str()), WZTexture::kMissing);
    EXPECT_EQ(other.LoadImageFile(Path("absent.bmp").c_str()), WZTexture::kMissing);
    EXPECT_EQ(other.LoadImageFile(Path("broken.jpg").c_str()), WZTexture::kMissing);
    EXPECT_FALSE(other.HasPixels());
}

TEST(WZTexture, AverageColourOfTheBrightPixels)
{
    WZTexture none;
    // Without pixels the answer is -1, which differs from the 0 given for pictures too small or
    // too dark to average.
    EXPECT_EQ(none.AverageColor(), -1);
    // 9 x 11 is 99 pixels, one short of the number needed.
    WZTexture small = Filled(9, 11, 0xFFFFFFFF);
    EXPECT_EQ(small.AverageColor(), 0) << "fewer than 100 pixels";
    WZTexture black = Filled(10, 10, 0xFF000000);
    EXPECT_EQ(black.AverageColor(), 0);
    // One bright pixel in a hundred is enough at the first threshold.
    WZTexture dark = Filled(10, 10, 0xFF101010);
    // The channels of this pixel add up to 200 + 180 + 160 = 540, above the threshold of 400,
    // while the others reach only 48. The average is therefore this pixel's colour alone.
    dark.SetPixel(3, 3, 0xFFC8B4A0);
    EXPECT_EQ(dark.AverageColor(), static_cast<int>(RGB(0xA0, 0xB4, 0xC8)));
    dark.mAverageColor = 77;
    EXPECT_EQ(dark.AverageColor(), 77) << "cached";
    // Nothing above 400: the threshold halves until enough pixels count.
    WZTexture dim = Filled(10, 10, 0xFF404040);
    // Each pixel adds up to 3 x 64 = 192. Halving 400 gives 200, still too high, and then 100,
    // which every pixel passes.
    EXPECT_EQ(dim.AverageColor(), static_cast<int>(RGB(0x40, 0x40, 0x40)));
}

TEST(WZTexture, AlphaModes)
{
    // Mode 1 inverts the grey. Mode 2 favours bright pixels steeply: grey 128 gives 16, not 128.
    // Mode 3 clears exact matches of the key. Modes 4 and 5 compare channel sums with the key's: 4
    // clears sums at or above it, 5 those at or below it. Modes 7, 8 and 9 copy red, green and
    // blue; 0 and 6 make the pixel opaque.
    struct Case {
        int mode;
        DWORD pixel;
        // Used by modes 3 to 5 only. Its sum is kept to one byte: 200 + 100 is 300, which leaves
        // 44, so a pixel with the sum 50 already counts as at or above it.
        COLORREF key;
        BYTE alpha;
    } cases[] = {
        {1, 0x00303030, 0, 255 - 0x30}, {2, 0x00FFFFFF, 0, 255},       {2, 0x00808080, 0, 16},
        {3, 0x00112233, RGB(0x33, 0x22, 0x11), 0}, {3, 0x00112234, RGB(0x33, 0x22, 0x11), 255},
        {4, 0x00000064, RGB(100, 0, 0), 0}, {4, 0x00000063, RGB(100, 0, 0), 255},
        {5, 0x00000064, RGB(100, 0, 0), 0}, {5, 0x00000065, RGB(100, 0, 0), 255},
        {4, 0x00000032, RGB(200, 100, 0), 0}, // the threshold is 300 mod 256 = 44
        {6, 0x00123456, 0, 255}, {7, 0x00123456, 0, 0x56}, {8, 0x00123456, 0, 0x34}, {9, 0x00123456, 0, 0x12},
        {0, 0x00123456, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << std::hex << c.pixel);
        WZTexture t = Filled(1, 1, c.pixel);
        t.MakeAlpha(c.mode, c.key);
        EXPECT_EQ(t.GetPixel(0, 0) >> 24, c.alpha);
        EXPECT_EQ(t.GetPixel(0, 0) & 0xFFFFFF, c.pixel) << "colours stay";
    }
}

TEST(WZTexture, EqualityCopiesAndKeys)
{
    WZTexture a = Filled(2, 2, 0xFF112233, "grass");
    WZTexture b = Filled(2, 2, 0xFF112233, "grass");
    WZTexture renamed = Filled(2, 2, 0xFF112233, "Grass");
    WZTexture changed = Filled(2, 2, 0xFF112233, "grass");
    changed.SetPixel(1, 0, 0xFF112234);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.IsEqual(renamed)) << "names compare with case";
    EXPECT_FALSE(a.IsEqual(changed));
    // Two textures without pixels are unequal even with the same name and size, so equality cannot
    // merge them.
    WZTexture empty1, empty2;
    EXPECT_FALSE(empty1.IsEqual(empty2)) << "never equal without pixels";

    // These four fields are set by hand to show which ones a copy takes over. The GL name and the
    // uploaded mark belong to one texture's upload and start again at zero; pixel sum and scale
    // describe the picture and are copied.
    a.mGLName = 5;
    a.mUploaded = 1;
    a.mPixelSum = 99;
    a.mScaleX = 0.5f;
    WZTexture copy(a);
    EXPECT_TRUE(copy.IsEqual(a));
    EXPECT_EQ(copy.mGLName, 0u);
    EXPECT_EQ(copy.mUploaded, 0);
    EXPECT_EQ(copy.mPixelSum, 99u);
    EXPECT_EQ(copy.mScaleX, 0.5f);
    EXPECT_NE(copy.GetKey(), a.GetKey()) << "a copy is another texture of the document";
    EXPECT_NE(a.GetKey(), b.GetKey());
    copy.SetPixel(0, 0, 0);
    EXPECT_EQ(a.GetPixel(0, 0), 0xFF112233u) << "the copy has pixels of its own";
}

TEST(WZTexture, PixelSumAddsPixelsAsNumbers)
{
    WZTexture t = Filled(2, 1, 0xFFFFFFFF);
    t.SetPixel(0, 1, 1);
    // The sum needs more than 32 bits: 0xFFFFFFFF + 1 would wrap to 0 in a DWORD.
    EXPECT_EQ(t.PixelSum(), 0xFFFFFFFFull + 1);
}

TEST(WZTexture, FileRecordRoundTripAtTheCurrentVersion)
{
    RecordArchive archive;
    WZTexture written = Filled(4, 2, 0x80402010, "brick");
    // A picture narrower than its texture gives a scale of 3 / 4 = 0.75. The scale is not set
    // here, so the value checked after loading must be derived from the sizes.
    written.mImageWidth = 3;
    // Changes one byte of the second pixel, so the picture is no longer uniform and shifted pixels
    // would be noticed.
    written.mPixels[5] = 0x77;
    const std::string bytes = archive.Store(written);
    // Five numbers of 4 bytes, 6 bytes for the five letters of the name, 4 for the key and 32 for
    // eight pixels make 62.
    EXPECT_EQ(bytes.size(), 5 * 4 + 6 + 4 + 4 * 2 * 4u);
    WZTexture read;
    size_t unread = 99;
    ASSERT_EQ(archive.Load(bytes, read, 231, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_TRUE(read.IsEqual(written));
    EXPECT_EQ(read.mImageWidth, 3);
    EXPECT_EQ(read.mScaleX, 0.75f);
    EXPECT_EQ(read.mScaleY, 1.0f);
    EXPECT_EQ(read.GetKey(), written.GetKey()) << "references find it by the key it had";
    EXPECT_EQ(archive.Store(read), bytes);
    WZTexture later;
    // Loading an old key must not set the counter back: a texture made afterwards still gets a
    // higher one.
    EXPECT_GT(later.GetKey(), read.GetKey());
}

TEST(WZTexture, OlderVersionsAndExportsLeaveOutTheImageSizes)
{
    struct Case {
        int version;
        // Bytes beyond the oldest form: 8 for the image width and height from version 192, and 4
        // for one more number from 198.
        size_t extra;
    } cases[] = {{191, 0}, {192, 8}, {197, 8}, {198, 12}, {231, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes b;
        b.Put(DWORD{2}).Put(DWORD{1});
        if (c.version >= 192)
            b.Put(DWORD{1}).Put(DWORD{1});
        if (c.version >= 198)
            b.Put(DWORD{12345});
        b.Text("moss.jpg").Put(DWORD{4000}).Put(0x01020304u).Put(0x05060708u);
        EXPECT_EQ(b.data.size(), 8 + c.extra + 9 + 4 + 8);
        RecordArchive archive;
        WZTexture read;
        size_t unread = 99;
        ASSERT_EQ(archive.Load(b.data, read, c.version, &unread), "");
        EXPECT_EQ(unread, 0u);
        EXPECT_EQ(read.mName, "moss") << "a picture extension is dropped";
        EXPECT_EQ(read.GetKey(), 4000u);
        // Files before 192 hold no image size, so the whole texture width of 2 is taken as the
        // picture.
        EXPECT_EQ(read.mImageWidth, c.version >= 192 ? 1 : 2);
        EXPECT_EQ(read.GetPixel(0, 1), 0x05060708u);
    }
    WZTexture written = Filled(2, 1, 0xFF000000);
    RecordArchive archive;
    // Versions 119 and 191 both give the short form, 8 + 6 + 4 + 8 = 26 bytes; 225 adds the 12
    // bytes of sizes and sum, 38 in all.
    EXPECT_EQ(archive.Store(written, 191).size(), 8 + 6 + 4 + 8u);
    EXPECT_EQ(archive.Store(written, 119).size(), 8 + 6 + 4 + 8u);
    EXPECT_EQ(archive.Store(written, 225).size(), 20 + 6 + 4 + 8u);
}

TEST(WZTexture, KeysReadFromFilesAreNotGivenOutAgain)
{
    // The first key pushes the counter up. The second lies near the top of the range and must be
    // kept by its texture without dragging the counter there, where the next keys would soon wrap
    // round.
    for (DWORD key : {DWORD{5000000}, DWORD{0xFFFFFFF0}}) {
        Bytes b;
        b.Put(DWORD{0}).Put(DWORD{0}).Put(DWORD{0}).Put(DWORD{0}).Put(DWORD{0}).Text("k").Put(key);
        RecordArchive archive;
        WZTexture read;
        ASSERT_EQ(archive.Load(b.data, read, 231), "");
        EXPECT_EQ(read.GetKey(), key);
    }
    // Made after both loads, so its key shows the state in which they left the counter.
    WZTexture fresh;
    EXPECT_GT(fresh.GetKey(), 5000000u);
    EXPECT_LT(fresh.GetKey(), 0x80000000u);
}

TEST(WZTexture, NamesKeepOtherExtensions)
{
    // Only the last extension can go, so v1.2.pcx keeps its .2. The names ending in .TGA and .png
    // stay whole, and tga has no dot and is no extension at all.
    for (const auto& [stored, kept] : std::vector<std::pair<std::string, std::string>>{
             {"a.tiff", "a"}, {"a.TGA", "a.TGA"}, {"a.png", "a.png"}, {"tga", "tga"}, {"v1.2.pcx", "v1.2"}}) {
        Bytes b;
        b.Put(DWORD{0}).Put(DWORD{0}).Put(DWORD{0}).Put(DWORD{0}).Put(DWORD{0}).Text(stored).Put(DWORD{1});
        RecordArchive archive;
        WZTexture read;
        ASSERT_EQ(archive.Load(b.data, read, 231), "");
        EXPECT_EQ(read.mName, kept);
        EXPECT_FALSE(read.HasPixels());
    }
}

TEST(WZTexture, CorruptRecordsEndInArchiveErrorsWithoutHugeAllocations)
{
    RecordArchive archive;
    WZTexture written = Filled(2, 2, 0xFF000000);
    const std::string bytes = archive.Store(written);
    // A result equal to the full length means that no shorter piece of the record loaded as if it
    // were complete.
    EXPECT_EQ(archive.FirstCutWithoutEndOfData<WZTexture>(bytes, 231), bytes.size());
    // The second case has a product of zero, so checking the product alone would let its width
    // through. 16384 x 16384 pixels, exactly 1 GiB, pass the limit and fail only because the data
    // ends; one row more is refused at once.
    struct Case {
        DWORD width, height;
        const char* error;
    } cases[] = {{0xFFFFFFFF, 0xFFFFFFFF, "archive 5 Texture too large"},
                 {0x80000000, 0, "archive 5 Texture too large"},
                 {16384, 16385, "archive 5 Texture too large"},
                 {16384, 16384, "archive 3 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Bytes b;
        b.Put(c.width).Put(c.height).Put(DWORD{1}).Put(DWORD{1}).Put(DWORD{0}).Text("big").Put(DWORD{1});
        b.data.append(5000, '\x01');
        WZTexture read;
        // Only the start is compared, because the text after the error number is left open in the
        // last case.
        EXPECT_EQ(archive.Load(b.data, read, 231).substr(0, std::string(c.error).size()), c.error);
    }
}

TEST(WZTexture, StateRecordsCarryNameSizesAndPixels)
{
    WZTexture source = Filled(4, 2, 0xFF123456, "tile");
    source.mImageWidth = 3;
    ByteBuffer buffer;
    ASSERT_TRUE(source.WriteState(buffer));
    // The name takes 2 + 4 bytes, the four sizes 16 and the eight pixels 32, together 54.
    EXPECT_EQ(buffer.GetLength(), 2 + 4 + 16 + 32u);
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    WZTexture restored;
    // Stands for an earlier upload. Once the pixels are replaced that name no longer fits them, so
    // reading has to reset it to 0.
    restored.mGLName = 3;
    EXPECT_EQ(restored.ReadState(begin, end), end);
    EXPECT_TRUE(restored.IsEqual(source));
    EXPECT_EQ(restored.mImageWidth, 3);
    EXPECT_EQ(restored.mScaleX, 0.75f);
    EXPECT_EQ(restored.mGLName, 0u);

    WZTexture untouched;
    // The cuts fall before the record, inside the name, inside the sizes and one byte before the
    // end of the pixels.
    for (const BYTE* cut : {begin, begin + 5, begin + 20, end - 1})
        EXPECT_EQ(untouched.ReadState(begin, cut), nullptr);
    EXPECT_FALSE(untouched.HasPixels());

    ByteBuffer huge;
    huge.PushString("x");
    // 0x10000 x 0x10000 is 2 to the power of 32, which wraps to 0 in 32 bits; such a record must
    // not pass as an empty picture.
    for (unsigned v : {0x10000u, 0x10000u, 1u, 1u})
        huge.PushUInt(v);
    EXPECT_EQ(untouched.ReadState(huge.GetData(), huge.GetData() + huge.GetLength()), nullptr);

    ByteBuffer limited;
    // Eight bytes cannot hold the 54-byte record. A failed write leaves the buffer empty rather
    // than holding half a record.
    limited.SetLimit(8);
    EXPECT_FALSE(source.WriteState(limited));
    EXPECT_EQ(limited.GetLength(), 0u);
}

// A document that keeps its textures as files, saved as plan.qvx in the test folder: the files go
// to the folder named after the document.
class TexturesAsFiles : public TextureFolder {
protected:
    void SetUp() override
    {
        TextureFolder::SetUp();
        // This switch moves the pixels out of the document into files; a later test turns it off
        // to get them stored inside again.
        mInfo.SetSwitch(1, 4, true);
        // The archive needs document and path before the first Store or Load, since the switch and
        // the folder name are taken from them.
        mArchive.document = &mInfo;
        mArchive.path = Path("plan.qvx");
    }

    CDocInfo mInfo;
    RecordArchive mArchive;
};

TEST_F(TexturesAsFiles, TexturesTravelAsTgaFilesBesideTheDocument)
{
    RecordArchive& archive = mArchive;
    WZTexture written = Filled(2, 2, 0xFF204060, "lawn");
    // One translucent and one fully clear pixel, because alpha is where a colour could be lost on
    // its way through the file.
    written.SetPixel(0, 1, 0x80204060);
    written.SetPixel(1, 0, 0x00204060);
    const std::string bytes = archive.Store(written);
    EXPECT_EQ(bytes.size(), 20 + 5 + 4u) << "no pixels inside the document";
    ASSERT_TRUE(std::filesystem::exists(Path("plan/lawn.tga")));
    EXPECT_EQ(mInfo.mExportFolder, "plan");

    WZTexture read;
    ASSERT_EQ(archive.Load(bytes, read, 231), "");
    EXPECT_EQ(read.mName, "lawn");
    EXPECT_EQ(read.GetPixel(1, 1), 0xFF204060u);
    EXPECT_EQ(read.GetPixel(1, 0), 0x00204060u) << "clear pixels keep their colour";
    // Translucent colours come back within one step (the file holds whole numbers), not doubled.
    const DWORD translucent = read.GetPixel(0, 1);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((translucent >> shift) & 0xFF), static_cast<int>((0x80204060u >> shift) & 0xFF), 1);
    // The sum has to match the pixels as loaded, even where a translucent colour came back one
    // step off.
    EXPECT_EQ(read.mPixelSum, read.PixelSum());
    EXPECT_EQ(archive.transfer.mMissingTextureFiles, 0);

    // An unchanged texture is not written again; a changed one never overwrites an existing file.
    WriteFile("plan/lawn.tga", "kept");
    archive.Store(read);
    read.SetPixel(0, 0, 0xFF000000);
    archive.Store(read);
    std::ifstream in(Path("plan/lawn.tga"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

TEST_F(TexturesAsFiles, AMissingFileKeepsTheRecordAndIsCounted)
{
    RecordArchive& archive = mArchive;
    WZTexture noPixels;
    noPixels.mName = "sky";
    // Sizes without pixels: there is nothing to write as a file, but the record still goes into
    // the document.
    noPixels.mWidth = noPixels.mHeight = 8;
    const std::string bytes = archive.Store(noPixels);
    EXPECT_FALSE(std::filesystem::exists(Path("plan/sky.tga")));
    WZTexture read;
    ASSERT_EQ(archive.Load(bytes, read, 231), "");
    EXPECT_EQ(read.mName, "sky");
    EXPECT_EQ(read.mWidth, 8);
    EXPECT_FALSE(read.HasPixels());
    EXPECT_EQ(archive.transfer.mMissingTextureFiles, 1);
    EXPECT_FALSE(std::filesystem::exists(Path("plan"))) << "reading creates no folder";

    // Written into a file that keeps textures inside it, the record stays whole.
    mInfo.SetSwitch(1, 4, false);
    // The record names a size of 8 x 8 but has no pixels. Loading it without an error or leftover
    // bytes shows that the size and the pixel data written agree.
    const std::string inside = archive.Store(read);
    WZTexture again;
    size_t unread = 99;
    ASSERT_EQ(archive.Load(inside, again, 231, &unread), "");
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(again.mName, "sky");
}

TEST(WZTexture, TheDocumentListsTexturesByPictureAndKey)
{
    CDocInfo doc;
    // Callers have to go on with the returned pointer: for a picture already listed it is the
    // existing texture, not the one passed in.
    WZTextureBase* grass = doc.AddTexture(new WZTexture(Filled(2, 2, 0xFF00FF00, "grass")));
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(doc.AddTexture(new WZTexture(Filled(2, 2, 0xFF00FF00, "grass"))), grass) << "the same picture is listed once";
    WZTextureBase* rock = doc.AddTexture(new WZTexture(Filled(2, 2, 0xFF808080, "rock")));
    EXPECT_NE(rock, grass);
    EXPECT_EQ(doc.mTextures.GetCount(), 2);
    EXPECT_EQ(doc.FindTextureByKey(static_cast<int>(rock->GetKey())), rock);
    EXPECT_EQ(doc.FindTextureByKey(static_cast<int>(grass->GetKey())), grass);
    EXPECT_TRUE(qvx::TextureHasPixels(grass));
    EXPECT_FALSE(qvx::TextureInUse(doc, rock)) << "files keep only the textures something refers to";
    EXPECT_EQ(doc.RemoveTexture(rock), 0) << "nothing uses it";
    EXPECT_EQ(doc.mTextures.GetCount(), 1);
}

TEST(WZTexture, ReferenceStateRecordsCarryThePictureAndTheDocumentKeepsOneCopy)
{
    CDocInfo doc;
    WZTextureBase* grass = doc.AddTexture(new WZTexture(Filled(2, 2, 0xFF00FF00, "grass")));
    ASSERT_NE(grass, nullptr);
    WZTextureRef ref;
    ref.mTexture = grass;
    ByteBuffer buffer;
    ASSERT_TRUE(ref.WriteState(buffer));
    ByteBuffer picture;
    ASSERT_TRUE(grass->WriteState(picture));
    // The picture's record is 2 + 5 + 16 + 16 = 39 bytes, so the whole reference takes 4 + 39 + 8
    // + 88 = 139.
    ASSERT_EQ(buffer.GetLength(), 4u + picture.GetLength() + 8u + 11u * 8u);
    EXPECT_EQ(std::memcmp(buffer.GetData() + 4, picture.GetData(), picture.GetLength()), 0)
        << "the picture's own state record follows the flags";
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();

    WZTextureRef back;
    // The same document already lists an equal picture, so the reference is tied to that one and
    // the list does not grow.
    ASSERT_EQ(back.ReadState(begin, end, &doc), end);
    EXPECT_EQ(back.mTexture, grass);
    EXPECT_EQ(doc.mTextures.GetCount(), 1);

    CDocInfo other;
    WZTextureRef pasted;
    // Another document has no such picture, so a new texture is made and listed there, equal in
    // content but a separate object.
    ASSERT_EQ(pasted.ReadState(begin, end, &other), end);
    ASSERT_NE(pasted.mTexture, nullptr);
    EXPECT_NE(pasted.mTexture, grass);
    EXPECT_TRUE(pasted.mTexture->IsEqual(*grass));
    const auto* pastedTexture = dynamic_cast<const WZTexture*>(pasted.mTexture);
    ASSERT_NE(pastedTexture, nullptr) << "made by the texture class's name";
    EXPECT_EQ(pastedTexture->mGLName, 0u);
    EXPECT_EQ(other.mTextures.GetCount(), 1);
}

TEST(TgaBytes, EveryCutIsRefusedAndMutationsReadSafely)
{
    // A 3 x 2 picture of 32 bits with an image id.
    std::string file = std::string("\x02\x00\x02", 3) + std::string(9, '\0') + std::string("\x03\x00\x02\x00\x20\x08", 6) +
                       "id";
    for (int i = 0; i < 24; ++i)
        file += static_cast<char>(i * 10);
    const auto* bytes = reinterpret_cast<const BYTE*>(file.data());
    // The file has 18 + 2 + 24 = 44 bytes, so the cuts run from empty to 43 bytes, through header,
    // id and pixels.
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
        WZTexture t;
        EXPECT_EQ(t.ReadTga(bytes, cut, 0), WZTexture::kBadTga) << "cut at " << cut;
        EXPECT_FALSE(t.HasPixels());
    }
    WZTexture whole;
    ASSERT_EQ(whole.ReadTga(bytes, file.size(), 0), 0);
    EXPECT_EQ(whole.GetPixel(1, 2), 0xE6C8D2DCu) << "the last pixel: blue 200, green 210, red 220, alpha 230";

    // A fixed seed makes a failing round repeatable with the same C library.
    std::srand(42);
    for (int round = 0; round < 3000; ++round) {
        std::string mutated = file;
        // Changes one to four bytes at random places, header included, so sizes, depth and type
        // can all become nonsense.
        for (int flips = 1 + std::rand() % 4; flips > 0; --flips)
            mutated[static_cast<std::size_t>(std::rand()) % mutated.size()] = static_cast<char>(std::rand());
        WZTexture t;
        const int code = t.ReadTga(reinterpret_cast<const BYTE*>(mutated.data()), mutated.size(), 6);
        ASSERT_TRUE(code == 0 || code == WZTexture::kBadTga || code == WZTexture::kNoMemory) << code;
        if (code == 0) {
            // A successful read must leave a buffer large enough for the size it reports, because
            // later pixel access relies on that size.
            EXPECT_GE(t.mPixels.size(), static_cast<std::size_t>(t.mWidth) * t.mHeight * 4);
        }
    }
}
