// JPEG decode and encode of a full-HD picture through SECJpeg against libjpeg alone with the same
// settings, GIF encode of a full-HD 8-bit picture, and the frames of a 100-frame 400 x 300 animation.

#include "uikit/images/GifFrames.h"
#include "uikit/images/SECDib.h"
#include "uikit/images/SECGif.h"
#include "uikit/images/SECJpeg.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A picture with smooth areas and detail, built through the BMP reader.
void MakePicture(SECImage& image, int bitCount, int width = kWidth, int height = kHeight)
{
    // BMP rows are padded to a multiple of four bytes, so pixels must be placed by this stride and
    // not by width times pixel size.
    const std::size_t rowBytes = dib::PaddedRowBytes(width, bitCount);
    const int colours = bitCount == 8 ? 256 : 0;
    // 54 bytes are the 14-byte file header and the 40-byte info header; a palette takes 4 bytes a
    // colour. Fields not written below stay zero, which for the compression means plain
    // uncompressed pixels.
    std::vector<BYTE> file(54 + 4 * colours + rowBytes * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    // Where the pixels start: 54 for 24 bits, 54 + 1024 = 1078 for 8 bits.
    dib::PutU32(&file[10], static_cast<DWORD>(54 + 4 * colours));
    dib::PutU32(&file[14], 40);
    dib::PutU32(&file[18], width);
    // A positive height means the rows are stored bottom-up, so y = 0 in the loop below is the
    // lowest row of the picture.
    dib::PutU32(&file[22], height);
    dib::PutU16(&file[26], 1);
    dib::PutU16(&file[28], static_cast<unsigned>(bitCount));
    for (int i = 0; i < colours; ++i) {
        // Palette entries are stored blue, green, red, unused. Entry 100 becomes blue 100, green
        // 155 and red 700 mod 256 = 188.
        file[54 + 4 * i] = static_cast<BYTE>(i);
        file[55 + 4 * i] = static_cast<BYTE>(255 - i);
        file[56 + 4 * i] = static_cast<BYTE>(i * 7);
    }
    BYTE* bits = file.data() + 54 + 4 * colours;
    // A fixed seed gives the same picture in each run, so timings and file sizes can be compared.
    // The unsigned arithmetic wraps by definition.
    unsigned noise = 1;
    for (int y = 0; y < height; ++y) {
        BYTE* row = bits + rowBytes * y;
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            // Rings from the squares plus a step of 9 every 64 columns: x = 640, y = 480 gives 160
            // + 90 = 250. The sum passes 255 further out and is cut to a byte when stored, which
            // makes the sharp edges.
            const unsigned base = static_cast<unsigned>((x * x + y * y) / 4000 + (x / 64) * 9);
            if (bitCount == 8) {
                row[x] = static_cast<BYTE>((base + ((noise >> 20) & 1)) & 0xFF);
            } else {
                // Up to 7 of noise on the blue byte, where the 8-bit picture gets at most 1; 250 +
                // 7 = 257 is stored as 1.
                row[3 * x] = static_cast<BYTE>(base + ((noise >> 16) & 7));
                row[3 * x + 1] = static_cast<BYTE>(x / 8 + y / 16);
                row[3 * x + 2] = static_cast<BYTE>(255 - y / 5);
            }
        }
    }
    SECDib dib;
    dib.LoadFromMemory(file.data(), file.size());
    image.TakeBuffers(dib);
}

const std::vector<BYTE>& JpegFile()
{
    // Encoded once, on the first call, and then shared, so both decoders read the same bytes. The
    // callers fetch it before their loops, which keeps the encoding out of the timing.
    static const std::vector<BYTE> file = [] {
        SECJpeg image;
        MakePicture(image, 24);
        std::vector<BYTE> out;
        image.SaveToMemory(out);
        return out;
    }();
    return file;
}

void BM_JpegDecode_SECJpeg(benchmark::State& state)
{
    const std::vector<BYTE>& file = JpegFile();
    for (auto _ : state) {
        SECJpeg image;
        benchmark::DoNotOptimize(image.LoadFromMemory(file.data(), file.size()));
        benchmark::DoNotOptimize(image.mBits.data());
    }
}
BENCHMARK(BM_JpegDecode_SECJpeg)->Unit(benchmark::kMillisecond);

void BM_JpegDecode_libjpeg(benchmark::State& state)
{
    const std::vector<BYTE>& file = JpegFile();
    for (auto _ : state) {
        jpeg_decompress_struct cinfo {};
        jpeg_error_mgr err {};
        // The error handler has to be in place before the create call, which may already report
        // through it.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), file.size());
        jpeg_read_header(&cinfo, TRUE);
        // Set between reading the header, which chooses a default, and starting the decompression,
        // which fixes it. The blue-first order is a libjpeg-turbo extension and matches the byte
        // order of a DIB.
        cinfo.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&cinfo);
        // The output size is valid only once decompression has started. Rows are packed without
        // padding; at 1920 x 3 = 5760 bytes they would need none.
        std::vector<BYTE> pixels(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height * 3);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 3;
            // Reads one row and advances output_scanline, which ends the loop.
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_JpegDecode_libjpeg)->Unit(benchmark::kMillisecond);

void BM_JpegEncode_SECJpeg(benchmark::State& state)
{
    SECJpeg image;
    MakePicture(image, 24);
    for (auto _ : state) {
        // A new vector in each pass, so the growth of the output is part of the time, as it is for
        // libjpeg's own buffer.
        std::vector<BYTE> out;
        benchmark::DoNotOptimize(image.SaveToMemory(out));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_JpegEncode_SECJpeg)->Unit(benchmark::kMillisecond);

void BM_JpegEncode_libjpeg(benchmark::State& state)
{
    SECJpeg image;
    MakePicture(image, 24);
    const std::size_t rowBytes = image.PaddedRowBytes();
    for (auto _ : state) {
        jpeg_compress_struct cinfo {};
        jpeg_error_mgr err {};
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // With a null buffer, libjpeg allocates and enlarges the output itself and writes the
        // final address and size back through these pointers.
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = kWidth;
        cinfo.image_height = kHeight;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_EXT_BGR;
        // Must follow the input colour space, from which it derives the colour space of the file.
        jpeg_set_defaults(&cinfo);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            // The image is stored bottom-up and JPEG runs top-down: scanline 0 is taken from
            // stored row 1079.
            JSAMPROW row = image.mBits.data() + rowBytes * (kHeight - 1 - cinfo.next_scanline);
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        benchmark::DoNotOptimize(buffer);
        // Destroying the compressor does not release the output; it belongs to the caller and came
        // from malloc.
        std::free(buffer);
    }
}
BENCHMARK(BM_JpegEncode_libjpeg)->Unit(benchmark::kMillisecond);

void BM_GifEncode8Bit(benchmark::State& state)
{
    SECGif image;
    MakePicture(image, 8);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<BYTE> out;
        benchmark::DoNotOptimize(image.SaveToMemory(out));
        // Each pass encodes the same picture, so the size of the last one serves for the counter.
        bytes = out.size();
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GifEncode8Bit)->Unit(benchmark::kMillisecond);

void BM_GifDecode8Bit(benchmark::State& state)
{
    SECGif source;
    MakePicture(source, 8);
    std::vector<BYTE> file;
    source.SaveToMemory(file);
    for (auto _ : state) {
        SECGif image;
        benchmark::DoNotOptimize(image.LoadFromMemory(file.data(), file.size()));
    }
}
BENCHMARK(BM_GifDecode8Bit)->Unit(benchmark::kMillisecond);

// Skips a GIF extension's sub-blocks from pos; the position after its terminator.
std::size_t SkipSubBlocks(const std::vector<BYTE>& file, std::size_t pos)
{
    // Each sub-block is a length byte followed by that many bytes, and a zero length ends the
    // chain. From a block of 3 at position 0, the terminator is at 4 and the result is 5.
    while (pos < file.size() && file[pos] != 0)
        pos += file[pos] + 1u;
    return pos + 1;
}

// 100 frames of 400 x 300, each the program's own encoding of one picture, each kept 4 centiseconds
// and left in place for the next.
std::vector<BYTE> AnimationFile()
{
    SECGif source;
    MakePicture(source, 8, 400, 300);
    std::vector<BYTE> single;
    source.SaveToMemory(single);
    // The 6-byte signature and the 7-byte screen descriptor. Byte 10 holds the flags: the top bit
    // announces a global palette and the low three bits its size, so 7 means 3 << 8 = 768 bytes
    // and pos = 781.
    std::size_t pos = 13;
    if (single[10] & 0x80)
        pos += 3u << ((single[10] & 7) + 1);
    std::vector<BYTE> out(single.begin(), single.begin() + static_cast<std::ptrdiff_t>(pos));
    // Extensions before the picture are dropped, because each frame gets its own control block
    // below. The 2 passes over the introducer and the label.
    while (pos < single.size() && single[pos] == 0x21)
        pos = SkipSubBlocks(single, pos + 2);
    // From the image descriptor up to, but without, the closing trailer byte, which may appear
    // only once, after the last frame.
    const std::vector<BYTE> image(single.begin() + static_cast<std::ptrdiff_t>(pos), single.end() - 1);
    for (int frame = 0; frame < 100; ++frame) {
        // A graphic control extension of 4 data bytes: 1 << 2 is the disposal that leaves the
        // frame in place, then the delay 4 as a low and a high byte, an unused transparent index
        // and the terminator.
        out.insert(out.end(), {0x21, 0xF9, 4, 1 << 2, 4, 0, 0, 0});
        out.insert(out.end(), image.begin(), image.end());
    }
    out.push_back(0x3B);
    return out;
}

void BM_GifAnimationFrames(benchmark::State& state)
{
    const std::vector<BYTE> file = AnimationFile();
    std::size_t frames = 0;
    for (auto _ : state) {
        gif::Animation animation;
        benchmark::DoNotOptimize(gif::ReadFrames(file.data(), file.size(), animation));
        // Reported as a counter, so that a run shows whether all 100 frames were read.
        frames = animation.frames.size();
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_GifAnimationFrames)->Unit(benchmark::kMillisecond);

} // namespace
