// The plan view at 1920 x 1080 over a large imported drawing: 150,000 lines, 2,000 arcs, 2,000 circles
// and 600 labels on several layers. Goals: the first paint after the import under 200 ms, each wheel
// zoom step with its repaint under 50 ms.

#include <benchmark/benchmark.h>

#include "app/planview/QvxView.h"
#include "app/tests/ImportedDrawing.h"
#include "app/tests/PlanPicture.h"
#include "bench/app/BenchShell.h"
#include "document/CDocInfo.h"

#include <memory>

namespace {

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
class ImportedPlan : public qvx::bench::StartedProgram {
public:
    ImportedPlan()
    {
        if (!Ready())
            return;
        doc->mDrawingSize = WZVector3(12.0, 6.0, 1.0);
        doc->mDrawingMax = WZVector3(12.0, 6.0, 1.0);
        qvx::test::ImportedDrawingMaker(kLargeDrawing).ImportInto(*doc);
        picture = std::make_unique<qvx::test::PlanPicture>(*doc, *view, kPictureWidth, kPictureHeight);
    }

    // The whole drawing in view, as the import leaves it.
    void ShowWhole() { picture->ShowAt(kWholeZoom, WZVector3(-0.25, 6.6, 0.0)); }
    void Paint() { picture->Paint(); }

    std::unique_ptr<qvx::test::PlanPicture> picture;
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
