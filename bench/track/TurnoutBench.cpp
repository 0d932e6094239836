// Turnouts: reading and writing a library of 10,000 designs, and rebuilding 10,000 turnouts of all
// nine types from their records.

#include "objects/ProgramServices.h"
#include "track/turnout/TurnoutLibrary.h"
#include "track/turnout/WZTurnout.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<WZTurnoutData> Designs(int count)
{
    std::vector<WZTurnoutData> designs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        WZTurnoutData& d = designs[static_cast<size_t>(i)];
        d.name.Format("Design %d", i);
        d.partLeft.Format("L-%d", i);
        d.partRight.Format("R-%d", i);
        d.type = i % 9;
        d.frogValue = 4.0 + (i % 5);
        if (d.type == WZTurnoutData::Crossing || d.type > WZTurnoutData::Crossing)
            d.closureRadius = d.entryLength;
    }
    return designs;
}

std::string BenchFile()
{
    return "/tmp/qvx-turnout-bench-" + std::to_string(::getpid()) + ".tdf";
}

void BM_WriteLibrary(benchmark::State& state)
{
    const std::vector<WZTurnoutData> designs = Designs(10000);
    NullProgramServices services;
    const std::string path = BenchFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(qvx::turnout::WriteTurnoutCsv(false, path, designs.data(), 10000, services));
    std::remove(path.c_str());
}

void BM_ReadLibrary(benchmark::State& state)
{
    const std::vector<WZTurnoutData> designs = Designs(10000);
    NullProgramServices services;
    const std::string path = BenchFile();
    qvx::turnout::WriteTurnoutCsv(false, path, designs.data(), 10000, services);
    for (auto _ : state) {
        const qvx::turnout::TurnoutLibrary library = qvx::turnout::LoadTurnoutLibrary(path, false, services);
        benchmark::DoNotOptimize(library.count);
    }
    std::remove(path.c_str());
}

void BM_RebuildTurnouts(benchmark::State& state)
{
    const std::vector<WZTurnoutData> designs = Designs(10000);
    std::vector<std::unique_ptr<WZTurnout>> turnouts;
    for (const WZTurnoutData& d : designs) {
        turnouts.push_back(std::make_unique<WZTurnout>());
        turnouts.back()->Rebuild(&d);
    }
    for (auto _ : state) {
        for (auto& t : turnouts)
            benchmark::DoNotOptimize(t->Rebuild());
    }
}

} // namespace

// Goals: each under 100 ms, the rebuild under 500 ms.
BENCHMARK(BM_WriteLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTurnouts)->Unit(benchmark::kMillisecond);
