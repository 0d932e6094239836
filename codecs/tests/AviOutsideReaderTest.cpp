// Our videos as outside players read them: ffprobe counts the frames it decodes and names the codec,
// size and rate, mediainfo agrees on the count, and ffmpeg's decoded pixels equal the frames given
// (uncompressed) or come close to them (Motion JPEG). Skipped where the tools are not installed.

#include "codecs/AviWriter.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

bool Installed(const char* tool)
{
    // The shell's own lookup answers through its exit status, and its output is discarded to keep
    // the test log readable.
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The command's standard output (the paths here are our own temporary ones, without quotes).
std::string Output(const std::string& command)
{
    std::string out;
    // A command that cannot start gives an empty string, and the exit status is not kept, so
    // callers notice a failure by missing or short output.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[65536];
    std::size_t n = 0;
    // Appending by count keeps zero bytes, which decoded video is full of.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// "key=value" lines.
std::map<std::string, std::string> Fields(const std::string& text)
{
    std::map<std::string, std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // The last line may lack its newline.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        // Only the first equals sign splits, so a value may hold more of them. Lines without one
        // are skipped, and a repeated key keeps its last value.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            out[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    return out;
}

// A smooth BGRA frame, bottom row first, that moves with its number.
std::vector<std::uint8_t> Gradient(int w, int h, int frame)
{
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = &p[4 * (static_cast<std::size_t>(y) * w + x)];
            // At 64 x 48 these two channels reach 189 and 188 and so never wrap, which keeps the
            // picture smooth enough for JPEG.
            px[0] = static_cast<std::uint8_t>(x * 3);
            px[1] = static_cast<std::uint8_t>(y * 4);
            // Five levels a frame make a skipped or repeated frame show. The value falls from 199
            // to 0 along a diagonal once x + y + 5 * frame reaches 200.
            px[2] = static_cast<std::uint8_t>((x + y + 5 * frame) % 200);
            px[3] = 255;
        }
    }
    return p;
}

double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    double sum = 0.0;
    // Both pictures must be of the same size and not empty: b is indexed by a's length, and the
    // mean divides by it.
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
    const double mse = sum / static_cast<double>(a.size());
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

TEST(AviOutsideReaders, PlayersCountDecodeAndAgreeOnEveryFrame)
{
    if (!Installed("ffprobe") || !Installed("ffmpeg"))
        GTEST_SKIP() << "ffprobe and ffmpeg are not installed";
    constexpr int kW = 64;
    constexpr int kH = 48;
    constexpr int kFrames = 40;
    // Each codec runs once with a limit far above the whole video and once with a small one. Forty
    // raw frames of 9216 bytes are 368640, well past 60000.
    const struct {
        qvx::AviCodec codec;
        std::uint64_t riffLimit;
        const char* name;
    } cases[] = {
        {qvx::AviCodec::kUncompressed, 1ull << 30, "rawvideo"},
        {qvx::AviCodec::kUncompressed, 60000, "rawvideo"}, // extended RIFFs after a few frames
        {qvx::AviCodec::kMotionJpeg, 1ull << 30, "mjpeg"},
        {qvx::AviCodec::kMotionJpeg, 20000, "mjpeg"},
    };
    qvx::test::TempFolder folder{"qvx-avi-outside-"};
    int made = 0;
    for (const auto& c : cases) {
        const std::string path = folder.File("video" + std::to_string(made++) + ".avi");
        SCOPED_TRACE(path);
        qvx::AviSettings settings{kW, kH, 30, c.codec, 90};
        settings.riffLimit = c.riffLimit;
        qvx::AviWriter writer(path);
        ASSERT_TRUE(writer.Open(settings));
        for (int i = 0; i < kFrames; ++i) {
            const std::vector<std::uint8_t> frame = Gradient(kW, kH, i);
            ASSERT_TRUE(writer.AddFrame(frame.data(), frame.size(), qvx::AviFrameLayout::kBgraBottomUp));
        }
        // The file has to be closed before the tools run, since it appears under its name only
        // then.
        ASSERT_TRUE(writer.Close());

        // nb_frames is what the file's headers claim, while nb_read_frames comes from decoding, so
        // the two checks fail for different reasons.
        const auto probe = Fields(Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                         "stream=codec_name,width,height,r_frame_rate,nb_frames,nb_read_frames "
                                         "-of default=noprint_wrappers=1 " + path));
        // A field that ffprobe left out compares as empty and fails here, where a bare at() would
        // throw.
        EXPECT_EQ(probe.count("codec_name") ? probe.at("codec_name") : "", c.name);
        EXPECT_EQ(probe.count("width") ? probe.at("width") : "", std::to_string(kW));
        EXPECT_EQ(probe.count("height") ? probe.at("height") : "", std::to_string(kH));
        EXPECT_EQ(probe.count("r_frame_rate") ? probe.at("r_frame_rate") : "", "30/1");
        EXPECT_EQ(probe.count("nb_frames") ? probe.at("nb_frames") : "", std::to_string(kFrames));
        EXPECT_EQ(probe.count("nb_read_frames") ? probe.at("nb_read_frames") : "", std::to_string(kFrames));
        if (Installed("mediainfo")) {
            // The quotes keep the shell from reading the semicolon and the dollar sign. The count
            // ends in a newline, at which atoi stops.
            const std::string count = Output("mediainfo --Inform='Video;%FrameCount%' " + path);
            EXPECT_EQ(std::atoi(count.c_str()), kFrames) << count;
        }

        // Decoded top row first; the frames were given bottom row first.
        const std::string raw = Output("ffmpeg -v error -i " + path + " -f rawvideo -pix_fmt bgr24 -");
        const std::size_t frameBytes = static_cast<std::size_t>(kW) * kH * 3;
        // This must stop the test when it fails, because the loops below index raw by frame
        // without further checks.
        ASSERT_EQ(raw.size(), frameBytes * kFrames);
        // The first, a middle and the last frame, so a shift anywhere in the order shows without
        // comparing all forty.
        for (int i : {0, kFrames / 2, kFrames - 1}) {
            const std::vector<std::uint8_t> given = Gradient(kW, kH, i);
            std::vector<std::uint8_t> expected, decoded;
            for (int y = kH - 1; y >= 0; --y) {
                for (int x = 0; x < kW; ++x) {
                    for (int ch = 0; ch < 3; ++ch) {
                        expected.push_back(given[4 * (static_cast<std::size_t>(y) * kW + x) + ch]);
                        // Frame 20 starts at byte 20 * 9216 = 184320. Given row 47, the top one,
                        // is decoded row 0.
                        const std::size_t at = frameBytes * i + 3 * (static_cast<std::size_t>(kH - 1 - y) * kW + x) + ch;
                        decoded.push_back(static_cast<std::uint8_t>(raw[at]));
                    }
                }
            }
            if (c.codec == qvx::AviCodec::kUncompressed)
                EXPECT_EQ(decoded, expected) << "frame " << i;
            else
                EXPECT_GE(Psnr(decoded, expected), 35.0) << "frame " << i;
        }
    }
}

} // namespace
