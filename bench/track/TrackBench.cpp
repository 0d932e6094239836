// Track at plan scale: redrawing 10,000 pieces (half straights, half 30 degree arcs) as centre lines
// and as rails with ties on a 1920 by 1080 surface, compiling their display lists, and saving and
// reading 20,000 line and arc records.

#include "document/CDocInfo.h"
#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gl/OffscreenGLContext.h"
#include "preferences/CWZPreferences.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The members' order matters: the pieces are destroyed first, then the document, then the
// preferences, the reverse of how they are built.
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
        // One value for each track row, written to column 0 only. A change to kTrackRows needs
        // this list changed too, since missing values would become 0.
        const double rows[CDocInfo::kTrackRows] = {0.0165, 0.001, 0.002, 0.007, 0.03, 0.003, 0.0015};
        for (int r = 0; r < CDocInfo::kTrackRows; ++r)
            doc->mTrackDimensionsScaled[r][0] = rows[r];
        // 100 by 100 pieces of about 0.1 m across a 10 m square: straights and arcs in turn.
        for (int i = 0; i < 10000; ++i) {
            // Piece 205 is in column 5 of row 2, at (0.5, 0.2). A row holds an even number of
            // pieces, so straights fill the even columns and arcs the odd ones.
            const double x = (i % 100) * 0.1, y = (i / 100) * 0.1;
            std::unique_ptr<WZObject> piece;
            if (i % 2 == 0) {
                piece = std::make_unique<WZLine>(WZVector3(x, y, 0), WZVector3(x + 0.09, y + 0.03, 0), doc.get());
            } else {
                auto arc = std::make_unique<WZCircle>(doc.get());
                arc->mArcCenter = WZVector3(x, y - 0.15, 0);
                // A radius of 0.18 over a sweep of pi / 6 gives an arc about 0.094 long, close to
                // the straight's 0.095, so both kinds are of like size.
                arc->mArcRadius = 0.18;
                arc->mStartAngle = 1.2;
                arc->mEndAngle = 1.2 + M_PI / 6;
                piece = std::move(arc);
            }
            piece->SetLayer(layer, FALSE);
            piece->SetTrack(TRUE, FALSE);
            // Comes after the shape, layer and track setting are in place, so the bounds are
            // worked out from the finished piece.
            piece->RefreshPlanBounds();
            lines.push_back(std::move(piece));
        }
        dc.CreateCompatibleDC(nullptr);
        screen.Attach(CreateScreenIC());
        bitmap.CreateCompatibleBitmap(&screen, 1920, 1080);
        old = dc.SelectObject(&bitmap);
        view.mZoom = 108.0;
    }
    // Puts the first bitmap back, as a bitmap should not be destroyed while it is selected into a
    // device context.
    ~Plan() { dc.SelectObject(old); }
    // The surface is cleared to white first, so each pass starts from the same picture. The fill
    // and the making of the pen are part of the measured time.
    void Redraw()
    {
        dc.FillSolidRect(0, 0, 1920, 1080, RGB(255, 255, 255));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        for (auto& line : lines)
            line->Draw2D(view, &pen, &dc);
    }
    std::unique_ptr<CWZPreferences> prefs;
    std::unique_ptr<CDocInfo> doc;
    std::vector<std::unique_ptr<WZObject>> lines;
    CDrawContext view;
    CDC dc;
    CDC screen;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

// Built on the first call and shared by all benchmarks in this file, so the 10,000 pieces are made
// once. Whatever a benchmark changes in the plan stays changed for those that run after it.
Plan& ThePlan()
{
    static Plan plan;
    return plan;
}

void BM_PlanCentreLines(benchmark::State& state)
{
    Plan& plan = ThePlan();
    // The plan is shared, so the threshold is set here rather than taken as found. The rails and
    // ties benchmark sets it to 0 instead.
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
    // Maps the 10 m square of the plan onto the whole viewport, with room for heights from -10 to
    // 10.
    glOrtho(0, 10, 0, 10, -10, 10);
    GLuint list = glGenLists(1);
    // The pieces are compiled into one list around them, as a view compiling its scene does.
    plan.view.mCompiling = true;
    for (auto _ : state) {
        // Compiling under the same name replaces the list of the previous pass. GL_COMPILE only
        // records, so nothing is drawn until glCallList.
        glNewList(list, GL_COMPILE);
        for (auto& line : plan.lines)
            line->Draw3D(plan.view, 0, 0);
        glEndList();
        glClear(GL_COLOR_BUFFER_BIT);
        glCallList(list);
        // Waits until OpenGL has completed the drawing. Without it the loop could time little more
        // than the queuing of commands.
        glFinish();
    }
    // The view belongs to the shared plan, so the flag must not stay set for later drawing.
    plan.view.mCompiling = false;
    glDeleteLists(list, 1);
}
BENCHMARK(BM_CompileAndReplay3D)->Unit(benchmark::kMillisecond);

// Writes the 20,000 records: the plan's pieces twice.
void WriteLines(Plan& plan, CMemFile& memory, qvx::TransferContext& transfer)
{
    CArchive ar(&memory, CArchive::store);
    ar.SetContext(&transfer);
    // Both passes run in the same order, and 10,000 is even, so straights and arcs keep
    // alternating across the join: record 10,000 is again a straight. BM_OpenLines relies on this.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& line : plan.lines)
            line->Serialize(ar);
    }
    // Flushes what the archive still buffers, so that the memory file is complete when the caller
    // measures or reads it.
    ar.Close();
}

void BM_SaveLines(benchmark::State& state)
{
    Plan& plan = ThePlan();
    qvx::TransferContext transfer(plan.doc.get());
    for (auto _ : state) {
        // A new file for each pass starts empty, so its growth is timed along with the writing.
        CMemFile memory;
        WriteLines(plan, memory, transfer);
        benchmark::DoNotOptimize(memory.GetLength());
    }
}
BENCHMARK(BM_SaveLines)->Unit(benchmark::kMillisecond);

void BM_OpenLines(benchmark::State& state)
{
    Plan& plan = ThePlan();
    qvx::TransferContext transfer(plan.doc.get());
    CMemFile memory;
    WriteLines(plan, memory, transfer);
    // One straight and one arc take in all the records in turn, so the loop times reading and not
    // the making of 20,000 objects.
    WZLine line;
    WZCircle arc;
    for (auto _ : state) {
        // Writing, or the previous pass, leaves the position at the end of the data, so each pass
        // must go back to the start.
        memory.SeekToBegin();
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        for (int i = 0; i < 20000; ++i) {
            // The type is chosen by position alone and must match the order in WriteLines. Record
            // 10,001 is odd, so it is read as an arc: piece 1 of the second pass.
            WZObject& back = i % 2 == 0 ? static_cast<WZObject&>(line) : static_cast<WZObject&>(arc);
            back.Serialize(ar);
        }
        benchmark::DoNotOptimize(arc.mEnd);
    }
}
BENCHMARK(BM_OpenLines)->Unit(benchmark::kMillisecond);

} // namespace
