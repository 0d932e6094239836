// GIF and PCX: the codecs' own rules (versions, interlacing, colour tables, runs, planes).

#include "ImageTestSupport.h"

#include "uikit/images/SECGif.h"
#include "uikit/images/SECPcx.h"

#include <gtest/gtest.h>

namespace {

// Offset of the image descriptor in a file our writer made (no extensions).
constexpr std::size_t kDescriptor = 13 + 768;

// The reader gives 8 bits per pixel whatever the source had, so the pictures are compared as RGB
// and not by their raw bits.
TEST(Gif, RoundTripGivesAnEightBitPictureWithTheSameColours)
{
    for (int bits : {1, 4, 8}) {
        for (BOOL interlace : {FALSE, TRUE}) {
            SECGif source;
            MakePattern(source, 23, 19, bits);
            source.mInterlace = interlace;
            const std::vector<BYTE> file = SaveAs(source);
            SECGif reread;
            ASSERT_TRUE(reread.LoadFromMemory(file.data(), file.size())) << reread.GetLastErrorText();
            EXPECT_EQ(reread.mBitCount, 8);
            EXPECT_EQ(reread.mInterlace, interlace);
            EXPECT_EQ(ToRgb(reread).rgb, ToRgb(source).rgb) << bits << " bits";
        }
    }
}

// Bytes 4 and 5 are the last two characters of the signature. The edits turn 89a into 87a, then
// 87A, and both load; 88A is refused.
TEST(Gif, VersionsAndSignatureCase)
{
    SECGif source;
    MakePattern(source, 9, 7, 8);
    std::vector<BYTE> file = SaveAs(source);
    SECGif v89;
    ASSERT_TRUE(v89.LoadFromMemory(file.data(), file.size()));
    file[4] = '7';
    SECGif v87;
    ASSERT_TRUE(v87.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(v87.mBits, v89.mBits);
    EXPECT_EQ(v87.mHeader, v89.mHeader);
    file[5] = 'A';
    EXPECT_TRUE(SECGif().LoadFromMemory(file.data(), file.size()));
    file[4] = '8';
    SECGif refused;
    EXPECT_FALSE(refused.LoadFromMemory(file.data(), file.size()));
}

TEST(Gif, InterlacedRowsLandInPassOrder)
{
    // Ten one-pixel rows whose values are their position in the stream.
    SECGif source;
    // Row counts from the bottom, so Row(9 - i) is the row i from the top, and the stream holds
    // the values 0 to 9 in order.
    MakePattern(source, 1, 10, 8);
    for (unsigned i = 0; i < 10; ++i)
        source.Row(9 - i)[0] = static_cast<BYTE>(i);
    std::vector<BYTE> file = SaveAs(source);
    // Byte 9 of the descriptor holds the flags. Only the flag changes and the stream keeps its
    // order, so a value found in a row tells which stream row landed there: row 1 gets 5, the
    // first of the odd rows after 0, 8, 4, 2 and 6.
    file[kDescriptor + 9] |= 0x40; // now read as interlaced
    SECGif image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    std::vector<int> rows;
    for (unsigned y = 0; y < 10; ++y)
        rows.push_back(image.Row(9 - y)[0]);
    // Stream rows go to 0, 8, then 4, then 2, 6, then the odd rows.
    EXPECT_EQ(rows, (std::vector<int> {0, 5, 3, 6, 2, 7, 4, 8, 1, 9}));
}

TEST(Gif, ExtensionsBeforeTheImageAreSkipped)
{
    SECGif source;
    MakePattern(source, 5, 4, 8);
    std::vector<BYTE> file = SaveAs(source);
    const std::vector<BYTE> netscape {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1,
        0, 1, 0};
    // The zero between the letters is data, covered by the length 3. A reader that looked for the
    // next zero byte instead of stepping by lengths would stop too early.
    const std::vector<BYTE> comment {0x21, 0xFE, 3, 'a', 0, 'b', 0};
    file.insert(file.begin() + kDescriptor, comment.begin(), comment.end());
    // Inserted second at the same offset, so this block comes first in the file and the comment
    // follows it.
    file.insert(file.begin() + kDescriptor, netscape.begin(), netscape.end());
    SECGif image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
    EXPECT_EQ(ToRgb(image).rgb, ToRgb(source).rgb);
}

TEST(Gif, SixteenColoursWriteAFullTableAndTransparency)
{
    SECGif source;
    MakePattern(source, 6, 6, 4);
    // Table entries are 4 bytes, blue first. Entry 3 becomes white, and the extension checked
    // below names it as the transparent one.
    source.ColourTable()[4 * 3 + 0] = 255;
    source.ColourTable()[4 * 3 + 1] = 255;
    source.ColourTable()[4 * 3 + 2] = 255;
    source.mUseTransparency = TRUE;
    const std::vector<BYTE> file = SaveAs(source);
    // 0xF7 sets the global table flag and a size field of 7, so the table has 2 << 7 = 256 entries
    // although the picture uses 16.
    EXPECT_EQ(file[10], 0xF7);
    // The 16 used entries take 48 bytes; the rest of the table must be zero.
    for (std::size_t i = 13 + 3 * 16; i < 13 + 768; ++i)
        ASSERT_EQ(file[i], 0) << i;
    // Graphic control extension naming entry 3.
    EXPECT_EQ(std::vector<BYTE>(file.begin() + 781, file.begin() + 789),
        (std::vector<BYTE> {0x21, 0xF9, 4, 1, 0, 0, 3, 0}));
    SECGif image;
    // The transparent colour is given red first and replaces the table's entry for the transparent
    // index on loading, so the red value 1 turns up at offset 2 of entry 3.
    image.mUseTransparency = TRUE;
    image.mTransparentColour[0] = 1;
    image.mTransparentColour[1] = 2;
    image.mTransparentColour[2] = 3;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    EXPECT_TRUE(image.mHasTransparency);
    EXPECT_EQ(image.mTransparentIndex, 3);
    EXPECT_EQ(image.ColourTable()[4 * 3 + 2], 1);
}

TEST(Gif, OneColourPictureCompressesIntoShortSubBlocks)
{
    SECGif source;
    MakePattern(source, 200, 150, 8);
    std::fill(source.mBits.begin(), source.mBits.end(), 7);
    const std::vector<BYTE> file = SaveAs(source);
    // The descriptor is 10 bytes long and no local table follows it, so the LZW data starts here.
    std::size_t at = kDescriptor + 10;
    EXPECT_EQ(file[at++], 8); // minimum code size
    std::vector<BYTE> data;
    // The index stays on a length byte and moves on by that length plus one, until the zero that
    // ends the chain.
    while (file[at] != 0) {
        ASSERT_LE(file[at], 254);
        data.insert(data.end(), file.begin() + at + 1, file.begin() + at + 1 + file[at]);
        at += 1 + file[at];
    }
    // The trailer must come right after the zero length, as the last byte of the file.
    EXPECT_EQ(file[at + 1], 0x3B);
    EXPECT_EQ(file.size(), at + 2);
    // The first code is the clear code (256 in 9 bits), then the pixel 7.
    EXPECT_EQ(data[0], 0x00);
    // The codes go lowest bit first: 256 | 7 << 9 = 0xF00, which gives the bytes 0x00 and 0x0F.
    EXPECT_EQ(data[1], 0x0F);
    SECGif image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(image.mBits, source.mBits);
}

TEST(Gif, BusyPictureResetsTheTableAndRoundTrips)
{
    SECGif source;
    MakePattern(source, 320, 240, 8);
    // A fixed seed gives the same noise on each run. LZW codes stop at 12 bits, which leaves 4096
    // - 258 = 3838 table entries, far too few for 76800 pixels that hardly repeat, so the table
    // fills up on the way.
    unsigned state = 12345;
    for (BYTE& b : source.mBits) {
        state = state * 1103515245u + 12345u;
        b = static_cast<BYTE>((state >> 16) % 200);
    }
    const std::vector<BYTE> file = SaveAs(source);
    SECGif image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(image.mBits, source.mBits);
}

TEST(Gif, BadCodeLeavesTheRestAtIndexZero)
{
    // 4 x 1 picture, 4 colours, codes: clear, 1, then 7 which the table cannot hold yet.
    std::vector<BYTE> file {'G', 'I', 'F', '8', '9', 'a', 4, 0, 1, 0, 0x81, 0, 0};
    for (int i = 0; i < 4; ++i)
        file.insert(file.end(), {static_cast<BYTE>(i * 60), 0, 0});
    // The codes 4, 1 and 7 pack to 4 | 1 << 3 | 7 << 6 = 0x1CC, stored as 0xCC, 0x01. After the
    // clear code and one pixel the next free entry is 6, so 7 is out of reach.
    file.insert(file.end(), {0x2C, 0, 0, 0, 0, 4, 0, 1, 0, 0, 2, 2, 0xCC, 0x01, 0, 0x3B});
    SECGif image;
    // A bad code is no failure: the load succeeds, the pixel decoded before it stays 1, and the
    // other three are 0.
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
    EXPECT_EQ(std::vector<BYTE>(image.Row(0), image.Row(0) + 4), (std::vector<BYTE> {1, 0, 0, 0}));
}

TEST(Pcx, RunsAreCutAt63)
{
    SECPcx source;
    MakePattern(source, 100, 1, 8);
    std::fill(source.mBits.begin(), source.mBits.end(), 3);
    const std::vector<BYTE> file = SaveAs(source);
    // A count byte is 0xC0 plus a length of at most 63, so 100 equal pixels become 63 and 37: 0xFF
    // and 0xE5, each followed by the value 3.
    EXPECT_EQ(std::vector<BYTE>(file.begin() + 128, file.begin() + 132), (std::vector<BYTE> {0xFF, 3, 0xE5, 3}));
    // The palette: the byte 12 and exactly 768 bytes end the file.
    ASSERT_EQ(file.size(), 128u + 4 + 769);
    EXPECT_EQ(file[132], 12);
    // The file stores red first and the table in memory blue first, so the first palette byte
    // matches offset 2.
    EXPECT_EQ(file[133], source.ColourTable()[2]);
}

TEST(Pcx, RoundTripKeepsTheColours)
{
    for (int bits : {1, 4, 8}) {
        SECPcx source;
        // At 1 bit per pixel 21 columns do not fill their last byte, so the unused bits at the end
        // of a line must not become pixels.
        MakePattern(source, 21, 9, bits);
        const std::vector<BYTE> file = SaveAs(source);
        SECPcx image;
        ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
        EXPECT_EQ(image.mBitCount, 8);
        EXPECT_EQ(ToRgb(image).rgb, ToRgb(source).rgb) << bits << " bits";
    }
}

// Builds only the 128-byte header, marked as run-length coded, and the caller appends the lines.
// The palette at bytes 16 to 63 stays zero unless it is filled in. Width and height must be at
// least 1.
std::vector<BYTE> PcxHeader(int bitsPerPixel, int planes, int width, int height, int bytesPerLine)
{
    std::vector<BYTE> h(128, 0);
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = static_cast<BYTE>(bitsPerPixel);
    // The header gives the last column and row, not the size, and the first ones stay 0; a width
    // of 8 is stored as 7.
    dib::PutU16(&h[8], static_cast<unsigned>(width - 1));
    dib::PutU16(&h[10], static_cast<unsigned>(height - 1));
    h[65] = static_cast<BYTE>(planes);
    dib::PutU16(&h[66], static_cast<unsigned>(bytesPerLine));
    return h;
}

TEST(Pcx, SixteenColourPlanesCombine)
{
    // 8 x 1, four planes, 2 bytes per plane line (the second byte's pixels lie past the width).
    std::vector<BYTE> file = PcxHeader(1, 4, 8, 1, 2);
    for (int i = 0; i < 16; ++i) {
        file[16 + 3 * i] = static_cast<BYTE>(i * 16);
        file[17 + 3 * i] = static_cast<BYTE>(i);
        file[18 + 3 * i] = 0;
    }
    // Bytes from 0xC0 up would be read as counts, so they are written as runs of one after 0xC1,
    // while 0xAA and 0x01 stand alone. Plane 0 gives bit 0 of each index: the first pixel has bits
    // 1, 1, 1, 0 in the planes F0, CC, AA, 01 and becomes 7; the last is set only in plane 3 and
    // becomes 8.
    file.insert(file.end(), {0xC1, 0xF0, 0xC1, 0xFF, 0xC1, 0xCC, 0xC1, 0xFF, 0xAA, 0xC1, 0xFF, 0x01, 0xC1, 0xFF});
    SECPcx image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
    EXPECT_EQ(image.mColours, 16);
    EXPECT_EQ(std::vector<BYTE>(image.Row(0), image.Row(0) + 8), (std::vector<BYTE> {7, 3, 5, 1, 6, 2, 4, 8}));
    // Entry 9 got the red value 9 * 16 = 144, found at offset 2 because the table is blue first.
    EXPECT_EQ(image.ColourTable()[4 * 9 + 2], 144);
    EXPECT_EQ(image.HeaderField(dib::kBiClrUsed), 16u);
}

TEST(Pcx, MonochromeWithoutPaletteIsBlackAndWhite)
{
    std::vector<BYTE> file = PcxHeader(1, 1, 8, 2, 2);
    // The first line is two literal bytes, the second a run of two. 0xA5 is 10100101, and its set
    // bits become index 255, which is white in the table.
    file.insert(file.end(), {0xA5, 0x00, 0xC2, 0xFF});
    SECPcx image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
    EXPECT_EQ(std::vector<BYTE>(image.Row(1), image.Row(1) + 8), (std::vector<BYTE> {255, 0, 255, 0, 0, 255, 0, 255}));
    EXPECT_EQ(image.Row(0)[3], 255);
    EXPECT_EQ(image.ColourTable()[0], 0);
    EXPECT_EQ(image.ColourTable()[4 * 255], 255);
}

TEST(Pcx, MonochromeShowsItsTwoColoursNotTheEndPalette)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    // ImageMagick draws the bilevel picture (it writes no 1-bit PCX); the test packs it as a 1-bit
    // file with the all-black 769-byte end palette that common writers append.
    TempDir dir;
    const std::string pbm = dir.File("rose.pbm");
    ASSERT_EQ(RunProgram({"/usr/bin/convert", "rose:", "-monochrome", pbm}), 0);
    RgbPicture bilevel;
    ASSERT_TRUE(ReadWithImageMagick(pbm, bilevel));
    const int width = bilevel.width, height = bilevel.height;
    // Lines are padded to whole 16-bit words: a width of 70 gives 85 / 16 = 5 words, so 10 bytes.
    const int bytesPerLine = ((width + 15) / 16) * 2;
    struct Case {
        std::vector<BYTE> header; // entries 0 and 1 of the header palette
        std::vector<BYTE> clear, set;
    };
    const Case cases[] = {
        {{0, 0, 128, 255, 255, 0}, {0, 0, 128}, {255, 255, 0}},
        {{255, 255, 255, 0, 0, 0}, {255, 255, 255}, {0, 0, 0}},
        {{0, 0, 0, 0, 0, 0}, {0, 0, 0}, {255, 255, 255}}, // no colours given: black and white
    };
    for (const Case& c : cases) {
        std::vector<BYTE> file = PcxHeader(1, 1, width, height, bytesPerLine);
        // Overwrites the first two header palette entries, which stand for clear and set bits.
        std::copy(c.header.begin(), c.header.end(), file.begin() + 16);
        RgbPicture expected {width, height, {}};
        for (int y = 0; y < height; ++y) {
            std::vector<BYTE> line(bytesPerLine, 0);
            for (int x = 0; x < width; ++x) {
                const bool white = bilevel.rgb[3 * (y * width + x)] != 0;
                // The leftmost pixel is the highest bit, so x = 10 sets 0x80 >> 2 = 0x20 in byte
                // 1.
                if (white)
                    line[x / 8] = static_cast<BYTE>(line[x / 8] | (0x80 >> (x % 8)));
                const std::vector<BYTE>& colour = white ? c.set : c.clear;
                expected.rgb.insert(expected.rgb.end(), colour.begin(), colour.end());
            }
            // Writing each byte as a run of one is right for every value, also for those from 0xC0
            // up.
            for (BYTE b : line)
                file.insert(file.end(), {0xC1, b});
        }
        file.push_back(12);
        // If the reader took this palette, both colours would come out black and each case would
        // fail.
        file.resize(file.size() + 768, 0);
        SECPcx image;
        ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size())) << image.GetLastErrorText();
        EXPECT_EQ(MaxDifference(ToRgb(image), expected), 0) << int(c.header[2]) << " " << int(c.header[3]);
    }
}

TEST(Pcx, RefusedLayouts)
{
    // The fourth entry needs 10 bytes for a line of 10 pixels but declares 4, and the last is
    // shorter than the 128-byte header.
    const std::vector<std::vector<BYTE>> files {
        PcxHeader(8, 3, 4, 4, 4), // 24-bit
        PcxHeader(2, 1, 4, 4, 1), // 2 bits per pixel
        PcxHeader(1, 5, 8, 4, 1), // five planes
        PcxHeader(8, 1, 10, 4, 4), // lines too short for the width
        std::vector<BYTE>(100, 10),
    };
    for (const auto& file : files) {
        SECPcx image;
        EXPECT_FALSE(image.LoadFromMemory(file.data(), file.size()));
        // A refusal also has to leave a text that says why.
        EXPECT_FALSE(image.GetLastErrorText().empty());
    }
}

} // namespace
