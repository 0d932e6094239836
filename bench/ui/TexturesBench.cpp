// A paint palette of the most colours read from text, and the texture list repainting 100 large
// pictures from their kept thumbnails.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/user/Desktop.h"
#include "render3d/WZTexture.h"
#include "ui/textures/CTextureListBox.h"
#include "ui/textures/PaletteFile.h"

namespace {

void BM_ReadPalette1024(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 1024; ++i)
        text += "\"Colour, " + std::to_string(i) + "\", " + std::to_string(i % 256) + ", 16, 46\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(qvx::ui::ReadPaletteText(text));
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_ReadPalette1024)->Unit(benchmark::kMicrosecond);

// The list counting the thumbnails it draws, so the figure is known to cover all of them.
class CountingTextureList : public CTextureListBox {
public:
    void DrawItem(LPDRAWITEMSTRUCT draw) override
    {
        ++drawn;
        CTextureListBox::DrawItem(draw);
    }
    long drawn = 0;
};

// 100 textures of 1024 x 1024, each with its own picture.
std::vector<std::unique_ptr<WZTexture>> LargeTextures()
{
    constexpr int kTextures = 100;
    constexpr int kSide = 1024;
    std::vector<std::unique_ptr<WZTexture>> textures;
    for (int i = 0; i < kTextures; ++i) {
        auto texture = std::make_unique<WZTexture>();
        texture->mName.Format("texture%03d.tga", i);
        texture->mWidth = texture->mHeight = kSide;
        texture->mPixels.resize(static_cast<size_t>(kSide) * kSide * 4);
        for (size_t p = 0; p < texture->mPixels.size(); ++p)
            texture->mPixels[p] = static_cast<BYTE>(p / 4 % 251 + static_cast<size_t>(i));
        textures.push_back(std::move(texture));
    }
    return textures;
}

// The list in ten columns of ten large thumbnails, every one on the screen; paint(list, textures) runs
// in the timed loop.
template <class Paint>
void TextureListPaints(benchmark::State& state, Paint paint)
{
    user::ResetWindowSystem();
    const std::vector<std::unique_ptr<WZTexture>> textures = LargeTextures();
    const int width = 10 * CTextureListBox::kLargeColumn;
    const int height = 10 * CTextureListBox::kLargeItem;
    CWnd host;
    host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, width + 40, height + 40, nullptr, nullptr);
    CountingTextureList list;
    list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_MULTICOLUMN | LBS_NOTIFY,
                CRect(0, 0, width, height), &host, 100);
    list.Clear();
    for (const auto& texture : textures)
        list.AddTexture(texture.get());
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    list.drawn = 0;
    for (auto _ : state)
        paint(list, textures);
    state.counters["drawn"] = benchmark::Counter(static_cast<double>(list.drawn), benchmark::Counter::kAvgIterations);
    list.DestroyWindow();
    host.DestroyWindow();
    user::ResetWindowSystem();
}

// Goal: 100 textures of 1024 x 1024 repaint under 50 ms once their thumbnails are made.
void BM_RepaintTextures100(benchmark::State& state)
{
    TextureListPaints(state, [](CountingTextureList& list, const auto&) {
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    });
}
BENCHMARK(BM_RepaintTextures100)->Unit(benchmark::kMillisecond);

// The first paint after the list is filled, which scales every picture to its thumbnail (what every
// repaint cost before the thumbnails were kept).
void BM_FirstPaintTextures100(benchmark::State& state)
{
    TextureListPaints(state, [](CountingTextureList& list, const std::vector<std::unique_ptr<WZTexture>>& textures) {
        list.Clear();
        for (const auto& texture : textures)
            list.AddTexture(texture.get());
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    });
}
BENCHMARK(BM_FirstPaintTextures100)->Unit(benchmark::kMillisecond);

} // namespace
