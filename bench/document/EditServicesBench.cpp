// The document's editing services at scale: a pick among 100,000 objects (also right after a move),
// linking the ends of 10,000 pieces of track, grouping and ungrouping 10,000 objects.

#include "document/tests/EditServiceObjects.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "track/TrackWork.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times four editing services on generated track documents: two picks, linking piece ends, and a
// group and ungroup cycle. NewDocument supplies a document with one current layer and AddRows
// fills it before the timed loop, so building the plan stays out of the figures. All passes of a
// benchmark share that document, so each pass must leave it fit for the next.
std::unique_ptr<CDocInfo> NewDocument()
{
    auto doc = std::make_unique<CDocInfo>();
    auto* layer = new WZLayer(doc.get());
    layer->mName = "Base";
    doc->AddLayer(nullptr, layer, true);
    doc->SetCurrentLayer(layer);
    return doc;
}

// Pieces in rows of 100 that join end to start.
void AddRows(CDocInfo& doc, int count)
{
    for (int i = 0; i < count; ++i) {
        // The remainder gives the place in the row and the integer division the row: piece 5050
        // runs from (50, 100) to (51, 100), while piece 100 opens a new row at (0, 2).
        const double x = (i % 100) * 1.0;
        const double y = (i / 100) * 2.0;
        AddPiece(doc, WZVector3(x, y, 0.0), WZVector3(x + 1.0, y, 0.0));
    }
}

void BM_PickAmong100000(benchmark::State& state)
{
    auto doc = NewDocument();
    AddRows(*doc, 100000);
    // The picked point lies 0.1 above the middle of piece 5050, deep inside the plan.
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->FindObjectAt(WZVector3(50.5, 100.1, 0.0), false, nullptr, true, false, true,
                                                   false, false));
}
BENCHMARK(BM_PickAmong100000)->Unit(benchmark::kMillisecond);

// The index follows a moved object without starting over.
void BM_MoveOneThenPickAmong100000(benchmark::State& state)
{
    auto doc = NewDocument();
    AddRows(*doc, 100000);
    auto* moved = static_cast<WZObject*>(doc->mObjects.GetHead());
    double step = 0.5;
    for (auto _ : state) {
        moved->Translate(WZVector3(step, step, 0.0));
        moved->RefreshPlanBounds();
        // Flipping the sign brings the object back every second pass, so it never drifts however
        // many passes run.
        step = -step;
        benchmark::DoNotOptimize(doc->FindObjectAt(WZVector3(50.5, 100.1, 0.0), false, nullptr, true, false, true,
                                                   false, false));
    }
}
BENCHMARK(BM_MoveOneThenPickAmong100000)->Unit(benchmark::kMillisecond);

void BM_ConnectTrackEnds10000(benchmark::State& state)
{
    auto doc = NewDocument();
    AddRows(*doc, 10000);
    qvx::track::TrackWork work(*doc);
    work.CollectTrackObjects(true, 0, 0);
    for (auto _ : state) {
        // Set again in each pass so that no pass starts with links an earlier one left marked as
        // current.
        doc->mLinksStale = true;
        work.ConnectTrackEnds(false);
    }
}
BENCHMARK(BM_ConnectTrackEnds10000)->Unit(benchmark::kMillisecond);

void BM_GroupAndUngroup10000(benchmark::State& state)
{
    auto doc = NewDocument();
    AddRows(*doc, 10000);
    for (auto _ : state) {
        doc->SelectAll(FALSE);
        doc->GroupSelection(true, false, true);
        doc->Ungroup(true, false);
        doc->DeselectAll(TRUE, nullptr, nullptr, FALSE);
    }
}
BENCHMARK(BM_GroupAndUngroup10000)->Unit(benchmark::kMillisecond);

} // namespace
