// The plan view at 1920 x 1080 over a large imported drawing: 150,000 lines, 2,000 arcs, 2,000 circles
// and 600 labels on several layers. Goals: the first paint after the import under 200 ms, each wheel
// zoom step with its repaint under 50 ms.

#include <benchmark/benchmark.h>

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/planview/QvxView.h"
#include "app/tests/ImportedDrawing.h"
#include "bench/app/BenchShell.h"
#include "document/QvxDoc.h"
#include "foundation/ZelThread.h"
#include "platform/gdi/CDC.h"

namespace {

using qvx::bench::Pump;

constexpr int kPictureWidth = 1920;
constexpr int kPictureHeight = 1080;
constexpr qvx::test::ImportedDrawingCounts kLargeDrawing{150000, 2000, 2000, 600};
// Plan metres across the drawing, with a margin, and the zoom that shows it whole (about ten
// logical units to a pixel).
constexpr double kShownWidth = 12.5;
constexpr double kWholeZoom = kPictureWidth * 10.0 / kShownWidth;
// Steps in before turning back out: the deepest shows about a fortieth of the drawing's width.
constexpr int kZoomStepsEachWay = 12;

// A started program with the drawing imported and a 1920 x 1080 bitmap the plan is painted into.
class ImportedPlan {
public:
    ImportedPlan()
    {
        char name[] = "qvx";
        char* argv[] = {name};
        mApp.SetCommandLine(1, argv);
        mApp.InitInstance();
        for (long round = 0; !mApp.mStartupDone && round < 100000; ++round) {
            Pump();
            mApp.OnIdle(round);
        }
        doc = mApp.GetActiveDocInfo();
        view = doc != nullptr ? dynamic_cast<CQvxView*>(doc->mPlanViewWindow) : nullptr;
        if (doc == nullptr)
            return;
        doc->mDrawingSize = WZVector3(12.0, 6.0, 1.0);
        doc->mDrawingMax = WZVector3(12.0, 6.0, 1.0);
        qvx::test::ImportedDrawingMaker(kLargeDrawing).ImportInto(*doc);
        dc.CreateCompatibleDC(nullptr);
        screen.Attach(CreateScreenIC());
        bitmap.CreateCompatibleBitmap(&screen, kPictureWidth, kPictureHeight);
        old = dc.SelectObject(&bitmap);
    }
    ~ImportedPlan()
    {
        dc.SelectObject(old);
        if (mApp.mMainFrame)
            mApp.mMainFrame->DestroyWindow();
        mApp.ExitInstance();
        ClearShuttingDown();
        SetProgramExiting(false);
    }
    ImportedPlan(const ImportedPlan&) = delete;
    ImportedPlan& operator=(const ImportedPlan&) = delete;

    bool Ready() const { return doc != nullptr && view != nullptr; }
    // The whole drawing in view, as the import leaves it.
    void ShowWhole()
    {
        doc->SetZoom(kWholeZoom);
        doc->mScrollOrigin = POINT{static_cast<LONG>(-0.25 * doc->mZoom), static_cast<LONG>(6.6 * doc->mZoom)};
        doc->RecomputeExtents(FALSE);
        view->ShowAt(doc->mZoom, CPoint(doc->mScrollOrigin));
    }
    void Paint()
    {
        dc.SetMapMode(MM_TEXT);
        dc.FillSolidRect(0, 0, kPictureWidth, kPictureHeight, RGB(255, 255, 255));
        view->OnPrepareDC(&dc);
        CDrawContext context;
        context.mZoom = doc->mZoom;
        context.mViewDirection = doc->mViewDirection;
        context.mScrollOrigin = doc->mScrollOrigin;
        context.mOffScreen = true;
        DrawPlan(&dc, *doc, context, nullptr, false, false);
    }

    CDocInfo* doc = nullptr;
    CQvxView* view = nullptr;
    CDC dc;
    CDC screen;
    CBitmap bitmap;
    CBitmap* old = nullptr;

private:
    qvx::bench::Environment mEnvironment;
    CQvxApp mApp;
};

// A fresh import each time: the first paint finds the objects as the import left them.
void BM_ImportedDrawingFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto plan = std::make_unique<ImportedPlan>();
        if (!plan->Ready()) {
            state.SkipWithError("no plan view");
            return;
        }
        state.ResumeTiming();
        plan->ShowWhole();
        plan->Paint();
        state.PauseTiming();
        plan.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportedDrawingFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportedDrawingWholeRepaint(benchmark::State& state)
{
    ImportedPlan plan;
    if (!plan.Ready()) {
        state.SkipWithError("no plan view");
        return;
    }
    plan.ShowWhole();
    for (auto _ : state)
        plan.Paint();
}
BENCHMARK(BM_ImportedDrawingWholeRepaint)->Unit(benchmark::kMillisecond);

// One wheel notch about a point of the drawing, through the zoom tool as the wheel does it, with the
// repaint; in step by step to a fortieth of the width and back out.
void BM_ImportedDrawingZoomStep(benchmark::State& state)
{
    ImportedPlan plan;
    if (!plan.Ready()) {
        state.SkipWithError("no plan view");
        return;
    }
    plan.ShowWhole();
    plan.Paint();
    CRect client;
    plan.view->GetClientRect(&client);
    CPoint at(client.left + kPictureWidth * 3 / 8, client.top + kPictureHeight * 5 / 8);
    plan.view->ClientToScreen(&at);
    int step = 0;
    for (auto _ : state) {
        const bool in = step % (2 * kZoomStepsEachWay) < kZoomStepsEachWay;
        plan.view->WheelZoom(in ? 120 : -120, at);
        plan.Paint();
        ++step;
    }
}
BENCHMARK(BM_ImportedDrawingZoomStep)->Unit(benchmark::kMillisecond)->Iterations(4 * kZoomStepsEachWay);

} // namespace
