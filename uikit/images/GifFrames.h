#pragma once
// Every frame of an animated GIF as the viewer shows it: each frame is the whole logical screen after
// that frame was drawn over what the previous frames left (their disposal applied), with its delay.

#include "platform/core/Afx.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gif {

// The most frame pixels a reader keeps (4 bytes a pixel): frames beyond it are left out.
inline constexpr std::size_t kMaxFrameBytes = 64u << 20;

struct Frame {
    // Width x height pixels, rows top down, 0xAARRGGBB; alpha 0 where nothing was drawn. They live in
    // the animation's pixel store and stay valid while the animation does, moved or not.
    std::span<const std::uint32_t> pixels;
    // Centiseconds, as stored.
    int delay = 0;
};

struct Animation {
    int width = 0;
    int height = 0;
    std::vector<Frame> frames;
    // Why reading stopped early or failed; empty when the file was read to its trailer.
    std::string error;

    struct FreePixels {
        void operator()(std::uint32_t* p) const { std::free(p); }
    };
    // Every frame's pixels in one block, taken once: fresh memory page by page cost more than decoding.
    std::unique_ptr<std::uint32_t[], FreePixels> store;
};

// False, with the reason in error, when the data is not a GIF or holds no frame; a damaged file
// keeps the frames read before the damage.
bool ReadFrames(const BYTE* data, std::size_t size, Animation& animation, std::size_t maxBytes = kMaxFrameBytes);

} // namespace gif
