// A 4000 x 3000 JPEG picture placed in the plan, drawn into a 1920 x 1080 bitmap once it is loaded
// (goal: 25 ms).

#include "objects/DrawContext.h"
#include "platform/gdi/AfxGdi.h"
#include "scenery/image/WZImage.h"
#include "uikit/images/SECDib.h"
#include "uikit/images/SECJpeg.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A colour gradient as a 24-bit BMP file image.
std::vector<BYTE> GradientBmp(int width, int height)
{
    // A BMP row is padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
    // while 4000 needs 12,000 and takes no padding.
    const std::uint32_t row = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t size = 54 + row * static_cast<std::uint32_t>(height);
    std::vector<BYTE> bmp(size, 0);
    // Writes the low byte first, as BMP wants it: 0x4D42 becomes the bytes 42 4D, the letters BM.
    auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + i] = static_cast<BYTE>(value >> (8 * i));
    };
    put(0, 0x4D42, 2);
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y) {
        // With a positive height the rows are stored bottom up, so y = 0 is the lowest row of the
        // picture.
        BYTE* p = bmp.data() + 54 + row * static_cast<std::uint32_t>(y);
        for (int x = 0; x < width; ++x) {
            p[3 * x] = static_cast<BYTE>(x * 255 / width);
            p[3 * x + 1] = static_cast<BYTE>(y * 255 / height);
            p[3 * x + 2] = static_cast<BYTE>((x + y) & 0xFF);
        }
    }
    return bmp;
}

void BM_DrawLargeJpeg(benchmark::State& state)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qvx-bench-" + std::to_string(::getpid()) + ".jpg")).string();
    {
        // The 36 MB of BMP data, the bitmap and the JPEG coder live in this block alone and are
        // gone before the drawing is timed.
        const std::vector<BYTE> bmp = GradientBmp(4000, 3000);
        SECDib dib;
        SECJpeg jpeg;
        if (!dib.LoadFromMemory(bmp.data(), bmp.size()) || !jpeg.CopyImage(dib) || !jpeg.SaveToPath(path.c_str())) {
            state.SkipWithError("the test picture could not be written");
            return;
        }
    }
    WZImage image;
    image.SetFileName(path.c_str());
    image.SetKeepAspect(false);
    image.SetUpperLeft(WZVector3(0.0, 10.8, 0.0));
    image.SetLowerRight(WZVector3(19.2, 0.0, 0.0));
    CDrawContext view;
    // 19.2 x 10.8 units at zoom 100 make 1920 x 1080, the size of the bitmap below.
    view.mZoom = 100.0;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(1920, 1080, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    image.GetBounds(view);
    // There is no return here: after SkipWithError the timed loop makes no rounds, and the lines
    // below it still put the old bitmap back and delete the file.
    if (image.LoadPicture() == nullptr)
        state.SkipWithError("the test picture could not be read");
    for (auto _ : state)
        image.Draw2D(view, nullptr, &dc);
    dc.SelectObject(old);
    std::remove(path.c_str());
}
BENCHMARK(BM_DrawLargeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
