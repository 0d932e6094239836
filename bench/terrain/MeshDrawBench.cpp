// A mesh of about 250,000 faces drawn in 3D at 1280 x 1000 on an off-screen context (goals: arrays
// rebuilt 40 ms, a smooth frame 100 ms, the flat list compiled 350 ms and replayed 70 ms) and in the
// plan at 1920 x 1080 (goal 500 ms).

#include "objects/DrawContext.h"
#include "bench/PlanSurface.h"
#include "platform/gl/OffscreenGLContext.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// Measures three costs of showing a coloured grid mesh: rebuilding its vertex arrays, drawing
// frames through OpenGL, and painting the plan into a device context. All of them start from the
// same generated grid, whose faces name their corners by node id. The frame benchmark needs a
// current context before it touches the mesh, and draws once ahead of the timing so that later
// frames can reuse what that draw prepared.
constexpr int kDrawCells = 354;  // two faces a cell
constexpr int kWidth = 1280;
constexpr int kHeight = 1000;

// Counts from 1 along each row, so 0 is never given out: (0, 0) is 1, (354, 0) is 355 and (0, 1)
// is 356. The stride is kDrawCells + 1 because a row has one more node than it has cells.
std::uint32_t DrawGridId(int x, int y)
{
    return static_cast<std::uint32_t>(1 + x + (kDrawCells + 1) * y);
}

std::unique_ptr<WZMesh> DrawnGrid()
{
    auto mesh = std::make_unique<WZMesh>();
    std::vector<WZMeshNode*> nodes;
    for (int y = 0; y <= kDrawCells; ++y) {
        for (int x = 0; x <= kDrawCells; ++x) {
            WZMeshNode* n = MeshNodePool::New({x * 0.1, y * 0.1, 0.001 * x}, RGB(x % 256, 120, y % 256), mesh.get());
            n->mIdentity = DrawGridId(x, y);
            n->Set(qvx::kNodePerimeter, x == 0 || y == 0 || x == kDrawCells || y == kDrawCells);
            // A node owns the two faces of the cell beyond it in x and y, so the last row and
            // column own none. Cell (0, 0) gives 1, 2, 357 and 1, 357, 356, both anticlockwise.
            // Nodes 356 and 357 do not exist yet at that point, so the faces can only refer to
            // them by id.
            if (x < kDrawCells && y < kDrawCells) {
                for (const auto& c : {std::array<std::uint32_t, 3>{DrawGridId(x, y), DrawGridId(x + 1, y),
                                                                   DrawGridId(x + 1, y + 1)},
                                      std::array<std::uint32_t, 3>{DrawGridId(x, y), DrawGridId(x + 1, y + 1),
                                                                   DrawGridId(x, y + 1)}}) {
                    MeshFace* f = MeshFacePool::NewBlank();
                    std::copy(c.begin(), c.end(), f->cornerIds);
                    n->mOwnedFaces.push_back(f);
                }
            }
            nodes.push_back(n);
        }
    }
    // Handed over in one go, once each id that a face mentions has its node. The normals follow
    // because they depend on the finished surface.
    mesh->mSurface.ReplaceVertices(std::move(nodes), mesh.get());
    mesh->UpdateNormals();
    return mesh;
}

// The whole mesh in view from above.
bool BeginFrame(COffscreenGLContext& context)
{
    // The first call creates the context; later calls reuse it and only reset the frame.
    if (!context.IsValid() && !context.Create(kWidth, kHeight))
        return false;
    context.MakeCurrent();
    glViewport(0, 0, kWidth, kHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Stretches the 35.4 m square over the whole viewport, so a cell covers about 3.6 by 2.8
    // pixels. Heights reach only 0.354, well inside the depth range.
    glOrtho(0, kDrawCells * 0.1, 0, kDrawCells * 0.1, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return true;
}

void MeshArraysRebuilt(benchmark::State& state)
{
    auto mesh = DrawnGrid();
    for (auto _ : state) {
        mesh->BuildVertexArrays();
        benchmark::DoNotOptimize(mesh->mArrayIndices.data());
    }
}
BENCHMARK(MeshArraysRebuilt)->Unit(benchmark::kMillisecond);

// mode 0: smooth frame; 1: flat list compiled; 2: flat list replayed.
void MeshFrame(benchmark::State& state)
{
    COffscreenGLContext context;
    if (!BeginFrame(context)) {
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    auto mesh = DrawnGrid();
    const auto mode = state.range(0);
    mesh->SetFlagB(WZMesh::kSmoothShading, mode == 0);
    mesh->SetFlagB(WZMesh::kShowFascia, false);
    CDrawContext view;
    view.mColorMode = 3;
    // An untimed first draw. Without it, the first frame of mode 2 would include compiling the
    // list it is meant to replay.
    mesh->Draw3D(view, 0, 0);
    for (auto _ : state) {
        BeginFrame(context);
        if (mode == 1)
            mesh->ReleaseDrawCaches();
        mesh->Draw3D(view, 0, 0);
        // OpenGL may queue commands and return early. Waiting here puts the drawing itself into
        // the measured time.
        glFinish();
    }
    // Deleting a display list needs its context to be current, so this is done while the context
    // still exists.
    mesh->DeleteDisplayList();
}
BENCHMARK(MeshFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole mesh filling the plan's height, every face a filled polygon.
void MeshPlan(benchmark::State& state)
{
    auto mesh = DrawnGrid();
    PlanSurface surface;
    CDC& dc = surface.dc;
    CDrawContext view;
    view.mColorMode = 3;
    // 1080 pixels over 35.4 m is about 30.5 pixels per metre, so a cell is about 3 pixels wide.
    view.mZoom = 1080.0 / (kDrawCells * 0.1);
    view.mClientSize = SIZE{1920, 1080};
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh->Draw2D(view, nullptr, &dc));
}
BENCHMARK(MeshPlan)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
