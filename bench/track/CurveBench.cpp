// Connection curves: 100,000 solves between random track ends, and one drag step as the mouse
// hooks make it (move an end, solve, erase and redraw the XOR feedback) on a 1920 by 1080 plan.

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "bench/PlanSurface.h"
#include "track/curve/WZCurve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times the connection curve in two settings: solving alone for many pairs of ends, and a solve
// between two redraws as in a drag. Ends carries one such pair, with a position and a unit
// direction in plan for each end, and the random ones come from a fixed seed. In both benchmarks
// one curve object is reused, with its layer set before the first solve and cleared at the end.
struct Ends {
    WZVector3 start, end, u0, u1;
};

std::vector<Ends> RandomEnds(int count)
{
    std::vector<Ends> ends;
    unsigned int seed = 12345;
    const auto next = [&seed] {
        // Unsigned overflow wraps, which the generator relies on. The middle 16 bits are used
        // because the low ones repeat quickly. The first step turns 12345 into 3554416254, whose
        // bits give 56342, or about 0.860.
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < count; ++i) {
        const double a = next() * 6.283185307179586, b = next() * 6.283185307179586;
        ends.push_back({WZVector3(next() * 4.0, next() * 4.0, 0.0), WZVector3(next() * 4.0, next() * 4.0, 0.0),
                        WZVector3(std::cos(a), std::sin(a), 0.0), WZVector3(std::cos(b), std::sin(b), 0.0)});
    }
    return ends;
}

void BM_CurveSolves(benchmark::State& state)
{
    const std::vector<Ends> ends = RandomEnds(100000);
    WZLayer layer;
    layer.mMinRadius = 0.6096;
    WZCurve curve;
    curve.mLayer = &layer;
    curve.mEntryEasementFactor = curve.mExitEasementFactor = 0.3;
    for (auto _ : state) {
        double total = 0.0;
        for (const Ends& e : ends) {
            curve.Define(e.start, e.end, e.u0, e.u1, 0.0);
            curve.Solve(true);
            // Adding up the lengths makes each solve contribute to a value that the compiler must
            // keep.
            total += curve.Length3D();
        }
        benchmark::DoNotOptimize(total);
    }
    curve.mLayer = nullptr;
}
// One iteration already holds 100,000 solves, so each millisecond reported is 10 ns per solve.
BENCHMARK(BM_CurveSolves)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CurveDragStep(benchmark::State& state)
{
    CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    WZCurve curve(&doc);
    curve.mLayer = layer;
    curve.SetTrack(TRUE, FALSE);
    curve.Define(WZVector3(1, 1, 0), WZVector3(6, 5, 0), WZVector3(1, 0, 0), WZVector3(0, 1, 0), 0.0);
    PlanSurface surface;
    CDC& dc = surface.dc;
    dc.FillSolidRect(0, 0, 1920, 1080, RGB(255, 255, 255));
    CDrawContext view;
    view.mZoom = 150.0;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SetROP2(R2_XORPEN);
    int step = 0;
    for (auto _ : state) {
        // Retraces the shape that the previous iteration drew last, so it has to come before the
        // end moves.
        curve.Draw2D(view, &pen, &dc);
        // The end cycles through x = 6.00 to 6.49, a shift of 1.5 pixels per step at this zoom.
        curve.mEnd = WZVector3(6.0 + 0.01 * (step % 50), 5.0, 0.0);
        ++step;
        curve.Solve(true);
        curve.Draw2D(view, &pen, &dc);
    }
    dc.SetROP2(R2_COPYPEN);
    curve.mLayer = nullptr;
}
BENCHMARK(BM_CurveDragStep)->Unit(benchmark::kMillisecond);

} // namespace
