// The 3D view at 1280 x 1000, a frame drawn and put on the window: a reference layout of 1,000
// track pieces (1 m straights and 30 degree arcs with ties and rails) on a smooth terrain mesh of
// about 50,000 triangles under its one automatic light, seen across at 1.5 m, from above and facing away; an empty scene; sorting a full translucent queue; entering 3D with the
// first frame; an off-screen picture of 2400 x 2000; a small room with an oval on a mesh, walked.

#include "document/QvxDoc.h"
#include "objects/WZLayer.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/View.h"
#include "platform/user/Desktop.h"
#include "preferences/CWZPreferences.h"
#include "render3d/OpenGLView.h"
#include "render3d/TranslucentOrder.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1000;

struct Settings {
    Settings()
    {
        setenv("QVX_REGISTRY", "/tmp/qvx-render3d-bench-registry", 1);
        prefs = std::make_unique<CWZPreferences>();
        user::ResetWindowSystem();
        user::SetDesktopSize(1920, 1080);
    }
    std::unique_ptr<CWZPreferences> prefs;
};

void EnsureSettings()
{
    static Settings settings;
}

// 1,000 pieces in 25 rows of 40 across a 48 x 30 m floor: straights and arcs in turn.
void AddReferenceLayout(CDocInfo& info)
{
    for (int i = 0; i < 1000; ++i) {
        const double x = (i % 40) * 1.2, y = (i / 40) * 1.2;
        WZObject* piece = nullptr;
        if (i % 2 == 0) {
            piece = new WZLine(WZVector3(x, y, 0.0), WZVector3(x + 1.0, y, 0.0), &info);
        } else {
            auto* arc = new WZCircle(&info);
            arc->mArcRadius = 6.0 / std::numbers::pi; // 1 m along a 30 degree arc
            arc->mArcCenter = WZVector3(x, y - arc->mArcRadius, 0.0);
            arc->mStartAngle = std::numbers::pi / 3.0;
            arc->mEndAngle = std::numbers::pi / 2.0;
            piece = arc;
        }
        piece->SetLayer(info.mCurrentLayer, FALSE);
        piece->SetTrack(TRUE, FALSE);
        info.AssignObjectNumber(piece, FALSE, nullptr);
        piece->RefreshPlanBounds();
        info.mObjects.AddTail(piece);
    }
}

// The floor under the layout: 158 x 158 cells of two faces (49,928 triangles), gently rolling just
// below the track, shaded smoothly from vertex arrays.
constexpr int kTerrainCells = 158;

std::uint32_t TerrainId(int i, int j)
{
    return static_cast<std::uint32_t>(1 + i + (kTerrainCells + 1) * j);
}

void AddTerrain(CDocInfo& info)
{
    auto* mesh = new WZMesh(&info, info.mMeshSpacing);
    mesh->SetLayer(info.mCurrentLayer, FALSE);
    const double cellX = 50.0 / kTerrainCells, cellY = 32.0 / kTerrainCells;
    std::vector<WZMeshNode*> nodes;
    for (int j = 0; j <= kTerrainCells; ++j) {
        for (int i = 0; i <= kTerrainCells; ++i) {
            const double x = -1.0 + i * cellX, y = -1.0 + j * cellY;
            const double z = -0.05 - 0.04 * (1.0 + std::sin(x * 0.7) * std::cos(y * 0.5));
            WZMeshNode* n = MeshNodePool::New({x, y, z}, RGB(90, 140, 60), mesh);
            n->mIdentity = TerrainId(i, j);
            const bool edge = i == 0 || j == 0 || i == kTerrainCells || j == kTerrainCells;
            n->mNodeFlags = edge ? qvx::kNodePerimeter : 0;
            nodes.push_back(n);
        }
    }
    for (int j = 0; j < kTerrainCells; ++j) {
        for (int i = 0; i < kTerrainCells; ++i) {
            WZMeshNode* owner = nodes[static_cast<std::size_t>(TerrainId(i, j) - 1)];
            for (const auto& c : {std::array<std::uint32_t, 3>{TerrainId(i, j), TerrainId(i + 1, j), TerrainId(i + 1, j + 1)},
                                  std::array<std::uint32_t, 3>{TerrainId(i, j), TerrainId(i + 1, j + 1), TerrainId(i, j + 1)}}) {
                MeshFace* f = MeshFacePool::NewBlank();
                std::copy(c.begin(), c.end(), f->cornerIds);
                f->colour = RGB(90, 140, 60);
                owner->mOwnedFaces.push_back(f);
            }
        }
    }
    mesh->mSurface.ReplaceVertices(std::move(nodes), mesh);
    mesh->UpdateNormals();
    mesh->RefreshExtent();
    info.AssignObjectNumber(mesh, FALSE, nullptr);
    info.mObjects.AddTail(mesh);
}

// The reference layout on its floor; without light objects the scene gets its one automatic light.
void FillReference(CDocInfo& info)
{
    AddReferenceLayout(info);
    AddTerrain(info);
}

void AddPiece(CDocInfo& info, WZObject* piece, bool track)
{
    piece->SetLayer(info.mCurrentLayer, FALSE);
    piece->SetTrack(track ? TRUE : FALSE, FALSE);
    info.AssignObjectNumber(piece, FALSE, nullptr);
    piece->RefreshPlanBounds();
    info.mObjects.AddTail(piece);
}

// A small plan as a new user makes one: the four walls of a 4 x 3 m room, an oval of track in it
// (two 2 m straights, two half circles of 0.6 m radius) and the terrain mesh of the reference floor.
void FillRoomOvalMesh(CDocInfo& info)
{
    const WZVector3 corners[] = {{0.0, 0.0, 0.0}, {4.0, 0.0, 0.0}, {4.0, 3.0, 0.0}, {0.0, 3.0, 0.0}};
    for (int i = 0; i < 4; ++i)
        AddPiece(info, new WZLine(corners[i], corners[(i + 1) % 4], &info), false);
    AddPiece(info, new WZLine(WZVector3(1.0, 0.9, 0.0), WZVector3(3.0, 0.9, 0.0), &info), true);
    AddPiece(info, new WZLine(WZVector3(3.0, 2.1, 0.0), WZVector3(1.0, 2.1, 0.0), &info), true);
    for (const auto& [x, from] : {std::pair{3.0, -std::numbers::pi / 2.0}, {1.0, std::numbers::pi / 2.0}}) {
        auto* arc = new WZCircle(&info);
        arc->mArcRadius = 0.6;
        arc->mArcCenter = WZVector3(x, 1.5, 0.0);
        arc->mStartAngle = from;
        arc->mEndAngle = from + std::numbers::pi;
        AddPiece(info, arc, true);
    }
    AddTerrain(info);
}

// A document shown in a 3D view of 1280 x 1000 pixels.
struct Scene {
    explicit Scene(void (*fill)(CDocInfo&))
    {
        EnsureSettings();
        // The scene owns the document: closing its last view must not delete it.
        doc.m_bAutoDelete = FALSE;
        doc.OnNewDocument();
        CDocInfo& info = doc.mDocInfo;
        if (fill != nullptr)
            fill(info);
        info.mNearClip = 0.05;
        info.mFarClip = 100.0;
        info.mBackground3D = 0xFFFFFF;
        Look({-2.0, 15.0, 1.5}, {24.0, 15.0, 0.0});
        frame = new CFrameWnd;
        frame->Create(nullptr, "Bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth + 20, kHeight + 20));
        view = Open();
        user::PumpPending();
    }
    ~Scene()
    {
        if (view != nullptr)
            view->DestroyWindow();
        frame->DestroyWindow();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    COpenGLView* Open()
    {
        auto* made = new COpenGLView;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        if (!made->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), frame,
                          AFX_IDW_PANE_FIRST, &context))
            return nullptr;
        return made;
    }
    void Look(const WZVector3& eye, const WZVector3& target)
    {
        doc.mDocInfo.mCameraEye = eye;
        doc.mDocInfo.mCameraTarget = target;
    }
    // One frame drawn and put on the window.
    void Frame()
    {
        view->RequestRedraw();
        view->RenderFrame();
        CClientDC dc(view);
        view->Present(&dc);
    }
    CQvxDoc doc;
    CFrameWnd* frame = nullptr;
    COpenGLView* view = nullptr;
};

void RunFrames(benchmark::State& state, bool withLayout, const WZVector3& eye, const WZVector3& target)
{
    Scene scene(withLayout ? FillReference : nullptr);
    if (scene.view == nullptr || !scene.view->IsReady()) {
        state.SkipWithError("no 3D view");
        return;
    }
    scene.Look(eye, target);
    scene.Frame();
    for (auto _ : state)
        scene.Frame();
}

void BM_FrameAcross(benchmark::State& state)
{
    RunFrames(state, true, {-2.0, 15.0, 1.5}, {24.0, 15.0, 0.0});
}
BENCHMARK(BM_FrameAcross)->Unit(benchmark::kMillisecond);

void BM_FrameFromAbove(benchmark::State& state)
{
    RunFrames(state, true, {24.0, 15.0, 45.0}, {24.0, 15.5, 0.0});
}
BENCHMARK(BM_FrameFromAbove)->Unit(benchmark::kMillisecond);

// Looking away from almost all of the layout: culling leaves little to draw.
void BM_FrameFacingAway(benchmark::State& state)
{
    RunFrames(state, true, {5.0, 15.0, 1.5}, {-20.0, 15.0, 0.0});
}
BENCHMARK(BM_FrameFacingAway)->Unit(benchmark::kMillisecond);

void BM_FrameEmptyScene(benchmark::State& state)
{
    RunFrames(state, false, {-2.0, 15.0, 1.5}, {24.0, 15.0, 0.0});
}
BENCHMARK(BM_FrameEmptyScene)->Unit(benchmark::kMillisecond);

// Walking through the room round the oval, a step of 2 cm a frame, as the arrow keys walk: run it on
// two cores with the software renderer (taskset -c 0,1 with LP_NUM_THREADS=2) for the rate a user
// sees on such a machine.
void BM_WalkRoomOvalMesh(benchmark::State& state)
{
    Scene scene(FillRoomOvalMesh);
    if (scene.view == nullptr || !scene.view->IsReady()) {
        state.SkipWithError("no 3D view");
        return;
    }
    double along = 0.0;
    for (auto _ : state) {
        along = std::fmod(along + 0.02, 3.0);
        scene.Look({0.5 + along, 0.3, 0.4}, {1.5 + along, 1.5, 0.0});
        scene.Frame();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WalkRoomOvalMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortFullTranslucentQueue(benchmark::State& state)
{
    EnsureSettings();
    std::vector<std::unique_ptr<WZLine>> owned;
    std::vector<WZObject*> queue;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> key(0.0f, 100.0f);
    for (int i = 0; i < WZObject::kMaxTransparent; ++i) {
        owned.push_back(std::make_unique<WZLine>());
        owned.back()->mDepthKey = key(random);
        queue.push_back(owned.back().get());
    }
    std::vector<WZObject*> work;
    for (auto _ : state) {
        work = queue;
        qvx::view3d::SortFarthestFirst(work);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_SortFullTranslucentQueue)->Unit(benchmark::kMillisecond);

// A new view of the reference layout up to its first frame on the window.
void BM_Enter3DWithFirstFrame(benchmark::State& state)
{
    Scene scene(FillReference);
    if (scene.view == nullptr || !scene.view->IsReady()) {
        state.SkipWithError("no 3D view");
        return;
    }
    for (auto _ : state) {
        scene.view->DestroyWindow();
        scene.view = scene.Open();
        if (scene.view == nullptr) {
            state.SkipWithError("the view could not be made again");
            return;
        }
        scene.Frame();
    }
}
BENCHMARK(BM_Enter3DWithFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Offscreen2400x2000(benchmark::State& state)
{
    Scene scene(FillReference);
    if (scene.view == nullptr || !scene.view->IsReady()) {
        state.SkipWithError("no 3D view");
        return;
    }
    scene.Frame();
    std::vector<std::uint32_t> pixels;
    std::string error;
    for (auto _ : state) {
        if (!scene.view->RenderOffscreen(2400, 2000, pixels, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_Offscreen2400x2000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
