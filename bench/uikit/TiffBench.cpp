// TIFF load and save of a 6000 x 4000 RGB picture through SECTiff against libtiff alone moving the
// same strips between the file and a plain buffer, uncompressed and LZW. Files live in /dev/shm when
// it exists, so that both sides pay the same (no disk) for their input and output.

#include "uikit/images/SECTiff.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

namespace {

// Compares the time SECTiff and plain libtiff take to load and save the same generated picture,
// with the compression passed as the benchmark argument. The picture is computed once and kept;
// from it one uncompressed and one LZW input file are written on first use and shared by the load
// tests and by the SECTiff save test. The libtiff save test goes straight from the kept pixels.
// Getting the shared data happens before the timed loops, so it does not count.
constexpr std::uint32_t kTiffWidth = 6000;
constexpr std::uint32_t kTiffHeight = 4000;
constexpr std::uint32_t kRowsPerStrip = 64;

// The process id in the name keeps two benchmark runs at the same time from overwriting or
// removing each other's files.
std::string BenchFile(const char* name)
{
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/qvx-bench-" + std::to_string(::getpid()) + "-" + name;
}

// Top-down red-green-blue rows: smooth areas and some noise, so that LZW has work to do.
const std::vector<BYTE>& Pixels()
{
    // Built on the first call and kept until exit: 6000 * 4000 * 3 = 72,000,000 bytes. The noise
    // starts from a fixed seed, so the picture is the same in each run and timings stay
    // comparable.
    static const std::vector<BYTE> pixels = [] {
        std::vector<BYTE> rgb(static_cast<std::size_t>(kTiffWidth) * kTiffHeight * 3);
        unsigned noise = 1;
        BYTE* p = rgb.data();
        for (std::uint32_t y = 0; y < kTiffHeight; ++y)
            for (std::uint32_t x = 0; x < kTiffWidth; ++x, p += 3) {
                noise = noise * 1103515245u + 12345u;
                p[0] = static_cast<BYTE>(255 - y / 16);
                // The sum reaches 249 + 124 = 373 in the far corner, so the cast wraps it to 117;
                // the ramp starts again from 0 wherever it passes 255.
                p[1] = static_cast<BYTE>(x / 24 + y / 32);
                // The squares add up to at most 51,980,002, which fits 32 bits. The noise adds 0
                // to 3, taken from higher bits because the low bits of such a generator repeat
                // after a few steps.
                p[2] = static_cast<BYTE>((x * x + y * y) / 90000 + ((noise >> 16) & 3));
            }
        return rgb;
    }();
    return pixels;
}

// Writes the kept picture strip by strip and returns false if the file cannot be opened or a strip
// fails. rowsPerStrip must be above zero, as the loop advances by it.
bool WriteWithLibtiff(const std::string& path, std::uint16_t compression, std::uint32_t rowsPerStrip)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (t == nullptr)
        return false;
    // These tags have to be set before the first strip is written, because libtiff fixes the
    // layout of the image at that point.
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kTiffWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kTiffHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    const std::size_t lineBytes = kTiffWidth * 3;
    // The codec may change the strip in place: write from a copy.
    std::vector<BYTE> strip(lineBytes * rowsPerStrip);
    bool ok = true;
    for (std::uint32_t row = 0; row < kTiffHeight && ok; row += rowsPerStrip) {
        // The last strip is shorter: with 64 rows per strip, the 63rd starts at row 3968 and holds
        // only 32 rows.
        const std::uint32_t rows = std::min(rowsPerStrip, kTiffHeight - row);
        std::memcpy(strip.data(), Pixels().data() + row * lineBytes, rows * lineBytes);
        ok = TIFFWriteEncodedStrip(t, TIFFComputeStrip(t, row, 0), strip.data(),
                 static_cast<tmsize_t>(rows * lineBytes))
            >= 0;
    }
    // Reached after a failed strip too, so the handle is released on both outcomes.
    TIFFClose(t);
    return ok;
}

// The input files, written once per run and removed at exit.
struct InputFiles {
    std::string none = BenchFile("in-none.tif");
    std::string lzw = BenchFile("in-lzw.tif");
    InputFiles()
    {
        WriteWithLibtiff(none, COMPRESSION_NONE, kRowsPerStrip);
        WriteWithLibtiff(lzw, COMPRESSION_LZW, kRowsPerStrip);
    }
    ~InputFiles()
    {
        std::remove(none.c_str());
        std::remove(lzw.c_str());
    }
    // Anything other than LZW gets the uncompressed file.
    const std::string& For(std::uint16_t compression) const { return compression == COMPRESSION_LZW ? lzw : none; }
};

const InputFiles& Inputs()
{
    // Created by the first benchmark that asks and destroyed at normal program exit, which is when
    // the files are removed.
    static const InputFiles files;
    return files;
}

void BM_TiffLoad_SECTiff(benchmark::State& state)
{
    const std::string& path = Inputs().For(static_cast<std::uint16_t>(state.range(0)));
    for (auto _ : state) {
        // A fresh object in each pass, so allocating the pixel memory is part of the measured
        // time, as it is in the libtiff counterpart.
        SECTiff image;
        if (!image.LoadFromPath(path.c_str()))
            state.SkipWithError(image.GetLastErrorText().c_str());
        benchmark::DoNotOptimize(image.mBits.data());
    }
}
BENCHMARK(BM_TiffLoad_SECTiff)->Arg(COMPRESSION_NONE)->Arg(COMPRESSION_LZW)->Unit(benchmark::kMillisecond);

void BM_TiffLoad_libtiff(benchmark::State& state)
{
    const std::string& path = Inputs().For(static_cast<std::uint16_t>(state.range(0)));
    for (auto _ : state) {
        TIFF* t = TIFFOpen(path.c_str(), "r");
        if (t == nullptr) {
            state.SkipWithError("libtiff cannot open the file");
            // Leaves the loop so that the null handle does not reach the reads below.
            break;
        }
        std::vector<BYTE> pixels(static_cast<std::size_t>(TIFFScanlineSize64(t)) * kTiffHeight);
        const tmsize_t stripSize = TIFFStripSize(t);
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(t); ++s) {
            // Full strips are 1,152,000 bytes, so strip 62 starts at 71,424,000. Only 576,000
            // bytes remain in the buffer there, and the size passed is cut down to that.
            const std::size_t offset = static_cast<std::size_t>(s) * stripSize;
            TIFFReadEncodedStrip(t, s, pixels.data() + offset,
                static_cast<tmsize_t>(std::min<std::size_t>(stripSize, pixels.size() - offset)));
        }
        TIFFClose(t);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_TiffLoad_libtiff)->Arg(COMPRESSION_NONE)->Arg(COMPRESSION_LZW)->Unit(benchmark::kMillisecond);

void BM_TiffSave_SECTiff(benchmark::State& state)
{
    SECTiff image;
    if (!image.LoadFromPath(Inputs().none.c_str())) {
        state.SkipWithError(image.GetLastErrorText().c_str());
        return;
    }
    // The picture always comes from the uncompressed file; only this field decides how it is
    // saved.
    image.mCompression = static_cast<DWORD>(state.range(0));
    const std::string path = BenchFile("out-ours.tif");
    for (auto _ : state) {
        if (!image.SaveToPath(path.c_str()))
            state.SkipWithError(image.GetLastErrorText().c_str());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_TiffSave_SECTiff)->Arg(COMPRESSION_NONE)->Arg(COMPRESSION_LZW)->Unit(benchmark::kMillisecond);

void BM_TiffSave_libtiff(benchmark::State& state)
{
    // Called for its side effect: the picture is generated here and not inside the first timed
    // pass. The copy of each strip in WriteWithLibtiff does count.
    Pixels();
    const std::string path = BenchFile("out-libtiff.tif");
    for (auto _ : state) {
        if (!WriteWithLibtiff(path, static_cast<std::uint16_t>(state.range(0)), kRowsPerStrip))
            state.SkipWithError("libtiff cannot write the file");
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_TiffSave_libtiff)->Arg(COMPRESSION_NONE)->Arg(COMPRESSION_LZW)->Unit(benchmark::kMillisecond);

} // namespace
