// Adding many objects with undo recording, then undoing and redoing everything the ring holds;
// formatting and parsing lengths.

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "preferences/CWZPreferences.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kObjects = 100000;

// Holds the preferences that the documents in these benchmarks run under. The registry path is set
// before the preferences object is constructed.
struct Setup {
    Setup()
    {
        setenv("QVX_REGISTRY", "/tmp/qvx-objects-bench-registry", 1);
        prefs = std::make_unique<CWZPreferences>();
        // Ten times the number of objects, so the level limit lies well above the changes recorded
        // here.
        prefs->mUndoLevels = 1000000;
        prefs->mUndoSize = 2000000000;
        prefs->mDecimalDigits = 3;
        prefs->mMetricDefaults = 1;
    }
    std::unique_ptr<CWZPreferences> prefs;
};

std::unique_ptr<CDocInfo> NewDoc()
{
    // Created on the first call, before the first document, and kept until the process ends.
    static Setup setup;
    auto doc = std::make_unique<CDocInfo>();
    auto* layer = new WZLayer(doc.get());
    doc->AddLayer(nullptr, layer, true);
    doc->SetCurrentLayer(layer);
    return doc;
}

// Fills the document with points 0.01 apart along x. Each is numbered, added and then recorded as
// a change of its own.
void AddAll(CDocInfo& doc)
{
    for (int i = 0; i < kObjects; ++i) {
        auto* p = new WZPoint(&doc);
        p->mStart = WZVector3(i * 0.01, 0.0, 0.0);
        doc.AssignObjectNumber(p, TRUE, nullptr);
        doc.AddObject(p, TRUE, TRUE);
        // Null as the old state and the point as the new one describe an addition; the deletion
        // benchmark passes them the other way round.
        doc.RecordChange(nullptr, p, FALSE);
    }
}

void BM_AddWithUndoRecording(benchmark::State& state)
{
    for (auto _ : state) {
        auto doc = NewDoc();
        AddAll(*doc);
        benchmark::DoNotOptimize(doc->mObjects.GetCount());
        state.PauseTiming();
        // Freeing 100,000 objects is left out of the time, whereas creating the document is
        // included.
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_AddWithUndoRecording)->Unit(benchmark::kMillisecond);

void BM_UndoAllThenRedoAll(benchmark::State& state)
{
    auto doc = NewDoc();
    AddAll(*doc);
    int steps = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter shows the undo and redo steps of one pass and not a
        // running total.
        steps = 0;
        // A result of 0 means a step was carried out; the first other value ends the loop. Redoing
        // everything afterwards restores the starting state, so the next pass has the same work.
        while (doc->UndoAction() == 0)
            ++steps;
        while (doc->RedoAction() == 0)
            ++steps;
    }
    state.counters["steps"] = steps;
}
BENCHMARK(BM_UndoAllThenRedoAll)->Unit(benchmark::kMillisecond);

void BM_FormatLengths(benchmark::State& state)
{
    auto doc = NewDoc();
    doc->mUnitMode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Lengths run from 0 to just under 1237, so the text grows from short to longer numbers.
        for (int i = 0; i < 1000000; ++i)
            benchmark::DoNotOptimize(doc->FormatLength(i * 0.001237));
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_FormatLengths)->Arg(6)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ParseLengths(benchmark::State& state)
{
    auto doc = NewDoc();
    doc->mUnitMode = 6;
    // A decimal comma, two units in one text, a single unit, and feet with inches and a fraction;
    // i & 3 takes them in turn.
    const CString texts[4] = {"1,5", "2.7m 300mm", "150cm", "5'6 1/2\""};
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < 1000000; ++i) {
            // Cleared for each text, so no value carries over from the one before.
            double m = 0.0;
            doc->ParseLength(texts[i & 3], m);
            sum += m;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ParseLengths)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Deleting 4999 objects from the front of a 100,000-object list, then undoing and redoing them.
void BM_UndoRedoDeletionsAtTheHead(benchmark::State& state)
{
    auto doc = NewDoc();
    AddAll(*doc);
    for (int i = 0; i < 4999; ++i) {
        // The head is fetched anew each time, because removing it makes the next object the head.
        WZObject* first = static_cast<WZObject*>(doc->mObjects.GetHead());
        doc->RemoveObject(first, TRUE, TRUE);
        // The removed object is still needed here as the old state, so the pointer has to stay
        // valid after RemoveObject.
        doc->RecordChange(first, nullptr, FALSE);
    }
    for (auto _ : state) {
        // Runs until nothing is left to undo, so it goes on past the deletions into the additions
        // that AddAll recorded. The redo loop then replays both.
        while (doc->UndoAction() == 0) {
        }
        while (doc->RedoAction() == 0) {
        }
    }
}
BENCHMARK(BM_UndoRedoDeletionsAtTheHead)->Unit(benchmark::kMillisecond);

} // namespace
