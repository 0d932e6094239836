// Scripts working on drawing objects, without a window: reading a point of an object held by a
// script in a document of 10,000 lines, moving it, and drawing lines into an empty document.

#include "document/CDocInfo.h"
#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaScript.h"
#include "scripting/lua/LuaScriptManager.h"
#include "track/line/WZLine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Times Lua scripts that read, move and create drawing objects. ScriptedDocument fills a document
// with numbered lines, then makes a script manager with wide limits and one script; Run executes a
// text in that script and ends the program if it fails. The first two benchmarks keep one document
// for all rounds, while the third makes a new one each round.
struct ScriptedDocument {
    explicit ScriptedDocument(int lines)
    {
        static const std::string registry = "/tmp/qvx-scripting-bench-" + std::to_string(::getpid()) + ".registry";
        setenv("QVX_REGISTRY", registry.c_str(), 1);
        for (int i = 1; i <= lines; ++i) {
            auto* line = new WZLine(WZVector3(i, 0, 0), WZVector3(i + 0.5, 0, 0), &doc);
            // The numbers run from 1, and the scripts below fetch their object by number 5000.
            line->SetNumber(i);
            doc.AddObject(line, TRUE, FALSE);
        }
        LuaLimits limits;
        limits.entrySeconds = 60.0;
        // This is 1,073,741,824, far above the 100,000 lines that one script draws.
        limits.objectsMade = 1 << 30;
        manager = std::make_unique<CLuaScriptManager>(doc, limits);
        script = manager->CreateScript();
    }
    void Run(const char* text)
    {
        if (manager->RunText(script, text, "Console") != 0)
            std::abort();
    }

    CWZPreferences prefs;
    // The manager was made with this document; declared after it, the manager is destroyed first.
    CDocInfo doc;
    std::unique_ptr<CLuaScriptManager> manager;
    CLuaScript* script = nullptr;
};

void BM_GetStartOfAHeldObject(benchmark::State& state)
{
    ScriptedDocument scripted(10000);
    for (auto _ : state)
        scripted.Run("local h = obj.pointerTo(5000) for i = 1, 1000000 do local x, y, z = obj.getStart(h) end");
}
BENCHMARK(BM_GetStartOfAHeldObject)->Unit(benchmark::kMillisecond);

void BM_MoveAHeldObject(benchmark::State& state)
{
    ScriptedDocument scripted(10000);
    // The moves add up: a round shifts the line by 1,000,000 x 0.001 = 1000 units, and the next
    // goes on from there.
    for (auto _ : state)
        scripted.Run("local h = obj.pointerTo(5000) for i = 1, 1000000 do obj.move(h, 0.001, 0, 0) end");
}
BENCHMARK(BM_MoveAHeldObject)->Unit(benchmark::kMillisecond);

void BM_DrawLinesIntoAnEmptyDocument(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scripted = std::make_unique<ScriptedDocument>(0);
        state.ResumeTiming();
        scripted->Run("for i = 1, 100000 do draw.line(i, 0, 0, i + 0.5, 0, 0) end");
        // The document now holds 100,000 lines, and the clock is stopped so that tearing it down
        // is not counted.
        state.PauseTiming();
        scripted.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DrawLinesIntoAnEmptyDocument)->Unit(benchmark::kMillisecond);

} // namespace
