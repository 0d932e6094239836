// Splines: rebuilding a route of 100 control points (goal: under 20 ms), and drawing 100 splines in
// a plan of 1920 by 1080 pixels, alone and together with 1,000 connection curves (goal: under 33 ms).

#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "objects/WZLayer.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"
#include "track/curve/WZCurve.h"
#include "track/spline/WZSpline.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Settings for both the route and the plan benchmarks. The registry path goes into the environment
// before the preferences are constructed, so nothing they do runs with another path in place.
struct SplineSettings {
    SplineSettings()
    {
        setenv("QVX_REGISTRY", "/tmp/qvx-spline-bench-registry", 1);
        // The hook answers IDNO itself, so a message box sent through it doesn't hold up a run
        // waiting for a click.
        qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDNO; });
        prefs = std::make_unique<CWZPreferences>();
        prefs->mMetricDefaults = 1;
    }
    std::unique_ptr<CWZPreferences> prefs;
};

// The function-local static is built on the first call and lives until the program exits. Later
// calls do nothing, so every benchmark here can call this first, in any order.
void TakeSettings()
{
    static SplineSettings settings;
}

// A winding line of control points a metre apart.
std::vector<WZVector3> Winding(int count, double y0)
{
    std::vector<WZVector3> points;
    // Point i lies at x = i with y swinging up to 0.6 either side of y0: point 1 of a line at y0 =
    // 0 is (1, 0.6 * sin 0.7), about (1, 0.39). A count of 0 gives an empty line.
    for (int i = 0; i < count; ++i)
        points.emplace_back(i * 1.0, y0 + 0.6 * std::sin(i * 0.7), 0.0);
    return points;
}

void BM_RouteRebuild100(benchmark::State& state)
{
    TakeSettings();
    CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    // Declared after doc, so the route is destroyed while the document it points to still exists.
    WZSpline route(&doc, qvx::spline::kRoute);
    route.mLayer = layer;
    // The control points are set once, outside the loop, so that only Rebuild is timed.
    route.SetControlPoints(Winding(100, 0.0));
    for (auto _ : state) {
        route.Rebuild();
        benchmark::DoNotOptimize(route.mMinRadius);
    }
}
BENCHMARK(BM_RouteRebuild100)->Unit(benchmark::kMillisecond);

// A document with a layer, 100 splines and the given number of connection curves, all built.
struct PlanScene {
    explicit PlanScene(int curveCount)
    {
        TakeSettings();
        layer = new WZLayer(&doc);
        doc.AddLayer(nullptr, layer, true);
        doc.SetCurrentLayer(layer);
        for (int i = 0; i < 100; ++i) {
            auto s = std::make_unique<WZSpline>(&doc, qvx::spline::kStraightened);
            s->mLayer = layer;
            // Each spline starts 0.1 higher than the one before. The waves are 0.6 high, so
            // neighbouring splines cross the same part of the plan.
            s->SetControlPoints(Winding(8, 0.1 * i));
            s->Rebuild();
            splines.push_back(std::move(s));
        }
        for (int i = 0; i < curveCount; ++i) {
            auto c = std::make_unique<WZCurve>(&doc);
            c->mLayer = layer;
            // Curves stand 40 to a row: curve 85 is in column 5 of row 2, at (1.25, 0.8). With
            // 1,000 curves there are 25 rows.
            const double x = (i % 40) * 0.25;
            const double y = (i / 40) * 0.4;
            // The end direction turns through seven angles from 0.3 to 0.6 radians, so the curves
            // are not all one shape. Its cosine and sine make it a unit vector, like the start
            // direction.
            const double a = 0.3 + 0.05 * (i % 7);
            c->Define(WZVector3(x, y, 0.0), WZVector3(x + 1.5, y + 0.6, 0.0), WZVector3(1.0, 0.0, 0.0),
                      WZVector3(std::cos(a), std::sin(a), 0.0), 0.0);
            // The bounds returned are not used. The call is made here so that each curve has been
            // through it before timing starts.
            c->GetBounds(c->PlanContext());
            curves.push_back(std::move(c));
        }
        dc.CreateCompatibleDC(nullptr);
        screen.Attach(CreateScreenIC());
        bitmap.CreateCompatibleBitmap(&screen, 1920, 1080);
        old = dc.SelectObject(&bitmap);
        view.mZoom = 200.0;
    }
    // Members are destroyed in reverse order, the bitmap before dc, so the bitmap must first be
    // deselected by putting the old one back.
    ~PlanScene()
    {
        dc.SelectObject(old);
        curves.clear();
        splines.clear();
    }
    void Draw()
    {
        for (auto& c : curves)
            c->Draw2D(view, &pen, &dc);
        for (auto& s : splines)
            s->Draw2D(view, &pen, &dc);
    }

    // Declared ahead of the splines and curves so that it outlives them, as they are built with
    // its address.
    CDocInfo doc;
    WZLayer* layer = nullptr;
    std::vector<std::unique_ptr<WZSpline>> splines;
    std::vector<std::unique_ptr<WZCurve>> curves;
    CDC dc;
    CDC screen;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    CDrawContext view;
    CPen pen{PS_SOLID, 1, RGB(0, 0, 0)};
};

void BM_PlanDraw100Splines(benchmark::State& state)
{
    PlanScene scene(0);
    for (auto _ : state)
        scene.Draw();
}
BENCHMARK(BM_PlanDraw100Splines)->Unit(benchmark::kMillisecond);

void BM_PlanDraw1000CurvesAnd100Splines(benchmark::State& state)
{
    PlanScene scene(1000);
    for (auto _ : state)
        scene.Draw();
}
BENCHMARK(BM_PlanDraw1000CurvesAnd100Splines)->Unit(benchmark::kMillisecond);

} // namespace
