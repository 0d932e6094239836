// Animated GIFs read frame by frame: each frame drawn over what the earlier ones left, by their
// disposal, with their delays; damaged and oversized files keep what came before the damage.

#include "uikit/images/GifFrames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <stdlib.h>

namespace {

// Pixels are 0xAARRGGBB. Everything drawn has alpha 0xFF, and a pixel that nothing covers is plain
// 0.
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// A GIF of a given screen with a four-colour table (red, green, blue, white), written by hand so the
// test does not lean on the program's own writer. Every pixel code follows a clear code, so all
// codes are 3 bits wide.
class GifBuilder {
public:
    GifBuilder(int width, int height)
    {
        Bytes("GIF89a");
        Word(width);
        Word(height);
        // 0x81 announces a global colour table of 2 << 1 = 4 entries; the two zeros are the
        // background index and the aspect ratio. The 12 table bytes must follow at once.
        mData.insert(mData.end(), {0x81, 0, 0});
        mData.insert(mData.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    }
    // Appends a graphic control extension, an image descriptor and the LZW data, and returns the
    // builder so that calls chain in display order. Pixels are table indices from 0 to 3, row by
    // row; their count must be a multiple of the width, which must not be 0. A negative
    // transparent index means none.
    GifBuilder& Frame(int left, int top, int width, const std::vector<int>& pixels, int delay, int disposal,
                      int transparent = -1)
    {
        mData.insert(mData.end(), {0x21, 0xF9, 4});
        // The disposal starts at bit 2 and bit 0 says that the transparent index counts: disposal
        // 3 with a transparent colour gives 3 << 2 | 1 = 13.
        mData.push_back(static_cast<std::uint8_t>((disposal << 2) | (transparent >= 0 ? 1 : 0)));
        Word(delay);
        mData.push_back(static_cast<std::uint8_t>(transparent >= 0 ? transparent : 0));
        mData.push_back(0);
        mData.push_back(0x2C);
        Word(left);
        Word(top);
        Word(width);
        // The height follows from the pixel count: 4 pixels at width 2 make 2 rows.
        Word(static_cast<int>(pixels.size()) / width);
        mData.push_back(0);
        mData.push_back(2); // minimum code size
        std::vector<std::uint8_t> packed;
        std::uint32_t bits = 0;
        int count = 0;
        // Packs 3-bit codes with the lowest bit first, as GIF wants. Codes 4, 0, 4 make the bits
        // 0x104: the byte 0x04 goes out and one bit, a 1, waits for the next code.
        const auto put = [&](int code) {
            bits |= static_cast<std::uint32_t>(code) << count;
            count += 3;
            while (count >= 8) {
                packed.push_back(static_cast<std::uint8_t>(bits));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int p : pixels) {
            // With a minimum code size of 2, code 4 clears the table and 5 ends the data. Without
            // a clear before each pixel the decoder's table would grow and its codes would widen
            // to 4 bits, while put still writes 3.
            put(4);
            put(p);
        }
        put(5);
        // Up to 7 bits can be left over; they go out in a last byte padded with zeros at the top.
        if (count > 0)
            packed.push_back(static_cast<std::uint8_t>(bits));
        // A sub-block's length is one byte, so the data is cut into pieces of at most 255. The
        // zero byte after the loop ends the chain.
        for (std::size_t at = 0; at < packed.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
            mData.push_back(static_cast<std::uint8_t>(n));
            mData.insert(mData.end(), packed.begin() + static_cast<long>(at), packed.begin() + static_cast<long>(at + n));
        }
        mData.push_back(0);
        return *this;
    }
    // The trailer is added to the builder's own data, so a second call would add another one, and
    // Unended must be called first if the trailer is not wanted.
    std::vector<std::uint8_t> End()
    {
        mData.push_back(0x3B);
        return mData;
    }
    std::vector<std::uint8_t> Unended() const { return mData; }

private:
    void Bytes(const char* text)
    {
        for (; *text != 0; ++text)
            mData.push_back(static_cast<std::uint8_t>(*text));
    }
    // Writes the low 16 bits with the low byte first, so 65535, the largest screen side, becomes
    // FF FF.
    void Word(int v)
    {
        mData.push_back(static_cast<std::uint8_t>(v));
        mData.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    std::vector<std::uint8_t> mData;
};

std::vector<std::uint32_t> FramePixels(const gif::Frame& frame)
{
    return {frame.pixels.begin(), frame.pixels.end()};
}

// The check does not stop the test, so the animation comes back after a refusal too, and callers
// can look at its error and at the frames it kept.
gif::Animation Read(const std::vector<std::uint8_t>& data, bool expected = true,
                    std::size_t maxBytes = gif::kMaxFrameBytes)
{
    gif::Animation animation;
    EXPECT_EQ(gif::ReadFrames(data.data(), data.size(), animation, maxBytes), expected) << animation.error;
    return animation;
}

TEST(GifFrames, LaterFramesDrawOverWhatTheirDisposalLeaves)
{
    struct Case {
        int disposal;
        std::vector<std::uint32_t> third; // the 3 x 1 screen after the third frame
    };
    // First frame: red green blue; second: white over the middle; third: blue at the left only.
    for (const Case& c : {Case{1, {kBlue, kWhite, kBlue}}, Case{2, {kBlue, 0, kBlue}}, Case{3, {kBlue, kGreen, kBlue}}}) {
        SCOPED_TRACE(c.disposal);
        // The third frame covers only the left pixel, so the middle one shows what the second
        // frame's disposal left: 1 keeps the white, 2 clears it to 0, and 3 brings back the green
        // from the first frame.
        const auto animation = Read(GifBuilder(3, 1)
                                        .Frame(0, 0, 3, {0, 1, 2}, 10, 1)
                                        .Frame(1, 0, 1, {3}, 20, c.disposal)
                                        .Frame(0, 0, 1, {2}, 0, 1)
                                        .End());
        ASSERT_EQ(animation.frames.size(), 3u);
        EXPECT_EQ(FramePixels(animation.frames[0]), (std::vector<std::uint32_t>{kRed, kGreen, kBlue}));
        // A disposal acts only after its frame has been shown, so the first two frames are the
        // same in all three cases.
        EXPECT_EQ(FramePixels(animation.frames[1]), (std::vector<std::uint32_t>{kRed, kWhite, kBlue}));
        EXPECT_EQ(FramePixels(animation.frames[2]), c.third);
        EXPECT_EQ(animation.frames[0].delay, 10);
        EXPECT_EQ(animation.frames[1].delay, 20);
        EXPECT_TRUE(animation.error.empty()) << animation.error;
    }
}

TEST(GifFrames, TransparentPixelsKeepWhatLiesBelowAndFramesAreClippedToTheScreen)
{
    const auto animation =
        Read(GifBuilder(2, 2).Frame(0, 0, 2, {0, 0, 0, 0}, 5, 1).Frame(1, 1, 2, {1, 3, 2, 2}, 5, 1, 1).End());
    ASSERT_EQ(animation.frames.size(), 2u);
    EXPECT_EQ(animation.width, 2);
    // The second frame starts at (1, 1) on a 2 x 2 screen, so only its first pixel is inside. That
    // one has index 1, the transparent one, and the red below it stays.
    EXPECT_EQ(FramePixels(animation.frames[1]), (std::vector<std::uint32_t>{kRed, kRed, kRed, kRed}))
        << "the transparent pixel lands on the screen, the rest outside it";
}

TEST(GifFrames, DamagedAndOversizedFilesKeepTheFramesBeforeTheDamage)
{
    GifBuilder two(2, 1);
    two.Frame(0, 0, 2, {0, 1}, 1, 1).Frame(0, 0, 2, {2, 3}, 1, 1);
    auto truncated = two.Unended();
    // The five codes of the second frame take 15 bits, so two bytes. The cut removes their length
    // byte, the two bytes and the terminator, and the file stops right after the minimum code
    // size.
    truncated.resize(truncated.size() - 4);
    auto animation = Read(truncated);
    ASSERT_EQ(animation.frames.size(), 2u) << "the second frame's data ends early but its pixels so far stand";
    EXPECT_FALSE(animation.error.empty());

    // The second frame would bring the total to 16 bytes. Running out of budget after a whole
    // frame still counts as a successful read.
    animation = Read(two.End(), true, 2 * 4);
    EXPECT_EQ(animation.frames.size(), 1u) << "one 2-pixel frame fits in 8 bytes";

    // A bare signature, a screen of width 0, and a well-formed file without a frame: with nothing
    // to show, the read has to fail and give a reason.
    for (const std::vector<std::uint8_t>& bad : {std::vector<std::uint8_t>{'G', 'I', 'F'}, GifBuilder(0, 5).End(),
                                                  GifBuilder(2, 2).End()}) {
        animation = Read(bad, false);
        EXPECT_TRUE(animation.frames.empty());
        EXPECT_FALSE(animation.error.empty());
    }
}

TEST(GifFrames, AScreenBeyondTheBudgetIsRefusedBeforeAnyCanvasIsTaken)
{
    // Screens of 65535 x 65535 (17 GB) and 14406 x 24889 from a few bytes; a 3 x 1 screen over a
    // budget of 8 bytes. Before, a canvas of the whole screen was taken even when no frame fitted.
    for (const auto& [width, height, budget] : {std::tuple{65535, 65535, gif::kMaxFrameBytes},
                                                std::tuple{14406, 24889, std::size_t{8} << 20},
                                                std::tuple{3, 1, std::size_t{8}}}) {
        SCOPED_TRACE(width);
        // The frame itself is a single pixel, so it is the screen that breaks the budget: 3 x 1
        // pixels at 4 bytes are 12 bytes against 8, and 14406 x 24889 needs about 1.4 GB against 8
        // MB.
        const auto animation = Read(GifBuilder(width, height).Frame(0, 0, 1, {0}, 1, 1).End(), false, budget);
        EXPECT_TRUE(animation.frames.empty());
        EXPECT_EQ(animation.error, "GIF frames exceed the memory kept for them");
        EXPECT_EQ(animation.store, nullptr);
    }
}

// Frames of a GIF that ImageMagick wrote (real LZW, a background-cleared frame, a restored one),
// against the frames its "convert -coalesce" gives: r red, g lime, b blue, . nothing drawn.
TEST(GifFrames, FramesEqualWhatImageMagickCoalescesFromItsOwnFile)
{
    const std::vector<std::uint8_t> file = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x0c, 0x00, 0x08, 0x00, 0xf0, 0x00,
    0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x08, 0x07,
    0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53, 0x43, 0x41,
    0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00,
    0x00, 0x00, 0x00, 0x0c, 0x00, 0x08, 0x00, 0x00, 0x02, 0x08, 0x84, 0x8f,
    0xa9, 0xcb, 0xed, 0x0f, 0x63, 0x2a, 0x00, 0x21, 0xf9, 0x04, 0x0c, 0x07,
    0x00, 0x00, 0x00, 0x2c, 0x03, 0x00, 0x02, 0x00, 0x06, 0x00, 0x04, 0x00,
    0x80, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0xa9,
    0x57, 0x00, 0x21, 0xf9, 0x04, 0x04, 0x07, 0x00, 0x00, 0x00, 0x2c, 0x08,
    0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00,
    0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00, 0x3b,
    };
    // Indexed by frame and then by row from the top, one letter for each of the 12 columns.
    const char* expected[3][8] = {
        {"rrrrrrrrrrrr", "rrrrrrrrrrrr", "rrrrrrrrrrrr", "rrrrrrrrrrrr", "rrrrrrrrrrrr", "rrrrrrrrrrrr", "rrrrrrrrrrrr",
         "rrrrrrrrrrrr"},
        {"............", "............", "...gggggg...", "...gggggg...", "...gggggg...", "...gggggg...", "............",
         "............"},
        {"............", "............", "............", "............", "........bbbb", "........bbbb", "........bbbb",
         "........bbbb"},
    };
    const auto animation = Read(file);
    ASSERT_EQ(animation.frames.size(), 3u);
    // The size must be right before the loops start, because they index the pixels with a fixed
    // row length of 12.
    ASSERT_EQ(animation.width, 12);
    ASSERT_EQ(animation.height, 8);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(animation.frames[static_cast<std::size_t>(f)].delay, 7) << "identify -format %T gives 7";
        std::string shown;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 12; ++x) {
                const std::uint32_t p = animation.frames[static_cast<std::size_t>(f)].pixels[static_cast<std::size_t>(y * 12 + x)];
                // Any other colour becomes a question mark, which no expected row contains, so it
                // fails the comparison below.
                shown += p == kRed ? 'r' : p == 0xFF00FF00u ? 'g' : p == kBlue ? 'b' : p == 0 ? '.' : '?';
            }
            // The string grows by 12 letters a row, so the part from y * 12 on is just the row
            // that was finished last.
            EXPECT_EQ(shown.substr(static_cast<std::size_t>(y) * 12), expected[f][y]) << "frame " << f << " row " << y;
        }
    }
}

} // namespace

namespace {

// What a command prints, empty when it cannot run.
std::string Output(const std::string& command)
{
    // The exit status of the command is dropped, so callers notice a failure only by missing or
    // short output. Appending by length keeps zero bytes, which raw pixel data contains.
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

} // namespace

// The same check live: ImageMagick coalesces a file with every disposal and a transparent pixel, and
// its frames and delays are ours.
TEST(GifFrames, FramesEqualWhatImageMagickCoalescesNow)
{
    // The status of the pipe is that of grep, so a missing program and one that is not ImageMagick
    // both skip the test.
    if (std::system("/usr/bin/convert -version 2>/dev/null | grep -q ImageMagick") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    // Clear pixels do occur here: disposal 2 empties (1, 1) and (2, 1), the third frame paints (1,
    // 1) white, and its disposal 3 takes that back, so the fourth frame shows (1, 1) empty.
    const std::vector<std::uint8_t> file = GifBuilder(4, 3)
                                               .Frame(0, 0, 4, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, 7, 1)
                                               .Frame(1, 1, 2, {3, 3}, 12, 2)
                                               .Frame(0, 0, 2, {2, 1, 1, 3}, 30, 3, 1)
                                               .Frame(2, 1, 2, {3, 0, 0, 3}, 5, 1)
                                               .End();
    char folder[] = "/tmp/qvx-gif-XXXXXX";
    // The call replaces the X characters in place, so the name has to be a writable array.
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/frames.gif";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the programs below open it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
    const std::string coalesced = Output("/usr/bin/convert " + path + " -coalesce -depth 8 rgba:- 2>/dev/null");
    const std::string delays = Output("/usr/bin/identify -format '%T ' " + path + " 2>/dev/null");
    // Both outputs are in memory by now. Removing the folder before the first ASSERT keeps a
    // failing test from leaving it behind.
    std::filesystem::remove_all(folder);

    const auto animation = Read(file);
    ASSERT_EQ(animation.frames.size(), 4u);
    // 4 frames of 4 x 3 pixels at 4 bytes, 192 in all. The pointer arithmetic below relies on it,
    // and a failed command stops here.
    ASSERT_EQ(coalesced.size(), 4u * 4 * 3 * 4);
    std::string ours;
    for (std::size_t f = 0; f < animation.frames.size(); ++f) {
        ours += std::to_string(animation.frames[f].delay) + " ";
        for (std::size_t i = 0; i < 12; ++i) {
            const std::uint32_t p = animation.frames[f].pixels[i];
            const auto* theirs = reinterpret_cast<const unsigned char*>(coalesced.data()) + (f * 12 + i) * 4;
            // Where nothing is drawn only the alpha is compared, since the colour of a fully clear
            // pixel has no meaning.
            if ((p >> 24) == 0) {
                EXPECT_EQ(theirs[3], 0) << "frame " << f << " pixel " << i << " is clear in ours only";
                continue;
            }
            const std::uint32_t theirPixel = 0xFF000000u | (std::uint32_t{theirs[0]} << 16) |
                                             (std::uint32_t{theirs[1]} << 8) | theirs[2];
            EXPECT_EQ(theirs[3], 255) << "frame " << f << " pixel " << i;
            EXPECT_EQ(p, theirPixel) << "frame " << f << " pixel " << i;
        }
    }
    // The format string prints a space after each delay, so both sides read "7 12 30 5 ".
    EXPECT_EQ(ours, delays);
}
