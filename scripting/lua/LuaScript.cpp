/*
 * Runs a script's chunks on its own Lua thread and wakes that thread when its wait is over.
 * RunWithClipboard compiles a chunk or takes it from a cache shared by the whole state, then
 * Resume runs it until it ends, fails or yields; a wait function sets the condition before the
 * yield, and Tick later tests it and resumes. Hooks take another path and run on the main thread
 * under lua_pcall. Each way into Lua first opens an Entry, which holds the manager's lock and sets
 * the time limit.
 */
#include "scripting/lua/LuaScript.h"

#include "scripting/lua/LuaSandbox.h"
#include "scripting/lua/LuaScriptManager.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kErrorLength = 2047;
// Compiled chunks by their text: an action run every frame compiles once.
char kChunkCacheKey;
constexpr int kChunkCacheSize = 256;

} // namespace

CLuaScript::CLuaScript(CLuaScriptManager& manager) : mManager(manager)
{
    // The new thread is on the main stack until its anchor takes it off.
    mThread = lua_newthread(manager.MainState());
    // The reference keeps the collector from taking the thread while this object lives; the
    // destructor gives it back.
    mThreadRef = manager.AnchorThread(mThread, this);
}

CLuaScript::~CLuaScript()
{
    if (mThread != nullptr)
        mManager.ReleaseThread(mThread, mThreadRef);
}

// Leaves exactly one value on the script's thread: the function on success, the error message on
// failure. The text alone is the cache key, so a chunk run again under another name still reports
// errors under its first one.
bool CLuaScript::PushChunk(const char* text, std::size_t length, const char* chunkName)
{
    lua_State* thread = mThread;
    lua_pushlightuserdata(thread, &kChunkCacheKey);
    lua_rawget(thread, LUA_REGISTRYINDEX);
    if (!lua_istable(thread, -1)) {
        lua_pop(thread, 1);
        lua_newtable(thread);
        lua_pushlightuserdata(thread, &kChunkCacheKey);
        lua_pushvalue(thread, -2);
        lua_rawset(thread, LUA_REGISTRYINDEX);
        lua_pushinteger(thread, 0);
        // The counter shares the table with the chunks. Its key cannot clash with one, since
        // "#count" does not compile as Lua and is never stored as a chunk.
        lua_setfield(thread, -2, "#count");
    }
    lua_pushlstring(thread, text, length);
    lua_rawget(thread, -2);
    if (lua_isfunction(thread, -1)) {
        lua_remove(thread, -2);
        return true;
    }
    lua_pop(thread, 1);
    if (LoadScriptText(thread, text, length, chunkName) != 0) {
        lua_remove(thread, -2);
        return false;
    }
    lua_getfield(thread, -2, "#count");
    // Counts the chunk about to be stored: the 256th still goes in, while the 257th drops the
    // whole table and runs without being cached.
    const int count = static_cast<int>(lua_tointeger(thread, -1)) + 1;
    lua_pop(thread, 1);
    if (count > kChunkCacheSize) {
        // Scripts that make new text every time would grow the cache without end: start it anew.
        lua_pushlightuserdata(thread, &kChunkCacheKey);
        lua_pushnil(thread);
        lua_rawset(thread, LUA_REGISTRYINDEX);
    } else {
        lua_pushinteger(thread, count);
        lua_setfield(thread, -3, "#count");
        lua_pushlstring(thread, text, length);
        lua_pushvalue(thread, -2);
        lua_rawset(thread, -4);
    }
    lua_remove(thread, -2);
    return true;
}

int CLuaScript::RunWithClipboard(const char* text, std::size_t length, const char* chunkName)
{
    CLuaScriptManager::Entry entry(mManager, mThread);
    // A thread that ended in an error, or is still suspended in a yield, cannot start a new chunk.
    // RunText sends text for a waiting script to a fresh one instead.
    if (lua_status(mThread) != 0) {
        mLastError = "the script failed before and cannot run again";
        return LUA_ERRRUN;
    }
    lua_settop(mThread, 0);
    if (!lua_checkstack(mThread, 8) || !PushChunk(text, length, chunkName)) {
        TakeErrorMessage();
        mManager.Log("Lua %s %s\n", "Load error:", mLastError.c_str());
        mManager.NoteFailure(mLastError);
        return LUA_ERRSYNTAX;
    }
    // The global is shared by the scripts of the state, so a value left by an earlier run is
    // cleared before the chunk can see it.
    lua_pushnil(mThread);
    lua_setglobal(mThread, "_clipboard");
    const int result = Resume(0.0);
    if (result != 0 && result != LUA_YIELD) {
        LogFailure("Run error:");
        return result;
    }
    return 0;
}

// The pushed value reaches a new chunk as its "..." and a waking one as the result of its yield.
// kRunning is set before the resume, so a wait function called inside can replace it; after the
// end it stays, and Tick passes the script over.
int CLuaScript::Resume(double value)
{
    mStatus = kRunning;
    mEnded = false;
    lua_pushnumber(mThread, value);
    const int result = lua_resume(mThread, 1);
    if (result == LUA_YIELD)
        return result;
    mEnded = true;
    if (result != 0)
        TakeErrorMessage();
    return result;
}

void CLuaScript::Tick(double now)
{
    mLastTime = now;
    if (mStatus == kWaitingUpdates) {
        // After WaitUpdates(3) the first two ticks leave 2 and 1, and the third reaches 0 and
        // resumes. A count of 1 or less wakes on the next tick.
        if (--mUpdatesLeft > 0)
            return;
    } else if (mStatus != kWaitingTime || now < mWakeTime) {
        return;
    }
    CLuaScriptManager::Entry entry(mManager, mThread);
    const int result = Resume(now);
    if (result != 0 && result != LUA_YIELD)
        LogFailure("Run error:");
}

void CLuaScript::LogFailure(const char* label)
{
    // When the allocator refuses memory because time is up, Lua reports a memory error; the stop
    // text gives the real cause.
    const std::string text = mManager.RanOutOfTime() ? mManager.StopText() : mLastError;
    mManager.Log("Lua %s %s\n", label, text.c_str());
    mManager.NoteFailure(text);
}

void CLuaScript::WaitUpdates(int count)
{
    mUpdatesLeft = count;
    mStatus = kWaitingUpdates;
}

void CLuaScript::WaitUntil(double time)
{
    mWakeTime = time;
    mStatus = kWaitingTime;
}

void CLuaScript::CallFunction(const char* name)
{
    CallGlobal(name, nullptr);
}

void CLuaScript::CallOnFrame(double frameFactor)
{
    CallGlobal("onFrame", &frameFactor);
}

void CLuaScript::CallGlobal(const char* name, const double* argument)
{
    lua_State* state = mManager.MainState();
    CLuaScriptManager::Entry entry(mManager, state);
    // Hooks run on the main thread: the script's own thread may be waiting, and a waiting thread
    // takes no calls. The globals are the same.
    const int top = lua_gettop(state);
    if (!lua_checkstack(state, 4))
        return;
    lua_getglobal(state, name);
    if (!lua_isfunction(state, -1)) {
        lua_settop(state, top);
        return;
    }
    if (argument != nullptr)
        lua_pushnumber(state, *argument);
    if (lua_pcall(state, argument != nullptr ? 1 : 0, 0, 0) != 0) {
        const char* message = lua_tostring(state, -1);
        const std::string text = mManager.RanOutOfTime() ? mManager.StopText()
                                 : message != nullptr     ? std::string(message)
                                                          : std::string("(error with no message)");
        // A hook failing on every frame writes one line in all.
        if (mFailedHooks.insert(name).second)
            mManager.Log("Lua %s %s\n", "Call error:", text.c_str());
    }
    lua_settop(state, top);
}

void CLuaScript::TakeErrorMessage()
{
    const char* message = lua_isstring(mThread, -1) ? lua_tostring(mThread, -1) : "(error with no message)";
    // Copied before the pop, after which the collector may free the string. The copy ends at the
    // first zero byte or after 2047 characters.
    mLastError.assign(message, std::min(std::strlen(message), kErrorLength));
    lua_pop(mThread, 1);
}
