// The plan drawing of 1,000 box texts of two lines, 16 pixels high, filling a 1920 x 1080 bitmap
// (goal: 25 ms).

#include "objects/DrawContext.h"
#include "platform/gdi/AfxGdi.h"
#include "scenery/text/WZText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times the plan drawing of a grid of two-line box texts into a memory bitmap. The texts, the view
// and the bitmap are set up once, and the bounds are worked out before the clock starts.
void BM_DrawBoxTexts(benchmark::State& state)
{
    std::vector<std::unique_ptr<WZText>> texts;
    for (int i = 0; i < 1000; ++i) {
        auto text = std::make_unique<WZText>();
        // At zoom 400 a column is 48 pixels wide and a row 43.2 high, so 40 columns and 25 rows
        // come to 1920 x 1080.
        const WZVector3 at(0.12 * (i % 40), 2.7 - 0.108 * (i / 40), 0.0);
        text->mStart = at;
        text->mEnd = at + WZVector3(0.11, -0.1, 0.0);
        text->mBoxWidth = 0.11;
        text->mBoxHeight = 0.1;
        text->SetSize(0.04);
        text->SetText("Yard 12\nTrack 3");
        texts.push_back(std::move(text));
    }
    CDrawContext view;
    view.mZoom = 400.0;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(1920, 1080, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    for (auto& text : texts)
        text->GetBounds(view);
    for (auto _ : state) {
        for (auto& text : texts)
            text->Draw2D(view, nullptr, &dc);
    }
    dc.SelectObject(old);
}
BENCHMARK(BM_DrawBoxTexts)->Unit(benchmark::kMillisecond);

}  // namespace
