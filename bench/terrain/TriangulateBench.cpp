// Triangulating a jittered disc to about 10,000 and about 100,000 nodes (goals: 80 ms and 1 s).

#include "terrain/triangulate/MeshTriangulate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A disc whose boundary points sit one spacing apart, so the interior fills at that spacing.
void TriangulateDisc(benchmark::State& state)
{
    const int boundary = static_cast<int>(state.range(0));
    const double spacing = 1.0;
    const double radius = boundary * spacing / (2.0 * 3.14159265358979);
    std::vector<WZVector3> points;
    for (int i = 0; i < boundary; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / boundary;
        const double r = radius * (1.0 + 0.01 * std::sin(i * 12.9898));
        points.push_back({r * std::cos(a), r * std::sin(a), spacing});
    }
    const int first = 1, last = boundary;
    qvx::TriangulationOutput out;
    for (auto _ : state) {
        const int result = qvx::MeshTriangulate(points.data(), 1, &first, &last, boundary, out, 1.01, 0.99);
        if (result != qvx::kTriangulateOk)
            state.SkipWithError("triangulation failed");
        benchmark::DoNotOptimize(out.triangles.data());
    }
    state.counters["nodes"] = out.pointCount;
    state.counters["triangles"] = out.triangleCount;
}

}  // namespace

BENCHMARK(TriangulateDisc)->Arg(470)->Arg(1480)->Unit(benchmark::kMillisecond);
