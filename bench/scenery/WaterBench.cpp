// The wave grid's step at 128 x 128 and 1000 x 1000 (goals: 1 ms and 80 ms) and its mesh update at
// 1000 x 1000 (goal: 15 ms), on a grid already rippled by a disturbance.

#include "scenery/water/CFluidSurface.h"

#include <benchmark/benchmark.h>

namespace {

void Ripple(CFluidSurface& grid)
{
    grid.mPotential.At(grid.mRows / 2, grid.mCols / 2) = 1.0;
    grid.Step();
}

void BM_WaterStep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CFluidSurface grid(n, n, 0.01, 87.1, 100.0);
    Ripple(grid);
    for (auto _ : state)
        grid.Step();
    benchmark::DoNotOptimize(grid.mHeight.Data());
}
BENCHMARK(BM_WaterStep)->Arg(128)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WaterMeshUpdate(benchmark::State& state)
{
    CFluidSurface grid(1000, 1000, 0.01, 87.1, 100.0);
    Ripple(grid);
    for (auto _ : state)
        grid.UpdateMesh(1.0);
    benchmark::DoNotOptimize(grid.mNormals.data());
}
BENCHMARK(BM_WaterMeshUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
