// The 3D mesh editor's hover over a surface of about 50,000 faces at 1280 x 1000 (goal 40 ms): the
// pointer goes back and forth between two places farther apart than the wider pick region, so each
// hover runs all three selection passes before it finds the vertex; and, for comparison, a pointer
// that stays by the cone, found by the first pass.

#include "commands/MeshEditTarget.h"
#include "document/QvxDoc.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/View.h"
#include "platform/user/Desktop.h"
#include "preferences/CWZPreferences.h"
#include "render3d/OpenGLView.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Builds a document with one mesh, shows it in a 3D view with the mesh editor open, and times
// HoverMeshAt. Both benchmarks run through HoverBench and differ only in whether the pointer moves
// between hovers. The order of the setup matters: the mesh is in the document before the view is
// created, and the editor is open and one frame drawn before the first hover.
constexpr int kHoverWidth = 1280;
constexpr int kHoverHeight = 1000;
constexpr int kHoverCells = 158;  // two faces a cell: 49,928 faces

// Numbers the nodes from 1, row by row with 159 to a row: (0, 0) is 1, (158, 0) is 159 and (0, 1)
// is 160. Nodes carry these numbers and faces name their corners by them, so both must come from
// here.
std::uint32_t HoverGridId(int x, int y)
{
    return static_cast<std::uint32_t>(1 + x + (kHoverCells + 1) * y);
}

// A gently rolling square of 15.8 m with 0.1 m cells.
WZMesh* RollingSquare(CDocInfo& info)
{
    auto* mesh = new WZMesh(&info);
    mesh->mSpacing = 0.1;
    mesh->mSpread = 0.5;
    std::vector<WZMeshNode*> nodes;
    for (int y = 0; y <= kHoverCells; ++y) {
        for (int x = 0; x <= kHoverCells; ++x) {
            // The remainder runs from 0 to 10, which gives heights from 0 to 0.5 m that are the
            // same in every run.
            const double z = 0.05 * ((x * 7 + y * 3) % 11);
            WZMeshNode* n = MeshNodePool::New({x * 0.1, y * 0.1, z}, RGB(40, 140, 40), mesh);
            n->mIdentity = HoverGridId(x, y);
            n->Set(qvx::kNodePerimeter, x == 0 || y == 0 || x == kHoverCells || y == kHoverCells);
            // A node owns the two faces of the cell that starts at it, so the last row and column
            // own none.
            if (x < kHoverCells && y < kHoverCells) {
                // Both triangles share the cell's diagonal and run anticlockwise seen from above:
                // the first cell gives 1, 2, 161 and 1, 161, 160. Corners may name nodes that are
                // not made yet, because the numbers are computed, not looked up.
                for (const auto& c : {std::array<std::uint32_t, 3>{HoverGridId(x, y), HoverGridId(x + 1, y),
                                                                   HoverGridId(x + 1, y + 1)},
                                      std::array<std::uint32_t, 3>{HoverGridId(x, y), HoverGridId(x + 1, y + 1),
                                                                   HoverGridId(x, y + 1)}}) {
                    MeshFace* f = MeshFacePool::NewBlank();
                    std::copy(c.begin(), c.end(), f->cornerIds);
                    n->mOwnedFaces.push_back(f);
                }
            }
            nodes.push_back(n);
        }
    }
    mesh->mSurface.ReplaceVertices(std::move(nodes), mesh);
    mesh->UpdateNormals();
    mesh->RefreshExtent();
    mesh->SetLayer(info.mCurrentLayer, FALSE);
    info.AssignObjectNumber(mesh, FALSE, nullptr);
    info.mObjects.AddTail(mesh);
    return mesh;
}

void HoverBench(benchmark::State& state, bool jumping)
{
    setenv("QVX_REGISTRY", "/tmp/qvx-mesh-hover-bench-registry", 1);
    const auto prefs = std::make_unique<CWZPreferences>();
    user::ResetWindowSystem();
    user::SetDesktopSize(1920, 1080);
    CQvxDoc doc;
    // The document is on the stack, so closing its last view must not delete it.
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    WZMesh* mesh = RollingSquare(doc.mDocInfo);
    auto* frame = new CFrameWnd;
    frame->Create(nullptr, "Bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, kHoverWidth + 20, kHoverHeight + 20));
    auto* view = new COpenGLView;
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    const bool made = view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kHoverWidth, kHoverHeight),
                                   frame, AFX_IDW_PANE_FIRST, &context) != FALSE;
    user::PumpPending();
    // The tests run from left to right, so the editor is opened only on a created view and the
    // frame is drawn only with the editor open.
    if (!made || !view->OpenMeshEditor(*mesh, std::make_unique<MeshEditTarget>(*mesh)) || !view->RenderFrame()) {
        state.SkipWithError("no 3D view");
        frame->DestroyWindow();
        return;
    }
    bool left = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(view->HoverMeshAt(left ? kHoverWidth / 4 : 3 * kHoverWidth / 4, kHoverHeight / 2));
        // When jumping is true this flips left, so x goes 320, 960, 320; when it is false left
        // stays true and x stays 320. y is 500 in both cases.
        left = left != jumping;
    }
    frame->DestroyWindow();
}

void BM_MeshEditorHover(benchmark::State& state)
{
    HoverBench(state, true);
}
BENCHMARK(BM_MeshEditorHover)->Unit(benchmark::kMillisecond);

void BM_MeshEditorHoverNearCone(benchmark::State& state)
{
    HoverBench(state, false);
}
BENCHMARK(BM_MeshEditorHoverNearCone)->Unit(benchmark::kMillisecond);

} // namespace
