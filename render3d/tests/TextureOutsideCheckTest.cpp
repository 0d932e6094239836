// ImageMagick as the outside writer and reader of texture files.

#include "render3d/WZTexture.h"

#include "testsupport/CommandOutput.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Needed by posix_spawn below; POSIX has programs declare it themselves.
extern char** environ;

namespace {

constexpr const char* kConvert = "/usr/bin/convert";

// Runs ImageMagick's convert with an argument vector; true when it exits with 0.
bool RunConvert(std::vector<std::string> args)
{
    args.insert(args.begin(), kConvert);
    std::vector<char*> argv;
    // The pointers stay valid only while args is left alone, so the program name is inserted
    // before this loop.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, kConvert, nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // Waiting also collects the finished child, so the output file is complete when this returns
    // true.
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ImageMagick's identify on a file: width, height, bits a channel and the channels.
std::string Identify(const std::string& path)
{
    // This one goes through a shell, so the path stands in single quotes and must not contain one
    // itself. Error messages are dropped and do not mix with the answer.
    return qvx::test::RunAndRead("/usr/bin/identify -format '%w %h %z %[channels]' '" + path + "' 2>/dev/null");
}

std::vector<BYTE> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

class TextureImageMagick : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access(kConvert, X_OK) != 0)
            GTEST_SKIP() << "ImageMagick is not installed";
    }
    std::string Path(const std::string& name) const { return (mTemp.Path() / name).string(); }

    // ImageMagick's reading of a file as top-down RGBA bytes of the expected size.
    std::vector<BYTE> ReadRgba(const std::string& file, int width, int height) const
    {
        // The output is named after its source, such as t24.tga.rgba, so the readings of different
        // files do not overwrite each other.
        const std::string raw = Path(file + ".rgba");
        // Auto-orient applies the orientation stored in the file, so the rows come out top first
        // whichever way the file holds them.
        if (!RunConvert({Path(file), "-auto-orient", "-depth", "8", "rgba:" + raw}))
            return {};
        std::vector<BYTE> bytes = FileBytes(raw);
        // A reading of any other size counts as a failure. Once a caller has checked for empty, it
        // can index each pixel of the picture without going out of range.
        return bytes.size() == static_cast<std::size_t>(width) * height * 4 ? bytes : std::vector<BYTE>();
    }

    qvx::test::TempFolder mTemp{"qvx-texture-im-"};
};

// The pixel at column x of row y counted from the top, as red, green, blue, alpha from the low byte.
DWORD TopDown(const std::vector<BYTE>& rgba, int width, int x, int y)
{
    // For width 3, column 2 of row 1 starts at byte (1 * 3 + 2) * 4 = 20.
    const BYTE* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    // Alpha is widened to DWORD before the shift, because 128 or more shifted by 24 does not fit
    // in an int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24;
}

} // namespace

TEST_F(TextureImageMagick, TgaFilesImageMagickWritesLoadAsItReadsThem)
{
    // Three by two: red, green, blue over three greys.
    std::ofstream(Path("in.rgb"), std::ios::binary)
        << std::string("\xFF\0\0\0\xFF\0\0\0\xFF\x10\x20\x30\x40\x50\x60\x70\x80\x90", 18);
    // Raw rgb has no header, so size and depth must be given on the command line before the file
    // name.
    const std::string source = "rgb:" + Path("in.rgb");
    // The same picture as 24 bits, 24 bits with the top row first, 32 bits with half alpha, and
    // 8-bit grey.
    const struct {
        const char* file;
        std::vector<std::string> options;
        bool hasAlpha;
    } cases[] = {
        {"t24.tga", {"-type", "TrueColor"}, false},
        {"top.tga", {"-type", "TrueColor", "-orient", "TopLeft"}, false},
        {"t32.tga", {"-alpha", "on", "-channel", "A", "-evaluate", "set", "50%", "+channel"}, true},
        {"t8.tga", {"-colorspace", "Gray", "-type", "Grayscale"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args{"-size", "3x2", "-depth", "8", source};
        // The options follow the source because they work on the picture already read.
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(Path(c.file));
        ASSERT_TRUE(RunConvert(args));
        const std::vector<BYTE> expected = ReadRgba(c.file, 3, 2);
        ASSERT_FALSE(expected.empty());
        WZTexture t;
        ASSERT_EQ(t.ReadTgaFile(Path(c.file).c_str(), 0), 0);
        ASSERT_EQ(t.mImageWidth, 3);
        ASSERT_EQ(t.mImageHeight, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // The texture counts rows from the bottom, so its row y is row 1 - y of the
                // top-down reading.
                DWORD want = TopDown(expected, 3, x, 1 - y);
                // A file without alpha has to load as fully opaque.
                if (!c.hasAlpha)
                    want |= 0xFF000000u;
                EXPECT_EQ(t.GetPixel(y, x), want) << "row " << y << " column " << x;
            }
    }
    // The same picture, run-length packed: valid for ImageMagick, but the loader must answer with
    // kBadTga.
    std::vector<std::string> rle{"-size", "3x2", "-depth", "8", source, "-type", "TrueColor", "-compress", "RLE",
                                 Path("rle.tga")};
    ASSERT_TRUE(RunConvert(rle));
    WZTexture t;
    EXPECT_EQ(t.ReadTgaFile(Path("rle.tga").c_str(), 0), WZTexture::kBadTga) << "run-length files are refused";
}

TEST_F(TextureImageMagick, WrittenTgaAndBitmapFilesReadBackInImageMagick)
{
    // Three wide, so that bitmap rows carry filler bytes.
    constexpr int kWidth = 3;
    WZTexture t;
    t.mName = "mixed";
    t.mWidth = t.mImageWidth = kWidth;
    t.mHeight = t.mImageHeight = 2;
    t.mPixels.resize(kWidth * 2 * 4);
    // The first three are the bottom row. One pixel has half alpha and one is fully transparent,
    // to tell the formats apart below.
    const DWORD colours[2 * kWidth] = {0xFF0000FF, 0xFF00FF00, 0x80204060, 0xFF101010, 0x00000000, 0xFF7F7F7F};
    for (int i = 0; i < 2 * kWidth; ++i)
        t.SetPixel(i / kWidth, i % kWidth, colours[i]);

    ASSERT_EQ(t.WriteTgaFile(CString(Path("out.tga").c_str())), 0);
    const std::vector<BYTE> tga = ReadRgba("out.tga", kWidth, 2);
    ASSERT_FALSE(tga.empty());
    ASSERT_TRUE(t.SaveAsBitmap(CString(Path("out.bmp").c_str())));
    const std::vector<BYTE> bmp = ReadRgba("out.bmp", kWidth, 2);
    ASSERT_FALSE(bmp.empty());
    // identify is a separate program, so this check runs only where it is installed.
    if (::access("/usr/bin/identify", X_OK) == 0) {
        EXPECT_EQ(Identify(Path("out.bmp")), "3 2 8 srgb") << "three channels of 8 bits: 24 bits a pixel, no alpha";
    }
    for (int i = 0; i < 2 * kWidth; ++i) {
        SCOPED_TRACE(i);
        const int row = i / kWidth, column = i % kWidth;
        const DWORD want = colours[i];
        const DWORD fromTga = TopDown(tga, kWidth, column, 1 - row);
        if ((want >> 24) != 0) {
            // Where there is some alpha, each channel may be off by one step.
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_LE(std::abs(static_cast<int>((fromTga >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)), 1);
        } else {
            // The colour of a fully transparent pixel cannot be seen, so just its alpha is
            // compared.
            EXPECT_EQ(fromTga >> 24, 0u);
        }
        // For example 0x80204060 comes back from the bitmap as 0xFF204060.
        EXPECT_EQ(TopDown(bmp, kWidth, column, 1 - row), want | 0xFF000000u) << "the bitmap drops alpha";
    }
}

TEST_F(TextureImageMagick, AFailedBitmapSaveKeepsTheOldFile)
{
    std::ofstream(Path("keep.bmp")) << "old";
    // A texture without pixels has nothing to save, and the refusal must come before the old file
    // is opened for writing: its three bytes have to survive.
    WZTexture empty;
    EXPECT_FALSE(empty.SaveAsBitmap(CString(Path("keep.bmp").c_str())));
    EXPECT_EQ(FileBytes(Path("keep.bmp")).size(), 3u);
    WZTexture t;
    t.mWidth = t.mHeight = 1;
    // Four bytes fill the 1 x 1 picture; here the folder is what does not exist.
    t.mPixels = {1, 2, 3, 4};
    EXPECT_FALSE(t.SaveAsBitmap(CString(Path("no/such/folder/x.bmp").c_str())));
}
