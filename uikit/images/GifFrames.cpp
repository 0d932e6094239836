/*
 * Turns a GIF byte stream into full-screen frames. ReadFrames walks the blocks in file order: an
 * extension fills a Control, and the next image is decoded through its palette onto a canvas that
 * persists from frame to frame. The finished canvas is copied into the animation's pixel store,
 * and only then is the image's disposal applied, so it shapes the next frame and not the current
 * one. The store is allocated once for the largest number of frames allowed, and the frames are
 * views into it.
 */
#include "uikit/images/GifFrames.h"

#include "platform/core/LargeBlock.h"
#include "uikit/images/GifLzw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gif {

namespace {

using Palette = std::vector<std::uint32_t>;

bool ReadPalette(dib::ByteReader& in, int entries, Palette& palette)
{
    // All 256 slots exist whatever the table size, so any byte can index the palette; slots the
    // file does not define are opaque black.
    palette.assign(256, 0xFF000000u);
    for (int i = 0; i < entries; ++i) {
        BYTE rgb[3];
        if (in.Read(rgb, 3) != 3)
            return false;
        palette[static_cast<std::size_t>(i)] = 0xFF000000u | (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
    }
    return true;
}

// What the graphic control extension says of the next image.
struct Control {
    // 2 clears the image's rectangle afterwards and 3 brings back the canvas from before it; other
    // values leave the canvas as drawn.
    int disposal = 0;
    bool transparent = false;
    BYTE transparentIndex = 0;
    int delay = 0;
};

bool ReadExtension(dib::ByteReader& in, Control& control)
{
    BYTE label;
    if (!in.ReadByte(label))
        return false;
    if (label == 0xF9) {
        BYTE size;
        // A size byte can claim up to 255 bytes, so a block of any claimed length fits.
        BYTE block[255] = {};
        if (!in.ReadByte(size) || in.Read(block, size) != size)
            return false;
        if (size >= 4) {
            // A flags byte of 0x0D gives disposal (13 >> 2) & 7 = 3 and, from its lowest bit, a
            // transparent index.
            control.disposal = (block[0] >> 2) & 7;
            control.transparent = (block[0] & 1) != 0;
            control.delay = block[1] | (block[2] << 8);
            control.transparentIndex = block[3];
        }
    }
    // Skips up to the terminator, which for labels other than 0xF9 means the whole extension body.
    return SkipSubBlocks(in);
}

struct Rect {
    int left, top, width, height;
};

void Clear(std::vector<std::uint32_t>& canvas, int canvasWidth, int canvasHeight, const Rect& r)
{
    // Only the far edges need clamping, since left and top come from unsigned 16-bit fields. A
    // rectangle wholly outside the canvas runs no iterations.
    const int x1 = std::min(r.left + r.width, canvasWidth);
    const int y1 = std::min(r.top + r.height, canvasHeight);
    for (int y = r.top; y < y1; ++y)
        for (int x = r.left; x < x1; ++x)
            canvas[static_cast<std::size_t>(y) * canvasWidth + x] = 0;
}

// Room for `count` frames of `pixels` each, unfilled.
std::uint32_t* TakeStore(std::size_t count, std::size_t pixels)
{
    // FreePixels releases this block with std::free, so the allocator must return memory that free
    // accepts.
    return static_cast<std::uint32_t*>(qvx::AllocateLargeBlock(count * pixels * sizeof(std::uint32_t)));
}

// The fewest bytes an image takes in a file: separator, descriptor, code size and terminator.
constexpr std::size_t kSmallestImageBytes = 12;

} // namespace

bool ReadFrames(const BYTE* data, std::size_t size, Animation& animation, std::size_t maxBytes)
{
    animation = Animation();
    dib::ByteReader in(data, size);
    BYTE header[13];
    if (in.Read(header, 13) != 13 || std::memcmp(header, "GIF8", 4) != 0 || (header[4] != '7' && header[4] != '9')
        || header[5] != 'a') {
        animation.error = "not a GIF file";
        return false;
    }
    animation.width = dib::GetU16(header + 6);
    animation.height = dib::GetU16(header + 8);
    const std::size_t framePixels = static_cast<std::size_t>(animation.width) * animation.height;
    if (framePixels == 0) {
        animation.error = "the GIF picture is empty";
        return false;
    }
    Palette global;
    if ((header[10] & 0x80) && !ReadPalette(in, 2 << (header[10] & 7), global)) {
        animation.error = "GIF colour table is truncated";
        return false;
    }
    // Bounded by memory and by how many images the file could hold. At 100 x 100 a frame takes
    // 40000 bytes, so 64 MiB allows 1677, but a 1200-byte file allows 1200 / 12 + 1 = 101. Zero
    // means that not even one frame fits in maxBytes.
    const std::size_t frameLimit = std::min(maxBytes / (framePixels * 4), size / kSmallestImageBytes + 1);
    if (frameLimit == 0) {
        animation.error = "GIF frames exceed the memory kept for them";
        return false;
    }
    animation.store.reset(TakeStore(frameLimit, framePixels));
    if (animation.store == nullptr) {
        animation.error = "GIF frames exceed the memory kept for them";
        return false;
    }
    std::vector<std::uint32_t> canvas(framePixels, 0);
    std::vector<std::uint32_t> saved;
    Control control;
    // Once a frame has been kept, damage still returns true, with the reason left in error.
    const auto stop = [&](const char* why) {
        animation.error = why;
        return !animation.frames.empty();
    };
    for (;;) {
        BYTE b;
        if (!in.ReadByte(b))
            return stop("GIF file ends without its trailer");
        if (b == 0x3B)
            return animation.frames.empty() ? stop("GIF file holds no image") : true;
        if (b == 0x21) {
            if (!ReadExtension(in, control))
                return stop("GIF file ends inside an extension");
            continue;
        }
        if (b != 0x2C) {
            // Stray zero bytes between blocks are tolerated.
            if (b == 0)
                continue;
            return stop("GIF image separator is missing");
        }
        // Must come before decoding: the store has no room for another frame.
        if (animation.frames.size() >= frameLimit)
            return stop("GIF frames exceed the memory kept for them");
        BYTE desc[9];
        if (in.Read(desc, 9) != 9)
            return stop("GIF image descriptor is truncated");
        const Rect r{dib::GetU16(desc), dib::GetU16(desc + 2), dib::GetU16(desc + 4), dib::GetU16(desc + 6)};
        Palette local;
        if ((desc[8] & 0x80) && !ReadPalette(in, 2 << (desc[8] & 7), local))
            return stop("GIF local colour table is truncated");
        const Palette& palette = local.empty() ? global : local;
        const bool interlace = (desc[8] & 0x40) != 0;
        // The snapshot has to be taken before this image draws over the canvas.
        if (control.disposal == 3)
            saved = canvas;
        const std::vector<unsigned> rows =
            interlace ? InterlacedRows(static_cast<unsigned>(r.height)) : std::vector<unsigned>();
        // Pixels come row by row; those beyond the screen, transparent ones and any without a colour
        // table are not drawn.
        const int visibleWidth = palette.empty() ? 0 : std::clamp(animation.width - r.left, 0, r.width);
        // With a screen 100 wide, an image at left 90 and width 20 has a visibleWidth of 10;
        // column still counts all 20 pixels, so the rows stay in step.
        int column = 0;
        unsigned stored = 0;
        std::uint32_t* row = nullptr;
        // A null row means nothing of it is visible; its pixels are still consumed.
        const auto startRow = [&] {
            const int y = r.top + static_cast<int>(interlace ? rows[stored] : stored);
            row = y < animation.height && visibleWidth > 0
                      ? canvas.data() + static_cast<std::size_t>(y) * animation.width + r.left
                      : nullptr;
        };
        // An interlaced image of height 0 has an empty rows list, which startRow would index.
        if (r.height > 0)
            startRow();
        const auto emit = [&](BYTE index) {
            if (row != nullptr && column < visibleWidth && !(control.transparent && index == control.transparentIndex))
                row[column] = palette[index];
            if (++column < r.width)
                return;
            column = 0;
            // No row is started after the last one, which keeps the index into rows in range.
            if (++stored < static_cast<unsigned>(r.height))
                startRow();
        };
        const unsigned long long total = static_cast<unsigned long long>(r.width) * r.height;
        // Other results go on: a truncated stream still yields a frame with the pixels that were
        // decoded.
        if (DecodeLzwWith(in, total, emit) == LzwResult::BadCodeSize)
            return stop("GIF code size is invalid");
        std::uint32_t* kept = animation.store.get() + animation.frames.size() * framePixels;
        std::copy(canvas.begin(), canvas.end(), kept);
        animation.frames.push_back(Frame{std::span<const std::uint32_t>(kept, framePixels), control.delay});
        if (control.disposal == 2)
            Clear(canvas, animation.width, animation.height, r);
        else if (control.disposal == 3 && saved.size() == canvas.size())
            canvas.swap(saved);
        // A control extension applies to one image only, so the next starts from the defaults.
        control = Control();
    }
}

} // namespace gif
