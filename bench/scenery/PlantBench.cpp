// A depth-5 pine (up to 531,441 segments) grown from its rule (goal: 300 ms), again and as a new
// plant, and the plan drawing of 1,000 oaks into a bitmap (goal: 40 ms).

#include "foundation/RandomMT.h"
#include "objects/DrawContext.h"
#include "platform/gdi/AfxGdi.h"
#include "scenery/plant/WZRuleFractal.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

void BM_GrowPine(benchmark::State& state)
{
    CRandomMT::Seed(3);
    WZRuleFractal pine;
    pine.PlaceAt(WZVector3(), 40, 87.1);
    pine.mDepth = 5;
    for (auto _ : state)
        pine.Grow();
    state.counters["segments"] = static_cast<double>(pine.Segments().size());
}
BENCHMARK(BM_GrowPine)->Unit(benchmark::kMillisecond);

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A new pine each time, as placing one does: its skeleton goes into memory it has not touched
// before (the page faults taken per pine show how much).
void BM_GrowPineFresh(benchmark::State& state)
{
    CRandomMT::Seed(3);
    long faults = 0;
    for (auto _ : state) {
        const long before = MinorFaults();
        auto pine = std::make_unique<WZRuleFractal>();
        pine->PlaceAt(WZVector3(), 40, 87.1);
        pine->mDepth = 5;
        pine->Grow();
        faults += MinorFaults() - before;
        benchmark::DoNotOptimize(pine->Segments().data());
    }
    state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GrowPineFresh)->Unit(benchmark::kMillisecond);

void BM_DrawOaks(benchmark::State& state)
{
    CRandomMT::Seed(4);
    std::vector<std::unique_ptr<WZRuleFractal>> oaks;
    for (int i = 0; i < 1000; ++i) {
        auto oak = std::make_unique<WZRuleFractal>();
        oak->PlaceAt(WZVector3(0.3 * (i % 40), 0.3 * (i / 40), 0.0), 36, 87.1);
        oaks.push_back(std::move(oak));
    }
    CDrawContext view;
    view.mZoom = 100.0;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(1280, 1000, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    size_t segments = 0;
    for (auto _ : state) {
        for (auto& oak : oaks)
            oak->Draw2D(view, &pen, &dc);
    }
    for (auto& oak : oaks)
        segments += oak->Segments().size();
    dc.SelectObject(old);
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_DrawOaks)->Unit(benchmark::kMillisecond);

}  // namespace
