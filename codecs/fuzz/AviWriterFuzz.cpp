// Drives the video writer with sizes, a codec, a frame rate, a small RIFF limit and frames taken
// from the input, closes it, and walks what it wrote strictly: RIFFs one after another to the file's
// end, every chunk inside its list at an even offset, as many frames as the writer counted.

#include "codecs/AviWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::uint32_t Read32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The frames in the chunks from at to end; traps on any chunk outside its list.
int WalkList(const std::string& b, std::size_t at, std::size_t end)
{
    int frames = 0;
    while (at < end) {
        if (at % 2 != 0 || at + 8 > end)
            __builtin_trap();
        const std::uint32_t size = Read32(b, at + 4);
        if (at + 8 + size > end)
            __builtin_trap();
        const std::string id = b.substr(at, 4);
        if (id == "LIST")
            frames += WalkList(b, at + 12, at + 8 + size);
        else if (id == "00db" || id == "00dc")
            ++frames;
        at += 8 + size + (size & 1u);
    }
    if (at != end)
        __builtin_trap();
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return 0;
    qvx::AviSettings settings;
    settings.width = data[0] % 40;
    settings.height = data[1] % 40;
    settings.codec = (data[2] & 1) != 0 ? qvx::AviCodec::kMotionJpeg : qvx::AviCodec::kUncompressed;
    settings.framesPerSecond = 1 + data[3] % 60;
    settings.quality = data[4];
    settings.riffLimit = 1200 + 64 * static_cast<std::uint64_t>(data[5]);
    char path[] = "/tmp/qvx-avi-fuzz-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return 0;
    ::close(fd);
    {
        qvx::AviWriter writer(path);
        if (writer.Open(settings)) {
            const std::size_t frameBytes = static_cast<std::size_t>(settings.width) * settings.height * 3;
            std::vector<std::uint8_t> frame(frameBytes);
            for (std::size_t at = 6; at < size; ++at) {
                for (std::size_t i = 0; i < frame.size(); ++i)
                    frame[i] = static_cast<std::uint8_t>(data[at] * (i + 1));
                // A byte of 255 sends a frame of the wrong size.
                const std::size_t given = data[at] == 255 ? frameBytes + 3 : frameBytes;
                frame.resize(given);
                if (!writer.AddFrame(frame.data(), frame.size(), qvx::AviFrameLayout::kBgrBottomUp))
                    break;
                frame.resize(frameBytes);
            }
            const int counted = writer.FrameCount();
            if (writer.Close()) {
                std::ifstream in(path, std::ios::binary);
                const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                int frames = 0;
                std::size_t at = 0;
                while (at < b.size()) {
                    if (at + 12 > b.size() || b.compare(at, 4, "RIFF") != 0)
                        __builtin_trap();
                    const std::size_t end = at + 8 + Read32(b, at + 4);
                    if (end > b.size() || end - at > settings.riffLimit)
                        __builtin_trap();
                    frames += WalkList(b, at + 12, end);
                    at = end;
                }
                if (frames != counted)
                    __builtin_trap();
            }
        }
    }
    std::remove(path);
    return 0;
}
