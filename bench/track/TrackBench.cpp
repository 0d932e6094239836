// Straight track at plan scale: redrawing 10,000 pieces as centre lines and as rails with ties on a
// 1920 by 1080 surface, compiling their display lists, and saving and reading 20,000 line records.

#include "document/CDocInfo.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gl/OffscreenGLContext.h"
#include "preferences/CWZPreferences.h"
#include "track/line/WZLine.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Plan {
    Plan()
    {
        setenv("QVX_REGISTRY", "/tmp/qvx-track-bench-registry", 1);
        prefs = std::make_unique<CWZPreferences>();
        prefs->mMetricDefaults = 1;
        doc = std::make_unique<CDocInfo>();
        auto* layer = new WZLayer(doc.get());
        doc->AddLayer(nullptr, layer, true);
        doc->SetCurrentLayer(layer);
        layer->mBallast = 0;
        const double rows[CDocInfo::kTrackRows] = {0.0165, 0.001, 0.002, 0.007, 0.03, 0.003, 0.0015};
        for (int r = 0; r < CDocInfo::kTrackRows; ++r)
            doc->mTrackDimensionsScaled[r][0] = rows[r];
        // 100 by 100 pieces of 0.1 m across a 10 m square.
        for (int i = 0; i < 10000; ++i) {
            const double x = (i % 100) * 0.1, y = (i / 100) * 0.1;
            auto line = std::make_unique<WZLine>(WZVector3(x, y, 0), WZVector3(x + 0.09, y + 0.03, 0), doc.get());
            line->mLayer = layer;
            line->SetTrack(TRUE, FALSE);
            lines.push_back(std::move(line));
        }
        dc.CreateCompatibleDC(nullptr);
        screen.Attach(CreateScreenIC());
        bitmap.CreateCompatibleBitmap(&screen, 1920, 1080);
        old = dc.SelectObject(&bitmap);
        view.mZoom = 108.0;
    }
    ~Plan() { dc.SelectObject(old); }
    void Redraw()
    {
        dc.FillSolidRect(0, 0, 1920, 1080, RGB(255, 255, 255));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        for (auto& line : lines)
            line->Draw2D(view, &pen, &dc);
    }
    std::unique_ptr<CWZPreferences> prefs;
    std::unique_ptr<CDocInfo> doc;
    std::vector<std::unique_ptr<WZLine>> lines;
    CDrawContext view;
    CDC dc;
    CDC screen;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

Plan& ThePlan()
{
    static Plan plan;
    return plan;
}

void BM_PlanCentreLines(benchmark::State& state)
{
    Plan& plan = ThePlan();
    plan.doc->mDetailThresholds[0] = 1000;
    for (auto _ : state)
        plan.Redraw();
}
BENCHMARK(BM_PlanCentreLines)->Unit(benchmark::kMillisecond);

void BM_PlanRailsAndTies(benchmark::State& state)
{
    Plan& plan = ThePlan();
    plan.doc->mDetailThresholds[0] = 0;
    plan.doc->mDetailThresholds[1] = 0;
    for (auto _ : state)
        plan.Redraw();
    plan.doc->mDetailThresholds[0] = 20;
    plan.doc->mDetailThresholds[1] = 40;
}
BENCHMARK(BM_PlanRailsAndTies)->Unit(benchmark::kMillisecond);

void BM_CompileAndReplay3D(benchmark::State& state)
{
    Plan& plan = ThePlan();
    COffscreenGLContext context;
    if (!context.Create(1280, 1000)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    context.MakeCurrent();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 10, 0, 10, -10, 10);
    GLuint list = glGenLists(1);
    for (auto _ : state) {
        glNewList(list, GL_COMPILE);
        for (auto& line : plan.lines)
            line->Draw3D(plan.view, 0, 0);
        glEndList();
        glClear(GL_COLOR_BUFFER_BIT);
        glCallList(list);
        glFinish();
    }
    glDeleteLists(list, 1);
}
BENCHMARK(BM_CompileAndReplay3D)->Unit(benchmark::kMillisecond);

void BM_SaveAndReadLines(benchmark::State& state)
{
    Plan& plan = ThePlan();
    for (auto _ : state) {
        CMemFile memory;
        qvx::TransferContext transfer(plan.doc.get());
        {
            CArchive ar(&memory, CArchive::store);
            ar.SetContext(&transfer);
            for (int pass = 0; pass < 2; ++pass) {
                for (auto& line : plan.lines)
                    line->Serialize(ar);
            }
            ar.Close();
        }
        memory.SeekToBegin();
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        WZLine back;
        for (int i = 0; i < 20000; ++i)
            back.Serialize(ar);
        benchmark::DoNotOptimize(back.mEnd);
    }
}
BENCHMARK(BM_SaveAndReadLines)->Unit(benchmark::kMillisecond);

} // namespace
