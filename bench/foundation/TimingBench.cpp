/*
 * Times a sliding sample window and a frame timer over long runs of synthetic input. Both
 * benchmarks build a fresh object in each pass and keep the last returned value alive, so the loop
 * cannot be optimised away.
 */
#include "foundation/FrameTiming.h"
#include "foundation/SampleWindow.h"

#include <benchmark/benchmark.h>

namespace {

// Goal: 10,000,000 samples under 250 ms.
void BM_SampleWindowAdd10M(benchmark::State& state)
{
    for (auto _ : state) {
        WZSampleWindow window(1024);
        double mean = 0.0;
        // The samples cycle through 0 to 255, so a window of 1024 spans four whole cycles.
        for (int i = 0; i < 10'000'000; ++i)
            mean = window.Add(static_cast<double>(i & 255));
        benchmark::DoNotOptimize(mean);
    }
}
BENCHMARK(BM_SampleWindowAdd10M)->Unit(benchmark::kMillisecond);

// Goal: 1,000,000 frames under 100 ms.
void BM_FrameTimingTick1M(benchmark::State& state)
{
    for (auto _ : state) {
        WZFrameTiming timing;
        timing.Restart(true, 0.0);
        int frames = 0;
        // Times start 17, 34, 51, 64, 81: the low bits of i make the steps uneven, 17, 17, 13, 17,
        // while they average 16.
        for (int i = 1; i <= 1'000'000; ++i)
            frames = timing.Tick(i * 16.0 + (i & 3), false);
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_FrameTimingTick1M)->Unit(benchmark::kMillisecond);

}  // namespace
