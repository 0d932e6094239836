// Texture upload, TGA reading and strip drawing on the headless GL context.

#include "objects/WZObject.h"
#include "platform/gl/OffscreenGLContext.h"
#include "render3d/WZTexture.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

// Times three jobs: uploading a square texture to GL, reading a TGA picture held in memory, and
// drawing quad strips. The two GL benchmarks start with BenchContext, which hands out one context
// for the whole process, creates it if it is not valid yet and makes it current again at every
// call; they skip with an error if it is still not valid. The TGA benchmark builds its own file
// bytes and does not ask for the context.
COffscreenGLContext& BenchContext()
{
    static COffscreenGLContext context;
    if (!context.IsValid())
        context.Create(1280, 1000);
    context.MakeCurrent();
    return context;
}

WZTexture PatternTexture(int side)
{
    WZTexture t;
    t.mWidth = t.mImageWidth = side;
    t.mHeight = t.mImageHeight = side;
    t.mPixels.resize(static_cast<std::size_t>(side) * side * 4);
    // The cast keeps the low byte, so the values wrap: byte 36 is 252 and byte 37 is 259 - 256 =
    // 3.
    for (std::size_t i = 0; i < t.mPixels.size(); ++i)
        t.mPixels[i] = static_cast<BYTE>(i * 7);
    return t;
}

// Upload of a square texture with its mipmaps, colour or the grey copy of display style 0.
void BM_TextureUpload(benchmark::State& state)
{
    if (!BenchContext().IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    WZTexture t = PatternTexture(static_cast<int>(state.range(0)));
    const bool grey = state.range(1) != 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.Upload(grey));
        // GL may only queue the upload, so the wait puts the work itself into the measured time.
        glFinish();
        t.FreeGLTexture();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(t.mPixels.size()));
}
BENCHMARK(BM_TextureUpload)->Args({512, 0})->Args({512, 1})->Args({2048, 0})->Unit(benchmark::kMillisecond);

// A 1000 x 1000 24-bit TGA file read from memory and padded to 1024 x 1024.
void BM_TgaRead(benchmark::State& state)
{
    constexpr int kSide = 1000;
    std::string file(18, '\0');
    file[2] = 2;
    // TGA keeps its sizes low byte first: 1000 is 0x03E8, so E8 goes before 03.
    file[12] = static_cast<char>(kSide & 0xFF);
    file[13] = static_cast<char>(kSide >> 8);
    file[14] = file[12];
    file[15] = file[13];
    file[16] = 24;
    file.append(static_cast<std::size_t>(kSide) * kSide * 3, '\x40');
    for (auto _ : state) {
        WZTexture t;
        benchmark::DoNotOptimize(t.ReadTga(reinterpret_cast<const BYTE*>(file.data()), file.size(), 0));
    }
}
BENCHMARK(BM_TgaRead)->Unit(benchmark::kMillisecond);

// 1,000 strips of 256 vertices (a track body's worth), drawn lit and flushed.
void BM_StripDraw(benchmark::State& state)
{
    if (!BenchContext().IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    CQuadStrip strip;
    for (int i = 0; i < 256; ++i) {
        // Two neighbouring vertices share one x because i / 2 drops the remainder: 0 and 1 give
        // -1.0, 254 and 255 give 0.984.
        const float x = static_cast<float>(i / 2) / 64.0f - 1.0f;
        strip.AddVertex({x, (i % 2) * 0.01f, -0.5f}, {0.0f, 0.0f, 1.0f});
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < 1000; ++i)
            strip.Draw(RGB(i & 0xFF, 128, 64));
        glFinish();
    }
    glDisable(GL_LIGHTING);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_StripDraw)->Unit(benchmark::kMillisecond);

} // namespace
