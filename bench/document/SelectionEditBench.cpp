// The selection edits at scale: align, space evenly, mirror and rotate of 10,000 selected straights
// with their undo record, the Undo of an alignment, and a straight sliced into 1,000 segments.

#include "commands/CommandTable.h"
#include "commands/DocCommands.h"
#include "document/QvxDoc.h"
#include "objects/tests/ToolFakes.h"
#include "preferences/CWZPreferences.h"
#include "track/line/WZLine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Runs selection commands by their numeric ids through DocCommands, the way a menu choice would,
// and times them on generated straights. EditScene holds the document, the test services and the
// command object, and leaves everything selected. Commands that change the plan get a fresh scene
// in each pass, with building, checking and freeing untimed; the Undo benchmark can keep one scene
// because each Undo takes back the alignment made just before it.
constexpr int kAlignLeft = 34392;
constexpr int kSpaceEastWest = 34938;
constexpr int kMirrorRight = 34733;
constexpr int kRepeatRotate = 34229;
constexpr int kSliceIntoSegments = 34209;

struct EditScene {
    explicit EditScene(int count)
    {
        static const std::string registry =
            std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/qvx-selection-edit-bench-registry";
        ::setenv("QVX_REGISTRY", registry.c_str(), 1);
        // The levels and size are set before OnNewDocument, so the new document starts with these
        // undo limits in place.
        prefs.mUndoLevels = 50;
        prefs.mUndoSize = 0x7FFFFFFF;
        doc.mDocInfo.SetServices(&services);
        doc.OnNewDocument();
        doc.SelectToolFamily(qvx::kToolSelect, false);
        commands = std::make_unique<DocCommands>(doc, nullptr);
        for (int i = 0; i < count; ++i) {
            // The i % 7 term makes the spacing uneven, leaving work for the spacing command:
            // starts 5, 6 and 7 of the first row are at 85, 96 and 100, so the gaps are 11 and
            // then 4.
            const double x = 30.0 + (i % 100) * 10.0 + (i % 7);
            const double y = 30.0 + (i / 100) * 10.0;
            AddLine(WZVector3(x, y, 0.0), WZVector3(x + 5.0, y, 0.0));
        }
        // Commands act on the selection, so it is made last, once all lines exist. With a count of
        // 0 nothing is selected, and a caller that adds lines later must select again.
        doc.mDocInfo.SelectAll(FALSE);
    }
    void AddLine(const WZVector3& a, const WZVector3& b)
    {
        auto* line = new WZLine(a, b, &doc.mDocInfo);
        // Layer, number and plan bounds are all set before AddObject, so the document receives a
        // complete object.
        line->mLayer = doc.mDocInfo.mCurrentLayer;
        doc.mDocInfo.AssignObjectNumber(line, FALSE, nullptr);
        line->RefreshPlanBounds();
        doc.mDocInfo.AddObject(line, FALSE, FALSE);
    }

    CWZPreferences prefs;
    qvx::test::ToolServices services;
    CQvxDoc doc;
    // Declared last so that it is destroyed first, while the document it refers to still exists.
    std::unique_ptr<DocCommands> commands;
};

// Each pass runs on a fresh scene of 10,000 selected straights; the scene is made and freed untimed.
void RunOnTenThousand(benchmark::State& state, int id)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A second run on the same scene would find the lines already aligned or spaced and
        // measure a different job.
        auto scene = std::make_unique<EditScene>(10000);
        state.ResumeTiming();
        scene->commands->RunCommand(id);
        state.PauseTiming();
        // Tests for fewer than 10,000, not for an exact count, so a command that adds to the
        // selection passes as well. It guards against timing a command that had nothing to work
        // on.
        if (scene->doc.mDocInfo.mSelection.GetCount() < 10000)
            state.SkipWithError("the copies are not selected");
        // Freed here, while the clock is stopped; left to the end of the loop body, the destructor
        // would run after ResumeTiming and be timed.
        scene.reset();
        state.ResumeTiming();
    }
}

void BM_AlignLeft10000(benchmark::State& state) { RunOnTenThousand(state, kAlignLeft); }
BENCHMARK(BM_AlignLeft10000)->Unit(benchmark::kMillisecond);

void BM_SpaceEvenly10000(benchmark::State& state) { RunOnTenThousand(state, kSpaceEastWest); }
BENCHMARK(BM_SpaceEvenly10000)->Unit(benchmark::kMillisecond);

void BM_MirrorRight10000(benchmark::State& state) { RunOnTenThousand(state, kMirrorRight); }
BENCHMARK(BM_MirrorRight10000)->Unit(benchmark::kMillisecond);

void BM_Rotate10000(benchmark::State& state) { RunOnTenThousand(state, kRepeatRotate); }
BENCHMARK(BM_Rotate10000)->Unit(benchmark::kMillisecond);

// One undo ring holds 4,999 records, so the largest alignment that Undo can take back is below that.
void BM_UndoAlignOf4000(benchmark::State& state)
{
    EditScene scene(4000);
    for (auto _ : state) {
        state.PauseTiming();
        // Selected again in each pass so that the alignment does not depend on the selection Undo
        // leaves behind.
        scene.doc.mDocInfo.SelectAll(FALSE);
        scene.commands->RunCommand(kAlignLeft);
        state.ResumeTiming();
        scene.commands->OnEditUndo(cmd::kUndo);
    }
}
BENCHMARK(BM_UndoAlignOf4000)->Unit(benchmark::kMillisecond);

void BM_SliceInto1000Segments(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<EditScene>(0);
        // A length of 1000 cut into 1,000 segments gives pieces one unit long.
        scene->AddLine(WZVector3(0, 0, 0), WZVector3(1000, 0, 0));
        scene->doc.mDocInfo.SelectAll(FALSE);
        // The answer to the command's prompt must be in place before RunCommand, as no user is
        // there to give it.
        scene->services.promptOk = true;
        scene->services.promptValue = 1000;
        state.ResumeTiming();
        scene->commands->RunCommand(kSliceIntoSegments);
        state.PauseTiming();
        // The exact count also shows that the original line is gone: if it were kept beside its
        // segments there would be 1,001 objects.
        if (scene->doc.mDocInfo.mObjects.GetCount() != 1000)
            state.SkipWithError("not sliced into 1,000 segments");
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SliceInto1000Segments)->Unit(benchmark::kMillisecond);

} // namespace
