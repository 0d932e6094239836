// Splines: rebuilding a route of 100 control points (goal: under 20 ms), and drawing 100 splines in
// a plan of 1920 by 1080 pixels.

#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "objects/WZLayer.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"
#include "track/spline/WZSpline.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct SplineSettings {
    SplineSettings()
    {
        setenv("QVX_REGISTRY", "/tmp/qvx-spline-bench-registry", 1);
        qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDNO; });
        prefs = std::make_unique<CWZPreferences>();
        prefs->mMetricDefaults = 1;
    }
    std::unique_ptr<CWZPreferences> prefs;
};

void TakeSettings()
{
    static SplineSettings settings;
}

// A winding line of control points a metre apart.
std::vector<WZVector3> Winding(int count, double y0)
{
    std::vector<WZVector3> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(i * 1.0, y0 + 0.6 * std::sin(i * 0.7), 0.0);
    return points;
}

void BM_RouteRebuild100(benchmark::State& state)
{
    TakeSettings();
    CDocInfo doc;
    WZSpline route(&doc, qvx::spline::kRoute);
    route.SetControlPoints(Winding(100, 0.0));
    for (auto _ : state) {
        route.Rebuild();
        benchmark::DoNotOptimize(route.mMinRadius);
    }
}
BENCHMARK(BM_RouteRebuild100)->Unit(benchmark::kMillisecond);

void BM_PlanDraw100Splines(benchmark::State& state)
{
    TakeSettings();
    CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    std::vector<std::unique_ptr<WZSpline>> splines;
    for (int i = 0; i < 100; ++i) {
        auto s = std::make_unique<WZSpline>(&doc, qvx::spline::kStraightened);
        s->mLayer = layer;
        s->SetControlPoints(Winding(8, 0.1 * i));
        s->Rebuild();
        splines.push_back(std::move(s));
    }
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CDC screen;
    screen.Attach(CreateScreenIC());
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 1920, 1080);
    CBitmap* old = dc.SelectObject(&bitmap);
    CDrawContext view;
    view.mZoom = 200.0;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    for (auto _ : state) {
        for (auto& s : splines)
            s->Draw2D(view, &pen, &dc);
    }
    dc.SelectObject(old);
}
BENCHMARK(BM_PlanDraw100Splines)->Unit(benchmark::kMillisecond);

} // namespace
