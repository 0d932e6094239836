// Raster engine throughput: lines, polygons, text and blits on a full-HD surface.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// An off-screen drawing surface: a memory device context with its own bitmap selected, so drawing
// on dc lands in that bitmap. The previous bitmap is kept in old because it has to be put back
// before cleanup.
struct Screen {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Screen(int w = 1920, int h = 1080)
    {
        HDC screen = CreateScreenIC();
        dc = CreateCompatibleDC(screen);
        // Made compatible with the screen and not with dc, since in GDI a new memory context holds
        // a monochrome bitmap and would pass that format on. The screen context is only a model
        // and can go straight afterwards.
        bitmap = CreateCompatibleBitmap(screen, w, h);
        DeleteDC(screen);
        old = SelectObject(dc, bitmap);
    }
    ~Screen()
    {
        // The bitmap must be out of the context before it is deleted; GDI does not delete one that
        // is still selected.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void BM_RandomLines100k(benchmark::State& state)
{
    Screen s;
    // A fixed seed gives the same lines in each run, and drawing the numbers here keeps the
    // generator out of the timed loop.
    std::mt19937 rng(1);
    std::vector<POINT> pts(200000);
    for (POINT& p : pts)
        p = POINT{static_cast<LONG>(rng() % 1920), static_cast<LONG>(rng() % 1080)};
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    SelectObject(s.dc, pen);
    for (auto _ : state) {
        // Points are used in pairs, so 200,000 of them make 100,000 separate lines.
        for (size_t i = 0; i < pts.size(); i += 2) {
            MoveToEx(s.dc, pts[i].x, pts[i].y, nullptr);
            LineTo(s.dc, pts[i + 1].x, pts[i + 1].y);
        }
    }
    // A stock pen takes the place of the custom one, which can then be deleted because it is no
    // longer selected.
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}
BENCHMARK(BM_RandomLines100k)->Unit(benchmark::kMillisecond);

void BM_FilledPolygons10k(benchmark::State& state)
{
    Screen s;
    std::mt19937 rng(2);
    std::vector<POINT> pts;
    for (int i = 0; i < 10000; ++i) {
        // Centres lie in 60 to 1859 across and 60 to 1019 down, and vertices stray at most 50 from
        // them, so each polygon stays inside the 1920 by 1080 surface.
        const int cx = static_cast<int>(rng() % 1800) + 60;
        const int cy = static_cast<int>(rng() % 960) + 60;
        for (int k = 0; k < 20; ++k)
            pts.push_back(POINT{cx + static_cast<LONG>(rng() % 101) - 50, cy + static_cast<LONG>(rng() % 101) - 50});
    }
    HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
    SelectObject(s.dc, brush);
    // The vertices lie in one flat array, so polygon i starts at element i * 20. They are in
    // random order around the centre, so the outlines can cross themselves.
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            Polygon(s.dc, pts.data() + i * 20, 20);
    SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}
BENCHMARK(BM_FilledPolygons10k)->Unit(benchmark::kMillisecond);

void BM_TextOut10k(benchmark::State& state)
{
    Screen s;
    // A negative height asks for the character height without internal leading, which corresponds
    // to the font size of 13 in the Cairo benchmark.
    HFONT font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(s.dc, font);
    SetBkMode(s.dc, TRANSPARENT);
    const char* text = "Turnout No. 6 left 1";
    // The multipliers scatter the text and the remainders keep its origin on the surface: i = 50
    // gives x = 1850 % 1800 = 50 and y = 650. The last argument, 20, is the length of the string.
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            TextOut(s.dc, (i * 37) % 1800, (i * 13) % 1060, text, 20);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}
BENCHMARK(BM_TextOut10k)->Unit(benchmark::kMillisecond);

// The same strings through Cairo's own text drawing, with the face our "Arial" resolves to.
void BM_CairoShowText10k(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    const char* text = "Turnout No. 6 left 1";
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Cairo places text by its baseline, while TextOut by default takes the top of the
            // cell, so the ascent is added to reach the same position.
            cairo_move_to(cr, (i * 37) % 1800, (i * 13) % 1060 + extents.ascent);
            cairo_show_text(cr, text);
        }
        // Completes pending drawing inside the timed loop.
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoShowText10k)->Unit(benchmark::kMillisecond);

void BM_BitBltFullHd(benchmark::State& state)
{
    Screen a;
    Screen b;
    for (auto _ : state)
        BitBlt(b.dc, 0, 0, 1920, 1080, a.dc, 0, 0, SRCCOPY);
}
BENCHMARK(BM_BitBltFullHd)->Unit(benchmark::kMillisecond);

// The raster operations that rubber bands, drag outlines and masks use, each beside a plain loop
// doing the same to the same two pixel buffers.
constexpr DWORD kRops[] = {SRCINVERT, SRCAND, SRCPAINT, DSTINVERT, PATINVERT};

// Registers one run per raster operation. Both benchmarks below apply it, so their results pair up
// operation by operation.
void RopArgs(benchmark::internal::Benchmark* b)
{
    for (DWORD rop : kRops)
        b->Arg(rop);
}

void BM_BitBltFullHdRop(benchmark::State& state)
{
    Screen a;
    Screen b;
    HBRUSH brush = CreateSolidBrush(RGB(40, 90, 200));
    // The brush goes into the destination context, where PATINVERT takes its pattern from; the
    // other operations in the list do not use it.
    SelectObject(b.dc, brush);
    const DWORD rop = static_cast<DWORD>(state.range(0));
    for (auto _ : state)
        BitBlt(b.dc, 0, 0, 1920, 1080, a.dc, 0, 0, rop);
    SelectObject(b.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}
BENCHMARK(BM_BitBltFullHdRop)->Apply(RopArgs)->Unit(benchmark::kMillisecond);

void BM_PlainLoopFullHdRop(benchmark::State& state)
{
    Screen a;
    Screen b;
    GdiPixelBuffer src, dst;
    GdiGetBitmapBuffer(a.bitmap, &src);
    GdiGetBitmapBuffer(b.bitmap, &dst);
    const DWORD rop = static_cast<DWORD>(state.range(0));
    const uint32_t brush = 0xC85A28; // the brush above as a pixel
    for (auto _ : state) {
        for (int y = 0; y < dst.height; ++y) {
            // The stride counts bytes, so the row address is worked out on the byte pointer before
            // the cast to 32-bit pixels.
            auto* d = reinterpret_cast<uint32_t*>(dst.bits + static_cast<std::ptrdiff_t>(y) * dst.stride);
            const auto* s = reinterpret_cast<const uint32_t*>(src.bits + static_cast<std::ptrdiff_t>(y) * src.stride);
            // The operation is chosen once per row, which leaves the pixel loops free of that
            // branch. PATINVERT is the only listed value that reaches the default.
            switch (rop) {
            case SRCINVERT: for (int x = 0; x < dst.width; ++x) d[x] ^= s[x]; break;
            case SRCAND: for (int x = 0; x < dst.width; ++x) d[x] &= s[x]; break;
            case SRCPAINT: for (int x = 0; x < dst.width; ++x) d[x] |= s[x]; break;
            case DSTINVERT: for (int x = 0; x < dst.width; ++x) d[x] = ~d[x]; break;
            default: for (int x = 0; x < dst.width; ++x) d[x] ^= brush; break;
            }
        }
        // Makes the compiler treat the pixels as read by others, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoopFullHdRop)->Apply(RopArgs)->Unit(benchmark::kMillisecond);

} // namespace
