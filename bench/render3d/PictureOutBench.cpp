// Getting pictures out of the 3D view of the reference layout at 1280 x 1000: a click pick, the
// screen to BMP and JPEG files and to the clipboard, and the view to a 2400 x 2000 JPEG file.

#include "document/QvxDoc.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/View.h"
#include "platform/user/Desktop.h"
#include "preferences/CWZPreferences.h"
#include "render3d/OpenGLView.h"
#include "render3d/ScreenPicture.h"
#include "track/line/WZLine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Times a pick and several picture exports from a 3D view of 1,000 track lines. Each benchmark
// builds its own PictureScene, whose constructor sets up preferences, document, windows and a
// first frame, and gives up with an error if Ready() is false. The scene is made before the timed
// loop and torn down when the function returns, so neither counts. The file benchmarks write the
// same path in each pass and remove it after the loop.
constexpr int kPictureWidth = 1280;
constexpr int kPictureHeight = 1000;

struct PictureScene {
    PictureScene()
    {
        setenv("QVX_REGISTRY", "/tmp/qvx-picture-bench-registry", 1);
        prefs = std::make_unique<CWZPreferences>();
        user::ResetWindowSystem();
        user::SetDesktopSize(1920, 1080);
        doc.m_bAutoDelete = FALSE;
        doc.OnNewDocument();
        CDocInfo& info = doc.mDocInfo;
        // 1,000 straights of 1 m in rows, seen across at 1.5 m.
        for (int i = 0; i < 1000; ++i) {
            // The remainder gives the column and the whole-number division the row, so piece 999
            // starts at x 46.8, y 28.8. A step of 1.2 m leaves gaps of 0.2 m between the pieces of
            // a row.
            const double x = (i % 40) * 1.2, y = (i / 40) * 1.2;
            auto* piece = new WZLine(WZVector3(x, y, 0.0), WZVector3(x + 1.0, y, 0.0), &info);
            piece->SetLayer(info.mCurrentLayer, FALSE);
            piece->SetTrack(TRUE, FALSE);
            info.AssignObjectNumber(piece, FALSE, nullptr);
            piece->RefreshPlanBounds();
            info.mObjects.AddTail(piece);
        }
        info.mNearClip = 0.05;
        // The farthest piece ends about 52 m from the eye, well inside this distance.
        info.mFarClip = 100.0;
        info.mCameraEye = {-2.0, 15.0, 1.5};
        info.mCameraTarget = {24.0, 15.0, 0.0};
        frame = new CFrameWnd;
        frame->Create(nullptr, "Bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, kPictureWidth + 20, kPictureHeight + 20));
        view = new COpenGLView;
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        // A failed Create leaves view null, which the first frame, Ready() and the destructor all
        // test for.
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kPictureWidth, kPictureHeight), frame,
                          AFX_IDW_PANE_FIRST, &context))
            view = nullptr;
        user::PumpPending();
        // Drawn here so that the cost of the first frame stays out of the measured loops.
        if (view != nullptr)
            view->RenderFrame();
    }
    ~PictureScene()
    {
        // The view goes before its parent: destroying the frame first would take the child window
        // with it and leave view pointing at a window already gone.
        if (view != nullptr)
            view->DestroyWindow();
        frame->DestroyWindow();
    }
    // A copy would hold the same raw window pointers, and both destructors would destroy them.
    PictureScene(const PictureScene&) = delete;
    PictureScene& operator=(const PictureScene&) = delete;
    bool Ready() const { return view != nullptr && view->IsReady(); }

    // Declared before doc, so it is destroyed after it.
    std::unique_ptr<CWZPreferences> prefs;
    CQvxDoc doc;
    CFrameWnd* frame = nullptr;
    COpenGLView* view = nullptr;
};

void BM_ClickPick(benchmark::State& state)
{
    PictureScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no 3D view");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.view->PickAt(kPictureWidth / 2, kPictureHeight / 2 + 40));
}
BENCHMARK(BM_ClickPick)->Unit(benchmark::kMillisecond);

// Shared by the BMP and JPEG benchmarks, which differ only in type and file name. A failed export
// ends the run with an error, so no time is reported for pictures that were not written.
void ScreenToFile(benchmark::State& state, int type, const char* name)
{
    PictureScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no 3D view");
        return;
    }
    const std::string path = std::string("/tmp/") + name;
    for (auto _ : state) {
        if (!scene.view->ExportScreenToFile(path.c_str(), type)) {
            state.SkipWithError("the picture was not saved");
            return;
        }
    }
    std::remove(path.c_str());
}

void BM_ScreenToBmp(benchmark::State& state)
{
    ScreenToFile(state, 1, "qvx-bench-screen.bmp");
}
BENCHMARK(BM_ScreenToBmp)->Unit(benchmark::kMillisecond);

void BM_ScreenToJpeg(benchmark::State& state)
{
    ScreenToFile(state, qvx::view3d::kPictureJpeg, "qvx-bench-screen.jpg");
}
BENCHMARK(BM_ScreenToJpeg)->Unit(benchmark::kMillisecond);

void BM_ScreenToClipboard(benchmark::State& state)
{
    PictureScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no 3D view");
        return;
    }
    for (auto _ : state) {
        if (!scene.view->CopyToClipboard()) {
            state.SkipWithError("the clipboard took nothing");
            return;
        }
    }
}
BENCHMARK(BM_ScreenToClipboard)->Unit(benchmark::kMillisecond);

void BM_ViewToJpeg2400x2000(benchmark::State& state)
{
    PictureScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no 3D view");
        return;
    }
    for (auto _ : state) {
        // The size is independent of the window: 4.8 million pixels against 1.28 million on the
        // screen, 3.75 times as many.
        if (!scene.view->ExportViewToFile(2400, 2000, "/tmp/qvx-bench-view.jpg", qvx::view3d::kPictureJpeg)) {
            state.SkipWithError("the picture was not saved");
            return;
        }
    }
    std::remove("/tmp/qvx-bench-view.jpg");
}
// A fixed count of two passes replaces the library's own search for a count, which keeps this slow
// benchmark short.
BENCHMARK(BM_ViewToJpeg2400x2000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
