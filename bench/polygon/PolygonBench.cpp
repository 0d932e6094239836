// Polygons at plan scale: ear clipping of a large jittered contour and of many quadrilaterals,
// plan drawing of 10,000 filled polygons on a 1920 by 1080 surface, compiling and replaying 10,000
// terrain faces, the careful skin between two 500-vertex contours, subgroups of a 12,000-face model,
// and saving and reading 20,000 polygon records.

#include "document/CDocInfo.h"
#include "objects/TransferContext.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gl/OffscreenGLContext.h"
#include "preferences/CWZPreferences.h"
#include "track/polygon/ContourConnection.h"
#include "track/polygon/WZPolygon.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Places n points counter-clockwise around the centre, starting on the positive x side and without
// repeating the first at the end. The sine of i varies the radius by up to half of jitter either
// way, the same in each run: radius 10 with jitter 0.05 stays between 9.75 and 10.25.
WZPolygon Ring(int n, double radius, double jitter, const WZVector3& centre = WZVector3())
{
    WZPolygon p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * qvx::kPi * i / n;
        const double r = radius * (1.0 + jitter * std::sin(i * 12.9898) * 0.5);
        p.AppendPoint(centre + WZVector3(r * std::cos(a), r * std::sin(a), 0.0));
    }
    return p;
}

// The document, the layer, the filled polygons and the drawing surface that several benchmarks
// share. Building it is costly, so it is reached through ThePlan and made once.
struct Plan {
    Plan()
    {
        setenv("QVX_REGISTRY", "/tmp/qvx-polygon-bench-registry", 1);
        // Preferences are created after the registry path is set and before the document.
        prefs = std::make_unique<CWZPreferences>();
        doc = std::make_unique<CDocInfo>();
        layer = new WZLayer(doc.get());
        doc->AddLayer(nullptr, layer, true);
        doc->SetCurrentLayer(layer);
        // 100 by 100 twenty-sided polygons across a 10 m square.
        for (int i = 0; i < 10000; ++i) {
            // Polygon 250 is centred at (5.0, 0.2). The radius reaches at most 0.042 and centres
            // are 0.1 apart, so neighbours do not overlap.
            auto p = std::make_unique<WZPolygon>(Ring(20, 0.04, 0.1, WZVector3((i % 100) * 0.1, (i / 100) * 0.1, 0)));
            p->mLayer = layer;
            p->mColor = RGB(40, 160, 40);
            p->RefreshPlanBounds();
            polygons.push_back(std::move(p));
        }
        dc.CreateCompatibleDC(nullptr);
        screen.Attach(CreateScreenIC());
        bitmap.CreateCompatibleBitmap(&screen, 1920, 1080);
        old = dc.SelectObject(&bitmap);
        // 108 times the 10 m square gives 1080, the height of the bitmap.
        view.mZoom = 108.0;
    }
    // The old bitmap goes back before the members are destroyed, so the bitmap is no longer
    // selected when it is deleted.
    ~Plan() { dc.SelectObject(old); }
    // Members are destroyed in reverse order, so the polygons go before the document that holds
    // their layer, and the preferences go last. Keep this order when adding members.
    std::unique_ptr<CWZPreferences> prefs;
    std::unique_ptr<CDocInfo> doc;
    WZLayer* layer = nullptr;
    std::vector<std::unique_ptr<WZPolygon>> polygons;
    CDrawContext view;
    CDC dc;
    CDC screen;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

// Builds the plan on first use and returns the same object afterwards, so changes made by one
// benchmark are seen by the next.
Plan& ThePlan()
{
    static Plan plan;
    return plan;
}

void BM_TriangulateJitteredContour(benchmark::State& state)
{
    const WZPolygon contour = Ring(2047, 10.0, 0.05);
    // Kept outside the loop, so its storage can be reused. A simple contour of n corners splits
    // into n - 2 triangles, here 2045.
    std::vector<PolygonTriangle> triangles;
    for (auto _ : state)
        benchmark::DoNotOptimize(contour.Triangulate(triangles, nullptr, 3));
}
BENCHMARK(BM_TriangulateJitteredContour)->Unit(benchmark::kMillisecond);

void BM_TriangulateQuadrilaterals(benchmark::State& state)
{
    std::vector<WZPolygon> quads;
    for (int i = 0; i < 10000; ++i) {
        WZPolygon q;
        // Whole-number division gives the row: quadrilateral 205 starts at (5, 2), and its other
        // corners are (5.9, 2.1), (6, 2.8) and (5.1, 2.9).
        const double x = i % 100, y = i / 100;
        for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {0.9, 0.1}, {1.0, 0.8}, {0.1, 0.9}})
            q.AppendPoint(WZVector3(x + dx, y + dy, 0.0));
        quads.push_back(std::move(q));
    }
    std::vector<PolygonTriangle> triangles;
    for (auto _ : state) {
        for (const WZPolygon& q : quads)
            benchmark::DoNotOptimize(q.Triangulate(triangles, nullptr, 3));
    }
}
BENCHMARK(BM_TriangulateQuadrilaterals)->Unit(benchmark::kMillisecond);

void BM_PlanFilledPolygons(benchmark::State& state)
{
    Plan& plan = ThePlan();
    for (auto _ : state) {
        // Wipes the previous pass, so each one draws on the same white surface; the fill is part
        // of the time.
        plan.dc.FillSolidRect(0, 0, 1920, 1080, RGB(255, 255, 255));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        for (auto& p : plan.polygons)
            p->Draw2D(plan.view, &pen, &plan.dc);
    }
}
BENCHMARK(BM_PlanFilledPolygons)->Unit(benchmark::kMillisecond);

// Compiles the faces into one display list and replays it; the two are timed apart.
void CompileOrReplay(benchmark::State& state, bool replay)
{
    Plan& plan = ThePlan();
    std::vector<std::unique_ptr<WZPolygon>> faces;
    for (int i = 0; i < 10000; ++i) {
        const double x = (i % 100) * 0.1, y = (i / 100) * 0.1;
        auto f = std::make_unique<WZPolygon>(plan.doc.get());
        // Three corners at different heights make each face a sloping triangle.
        for (const auto& [dx, dy, dz] : {std::tuple{0.0, 0.0, 0.0}, {0.1, 0.0, 0.02}, {0.0, 0.1, 0.01}})
            f->AppendPoint(WZVector3(x + dx, y + dy, dz), RGB(90, 140, 60));
        f->mLayer = plan.layer;
        f->SetContourPlane(TRUE);
        f->RefreshPlanBounds();
        faces.push_back(std::move(f));
    }
    // The OpenGL calls below need a current context, so it is created and made current first. It
    // is declared after the faces and therefore destroyed before them.
    COffscreenGLContext context;
    if (!context.Create(1280, 1000)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    context.MakeCurrent();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Maps the 10 by 10 area of the faces onto the whole view; their heights, up to 0.02, lie well
    // within the depth range.
    glOrtho(0, 10, 0, 10, -10, 10);
    const GLuint list = glGenLists(1);
    const auto compile = [&] {
        // GL_COMPILE records the commands without running them. Using the same list name again
        // replaces the old contents, so repeated passes do not pile up lists.
        glNewList(list, GL_COMPILE);
        for (auto& f : faces)
            f->Draw3D(plan.view, 0, qvx::kDocumentColour);
        glEndList();
    };
    // Gives the replay run a list to call; in the other run it is an untimed first compilation.
    compile();
    for (auto _ : state) {
        if (replay) {
            glClear(GL_COLOR_BUFFER_BIT);
            glCallList(list);
            // Waits until the drawing is done; without it the time could cover little more than
            // handing over the commands.
            glFinish();
        } else {
            compile();
        }
    }
    // Done while the context is still current, since the list belongs to it.
    glDeleteLists(list, 1);
}

void BM_CompileTerrainFaces(benchmark::State& state)
{
    CompileOrReplay(state, false);
}
BENCHMARK(BM_CompileTerrainFaces)->Unit(benchmark::kMillisecond);

void BM_ReplayTerrainFaces(benchmark::State& state)
{
    CompileOrReplay(state, true);
}
BENCHMARK(BM_ReplayTerrainFaces)->Unit(benchmark::kMillisecond);

void BM_CarefulSkinOfTwoContours(benchmark::State& state)
{
    WZPolygon outer = Ring(500, 20.0, 0.02);
    WZPolygon inner = Ring(500, 15.0, 0.02);
    inner.SetAllElevations(1.0, FALSE);
    for (WZPolygon* p : {&outer, &inner}) {
        p->RefreshPlanBounds();
        // Both contours start at angle 0, where the jitter is zero, so these points lie at (20, 0)
        // and (15, 0), side by side across the gap.
        p->mMid = p->mVertices[0].pos;
    }
    const WZPolygon model;
    for (auto _ : state) {
        qvx::poly::WalkResult walk = qvx::poly::WalkContours(outer, inner, 4, false, false, model, 0xFFFFFF);
        benchmark::DoNotOptimize(walk.faces.size());
    }
}
BENCHMARK(BM_CarefulSkinOfTwoContours)->Unit(benchmark::kMillisecond);

void BM_SubgroupsOfAModel(benchmark::State& state)
{
    Plan& plan = ThePlan();
    for (auto _ : state) {
        state.PauseTiming();
        // 2,000 separate cubes of six faces each.
        WZGroup model(plan.doc.get());
        for (int c = 0; c < 2000; ++c) {
            // Cubes have edges of 1 and stand 2 apart, so only faces of the same cube touch. Cube
            // 60 starts at (20, 2, 0).
            const WZVector3 o((c % 50) * 2.0, (c / 50) * 2.0, 0.0);
            const auto at = [&](double x, double y, double z) { return o + WZVector3(x, y, z); };
            const WZVector3 faces[6][4] = {
                {at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0)}, {at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)},
                {at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1)}, {at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0)},
                {at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0)}, {at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1)},
            };
            for (const auto& corners : faces) {
                auto* f = new WZPolygon(plan.doc.get());
                f->mLayer = plan.layer;
                for (const WZVector3& p : corners)
                    f->AppendPoint(p);
                // The normal and bounds are worked out from the corners, so all four are appended
                // first.
                f->UpdateNormal();
                f->RefreshPlanBounds();
                model.AddMember(f);
            }
        }
        // Only now does the clock run, so building the 12,000 faces is left out.
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.BuildSubgroups(-1.0, 0, nullptr, TRUE));
    }
}
BENCHMARK(BM_SubgroupsOfAModel)->Unit(benchmark::kMillisecond);

void BM_SaveAndReadPolygons(benchmark::State& state)
{
    Plan& plan = ThePlan();
    std::vector<WZPolygon> polygons;
    for (int i = 0; i < 20000; ++i)
        polygons.push_back(Ring(10, 0.1, 0.0, WZVector3(i % 200, i / 200, 0)));
    for (auto _ : state) {
        CMemFile memory;
        // One context serves both the storing and the loading archive.
        qvx::TransferContext transfer(plan.doc.get());
        {
            // The inner block closes and destroys the storing archive before anything is read, so
            // its buffered data has reached the memory file.
            CArchive ar(&memory, CArchive::store);
            ar.SetContext(&transfer);
            for (WZPolygon& p : polygons)
                p.Serialize(ar);
            ar.Close();
        }
        // Writing left the position at the end of the file; reading has to start from the
        // beginning.
        memory.SeekToBegin();
        CArchive ar(&memory, CArchive::load);
        ar.SetContext(&transfer);
        WZPolygon back;
        // No count is stored, so this must match the number of polygons written. All records are
        // read into the same object.
        for (int i = 0; i < 20000; ++i)
            back.Serialize(ar);
        benchmark::DoNotOptimize(back.mVertices.data());
    }
}
BENCHMARK(BM_SaveAndReadPolygons)->Unit(benchmark::kMillisecond);

} // namespace
