// The mesh's own operations at the sizes users reach: a surface of about 60,000 nodes built from one
// outline (goal 1.5 s), a grid of about 100,000 nodes sampled from a 1,000-point path (1 s), contours
// of 250,000 faces at 20 and 200 levels (150 ms, 1.5 s), a diagonal swap pass (100 ms) and one vertex
// edit on 125,000 vertices (20 ms), and trimming 250,000 faces to an outline of 500 vertices (1 s).

#include "terrain/mesh/MeshContours.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Times the larger editing operations on a mesh: building from an outline or a path, tracing
// contours, swapping diagonals, moving one vertex and trimming. The two build benchmarks create
// their mesh inside the timed loop, while the others start from one rolling grid made beforehand.
// Swapping and vertex editing keep working on that same grid, so each iteration meets what the
// previous one left. Trimming works on a fresh copy each time, so its input stays the same.
constexpr double kPi = 3.141592653589793;

// A rolling grid of the given size in metres at 0.1 m.
std::unique_ptr<WZMesh> RollingGrid(double side)
{
    auto mesh = std::make_unique<WZMesh>();
    mesh->mSpacing = 0.1;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}})
        mesh->mOutlinePath.push_back(MeshNodePool::New({x, y, 0}, 0, mesh.get()));
    mesh->BuildRegularGrid(true, true);
    // The slow waves span about -1 to 1. The small ripple repeats every 0.48 m, about five cells,
    // which gives contours and diagonal swaps fine detail to work on.
    for (WZMeshNode* n : mesh->mSurface.Vertices())
        n->pos.z = std::sin(n->pos.x * 0.7) * std::cos(n->pos.y * 0.5) + 0.02 * std::sin(n->pos.x * 13.0);
    return mesh;
}

void BuildFromOneOutline(benchmark::State& state)
{
    WZPolygon circle;
    // The circle is left open: i = 400 would repeat the first point. Neighbouring points are about
    // 0.27 m apart, wider than the 0.1 m mesh spacing.
    for (int i = 0; i < 400; ++i) {
        const double a = 2 * kPi * i / 400;
        circle.AppendPoint(WZVector3(17.0 * std::cos(a), 17.0 * std::sin(a), 0.0));
    }
    const WZPolygon* polygons[] = {&circle};
    std::size_t nodes = 0;
    for (auto _ : state) {
        WZMesh mesh;
        mesh.mSpacing = 0.1;
        benchmark::DoNotOptimize(mesh.BuildFromPolygons(polygons, 1));
        nodes = mesh.mSurface.Vertices().size();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BuildFromOneOutline)->Unit(benchmark::kMillisecond)->Iterations(2);

void GridFromPath(benchmark::State& state)
{
    std::size_t nodes = 0;
    for (auto _ : state) {
        WZMesh mesh;
        mesh.mSpacing = 0.1;
        // The path is built inside the timed loop, so creating its 1,000 nodes counts too. Its
        // points lie about 0.099 m apart, close to the mesh spacing, and its height rises and
        // falls three times round the circle.
        for (int i = 0; i < 1000; ++i) {
            const double a = 2 * kPi * i / 1000;
            mesh.mOutlinePath.push_back(MeshNodePool::New(
                {16 + 15.8 * std::cos(a), 16 + 15.8 * std::sin(a), 0.3 * std::sin(3 * a)}, 0, &mesh));
        }
        benchmark::DoNotOptimize(mesh.BuildRegularGrid(true, false));
        nodes = mesh.mSurface.Vertices().size();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(GridFromPath)->Unit(benchmark::kMillisecond)->Iterations(2);

void Contours(benchmark::State& state)
{
    const auto mesh = RollingGrid(35.4);
    // The traced range is 2.0 high, so the argument 20 gives a step of 0.1 and 200 a step of 0.01.
    const double spacing = 2.0 / static_cast<double>(state.range(0));
    std::size_t lines = 0;
    for (auto _ : state) {
        // A new vector for each run, so lines from an earlier trace are not counted again.
        std::vector<qvx::ContourLine> out;
        qvx::TraceContours(mesh->mSurface, -1.0, 1.0, spacing, out, nullptr);
        lines = out.size();
    }
    state.counters["faces"] = mesh->TriangleCount();
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(Contours)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void SwapPass(benchmark::State& state)
{
    const auto mesh = RollingGrid(35.4);
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh->SwapDiagonalsPass());
    state.counters["faces"] = mesh->TriangleCount();
}
BENCHMARK(SwapPass)->Unit(benchmark::kMillisecond);

void EditVertex(benchmark::State& state)
{
    const auto mesh = RollingGrid(35.4);
    // Picked once, halfway along the vertex list, so the search for a vertex is not timed and each
    // iteration edits the same one.
    WZMeshNode* centre = mesh->mSurface.Vertices()[mesh->mSurface.Vertices().size() / 2];
    for (auto _ : state)
        mesh->EditVertex(centre, 0.01, 0.5, WZMesh::kShapeMound, 1.0, false);
    state.counters["vertices"] = static_cast<double>(mesh->mSurface.Vertices().size());
}
BENCHMARK(EditVertex)->Unit(benchmark::kMillisecond);

void TrimToOutline(benchmark::State& state)
{
    const auto mesh = RollingGrid(35.4);
    std::size_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Trimming changes the mesh, so it works on a copy made with the clock stopped. The grid
        // itself stays whole and still supplies the face count before trimming.
        WZMesh copy(*mesh);
        // A wavy loop of 500 vertices crossing faces all round.
        WZPolygon outline;
        for (int i = 0; i < 500; ++i) {
            const double a = 2 * kPi * i / 500;
            // The radius swings between 12.5 and 15.5 in nine lobes. Around the centre (17.7,
            // 17.7) that stays between 2.2 and 33.2, inside the 35.4 m grid, so the whole loop
            // lies over faces.
            const double r = 14.0 + 1.5 * std::sin(9.0 * a);
            outline.AppendPoint(WZVector3(17.7 + r * std::cos(a), 17.7 + r * std::sin(a), 0.0));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy.TrimToSize(outline));
        faces = static_cast<std::size_t>(copy.TriangleCount());
    }
    state.counters["faces before"] = mesh->TriangleCount();
    state.counters["faces after"] = static_cast<double>(faces);
}
BENCHMARK(TrimToOutline)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
