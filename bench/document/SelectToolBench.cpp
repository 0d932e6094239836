// The select tool at scale: a rubber band over 10,000 objects, one move of 1,000 live copies (the
// live limit raised) or of their outline, and the drop of 1,000 copies.

#include "document/QvxDoc.h"
#include "document/tests/SelectToolObjects.h"
#include "objects/tests/ToolFakes.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZSelectTool.h"
#include "preferences/CWZPreferences.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Drives the select tool through its mouse handlers against a fake view, a manual clock and test
// services, with no window or real waiting. Scene builds the document and its rows of lines,
// SelectAll and StartDrag bring the tool into a running drag, and the benchmarks time what
// follows. The limit given to the constructor decides whether a drag carries live copies or an
// outline. UseSurface is needed only where moving copies are to be drawn, and must come before the
// drag starts.
struct Scene {
    Scene(int count, int liveLimit)
    {
        // The members are already constructed when this body runs, so the variable reaches only
        // registry reads made from here on.
        static const std::string registry = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                            "/qvx-select-bench-registry";
        ::setenv("QVX_REGISTRY", registry.c_str(), 1);
        prefs.mUndoLevels = 50;
        // The largest 32-bit signed value, so that the 50 levels and not the size bound the undo
        // record.
        prefs.mUndoSize = 0x7FFFFFFF;
        prefs.mMouseSensitivity = 20;
        prefs.mMovingObjectLimit = liveLimit;
        doc.mDocInfo.SetServices(&services);
        doc.OnNewDocument();
        // With the manual clock StartDrag can let time pass between press and move without
        // sleeping.
        doc.Tools().UseClock(clock.clock);
        doc.Tools().SetPlanView(&view);
        doc.mDocInfo.SetZoom(1.0);
        view.context.mZoom = 1.0;
        doc.SelectTool(qvx::kToolSelect, qvx::kMethodSelect, 0);
        // The cast follows SelectTool because it takes whatever tool is current; it gives null if
        // that is another type.
        tool = dynamic_cast<WZSelectTool*>(doc.Tools().CurrentTool());
        // Rows of 100 short lines, 10 units apart.
        for (int i = 0; i < count; ++i) {
            const double x = 30.0 + (i % 100) * 10.0;
            const double y = 30.0 + (i / 100) * 10.0;
            AddLine(doc.mDocInfo, WZVector3(x, y, 0.0), WZVector3(x + 5.0, y, 0.0));
        }
    }
    void SelectAll()
    {
        // GetNext moves pos on before the object is selected, so the walk does not depend on what
        // selecting does to that object.
        for (POSITION pos = doc.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;)
            doc.mDocInfo.SelectObject(static_cast<WZObject*>(doc.mDocInfo.mObjects.GetNext(pos)), TRUE, TRUE, TRUE);
    }
    // Picks the first line where it is now and moves far enough (by dx) for the copies to be made.
    void StartDrag(int dx)
    {
        const WZVector3 start = static_cast<WZObject*>(doc.mDocInfo.mObjects.GetHead())->GetStartPoint();
        press = CPoint(static_cast<int>(start.x) + 2, static_cast<int>(start.y));
        tool->OnLButtonDown(view, 0, press.x, press.y);
        clock.Advance(200);
        tool->OnMouseMove(view, 0, press.x + dx, press.y);
    }
    // A surface the moving copies draw on.
    void UseSurface()
    {
        dc.CreateCompatibleDC(nullptr);
        screen.Attach(CreateScreenIC());
        // Made to match the screen, not dc: a new memory DC holds a one-pixel monochrome bitmap,
        // and a bitmap compatible with it would be monochrome too.
        bitmap.CreateCompatibleBitmap(&screen, 1200, 1200);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 1200, 1200, RGB(255, 255, 255));
        view.dc = &dc;
    }
    ~Scene()
    {
        // A bitmap should not be deleted while selected into a DC, and bitmap is destroyed before
        // dc, as members go in reverse order. old stays null if UseSurface was never called.
        if (old != nullptr)
            dc.SelectObject(old);
    }

    CWZPreferences prefs;
    qvx::test::ManualClock clock;
    qvx::test::ToolServices services;
    qvx::test::FakeToolView view;
    // Declared after the preferences, clock, services and view, so it is destroyed before them and
    // the pointers it was given stay valid for its whole life.
    CQvxDoc doc;
    WZSelectTool* tool = nullptr;
    CPoint press;
    CDC dc;
    CDC screen;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

void BM_RubberBandOver10000(benchmark::State& state)
{
    Scene scene(10000, 50);
    // The band encloses every line, whose x runs from 30 to 1025 and y from 30 to 1020. The press
    // at (5, 5) is clear of them all, so it starts a band and not a drag.
    scene.view.band = CRect(0, 0, 1100, 1100);
    scene.view.bandTracked = true;
    for (auto _ : state) {
        scene.tool->OnLButtonDown(scene.view, 0, 5, 5);
        scene.tool->OnMouseMove(scene.view, 0, 900, 900);
    }
    state.counters["selected"] = static_cast<double>(scene.doc.mDocInfo.mSelection.GetCount());
}
BENCHMARK(BM_RubberBandOver10000)->Unit(benchmark::kMillisecond);

void MoveOf1000(benchmark::State& state, int liveLimit)
{
    Scene scene(1000, liveLimit);
    scene.UseSurface();
    scene.SelectAll();
    scene.StartDrag(10);
    // Reported so that a run shows whether live copies were really made.
    state.counters["copies"] = static_cast<double>(scene.tool->MovingCopies().size());
    int step = 0;
    for (auto _ : state) {
        ++step;
        // The offset alternates between 11 and 10, so each pass is a real change of position and
        // the drag stays in place.
        scene.tool->OnMouseMove(scene.view, 0, scene.press.x + 10 + step % 2, scene.press.y);
    }
    scene.tool->Cancel(scene.view);
}

void BM_MoveOf1000LiveCopies(benchmark::State& state)
{
    MoveOf1000(state, 2000);
}
BENCHMARK(BM_MoveOf1000LiveCopies)->Unit(benchmark::kMillisecond);

void BM_MoveOf1000AsOutline(benchmark::State& state)
{
    MoveOf1000(state, 50);
}
BENCHMARK(BM_MoveOf1000AsOutline)->Unit(benchmark::kMicrosecond);

// Back and forth: each drop moves the 1,000 lines 10 units and is one undo step.
void BM_DropOf1000Copies(benchmark::State& state)
{
    Scene scene(1000, 2000);
    int direction = 10;
    for (auto _ : state) {
        // Selecting and starting the drag are untimed; only the button release, which drops the
        // copies, is measured.
        state.PauseTiming();
        scene.SelectAll();
        scene.StartDrag(direction);
        state.ResumeTiming();
        scene.tool->OnLButtonUp(scene.view, 0, scene.press.x + direction, scene.press.y);
        direction = -direction;
    }
}
// The fixed count of 20 drops stays within the 50 undo levels of the scene.
BENCHMARK(BM_DropOf1000Copies)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
