// Picture files and the clipboard bitmap of the 3D view, read back by ImageMagick.

#include "render3d/ScreenPicture.h"

#include "testsupport/TempFolder.h"
#include "uikit/images/SECDib.h"
#include "uikit/images/SECJpeg.h"
#include "uikit/images/SECTiff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare environ; posix_spawn below passes it on, so the child
// runs with this process's environment.
extern char** environ;

using namespace qvx::view3d;

namespace {

constexpr const char* kImageMagick = "/usr/bin/convert";

// Starts the program directly, without a shell, so paths in args need no quoting. The vector is
// taken by value because the program's own name is put in front as argv[0]. A child that cannot
// start, dies from a signal or exits with another code than 0 gives false.
bool RunImageMagick(std::vector<std::string> args)
{
    args.insert(args.begin(), kImageMagick);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here on. The insert above
    // has to come first, since it moves the strings.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, kImageMagick, nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened reads as an empty string, because the stream iterator is then at
// its end at once.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A frame as the view keeps it: bottom row first, 0x00RRGGBB; an odd width pads BMP rows.
struct Frame {
    // 37 pixels of 3 bytes make rows of 111 bytes, which a BMP pads to 112.
    int width = 37;
    int height = 23;
    std::vector<std::uint32_t> pixels;
    Frame()
    {
        for (int y = 0; y < height; ++y) {
            // The factors keep each channel within a byte: 36 * 7 = 252 for red, 22 * 11 = 242 for
            // green and (36 + 22) * 3 = 174 for blue. A larger frame would let one channel spill
            // into the next.
            for (int x = 0; x < width; ++x)
                pixels.push_back(static_cast<std::uint32_t>((x * 7) << 16 | (y * 11) << 8 | ((x + y) * 3)));
        }
    }
    // The RGB bytes of the picture top row first, as ImageMagick writes raw rgb.
    std::string TopDownRgb() const
    {
        std::string rgb;
        // The last stored row is the top of the picture, so walking y downwards gives top row
        // first.
        for (int y = height - 1; y >= 0; --y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
                rgb += static_cast<char>(p >> 16);
                rgb += static_cast<char>(p >> 8);
                rgb += static_cast<char>(p);
            }
        }
        return rgb;
    }
};

// The mean absolute difference of two byte strings, in steps of 0 to 255. Different sizes or empty
// input return 1e9, so an unreadable picture, which AsRgb gives as "", fails the comparison
// instead of dividing by zero.
double MeanError(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0.0;
    // The bytes go through unsigned char because char may be signed: 0xFF against 0x00 must count
    // as 255, not 1.
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(static_cast<int>(static_cast<unsigned char>(a[i])) - static_cast<unsigned char>(b[i]));
    return sum / static_cast<double>(a.size());
}

class ScreenPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (::access(kImageMagick, X_OK) != 0)
            GTEST_SKIP() << "ImageMagick is not installed";
    }
    // The picture at path as ImageMagick reads it, raw RGB top row first ("" when it cannot).
    std::string AsRgb(const std::string& path)
    {
        const std::string raw = folder.File("read.rgb");
        // The same output name serves each call, so the old file goes first; otherwise a failed
        // conversion could be taken for the picture read before it.
        std::remove(raw.c_str());
        // The "rgb:" prefix asks for bare bytes without a header, and depth 8 makes them one byte
        // a channel, the layout TopDownRgb builds.
        if (!RunImageMagick({path, "-depth", "8", "rgb:" + raw}))
            return {};
        return ReadAll(raw);
    }
    qvx::test::TempFolder folder;
    Frame frame;
};

} // namespace

// One writer does all the saves, so each later type also runs on whatever the earlier ones left in
// it.
TEST_F(ScreenPictureTest, FilesOfEachTypeHoldTheFrame)
{
    const std::string expected = frame.TopDownRgb();
    std::string error;
    PictureWriter writer;
    const std::string bmp = folder.File("view.bmp");
    ASSERT_TRUE(writer.Save(bmp, 1, frame.width, frame.height, frame.pixels, error)) << error;
    EXPECT_EQ(AsRgb(bmp), expected) << "a BMP is the framebuffer exactly";

    const std::string jpeg = folder.File("view.jpg");
    ASSERT_TRUE(writer.Save(jpeg, kPictureJpeg, frame.width, frame.height, frame.pixels, error)) << error;
    // FF D8 is the marker that opens a JPEG stream.
    EXPECT_EQ(ReadAll(jpeg).substr(0, 2), "\xFF\xD8");
    // JPEG loses detail, so the bytes may differ by less than 3 on average; the BMP and TIFF must
    // match exactly.
    EXPECT_LT(MeanError(AsRgb(jpeg), expected), 3.0);

    const std::string tiff = folder.File("view.tif");
    ASSERT_TRUE(writer.Save(tiff, kPictureTiff, frame.width, frame.height, frame.pixels, error)) << error;
    EXPECT_EQ(AsRgb(tiff), expected);

    // Any other type writes a BMP whatever the name says.
    const std::string named = folder.File("other.jpg");
    ASSERT_TRUE(writer.Save(named, 7, frame.width, frame.height, frame.pixels, error)) << error;
    EXPECT_EQ(ReadAll(named).substr(0, 2), "BM");
}

// A writer that saves again reuses its rows: each file must still be the one a fresh picture read from the
// frame's BMP image writes, whatever size came before (odd widths leave padding to clear).
TEST(PictureWriterTest, SavingAgainWritesTheSameBytesAsAFreshPicture)
{
    qvx::test::TempFolder folder;
    PictureWriter writer;
    const Frame wide;
    Frame narrow;
    narrow.width = 5;
    narrow.height = 40;
    // 200 is 5 * 40 white pixels. With all bytes 0xFF, anything stale from this picture would
    // stand out in the padding of the next one.
    narrow.pixels.assign(200, 0x00FFFFFFu);
    // The order makes the writer go from a wide picture to a narrow one and back, so its rows have
    // to shrink and grow again.
    for (const Frame* frame : std::vector<const Frame*>{&wide, &narrow, &wide}) {
        const std::vector<BYTE> bmp = BmpFileImage(frame->width, frame->height, frame->pixels);
        for (const int type : {1, kPictureJpeg, kPictureTiff}) {
            SCOPED_TRACE(std::to_string(frame->width) + " type " + std::to_string(type));
            SECDib source;
            ASSERT_TRUE(source.LoadFromMemory(bmp.data(), bmp.size()));
            // The casts give the branches a common type, as SECJpeg and SECTiff pointers do not
            // convert to each other. The unique_ptr owns the picture through its base class.
            std::unique_ptr<SECImage> fresh(type == kPictureJpeg  ? static_cast<SECImage*>(new SECJpeg)
                                            : type == kPictureTiff ? static_cast<SECImage*>(new SECTiff)
                                                                   : new SECDib);
            ASSERT_TRUE(fresh->TakeBuffers(source));
            const std::string expected = folder.File("fresh");
            ASSERT_TRUE(fresh->SaveToPath(expected.c_str()));
            const std::string path = folder.File("written");
            std::string error;
            // The name has no extension, so the type argument alone decides the format.
            ASSERT_TRUE(writer.Save(path, type, frame->width, frame->height, frame->pixels, error)) << error;
            EXPECT_EQ(ReadAll(path), ReadAll(expected));
            // For a BMP the file must also equal the image built in memory, byte for byte.
            if (type == 1) {
                EXPECT_EQ(ReadAll(path), std::string(bmp.begin(), bmp.end()));
            }
        }
    }
}

TEST_F(ScreenPictureTest, AFailedSaveKeepsTheOldFile)
{
    const std::string path = folder.File("kept.bmp");
    {
        // The inner block closes the stream, so the old bytes are on disk before the save is
        // tried.
        std::ofstream old(path, std::ios::binary);
        old << "old picture";
    }
    std::string error;
    PictureWriter writer;
    // One row too many: 37 * 24 = 888 pixels are announced but 851 are given, so the save must
    // refuse before it touches the file.
    EXPECT_FALSE(writer.Save(path, 1, frame.width, frame.height + 1, frame.pixels, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(path), "old picture");
    // Cleared so that the next check sees a message from the second save, not the one left by the
    // first.
    error.clear();
    EXPECT_FALSE(writer.Save(folder.File("missing/view.bmp"), 1, frame.width, frame.height, frame.pixels, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ScreenPictureTest, ClipboardBitmapIsThirtyTwoBitsBottomRowFirst)
{
    // The 0xEE filling makes a byte that WriteClipboardDib fails to write show up, where a zeroed
    // buffer would hide it.
    std::vector<BYTE> dib(ClipboardDibBytes(frame.width, frame.height, frame.pixels), 0xEE);
    ASSERT_EQ(dib.size(), kClipboardHeaderBytes + frame.pixels.size() * 4);
    WriteClipboardDib(frame.width, frame.height, frame.pixels, dib.data());
    // These are the low bytes of little-endian header fields: the header's own size of 40, then
    // width and height. 37 and 23 fit in one byte, so looking at the first byte is enough.
    EXPECT_EQ(dib[0], 40);
    EXPECT_EQ(dib[4], frame.width);
    EXPECT_EQ(dib[8], frame.height);
    EXPECT_EQ(dib[14], 32);
    EXPECT_EQ(dib[40] | dib[41] | dib[42] | dib[43], 0) << "one zero colour entry";
    // Pixel (x 0, bottom row) comes first.
    EXPECT_EQ(dib[44], static_cast<BYTE>(frame.pixels[0]));
    // A pixel is stored blue, green, red from the low byte up, which puts red two bytes after
    // blue.
    EXPECT_EQ(dib[46], static_cast<BYTE>(frame.pixels[0] >> 16));

    // Behind a BMP file header, ImageMagick reads the block as the frame.
    std::string file = "BM";
    const std::uint32_t size = static_cast<std::uint32_t>(14 + dib.size());
    // The pixels start behind 14 bytes of file header, 40 of bitmap header and 4 for the colour
    // entry, at 58.
    const std::uint32_t offset = 14 + 44;
    // BMP fields are little-endian, so the low byte goes first: 58 is written as 3A 00 00 00.
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>(size >> (8 * i));
    // The four reserved bytes between file size and pixel offset.
    file += std::string(4, '\0');
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>(offset >> (8 * i));
    file.append(reinterpret_cast<const char*>(dib.data()), dib.size());
    const std::string path = folder.File("clip.bmp");
    // The temporary stream closes at the end of the statement, so the file is complete when
    // ImageMagick opens it.
    std::ofstream(path, std::ios::binary) << file;
    EXPECT_EQ(AsRgb(path), frame.TopDownRgb());

    // A picture without width needs no bytes at all.
    EXPECT_EQ(ClipboardDibBytes(0, 5, {}), 0u);
}

TEST(PrintPlacementTest, QuarterRenderingCentredOnThePage)
{
    // The picture is as wide as the page, so x is 0, and y is (6600 - 3600) / 2 = 1500. It is
    // rendered at a quarter of its size each way, 1200 x 900, and stretched to 4800 x 3600.
    const PrintPlacement place = PlacePrintedPicture(4800, 6600, 4800, 3600);
    EXPECT_EQ(place.renderWidth, 1200);
    EXPECT_EQ(place.renderHeight, 900);
    EXPECT_EQ(place.x, 0);
    EXPECT_EQ(place.y, 1500);
    EXPECT_EQ(place.width, 4800);
    EXPECT_EQ(place.height, 3600);
}
