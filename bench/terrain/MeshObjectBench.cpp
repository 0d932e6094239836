// A whole mesh object of about 250,000 faces saved and opened through its file record, the work
// after reading (references, outline, spacing) included (goals: save 150 ms, open 400 ms).

#include "objects/TransferContext.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times a mesh object going to and from an in-memory archive through its own Serialize. A
// generated grid is saved to a byte string, and opening reads that string into an empty mesh, so
// both directions use the same record. Saving reuses one mesh for all iterations, while opening
// needs a new one each time. Both directions give the archive a transfer context before Serialize
// runs.
constexpr int kMeshCells = 354;  // two faces a cell

std::uint32_t MeshGridId(int x, int y)
{
    return static_cast<std::uint32_t>(1 + x + (kMeshCells + 1) * y);
}

void FillMeshGrid(WZMesh& mesh)
{
    std::vector<WZMeshNode*> nodes;
    for (int y = 0; y <= kMeshCells; ++y) {
        for (int x = 0; x <= kMeshCells; ++x) {
            WZMeshNode* n = MeshNodePool::New({x * 0.1, y * 0.1, 0.001 * x}, 0, &mesh);
            n->mIdentity = MeshGridId(x, y);
            n->Set(qvx::kNodePerimeter, x == 0 || y == 0 || x == kMeshCells || y == kMeshCells);
            // The last row and column have no cell beyond them, so the faces come to 354 x 354 x 2
            // = 250,632.
            if (x < kMeshCells && y < kMeshCells) {
                for (const auto& c : {std::array<std::uint32_t, 3>{MeshGridId(x, y), MeshGridId(x + 1, y),
                                                                   MeshGridId(x + 1, y + 1)},
                                      std::array<std::uint32_t, 3>{MeshGridId(x, y), MeshGridId(x + 1, y + 1),
                                                                   MeshGridId(x, y + 1)}}) {
                    MeshFace* f = MeshFacePool::NewBlank();
                    std::copy(c.begin(), c.end(), f->cornerIds);
                    n->mOwnedFaces.push_back(f);
                }
            }
            nodes.push_back(n);
        }
    }
    mesh.mSurface.ReplaceVertices(std::move(nodes), &mesh);
}

std::string SaveMesh(WZMesh& mesh)
{
    // The argument is the growth step: the file gets bigger by 1 MiB at a time, which keeps
    // reallocations few for a large record.
    CMemFile memory(1 << 20);
    qvx::TransferContext transfer;
    CArchive ar(&memory, CArchive::store);
    ar.SetContext(&transfer);
    mesh.Serialize(ar);
    // Closing flushes what the archive still buffers. Taking the length earlier could miss the
    // tail of the record.
    ar.Close();
    const auto length = static_cast<std::size_t>(memory.GetLength());
    // Detach passes the block to the caller, who must free it. The length is read beforehand
    // because the file no longer holds the data afterwards.
    BYTE* data = memory.Detach();
    std::string bytes(reinterpret_cast<const char*>(data), length);
    std::free(data);
    return bytes;
}

void MeshSave(benchmark::State& state)
{
    WZMesh mesh;
    FillMeshGrid(mesh);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveMesh(mesh).size());
    state.counters["faces"] = mesh.TriangleCount();
}

void MeshOpen(benchmark::State& state)
{
    std::string bytes;
    {
        // The source mesh lives only in this block, so just the bytes remain in memory when the
        // timing starts.
        WZMesh mesh;
        FillMeshGrid(mesh);
        bytes = SaveMesh(mesh);
    }
    for (auto _ : state) {
        auto mesh = std::make_unique<WZMesh>();
        // The file reads straight from the string's buffer without copying it, so bytes must stay
        // alive and unchanged through the loop.
        CMemFile memory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        qvx::TransferContext transfer;
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        mesh->Serialize(ar);
        // Asking for the outline inside the timed part counts the work of having it ready.
        benchmark::DoNotOptimize(mesh->mSurface.Outline().size());
        state.PauseTiming();
        // Freeing some 126,000 nodes and their faces is kept out of the open time.
        mesh.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(MeshSave)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
