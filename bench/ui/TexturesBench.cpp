// A paint palette of the most colours read from text.

#include <benchmark/benchmark.h>

#include <string>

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

} // namespace
