// Turnouts: reading and writing a library of 10,000 designs, rebuilding 10,000 turnouts of all nine
// types from their records, drawing 2,000 in the plan on a 1920 by 1080 surface, and one step of
// dragging a turnout along the straight it latched onto.

#include "document/CDocInfo.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "bench/PlanSurface.h"
#include "preferences/CWZPreferences.h"
#include "track/line/WZLine.h"
#include "track/turnout/TurnoutLibrary.h"
#include "track/turnout/WZTurnout.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Type and frog value run in cycles of nine and five, so their pairing repeats only after 45
// designs. Design 13 has type 4 and frog value 7.0. The numbered names and parts keep each record
// distinct.
std::vector<WZTurnoutData> Designs(int count)
{
    std::vector<WZTurnoutData> designs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        WZTurnoutData& d = designs[static_cast<size_t>(i)];
        d.name.Format("Design %d", i);
        d.partLeft.Format("L-%d", i);
        d.partRight.Format("R-%d", i);
        d.type = i % 9;
        d.frogValue = 4.0 + (i % 5);
        // For Crossing and the types numbered above it, the closure radius takes the entry length,
        // which is still the record's default here.
        if (d.type == WZTurnoutData::Crossing || d.type > WZTurnoutData::Crossing)
            d.closureRadius = d.entryLength;
    }
    return designs;
}

// The process number keeps benchmark programs running side by side out of each other's files.
// Within one process the path is the same on every call, so the library benchmarks share it and
// remove the file when done.
std::string BenchFile()
{
    return "/tmp/qvx-turnout-bench-" + std::to_string(::getpid()) + ".tdf";
}

void BM_WriteLibrary(benchmark::State& state)
{
    const std::vector<WZTurnoutData> designs = Designs(10000);
    NullProgramServices services;
    const std::string path = BenchFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(qvx::turnout::WriteTurnoutCsv(false, path, designs.data(), 10000, services));
    std::remove(path.c_str());
}

void BM_ReadLibrary(benchmark::State& state)
{
    const std::vector<WZTurnoutData> designs = Designs(10000);
    NullProgramServices services;
    const std::string path = BenchFile();
    // The library is written once before the loop, so only loading is timed.
    qvx::turnout::WriteTurnoutCsv(false, path, designs.data(), 10000, services);
    for (auto _ : state) {
        const qvx::turnout::TurnoutLibrary library = qvx::turnout::LoadTurnoutLibrary(path, false, services);
        benchmark::DoNotOptimize(library.count);
    }
    std::remove(path.c_str());
}

// The first Rebuild hands each turnout its design. The timed one takes no argument and works from
// what the turnout already holds, so the passing of records is not measured.
void BM_RebuildTurnouts(benchmark::State& state)
{
    const std::vector<WZTurnoutData> designs = Designs(10000);
    std::vector<std::unique_ptr<WZTurnout>> turnouts;
    for (const WZTurnoutData& d : designs) {
        turnouts.push_back(std::make_unique<WZTurnout>());
        turnouts.back()->Rebuild(&d);
    }
    for (auto _ : state) {
        for (auto& t : turnouts)
            benchmark::DoNotOptimize(t->Rebuild());
    }
}

// A document with one layer and the preferences its drawing reads.
struct Layout {
    // The registry path is set before the preferences are constructed, and they in turn before the
    // document. The members are declared in that order too, so the preferences outlive the
    // document.
    Layout()
    {
        setenv("QVX_REGISTRY", "/tmp/qvx-turnout-bench-registry", 1);
        prefs = std::make_unique<CWZPreferences>();
        prefs->mMetricDefaults = 1;
        doc = std::make_unique<CDocInfo>();
        layer = new WZLayer(doc.get());
        doc->AddLayer(nullptr, layer, true);
        doc->SetCurrentLayer(layer);
        // One value for each track row, put in column 0. The list must be kept as long as
        // kTrackRows.
        const double rows[CDocInfo::kTrackRows] = {0.0165, 0.001, 0.002, 0.007, 0.03, 0.003, 0.0015};
        for (int r = 0; r < CDocInfo::kTrackRows; ++r)
            doc->mTrackDimensionsScaled[r][0] = rows[r];
        doc->mSwitchstands = true;
        view.mZoom = 108.0;
    }
    std::unique_ptr<CWZPreferences> prefs;
    std::unique_ptr<CDocInfo> doc;
    WZLayer* layer = nullptr;
    CDrawContext view;
};

void BM_DrawTurnoutsInPlan(benchmark::State& state)
{
    Layout layout;
    const std::vector<WZTurnoutData> designs = Designs(2000);
    std::vector<std::unique_ptr<WZTurnout>> turnouts;
    for (int i = 0; i < 2000; ++i) {
        auto t = std::make_unique<WZTurnout>(layout.doc.get());
        t->SetLayer(layout.layer, TRUE);
        // Turnouts stand 50 to a row in 40 rows: number 120 is in column 20 of row 2, at (7.0,
        // 0.5).
        t->SetStartPoint(WZVector3((i % 50) * 0.35, (i / 50) * 0.25, 0.0));
        t->Rebuild(&designs[static_cast<size_t>(i)]);
        // The result is dropped. Each turnout goes through its bounds once here, after it is
        // rebuilt and before the timed drawing.
        t->GetBounds(layout.view);
        turnouts.push_back(std::move(t));
    }
    PlanSurface surface;
    CDC& dc = surface.dc;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    for (auto _ : state) {
        // Clears the last pass, so every pass draws on plain white. The fill counts in the time.
        dc.FillSolidRect(0, 0, 1920, 1080, RGB(255, 255, 255));
        for (auto& t : turnouts)
            t->Draw2D(layout.view, &pen, &dc);
    }
}

// A document whose pick answers the straight.
class OneTrackDoc : public CDocInfo {
public:
    WZObject* track = nullptr;
    // Gives the same object wherever the pointer is, or null until track is set. No search is
    // made, so a drag step is timed without the cost of a real pick.
    WZObject* FindObjectAt(const CDrawContext&, const WZVector3&) const override { return track; }
};

class MethodServices : public NullProgramServices {
public:
    int CurrentSubItem(const IDocumentModel&) override { return 12; }
};

void BM_PlacingDragStep(benchmark::State& state)
{
    // Not used by name below, but held so that the preferences exist throughout the drag.
    auto prefs = std::make_unique<CWZPreferences>();
    OneTrackDoc doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    MethodServices services;
    doc.SetServices(&services);
    auto* line = new WZLine(WZVector3(0.0, 5.0, 0.0), WZVector3(10.0, 5.0, 0.0), &doc);
    doc.AddObject(line, FALSE, FALSE);
    doc.AssignObjectNumber(line, TRUE, nullptr);
    doc.track = line;
    CDrawContext view;
    view.mZoom = 108.0;
    WZTurnout turnout(&doc);
    turnout.SetLayer(layer, TRUE);
    // The button press comes first, at (540, 540), and the timed drag steps carry on from it.
    turnout.OnPlanButton(view, 0, nullptr, 0, 540, 540);
    int x = 540;
    for (auto _ : state) {
        // The pointer moves 3 pixels a step and goes back to 100 once it reaches 900 or more, so
        // any number of iterations stays in range.
        x = x >= 900 ? 100 : x + 3;
        // Bit 3 of x picks the side, so the pointer hops across y = 540 every few steps: x = 543
        // gives 530, while 546 and 549 give 550 and 552 gives 530 again.
        turnout.OnPlanDrag(view, 0, nullptr, 0, x, (x & 8) != 0 ? 530 : 550);
    }
    // The services were declared after the document and are destroyed before it, so the document
    // must let go of them first.
    doc.SetServices(nullptr);
}

} // namespace

// Goals: the library under 100 ms each way, the rebuild under 500 ms, the plan under 33 ms and a
// drag step under 2 ms.
BENCHMARK(BM_WriteLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTurnouts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTurnoutsInPlan)->Unit(benchmark::kMillisecond);
// Shown in microseconds, so the goal of 2 ms reads as 2,000.
BENCHMARK(BM_PlacingDragStep)->Unit(benchmark::kMicrosecond);
