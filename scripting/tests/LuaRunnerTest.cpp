// The script runner: waits and the clock, the sandbox, the limits and what reaches the log.

#include "document/CDocInfo.h"
#include "foundation/LogFile.h"
#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaScript.h"
#include "scripting/lua/LuaScriptManager.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Drives the script manager as the program would: a test builds it with chosen limits, runs Lua
// text in new scripts, moves the clock with Update and then looks at globals, the log, the stack
// or the memory in use. SetUp leaves the manager out, so a test has to call MakeManager before Run
// or the global readers. Scripts share one set of globals, which is how a chunk reports back to
// the test. The log is opened ahead of the manager and read back from its file.
class LuaRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", folder.File("documents").c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        log = std::make_unique<CLogFile>("scripts", true);
        doc = std::make_unique<CDocInfo>();
    }
    // Limits are passed when the manager is constructed, so a test fills them in first. A failed
    // assertion in here ends just this helper, not the test that called it.
    void MakeManager(const LuaLimits& limits = {})
    {
        manager = std::make_unique<CLuaScriptManager>(*doc, limits);
        ASSERT_TRUE(manager->HasState());
    }
    // Runs text in a new script; the script stays with the manager.
    CLuaScript* Run(const char* text, int expected = 0)
    {
        CLuaScript* script = manager->CreateScript();
        // A fatal assertion would need a function that returns nothing, so this one is the
        // non-fatal kind.
        EXPECT_NE(script, nullptr);
        EXPECT_EQ(manager->RunText(script, text, "Console"), expected) << text;
        return script;
    }
    // A global that is nil or not a number reads as 0. Tests that must tell not yet set from 0 use
    // GlobalIsNil.
    double Global(const char* name)
    {
        lua_State* state = manager->MainState();
        lua_getglobal(state, name);
        const double value = lua_tonumber(state, -1);
        lua_pop(state, 1);
        return value;
    }
    // The raw read goes past the metatable of the globals. A plain read of a name such as io
    // raises an error in the sandbox, and out here no protected call would catch it.
    bool GlobalIsNil(const char* name)
    {
        lua_State* state = manager->MainState();
        lua_pushstring(state, name);
        // The raw read replaces the pushed name with the value, so a single pop restores the
        // stack.
        lua_rawget(state, LUA_GLOBALSINDEX);
        const bool nil = lua_isnil(state, -1);
        lua_pop(state, 1);
        return nil;
    }
    std::string LogText()
    {
        std::ifstream in(log->GetPath());
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    // Counts occurrences in the whole log text, not lines, so the searched words must not turn up
    // in other messages.
    int LogCount(const std::string& what)
    {
        const std::string text = LogText();
        int count = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    qvx::test::TempFolder folder;
    std::unique_ptr<CWZPreferences> prefs;
    std::unique_ptr<CLogFile> log;
    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<CLuaScriptManager> manager;
};

// Three scripts wait at the same time, and the updates are told apart by their number, not by the
// times passed in.
TEST_F(LuaRunnerTest, WaitsWakeOnTheUpdateTheyAskFor)
{
    MakeManager();
    // The chunk runs up to the wait inside Run and counts as a success there, although its last
    // statement is still to come.
    Run("frames = 0; script.waitFrame(3); frames = 3");
    Run("early = 0; script.waitFrame(0); early = 1");
    Run("one = 0; script.waitFrame(1); one = 1");
    manager->Update(1.0);
    // A wait for 0 frames is over by the first update, like a wait for 1.
    EXPECT_EQ(Global("early"), 1);
    EXPECT_EQ(Global("one"), 1);
    EXPECT_EQ(Global("frames"), 0);
    manager->Update(2.0);
    EXPECT_EQ(Global("frames"), 0);
    manager->Update(3.0);
    EXPECT_EQ(Global("frames"), 3);
}

TEST_F(LuaRunnerTest, TimedWaitsCountFromTheLastUpdateAndReturnTheWakingTime)
{
    MakeManager();
    manager->Update(10.0);
    // A script made after the update starts at its time, not at 0.
    Run("woke = script.waitMS(500)");
    // The wait began at 10.0 and is due at 10.5, so 10.4 is too early. The next update comes at
    // 10.75, and the script gets that time, not the moment it was due.
    manager->Update(10.4);
    EXPECT_TRUE(GlobalIsNil("woke"));
    manager->Update(10.75);
    EXPECT_DOUBLE_EQ(Global("woke"), 10.75);
    manager->Update(100.0);
    Run("after = script.waitSec(5)");
    manager->Update(104.9);
    EXPECT_TRUE(GlobalIsNil("after"));
    // Started at 100 for 5 seconds, the wait is still on at 104.9 and ends exactly at 105.0, so
    // the due time itself counts as reached.
    manager->Update(105.0);
    EXPECT_DOUBLE_EQ(Global("after"), 105.0);
}

TEST_F(LuaRunnerTest, AChunkForAWaitingScriptRunsAtOnceAndTheWaitGoesOn)
{
    MakeManager();
    CLuaScript* console = Run("waited = 0; script.waitFrame(2); waited = 1");
    EXPECT_EQ(manager->RunText(console, "now = 5", "Console"), 0);
    EXPECT_EQ(Global("now"), 5);
    // The second chunk has finished, yet the console script is still suspended in its own wait,
    // and it wakes on the second update as if nothing had come between.
    EXPECT_EQ(console->GetStatus(), CLuaScript::kWaitingUpdates);
    manager->Update(1.0);
    EXPECT_EQ(Global("waited"), 0);
    manager->Update(2.0);
    EXPECT_EQ(Global("waited"), 1);
    // The fresh script made for the chunk is gone once it ended.
    EXPECT_EQ(manager->GetScriptCount(), 1);
}

TEST_F(LuaRunnerTest, TheSandboxLeavesNoWayOut)
{
    MakeManager();
    // These names are read raw, since an ordinary read of them would raise the error that is
    // tested further down.
    for (const char* name : {"io", "require", "debug", "dofile", "loadfile", "package", "module"})
        EXPECT_TRUE(GlobalIsNil(name)) << name;
    // The removed os functions are also read raw. The last two terms show that a name that is
    // merely unknown still reads as nil without an error.
    Run("local o = rawget(_G, 'os') ok = (rawget(o, 'execute') == nil and rawget(o, 'exit') == nil and"
        " rawget(o, 'remove') == nil and rawget(o, 'getenv') == nil and string.dump == nil and os.clock ~= nil"
        " and os.date ~= nil and os.nothing == nil and nothing == nil) and 1 or 0");
    EXPECT_EQ(Global("ok"), 1);
    // Reaching for what is left out says why, where the script did it.
    for (const char* reach : {"io.open('x')", "os.execute('ls')", "require('x')", "debug.getinfo(1)"}) {
        CLuaScript* script = manager->CreateScript();
        EXPECT_NE(manager->RunText(script, reach, "Console"), 0) << reach;
        const std::string error = manager->LastError();
        EXPECT_NE(error.find(":1: "), std::string::npos) << error;
        EXPECT_NE(error.find(" is not available: scripts cannot reach files or the system"), std::string::npos)
            << error;
    }
    // The escape character followed by Lua begins a precompiled chunk. The loader must turn it
    // down the usual way, with nil and a message.
    Run("f, message = loadstring('\\27Lua'); binary = (f == nil and type(message) == 'string') and 1 or 0");
    EXPECT_EQ(Global("binary"), 1);
    // The same signature arrives in two pieces, the first holding the escape character alone, so
    // the check has to work on the first byte.
    Run("local parts = {'\\27', 'Lua'}; local i = 0;"
        "g = load(function() i = i + 1; return parts[i] end); pieces = (g == nil) and 1 or 0");
    EXPECT_EQ(Global("pieces"), 1);
    Run("h = loadstring('return 7'); seven = h()");
    EXPECT_EQ(Global("seven"), 7);
    CLuaScript* script = manager->CreateScript();
    // RunText itself must refuse the signature too. The hex escape ends before the L, which is not
    // a hex digit.
    EXPECT_NE(manager->RunText(script, "\x1bLuaQ", "Console"), 0);
}

TEST_F(LuaRunnerTest, EndlessScriptsStopWithinTheLimitAndTheStateLivesOn)
{
    LuaLimits limits;
    // A fifth of a second keeps the three endless runs below short.
    limits.entrySeconds = 0.2;
    MakeManager(limits);
    Run("while true do end", LUA_ERRRUN);
    // Catching the stop does not carry a script on.
    Run("while true do pcall(function() while true do end end) end", LUA_ERRRUN);
    // The library works long between two counts of the hook: its allocations see the clock.
    const int result = manager->RunText(manager->CreateScript(),
        "local s = ('x'):rep(4000) while true do local r = s:rep(300) end", "Console");
    // The stop can surface from inside an allocation, so either a run error or a memory error is
    // accepted.
    EXPECT_TRUE(result == LUA_ERRRUN || result == LUA_ERRMEM) << result;
    Run("after = 1");
    EXPECT_EQ(Global("after"), 1);
    // Three runs were stopped and each leaves one line, even the one that kept catching errors.
    EXPECT_EQ(LogCount("script stopped"), 3) << LogText();
}

TEST_F(LuaRunnerTest, AScriptGrowingWithoutEndStopsAtTheMemoryCap)
{
    LuaLimits limits;
    // The cap is 4 times 2 to the 20th, that is 4194304 bytes.
    limits.stateBytes = std::size_t{4} << 20;
    MakeManager(limits);
    // The appended counter makes each string different, so Lua cannot share them, and the table
    // keeps them reachable, so collecting garbage frees none of them.
    Run("local t = {} local i = 0 while true do i = i + 1 t[i] = ('x'):rep(100) .. i end", LUA_ERRMEM);
    EXPECT_LE(manager->BytesInUse(), limits.stateBytes);
    // The dead script's table is garbage by now; a full collection makes room for the next chunk.
    manager->CollectGarbage(LUA_GCCOLLECT, 0);
    Run("after = #string.rep('y', 1000)");
    EXPECT_EQ(Global("after"), 1000);
}

TEST_F(LuaRunnerTest, HooksTheScriptsLackLogNothingAndAFailingHookLogsOnce)
{
    MakeManager();
    // The hook would fail on each call with the same message, while onOpen is not defined at all.
    CLuaScript* console = Run("function onFrame(f) error('broken ' .. f) end");
    console->CallFunction("onOpen");
    for (int frame = 0; frame < 10000; ++frame)
        console->CallOnFrame(1.0);
    // One value left behind per call would have piled up to thousands here.
    EXPECT_EQ(lua_gettop(manager->MainState()), 0);
    EXPECT_EQ(LogCount("Call error:"), 1);
    EXPECT_EQ(LogCount("onOpen"), 0);
}

TEST_F(LuaRunnerTest, FailedChunksAreLoggedAndTheLogIsBounded)
{
    LuaLimits limits;
    // A hundred log calls go far beyond five lines. The notice about what was left out appears
    // once, and a later print adds nothing.
    limits.logLines = 5;
    MakeManager(limits);
    Run("x = = 1", LUA_ERRSYNTAX);
    EXPECT_EQ(LogCount("Load error:"), 1);
    Run("for i = 1, 100 do script.log('%d', i) end");
    Run("print('never')");
    EXPECT_EQ(LogCount("left out"), 1);
    EXPECT_EQ(LogCount("never"), 0);
}

TEST_F(LuaRunnerTest, DestroyedScriptsReleaseTheirThreads)
{
    MakeManager();
    for (int round = 0; round < 200; ++round) {
        CLuaScript* script = manager->CreateScript();
        EXPECT_NE(manager->RunText(script, "error('again')", "Console"), 0);
        manager->DestroyScript(script);
    }
    EXPECT_EQ(manager->GetScriptCount(), 0);
    // The main stack must be empty again, so nothing that was put there for a script may stay
    // after it is destroyed.
    EXPECT_EQ(lua_gettop(manager->MainState()), 0);
    manager->CollectGarbage(LUA_GCCOLLECT, 0);
    // The baseline is taken after 200 rounds and a full collection, so memory that the state
    // allocates once is already in it.
    const std::size_t settled = manager->BytesInUse();
    for (int round = 0; round < 200; ++round)
        manager->DestroyScript(manager->CreateScript());
    manager->CollectGarbage(LUA_GCCOLLECT, 0);
    // The slack of 4096 bytes over 200 scripts is about 20 bytes for each, far less than a Lua
    // thread takes, so threads that leaked would show.
    EXPECT_LE(manager->BytesInUse(), settled + 4096);
}

} // namespace
