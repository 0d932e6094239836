// Conforming 100,000 vertices, each goal 1 s: to 30 contour lines of 500 vertices, to 5,000 survey
// points and to 500 track pieces.

#include "document/CDocInfo.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "track/line/WZLine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Times three ways of fitting one rolling ground mesh to other shapes. Each benchmark prepares its
// contours, points or track once, then builds a new mesh in each iteration with the clock stopped,
// so no run starts from a mesh that was already conformed. The vertex count is read after the
// conform call, so the counter shows the mesh as the last iteration left it. Contours and survey
// points scale with the side length, while the track rows are laid out with fixed numbers and need
// a mesh at least about 30.5 m wide.
constexpr double kSide = 31.6;

// About 100,000 vertices on a 0.1 m grid, gently rolling.
std::unique_ptr<WZMesh> ConformGrid()
{
    auto mesh = std::make_unique<WZMesh>();
    mesh->mSpacing = 0.1;
    // The corners run anticlockwise from the origin. Spacing and outline are what the grid is
    // built from, so both are set before BuildRegularGrid. A side of 31.6 m is 316 steps of 0.1 m,
    // and 317 x 317 is 100,489.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {kSide, 0.0}, {kSide, kSide}, {0.0, kSide}})
        mesh->mOutlinePath.push_back(MeshNodePool::New({x, y, 0}, 0, mesh.get()));
    mesh->BuildRegularGrid(true, true);
    // The corners lie at z = 0, so the relief is added once the grid exists. Heights stay within
    // 0.3 of zero.
    for (WZMeshNode* n : mesh->mSurface.Vertices())
        n->pos.z = 0.3 * std::sin(n->pos.x * 0.4) * std::cos(n->pos.y * 0.3);
    return mesh;
}

qvx::ConformSection Section()
{
    qvx::ConformSection s;
    s.halfWidth = 0.05;
    s.cutSlope = s.fillSlope = 1.0;
    s.cutWidth = s.fillWidth = 0.3;
    return s;
}

void ConformToContours(benchmark::State& state)
{
    std::vector<qvx::ConformPath> contours;
    for (int line = 0; line < 30; ++line) {
        qvx::ConformPath path;
        path.section = Section();
        // Thirty lines have 29 gaps, so y0 runs from 0.5 to 31.1 in steps of about 1.06 m. Each
        // line carries the same sine in x, so neighbours keep that gap and never cross.
        const double y0 = 0.5 + line * (kSide - 1.0) / 29.0;
        for (int i = 0; i < 500; ++i) {
            // Runs from -0.5 to 32.1, so each contour overshoots the mesh on both sides. Dividing
            // by 499 puts the last of the 500 points exactly on the far end.
            const double x = -0.5 + (kSide + 1.0) * i / 499.0;
            path.points.emplace_back(x, y0 + 0.2 * std::sin(x * 1.3), 0.05 * line);
        }
        contours.push_back(std::move(path));
    }
    std::size_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto mesh = ConformGrid();
        state.ResumeTiming();
        benchmark::DoNotOptimize(mesh->ConformToContours(contours));
        vertices = mesh->mSurface.Vertices().size();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(ConformToContours)->Unit(benchmark::kMillisecond)->Iterations(2);

void ConformToSurveyPoints(benchmark::State& state)
{
    std::vector<WZVector3> points;
    for (int i = 0; i < 5000; ++i) {
        // A scattered but repeatable spread: the golden angle round a growing radius.
        const double r = kSide * 0.5 * std::sqrt((i + 0.5) / 5000.0);
        // The square root above keeps the points evenly dense by area. The radius grows from 0.158
        // to just under 15.8, so the points fill the circle inside the square and leave its
        // corners empty.
        const double a = i * 2.399963229728653;
        const double x = kSide * 0.5 + r * std::cos(a);
        const double y = kSide * 0.5 + r * std::sin(a);
        points.emplace_back(x, y, 0.2 * std::sin(x) + 0.1 * std::cos(y * 0.7));
    }
    std::size_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto mesh = ConformGrid();
        state.ResumeTiming();
        benchmark::DoNotOptimize(mesh->ConformToTopography(points));
        vertices = mesh->mSurface.Vertices().size();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(ConformToSurveyPoints)->Unit(benchmark::kMillisecond)->Iterations(2);

void ConformToTrack(benchmark::State& state)
{
    CDocInfo doc;
    // 500 straights of 0.6 m winding across the mesh in rows.
    std::vector<std::unique_ptr<WZLine>> pieces;
    // Targets hold plain pointers to the lines. Each line has its own unique_ptr, so the vector
    // can grow without moving it, but pieces must outlive the timed loop.
    std::vector<qvx::ConformTarget> targets;
    for (int i = 0; i < 500; ++i) {
        // Fifty pieces a row: piece 57 is in row 1, so it starts at x = 4.7, y = 4.5 and height
        // 0.1.
        const int row = i / 50;
        const double y = 1.5 + row * 3.0;
        const double x0 = 0.5 + (i % 50) * 0.6;
        pieces.push_back(std::make_unique<WZLine>(WZVector3(x0, y, 0.1 * row), WZVector3(x0 + 0.6, y + 0.05, 0.1 * row), &doc));
        targets.push_back({pieces.back().get(), Section(), 0.02, false});
    }
    std::size_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto mesh = ConformGrid();
        state.ResumeTiming();
        benchmark::DoNotOptimize(mesh->ConformToObjects(targets));
        vertices = mesh->mSurface.Vertices().size();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(ConformToTrack)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
