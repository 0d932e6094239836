// The document's command table at scale: the state of every id of the table with 10,000 objects
// selected and in plans of growing size (one idle pass of the toolbars and menus), Delete of 10,000
// objects, and the Undo of a Delete.

#include "commands/CommandTable.h"
#include "commands/DocCommands.h"
#include "document/QvxDoc.h"
#include "document/tests/SelectToolObjects.h"
#include "objects/tests/ToolFakes.h"
#include "preferences/CWZPreferences.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct CommandScene {
    explicit CommandScene(int count)
    {
        static const std::string registry = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                            "/qvx-command-bench-registry";
        ::setenv("QVX_REGISTRY", registry.c_str(), 1);
        prefs.mUndoLevels = 50;
        prefs.mUndoSize = 0x7FFFFFFF;
        doc.mDocInfo.SetServices(&services);
        doc.OnNewDocument();
        doc.SelectToolFamily(qvx::kToolSelect, false);
        commands = std::make_unique<DocCommands>(doc, nullptr);
        for (int i = 0; i < count; ++i) {
            const double x = 30.0 + (i % 100) * 10.0;
            const double y = 30.0 + (i / 100) * 10.0;
            AddLine(doc.mDocInfo, WZVector3(x, y, 0.0), WZVector3(x + 5.0, y, 0.0));
        }
    }
    void SelectAll() { doc.mDocInfo.SelectAll(FALSE); }

    CWZPreferences prefs;
    qvx::test::ToolServices services;
    CQvxDoc doc;
    std::unique_ptr<DocCommands> commands;
};

void BM_StateOfEveryId10000Selected(benchmark::State& state)
{
    CommandScene scene(10000);
    scene.SelectAll();
    if (scene.doc.mDocInfo.mSelection.GetCount() != 10000)
        state.SkipWithError("not all selected");
    for (auto _ : state) {
        for (const CommandRow& row : CommandRows())
            benchmark::DoNotOptimize(scene.commands->QueryState(row.id));
    }
}
BENCHMARK(BM_StateOfEveryId10000Selected)->Unit(benchmark::kMillisecond);

// A plan just filled by an import: nothing selected. The time should not grow with the plan.
void BM_StateOfEveryId(benchmark::State& state)
{
    CommandScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const CommandRow& row : CommandRows())
            benchmark::DoNotOptimize(scene.commands->QueryState(row.id));
    }
}
BENCHMARK(BM_StateOfEveryId)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_Delete10000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<CommandScene>(10000);
        scene->SelectAll();
        state.ResumeTiming();
        scene->commands->OnEditDelete(cmd::kDelete);
        state.PauseTiming();
        if (!scene->doc.mDocInfo.mObjects.IsEmpty())
            state.SkipWithError("Delete left objects");
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Delete10000)->Unit(benchmark::kMillisecond);

// One undo ring holds 4,999 records, so the largest Delete that Undo can take back is below that.
void BM_UndoDeleteOf4000(benchmark::State& state)
{
    CommandScene scene(4000);
    for (auto _ : state) {
        state.PauseTiming();
        scene.SelectAll();
        scene.commands->OnEditDelete(cmd::kDelete);
        state.ResumeTiming();
        scene.commands->OnEditUndo(cmd::kUndo);
        state.PauseTiming();
        if (scene.doc.mDocInfo.mObjects.GetCount() != 4000)
            state.SkipWithError("Undo did not bring the objects back");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoDeleteOf4000)->Unit(benchmark::kMillisecond);

} // namespace
