// The plan view's paints at 1920 x 1080 over 10,000 track pieces (goal: each under 16 ms): the whole
// plan with its grid, zoomed in far enough for rails and ties, one scroll step and one wheel-zoom
// step, each with its repaint.

#include <benchmark/benchmark.h>

#include "app/planview/QvxView.h"
#include "app/tests/PlanPicture.h"
#include "bench/app/BenchShell.h"
#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "track/line/WZLine.h"

#include <memory>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A started program whose document holds 100 by 100 straight pieces over a 10 m square, and a
// 1920 x 1080 bitmap the plan is painted into.
class PlanFixture : public qvx::bench::StartedProgram {
public:
    PlanFixture()
    {
        if (!Ready())
            return;
        doc->mDrawingSize = WZVector3(10.0, 10.0, 1.0);
        doc->mDrawingMax = WZVector3(10.0, 10.0, 1.0);
        doc->mShowGrid = doc->mShowGridMajor = doc->mShowGridMinor = 1;
        for (int i = 0; i < 10000; ++i) {
            const double x = (i % 100) * 0.1, y = (i / 100) * 0.1;
            auto* piece = new WZLine(WZVector3(x, y, 0), WZVector3(x + 0.09, y + 0.03, 0), doc);
            piece->SetLayer(doc->mCurrentLayer, FALSE);
            piece->SetTrack(TRUE, FALSE);
            doc->AssignObjectNumber(piece, TRUE, nullptr);
            doc->AddObject(piece, FALSE, FALSE);
        }
        doc->RecomputeExtents(FALSE);
        picture = std::make_unique<qvx::test::PlanPicture>(*doc, *view, kWidth, kHeight);
    }
    // Shows the plan with this zoom and the window's top-left at a model point.
    void ShowAt(double zoom, const WZVector3& topLeft) { picture->SetMapping(zoom, topLeft); }
    void Paint() { picture->Paint(); }

    std::unique_ptr<qvx::test::PlanPicture> picture;
};

// 10 m across 1920 pixels of about 10.4 logical units each.
constexpr double kWholePlanZoom = 1900.0;
// Half the rail spacing (about 9 mm) at this zoom is above twice the "Ties widen" threshold.
constexpr double kDetailZoom = 20000.0;

void BM_WholePlanWithGrid(benchmark::State& state)
{
    PlanFixture plan;
    if (!plan.Ready()) {
        state.SkipWithError("no plan view");
        return;
    }
    plan.ShowAt(kWholePlanZoom, WZVector3(0.0, 10.5, 0.0));
    for (auto _ : state)
        plan.Paint();
}
BENCHMARK(BM_WholePlanWithGrid)->Unit(benchmark::kMillisecond);

void BM_ZoomedInRailsAndTies(benchmark::State& state)
{
    PlanFixture plan;
    if (!plan.Ready()) {
        state.SkipWithError("no plan view");
        return;
    }
    plan.ShowAt(kDetailZoom, WZVector3(4.5, 5.5, 0.0));
    for (auto _ : state)
        plan.Paint();
}
BENCHMARK(BM_ZoomedInRailsAndTies)->Unit(benchmark::kMillisecond);

// Shows a quarter of the plan, the view's own mapping taking it.
bool ShowQuarter(PlanFixture& plan, benchmark::State& state)
{
    if (!plan.Ready()) {
        state.SkipWithError("no plan view");
        return false;
    }
    plan.ShowAt(kWholePlanZoom * 4.0, WZVector3(2.0, 8.0, 0.0));
    plan.view->ShowAt(plan.doc->mZoom, CPoint(plan.doc->mScrollOrigin));
    return true;
}

void BM_ScrollStepWithRepaint(benchmark::State& state)
{
    PlanFixture plan;
    if (!ShowQuarter(plan, state))
        return;
    bool down = true;
    for (auto _ : state) {
        plan.view->ScrollByCode(false, down ? SB_LINEDOWN : SB_LINEUP, 0);
        down = !down;
        plan.Paint();
    }
}
BENCHMARK(BM_ScrollStepWithRepaint)->Unit(benchmark::kMillisecond);

// One wheel notch at the middle of the view, through the zoom tool as the wheel does it; in and
// out in turn.
void BM_WheelZoomStepWithRepaint(benchmark::State& state)
{
    PlanFixture plan;
    if (!ShowQuarter(plan, state))
        return;
    CRect client;
    plan.view->GetClientRect(&client);
    CPoint middle = client.CenterPoint();
    plan.view->ClientToScreen(&middle);
    int notch = 120;
    for (auto _ : state) {
        plan.view->WheelZoom(notch, middle);
        notch = -notch;
        plan.Paint();
    }
}
BENCHMARK(BM_WheelZoomStepWithRepaint)->Unit(benchmark::kMillisecond);

} // namespace
