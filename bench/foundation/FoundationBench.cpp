/*
 * Times clothoid evaluation, spline fitting and random number generation. The clothoid benchmarks
 * move their input a little on each pass and wrap it at a limit, so the work is not one repeated
 * value. The two spline benchmarks fit the same generated nodes and differ in the analyse flag and
 * in the result they read. CRandomMT and the standard library's Mersenne Twister run through the
 * same loop, so their times can be compared directly.
 */
#include "foundation/Clothoid.h"
#include "foundation/RandomMT.h"
#include "foundation/SplinePath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

void BM_ClothoidPoint(benchmark::State& state)
{
    const WZVector3 origin(1, 2, 0);
    CClothoid c(60.0, 20.0, 1.0, 0.3, 0.0, 1.0, origin);
    double s = 0.0;
    for (auto _ : state) {
        // Starts from the origin again, so no pass builds on the point left by the one before.
        WZVector3 p = origin;
        c.AddWorldOffsetAt(s, p);
        benchmark::DoNotOptimize(p);
        s += 0.37;
        // Keeps s from passing 60: from 59.94 the step leads to 60.31, which wraps to 0.31.
        if (s > 60.0)
            s -= 60.0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClothoidPoint);

void BM_ClothoidSolveLength(benchmark::State& state)
{
    double shift = 0.05;
    for (auto _ : state) {
        // Constructed inside the loop, so the time covers setting up the curve as well as solving
        // it.
        CClothoid c(10.0, 50.0);
        int status = 0;
        benchmark::DoNotOptimize(c.SolveLength(shift, &status));
        // Climbs from 0.05 in steps of 0.01 and restarts once it has gone past 1.0.
        shift = shift > 1.0 ? 0.05 : shift + 0.01;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClothoidSolveLength);

void BM_ClothoidNearestPoint(benchmark::State& state)
{
    const WZVector3 origin(0, 0, 0);
    CClothoid c(40.0, 10.0, 0.0, 0.0, 0.0, 1.0, origin);
    double x = 0.0;
    for (auto _ : state) {
        WZVector3 p = origin;
        EquationPoint rec;
        c.NearestPoint(WZVector3(x, 5.0, 0.0), p, rec, false);
        benchmark::DoNotOptimize(p);
        x = x > 30.0 ? 0.0 : x + 0.7;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClothoidNearestPoint);

// Makes a rising wave: nodes are 2 apart in x, swing 10 to either side in y and climb 0.1 each.
// Node 100 lies at x = 200, z = 10.
std::vector<WZVector3> Nodes(int n)
{
    std::vector<WZVector3> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        pts.emplace_back(i * 2.0, 10.0 * std::sin(i * 0.05), 0.1 * i);
    return pts;
}

// Init is given the node count before the nodes are added, and Fit comes last, when all of them
// are in place.
void FitThrough(SplinePath& path, const std::vector<WZVector3>& pts, bool analyse)
{
    path.Init(static_cast<int>(pts.size()), false);
    for (const auto& p : pts)
        path.AddNode(p);
    path.Fit(analyse);
}

void BM_SplineFit10k(benchmark::State& state)
{
    const auto pts = Nodes(10000);
    for (auto _ : state) {
        SplinePath path;
        FitThrough(path, pts, false);
        benchmark::DoNotOptimize(path.GetSpatialLength());
    }
}
BENCHMARK(BM_SplineFit10k)->Unit(benchmark::kMillisecond);

void BM_SplineFitAnalyse10k(benchmark::State& state)
{
    const auto pts = Nodes(10000);
    for (auto _ : state) {
        SplinePath path;
        FitThrough(path, pts, true);
        benchmark::DoNotOptimize(path.GetLargestCurvature());
    }
}
BENCHMARK(BM_SplineFitAnalyse10k)->Unit(benchmark::kMillisecond);

void BM_MersenneTwister(benchmark::State& state)
{
    std::uint32_t x = 0;
    for (auto _ : state)
        x ^= CRandomMT::Next();
    benchmark::DoNotOptimize(x);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MersenneTwister);

void BM_StdMt19937(benchmark::State& state)
{
    // 5489 is the default seed of std::mt19937, written out.
    std::mt19937 gen(5489u);
    std::uint32_t x = 0;
    for (auto _ : state)
        x ^= gen();
    benchmark::DoNotOptimize(x);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMt19937);

}  // namespace
