// The script runner without a window: a short script action run again and again (compiled once),
// one Update over a thousand waiting scripts, and a pure-Lua loop in the sandbox against the same
// loop in a plain Lua state.

#include "animation/WZAnimation.h"
#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaScript.h"
#include "scripting/lua/LuaScriptManager.h"

#include <benchmark/benchmark.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Times the script runner in three settings: a short action run on an animation record, one Update
// over many sleeping scripts, and a loop of pure arithmetic. The loop runs both through the
// manager and in a Lua state made directly, and this one text serves both so that the two times
// can be compared. RunnerDocument supplies the document, the manager and a first script. A script
// that fails ends the program.
constexpr const char* kPureLoop = "local s = 0 for i = 1, 10000000 do s = s + i % 7 end";

struct RunnerDocument {
    RunnerDocument()
    {
        static const std::string registry = "/tmp/qvx-runner-bench-" + std::to_string(::getpid()) + ".registry";
        setenv("QVX_REGISTRY", registry.c_str(), 1);
        LuaLimits limits;
        limits.entrySeconds = 60.0;
        manager = std::make_unique<CLuaScriptManager>(doc, limits);
        script = manager->CreateScript();
    }
    void Run(CLuaScript* target, const char* text)
    {
        if (manager->RunText(target, text, "Console") != 0)
            std::abort();
    }

    CWZPreferences prefs;
    CDocInfo doc;
    std::unique_ptr<CLuaScriptManager> manager;
    CLuaScript* script = nullptr;
};

void BM_FiveLineScriptActionTenThousandTimes(benchmark::State& state)
{
    RunnerDocument runner;
    auto* group = new WZGroup(&runner.doc);
    runner.doc.AddObject(group, TRUE, FALSE);
    auto* record = new WZAnimation(group);
    group->mAnimations = new CObList;
    group->mAnimations->AddTail(record);
    // The user data counts the calls and goes back to 0 after 100: at 101 the fourth line resets
    // it. The last line adds d * 0, so the step is written but keeps its value.
    const char* action = "local d = ani.getDelta()\n"
                         "local u = ani.getUserData() + 1\n"
                         "ani.setUserData(u)\n"
                         "if u > 100 then ani.setUserData(0) end\n"
                         "ani.setStep(ani.getStep() + d * 0)\n";
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Both are set afresh for each call, so no call sees the step left by the one before.
            double step = 1.0;
            bool stepSet = false;
            if (runner.manager->RunAction(runner.script, action, *record, group, step, stepSet) != 0)
                std::abort();
        }
    }
}
BENCHMARK(BM_FiveLineScriptActionTenThousandTimes)->Unit(benchmark::kMillisecond);

// Every script waits one update at a time, so each Update resumes all of them.
void BM_UpdateOverAThousandWaitingScripts(benchmark::State& state)
{
    RunnerDocument runner;
    // The loop never ends, but waitFrame hands control back, so Run returns with the script
    // asleep.
    for (int i = 0; i < 1000; ++i)
        runner.Run(runner.manager->CreateScript(), "local n = 0 while true do n = n + 1 script.waitFrame(1) end");
    double now = 1.0;
    for (auto _ : state) {
        // The time must keep rising from round to round; each Update is 0.01 later than the last.
        now += 0.01;
        runner.manager->Update(now);
    }
}
BENCHMARK(BM_UpdateOverAThousandWaitingScripts)->Unit(benchmark::kMicrosecond);

void BM_PureLuaLoopInTheSandbox(benchmark::State& state)
{
    RunnerDocument runner;
    for (auto _ : state)
        runner.Run(runner.script, kPureLoop);
}
BENCHMARK(BM_PureLuaLoopInTheSandbox)->Unit(benchmark::kMillisecond);

void BM_PureLuaLoopInAPlainState(benchmark::State& state)
{
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    for (auto _ : state) {
        // luaL_dostring compiles the text in each round too, a tiny share beside ten million turns
        // of the loop.
        if (luaL_dostring(plain, kPureLoop) != 0)
            std::abort();
    }
    lua_close(plain);
}
BENCHMARK(BM_PureLuaLoopInAPlainState)->Unit(benchmark::kMillisecond);

} // namespace
