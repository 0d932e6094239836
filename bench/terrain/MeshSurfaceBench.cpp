// A grid surface of 250,000 faces: saving its node records, resolving them after reading with the
// outline rebuilt, and 100,000 elevation queries along rows, by hint and through a plan index
// (goals: 150 ms for a whole save, 400 ms for a whole open, 150 ms for the queries).

#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "terrain/mesh/MeshElevationIndex.h"
#include "terrain/mesh/MeshNodeRecord.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/MeshSurface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

// Exercises a bare surface without a mesh object around it: writing node records, linking nodes
// after a load, and looking up heights. FillGrid leaves faces that know their corners only by id,
// and LinkAfterLoad must run before the surface is saved or queried. The height benchmarks also
// compute the face normals first. Both of them ask for the same 100,000 points, so their times can
// be compared directly.
constexpr int kCells = 354;  // 354 x 354 cells, two faces each: about 250,000 faces

// Ids start at 1 and go row by row, so they follow the order in which FillGrid adds the nodes: (0,
// 0) is 1, (0, 1) is 356 and the last node is 126,025.
std::uint32_t GridId(int x, int y)
{
    return static_cast<std::uint32_t>(1 + x + (kCells + 1) * y);
}

// Nodes and faces as a file holds them: identifiers, not yet resolved.
void FillGrid(MeshSurface& surface)
{
    for (int y = 0; y <= kCells; ++y) {
        for (int x = 0; x <= kCells; ++x) {
            WZMeshNode* n = MeshNodePool::New({x * 0.1, y * 0.1, 0.05 * std::sin(x * 0.1) * std::cos(y * 0.1)}, 0,
                                              nullptr);
            n->mIdentity = GridId(x, y);
            const bool edge = x == 0 || y == 0 || x == kCells || y == kCells;
            n->Set(qvx::kNodePerimeter, edge);
            // Border nodes at the far x or y have no cell to own. The others own both halves of
            // their cell, split along the diagonal from (x, y) to (x + 1, y + 1).
            if (x < kCells && y < kCells) {
                for (const auto& c : {std::array<std::uint32_t, 3>{GridId(x, y), GridId(x + 1, y), GridId(x + 1, y + 1)},
                                      std::array<std::uint32_t, 3>{GridId(x, y), GridId(x + 1, y + 1), GridId(x, y + 1)}}) {
                    MeshFace* f = MeshFacePool::NewBlank();
                    std::copy(c.begin(), c.end(), f->cornerIds);
                    n->mOwnedFaces.push_back(f);
                }
            }
            surface.AddVertex(n, nullptr);
        }
    }
}

void SurfaceSaveNodeRecords(benchmark::State& state)
{
    MeshSurface surface;
    FillGrid(surface);
    surface.LinkAfterLoad();
    for (auto _ : state) {
        // A new file for each iteration, so the cost of growing it in 1 MiB steps is part of the
        // save time.
        CMemFile memory(1 << 20);
        qvx::TransferContext transfer;
        CArchive ar(&memory, CArchive::store);
        ar.SetContext(&transfer);
        for (const WZMeshNode* n : surface.Vertices())
            qvx::WriteMeshNodeRecord(ar, *n, false);
        // Flushes the archive's buffer, so the length below covers the last records too.
        ar.Close();
        benchmark::DoNotOptimize(memory.GetLength());
    }
    state.counters["faces"] = surface.FaceCount();
}

void SurfaceResolveAndOutline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Linking turns ids into resolved corners, so a linked surface cannot serve a second run.
        // Each iteration fills a new one while the clock is stopped.
        auto surface = std::make_unique<MeshSurface>();
        FillGrid(*surface);
        state.ResumeTiming();
        surface->LinkAfterLoad();
        benchmark::DoNotOptimize(surface->Outline().size());
        state.PauseTiming();
        // Tears the surface down off the clock, leaving only linking and the outline in the
        // result.
        surface.reset();
        state.ResumeTiming();
    }
}

void SurfaceElevationAlongRows(benchmark::State& state)
{
    MeshSurface surface;
    FillGrid(surface);
    surface.LinkAfterLoad();
    for (WZMeshNode* n : surface.Vertices())
        n->ComputeFaceNormals();
    for (auto _ : state) {
        // The hint lasts from one query to the next but starts empty in each iteration, so each
        // run pays for finding its first face.
        WZMeshNode* hint = nullptr;
        double sum = 0.0;
        for (int i = 0; i < 100000; ++i) {
            // A row has 1,000 queries 0.0353 m apart, about a third of a cell, so the next point
            // is usually in the same face or close by. At i = 1000, x jumps back to 0.05 and y
            // moves up by 0.353. The largest values are about 35.31 and 35.00, inside the 35.4 m
            // grid.
            const double x = 0.05 + (i % 1000) * 0.0353, y = 0.05 + (i / 1000) * 0.353;
            sum += surface.ElevationAtPoint({x, y, 0.0}, &hint, 0.0);
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The same queries through a plan index built for them.
void SurfaceElevationIndexed(benchmark::State& state)
{
    MeshSurface surface;
    FillGrid(surface);
    surface.LinkAfterLoad();
    for (WZMeshNode* n : surface.Vertices())
        n->ComputeFaceNormals();
    for (auto _ : state) {
        // Built inside the timed loop, so the result includes the cost of the index as well as the
        // lookups. The surface must not change while the index is in use.
        const MeshElevationIndex index(surface);
        double sum = 0.0;
        for (int i = 0; i < 100000; ++i) {
            const double x = 0.05 + (i % 1000) * 0.0353, y = 0.05 + (i / 1000) * 0.353;
            sum += index.ElevationAt({x, y, 0.0}, 0.0);
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(SurfaceElevationIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceSaveNodeRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceResolveAndOutline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SurfaceElevationAlongRows)->Unit(benchmark::kMillisecond);
