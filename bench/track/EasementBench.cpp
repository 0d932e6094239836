// Easements and routes: a million clothoid and spiral points, building a route of 1,000 vertices,
// 100,000 positions on a path of 1,000 pieces, redrawing 10,000 easements on a 1920 by 1080 plan,
// and reading a document of 1,000 routes of 20 vertices.

#include "document/QvxDoc.h"
#include "objects/WZLayer.h"
#include "platform/core/MessageBox.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/core/CObList.h"
#include "bench/PlanSurface.h"
#include "preferences/CWZPreferences.h"
#include "track/clothoid/WZClothoid.h"
#include "track/line/WZLine.h"
#include "track/path/WZTrackPath.h"
#include "track/route/WZTrack.h"
#include "track/spiral/WZSpiral.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times track easements and the routes and paths made of pieces: computing points, building,
// locating positions, redrawing and reading a document. Settings holds the process-wide state for
// the benchmarks that need it, and they call TheSettings before creating any document. The point
// benchmarks set up one curve and sample it along its length, while the route benchmarks share one
// spiral of vertices. The reading benchmark first writes its own document to memory and then loads
// those bytes in each iteration.
struct Settings {
    Settings()
    {
        // Set before the preferences are created, so the variable is already in place when their
        // constructor runs. The final 1 replaces a value inherited from the shell.
        setenv("QVX_REGISTRY", "/tmp/qvx-easement-bench-registry", 1);
        // Answers each message box with No, so that a prompt cannot stop an unattended run.
        qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest&) { return IDNO; });
        prefs = std::make_unique<CWZPreferences>();
        prefs->mMetricDefaults = 1;
    }
    std::unique_ptr<CWZPreferences> prefs;
};

Settings& TheSettings()
{
    // Built on the first call and kept until the program ends, so several benchmarks can call this
    // and the setup still happens once.
    static Settings settings;
    return settings;
}

void BM_ClothoidPoints(benchmark::State& state)
{
    WZClothoid c;
    c.mTotalLength = 2.0;
    c.mEndRadius = 1.0;
    // Called after length and radius are set, so that anything derived from them is current before
    // points are taken.
    c.RefreshPlanBounds();
    for (auto _ : state) {
        WZVector3 sum;
        // Samples from 0 to 1.999998, just short of the full length of 2.0. The sum keeps the
        // compiler from dropping the calls.
        for (int i = 0; i < 1000000; ++i)
            sum = sum + c.PlacedPoint(i * 2e-6);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ClothoidPoints)->Unit(benchmark::kMillisecond);

void BM_SpiralPoints(benchmark::State& state)
{
    WZSpiral s;
    s.mLength = 2.0;
    s.mArcRadius = 1.0;
    s.RefreshPlanBounds();
    for (auto _ : state) {
        WZVector3 sum;
        for (int i = 0; i < 1000000; ++i)
            sum = sum + s.PlacedPoint(i * 2e-6);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SpiralPoints)->Unit(benchmark::kMillisecond);

// A widening spiral path of vertices at layout scale (a few metres across): every curve segment gets
// an arc and two easements.
void Winding(WZPolygon& route, int count, double x0, double y0)
{
    for (int i = 0; i < count; ++i) {
        // Each vertex turns 0.4 rad and moves 0.01 outwards, so a full turn takes about 16
        // vertices and lies about 0.16 further out than the one before. With 1,000 vertices the
        // radius reaches 10.99 after some 64 turns; with 20 it reaches only 1.19.
        const double r = 1.0 + i * 0.01;
        route.AppendPoint(WZVector3(x0 + r * std::cos(i * 0.4), y0 + r * std::sin(i * 0.4), 0.0));
    }
}

void BM_BuildRoute(benchmark::State& state)
{
    TheSettings();
    CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    // The document gets its layer and makes it current before the route is created, so the route
    // starts out with a layer available.
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    doc.mCurveAngle = 50.0;
    WZTrack route(&doc);
    Winding(route, 1000, 0.0, 0.0);
    for (auto _ : state)
        route.BuildPieces();
    // Read after the last rebuild. The vertices do not change between iterations, so each one
    // builds from the same input.
    state.counters["pieces"] = route.GetPieceCount();
}
BENCHMARK(BM_BuildRoute)->Unit(benchmark::kMillisecond);

void BM_PathPositions(benchmark::State& state)
{
    std::vector<std::unique_ptr<WZLine>> lines;
    CObList list;
    for (int i = 0; i < 1000; ++i) {
        // Unit lines joined end to end along x. The whole-number coordinates make each end match
        // the next start exactly.
        lines.push_back(std::make_unique<WZLine>(WZVector3(i, 0, 0), WZVector3(i + 1, 0, 0), nullptr));
        // The list holds plain pointers, so lines, which owns the pieces, is declared first and
        // outlives both the list and the path.
        list.AddTail(lines.back().get());
    }
    WZTrackPath path;
    path.Build(list);
    for (auto _ : state) {
        WZVector3 sum;
        // Steps through the fractions 0 to 0.99999 in order. On a path 1,000 long that is 0.01 per
        // query, or 100 queries on each piece.
        for (int i = 0; i < 100000; ++i)
            sum = sum + path.PointAtFraction(i * 1e-5);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PathPositions)->Unit(benchmark::kMillisecond);

void BM_PlanRedrawEasements(benchmark::State& state)
{
    TheSettings();
    CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    layer->mBallast = 0;
    doc.mDetailThresholds[0] = 1000;
    std::vector<std::unique_ptr<WZSpiral>> spirals;
    for (int i = 0; i < 10000; ++i) {
        auto s = std::make_unique<WZSpiral>(&doc);
        // A grid of 100 by 100 with a 0.1 m pitch: spiral 257 starts at (5.7, 0.2). The length of
        // 0.09 is shorter than the pitch.
        s->mStart = WZVector3((i % 100) * 0.1, (i / 100) * 0.1, 0.0);
        s->mLength = 0.09;
        s->mArcRadius = 0.2;
        s->mLayer = layer;
        s->SetTrack(TRUE, FALSE);
        s->RefreshPlanBounds();
        spirals.push_back(std::move(s));
    }
    PlanSurface surface;
    CDC& dc = surface.dc;
    CDrawContext view;
    // The 10 m grid becomes 1080 pixels, the height of the surface, so each easement has a cell of
    // about 11 pixels.
    view.mZoom = 108.0;
    for (auto _ : state) {
        // Clearing the background is part of each redraw and is timed with it.
        dc.FillSolidRect(0, 0, 1920, 1080, RGB(255, 255, 255));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        for (auto& s : spirals)
            s->Draw2D(view, &pen, &dc);
    }
}
BENCHMARK(BM_PlanRedrawEasements)->Unit(benchmark::kMillisecond);

void BM_OpenRoutes(benchmark::State& state)
{
    TheSettings();
    std::string bytes;
    {
        CQvxDoc doc;
        doc.OnNewDocument();
        CDocInfo& info = doc.mDocInfo;
        for (int r = 0; r < 1000; ++r) {
            auto* route = new WZTrack(&info);
            // Routes start 4 m apart in y and reach at most 1.19 from their centre, so they do not
            // overlap.
            Winding(*route, 20, 0.0, r * 4.0);
            // Pieces are built before the route is numbered, given its bounds and added, so it
            // enters the document complete.
            route->BuildPieces();
            info.AssignObjectNumber(route, FALSE, nullptr);
            route->RefreshPlanBounds();
            info.mObjects.AddTail(route);
        }
        CMemFile memory;
        {
            CArchive ar(&memory, CArchive::store);
            ar.m_strFileName = "routes.qvx";
            doc.Serialize(ar);
            // Closing flushes the archive, so the length taken after this block covers the whole
            // document.
            ar.Close();
        }
        const auto length = static_cast<size_t>(memory.GetLength());
        BYTE* data = memory.Detach();
        bytes.assign(reinterpret_cast<char*>(data), length);
        std::free(data);
    }
    for (auto _ : state) {
        auto doc = std::make_unique<CQvxDoc>();
        // Each load reads from its own copy, so the saved bytes stay as they were for the next
        // iteration. The copying is inside the timed part.
        std::string copy = bytes;
        CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
        try {
            CArchive ar(&memory, CArchive::load);
            ar.m_strFileName = "routes.qvx";
            doc->Serialize(ar);
        } catch (CException* e) {
            // The exception arrives as a pointer and is released with its own Delete, as MFC
            // exceptions require.
            e->Delete();
            state.SkipWithError("open failed");
        }
        state.PauseTiming();
        // Destroying the document, with its 1,000 routes, is left out of the open time.
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenRoutes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
