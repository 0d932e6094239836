/*
 * Owns one document's Lua state and the scripts in it, and keeps their memory, run time, log lines
 * and made objects within limits. The state's allocator carries the manager's pointer, which is
 * how C functions called from Lua find their way back. RunText starts chunks and Update wakes the
 * waiting scripts; both reach Lua through an Entry, which takes the lock and sets a deadline that
 * the count hook and the allocator then test. Actions, triggers and undo steps are contexts set
 * around a run and put back after it.
 */
#include "scripting/lua/LuaScriptManager.h"

#include "document/CDocInfo.h"
#include "foundation/LogFile.h"
#include "scripting/lua/LuaSandbox.h"
#include "scripting/lua/LuaScript.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Library functions (string.rep, concatenation) can work long between two counts of the hook; they
// allocate as they go, so the allocator looks at the clock every so many allocations.
constexpr int kAllocationsPerClockCheck = 64;

// Used when the constructor gets no host, so mHost can be called without a null test.
ILuaHost& NoHost()
{
    static ILuaHost none;
    return none;
}

} // namespace

// The lock is held as long as the Entry lives. Nested entries and methods such as DestroyScript,
// which calls RemoveScript, lock again on the same thread, so the mutex has to be recursive.
CLuaScriptManager::Entry::Entry(CLuaScriptManager& manager, lua_State* thread) : mManager(manager), mLock(manager.mMutex)
{
    if (mManager.mEntryDepth == 0) {
        mManager.mRanOutOfTime = false;
        mManager.mKnownObjects.clear();
    }
    // Only the outermost entry sets the deadline. A run started from inside another shares the
    // time that is left, so nesting cannot stretch the limit.
    if (mManager.mEntryDepth++ == 0)
        mManager.mDeadline = std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(mManager.mLimits.entrySeconds));
    // Threads a script made with coroutine.create keep the hook they were made with; the count of a
    // thread that was stopped is reset here.
    lua_sethook(thread, &CLuaScriptManager::CountHook, LUA_MASKCOUNT, mManager.mLimits.hookInstructions);
}

CLuaScriptManager::Entry::~Entry()
{
    --mManager.mEntryDepth;
}

CLuaScriptManager::CLuaScriptManager(CDocInfo& owner, const LuaLimits& limits, ILuaHost* host)
    : mOwner(owner), mLimits(limits), mHost(host != nullptr ? host : &NoHost())
{
    // Lua calls Allocate already while it makes the state, so the limits and the byte count must
    // be set by then. No entry is open yet, so the clock is not looked at.
    mState = lua_newstate(&CLuaScriptManager::Allocate, this);
    if (mState == nullptr)
        return;
    Entry entry(*this, mState);
    // The protected call turns an error in registration, such as reaching the memory cap, into a
    // status in place of a panic. The state is then closed and left null, and CreateScript returns
    // null from there on.
    if (lua_cpcall(mState, [](lua_State* state) { RegisterLuaLibraries(state); return 0; }, nullptr) != 0) {
        Log("Lua %s %s\n", "Start error:", lua_tostring(mState, -1));
        lua_close(mState);
        mState = nullptr;
    }
}

CLuaScriptManager::~CLuaScriptManager()
{
    std::lock_guard lock(mMutex);
    // The scripts go before the state, because each destructor releases its thread through mState.
    while (mFirstScript != nullptr) {
        CLuaScript* script = mFirstScript;
        mFirstScript = script->mNext;
        delete script;
    }
    if (mState != nullptr)
        lua_close(mState);
}

// Serves as Lua's malloc, realloc and free in one. A null for a growing block makes Lua raise a
// memory error; mBytes follows the sizes Lua passes in.
void* CLuaScriptManager::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto& manager = *static_cast<CLuaScriptManager*>(self);
    if (newSize == 0) {
        std::free(block);
        manager.mBytes -= oldSize;
        return nullptr;
    }
    // Lua takes a shrinking block for granted; only growth counts against the cap.
    if (newSize > oldSize && manager.mBytes - oldSize + newSize > manager.mLimits.stateBytes)
        return nullptr;
    if (newSize > oldSize && manager.mEntryDepth > 0 && ++manager.mAllocationsSinceClock >= kAllocationsPerClockCheck) {
        manager.mAllocationsSinceClock = 0;
        if (std::chrono::steady_clock::now() >= manager.mDeadline) {
            // Lua will call this a memory error; the flag lets LogFailure and CallGlobal report
            // the time limit in its place.
            manager.mRanOutOfTime = true;
            return nullptr;
        }
    }
    void* grown = std::realloc(block, newSize);
    if (grown == nullptr)
        return newSize <= oldSize ? block : nullptr;
    manager.mBytes = manager.mBytes - oldSize + newSize;
    return grown;
}

void CLuaScriptManager::CountHook(lua_State* thread, lua_Debug*)
{
    CLuaScriptManager& manager = FromState(thread);
    // Runs after every hookInstructions instructions, so a loop that allocates nothing is stopped
    // too.
    if (std::chrono::steady_clock::now() < manager.mDeadline)
        return;
    // From now on every instruction of this thread fails, so a script that catches the error with
    // pcall cannot carry on.
    lua_sethook(thread, &CLuaScriptManager::CountHook, LUA_MASKCOUNT, 1);
    // The stop's own message must not be refused as late, or the stop reads as a memory failure.
    manager.mAllocationsSinceClock = -kAllocationsPerClockCheck;
    luaL_error(thread, "%s", manager.StopText().c_str());
}

std::string CLuaScriptManager::StopText() const
{
    char text[96];
    std::snprintf(text, sizeof text, "script stopped: it ran longer than %g s", mLimits.entrySeconds);
    return text;
}

// Valid only for states made by the constructor above, whose allocator data is the manager.
// Coroutines share that allocator, so any thread of the state will do.
CLuaScriptManager& CLuaScriptManager::FromState(lua_State* state)
{
    void* self = nullptr;
    lua_getallocf(state, &self);
    return *static_cast<CLuaScriptManager*>(self);
}

// Looks the thread up in the registry entry made by AnchorThread. A coroutine that a script made
// itself has no entry, and the result is null.
CLuaScript* CLuaScriptManager::ScriptOf(lua_State* thread)
{
    lua_pushthread(thread);
    lua_rawget(thread, LUA_REGISTRYINDEX);
    auto* script = static_cast<CLuaScript*>(lua_touserdata(thread, -1));
    lua_pop(thread, 1);
    return script;
}

// Makes two registry entries: one from the thread to its script, for ScriptOf, and a numbered
// reference that keeps the thread alive. rawset takes the pushed copy of the thread, and luaL_ref
// then takes the original.
int CLuaScriptManager::AnchorThread(lua_State* thread, CLuaScript* script)
{
    // The thread is on top of the main stack: the registry's reference takes it from there.
    lua_pushthread(thread);
    lua_xmove(thread, mState, 1);
    lua_pushlightuserdata(mState, script);
    lua_rawset(mState, LUA_REGISTRYINDEX);
    return luaL_ref(mState, LUA_REGISTRYINDEX);
}

// Undoes both entries of AnchorThread, so ScriptOf can no longer return a deleted script and the
// collector may take the thread.
void CLuaScriptManager::ReleaseThread(lua_State* thread, int anchor)
{
    lua_pushthread(thread);
    lua_xmove(thread, mState, 1);
    lua_pushnil(mState);
    lua_rawset(mState, LUA_REGISTRYINDEX);
    luaL_unref(mState, LUA_REGISTRYINDEX, anchor);
}

CLuaScript* CLuaScriptManager::CreateScript()
{
    std::lock_guard lock(mMutex);
    // Room for the new thread, the second copy of it and the script pointer that AnchorThread
    // stacks up.
    if (mState == nullptr || !lua_checkstack(mState, 4))
        return nullptr;
    auto* script = new CLuaScript(*this);
    if (script->Thread() == nullptr) {
        delete script;
        return nullptr;
    }
    // Relative waits of a new script count from the clock the others last saw.
    script->SetLastTime(mLastTime);
    Link(script);
    return script;
}

// New scripts go to the front, so Update ticks the newest first.
void CLuaScriptManager::Link(CLuaScript* script)
{
    script->mNext = mFirstScript;
    mFirstScript = script;
}

// Only unlinks; the caller still owns the script. One that is not in the list is left untouched.
void CLuaScriptManager::RemoveScript(CLuaScript* script)
{
    std::lock_guard lock(mMutex);
    for (CLuaScript** link = &mFirstScript; *link != nullptr; link = &(*link)->mNext) {
        if (*link == script) {
            *link = script->mNext;
            script->mNext = nullptr;
            return;
        }
    }
}

void CLuaScriptManager::DestroyScript(CLuaScript* script)
{
    if (script == nullptr)
        return;
    std::lock_guard lock(mMutex);
    RemoveScript(script);
    delete script;
}

int CLuaScriptManager::GetScriptCount() const
{
    std::lock_guard lock(mMutex);
    int count = 0;
    for (const CLuaScript* script = mFirstScript; script != nullptr; script = script->mNext)
        ++count;
    return count;
}

int CLuaScriptManager::CollectGarbage(int what, int data)
{
    std::lock_guard lock(mMutex);
    return mState == nullptr ? 0 : lua_gc(mState, what, data);
}

// A waiting script's thread holds its suspended chunk, so the new text runs in a script of its own
// and the wait goes on undisturbed. The text ends at its first zero byte.
int CLuaScriptManager::RunText(CLuaScript* script, const char* text, const char* name)
{
    if (script == nullptr || text == nullptr)
        return LUA_ERRRUN;
    std::lock_guard lock(mMutex);
    const std::size_t length = std::strlen(text);
    if (script->GetStatus() != CLuaScript::kWaitingUpdates && script->GetStatus() != CLuaScript::kWaitingTime)
        return script->RunWithClipboard(text, length, name);
    int result = 0;
    RunInFreshScript(text, name, result);
    return result;
}

// Returns the new script only while it waits; DropEndedTransients frees it later. Null with a
// result of 0 means that the chunk has already finished.
CLuaScript* CLuaScriptManager::RunInFreshScript(const char* text, const char* name, int& result)
{
    CLuaScript* fresh = CreateScript();
    if (fresh == nullptr) {
        result = LUA_ERRMEM;
        return nullptr;
    }
    fresh->mTransient = true;
    result = fresh->RunWithClipboard(text, std::strlen(text), name);
    if (result != 0 || fresh->HasEnded()) {
        DestroyScript(fresh);
        return nullptr;
    }
    return fresh;
}

void CLuaScriptManager::Update(double now)
{
    std::lock_guard lock(mMutex);
    mLastTime = now;
    for (CLuaScript* script = mFirstScript; script != nullptr;) {
        // Read before the tick, because RemoveScript clears mNext of a script it unlinks. Scripts
        // made during the walk join at the front and get their first tick in the next Update.
        CLuaScript* next = script->mNext;
        script->Tick(now);
        script = next;
    }
    // Left until the walk is over, so that no script is freed here while its own tick is still
    // running.
    DropEndedTransients();
}

void CLuaScriptManager::DropEndedTransients()
{
    for (CLuaScript** link = &mFirstScript; *link != nullptr;) {
        CLuaScript* script = *link;
        if (!script->mTransient || !script->HasEnded()) {
            link = &script->mNext;
            continue;
        }
        *link = script->mNext;
        // link does not move on after a removal, since it already points at the following script.
        delete script;
    }
}

void CLuaScriptManager::Log(const char* format, ...)
{
    std::lock_guard lock(mMutex);
    if (mLogLines > mLimits.logLines)
        return;
    // With a limit of 3, calls one to three are written, the fourth writes the notice and raises
    // the count to 4, and later calls return above.
    if (mLogLines++ == mLimits.logLines) {
        LogPrintf("Lua the document's scripts wrote %d lines; further lines are left out\n", mLimits.logLines);
        return;
    }
    CLogFile* log = TheLog();
    if (log == nullptr)
        return;
    va_list args;
    va_start(args, format);
    char line[2304];
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The log ends every line itself.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof line && line[length - 1] == '\n')
        line[length - 1] = '\0';
    log->Write(line, 0);
}

// Tests and counts in one call: with a limit of 2 it returns true twice, then false, and a refusal
// does not raise the count.
bool CLuaScriptManager::CountObjectMade()
{
    if (mObjectsMade >= mLimits.objectsMade)
        return false;
    ++mObjectsMade;
    return true;
}

// While an undo step is open mStacking has to stay on, so the script's choice is kept aside and
// EndUndoStep puts it into force.
void CLuaScriptManager::SetStacking(bool on)
{
    if (mUndoStepOpen)
        mStackingBeforeStep = on;
    else
        mStacking = on;
}

// Steps do not nest: a second begin does nothing, and the first EndUndoStep closes the step.
void CLuaScriptManager::BeginUndoStep()
{
    if (mUndoStepOpen)
        return;
    mUndoStepOpen = true;
    mUndoStepRecorded = false;
    mStackingBeforeStep = mStacking;
    mStacking = true;
}

void CLuaScriptManager::EndUndoStep()
{
    if (!mUndoStepOpen)
        return;
    mUndoStepOpen = false;
    mStacking = mStackingBeforeStep;
    // The empty closing record ends the action that the run's changes began.
    if (mUndoStepRecorded)
        mOwner.RecordChange(nullptr, nullptr, FALSE);
    mUndoStepRecorded = false;
}

void CLuaScriptManager::RecordChange(WZObject* removed, WZObject* added)
{
    mOwner.RecordChange(removed, added, mUndoStepOpen ? TRUE : FALSE);
    // Remembers that the open step has a change in it; outside a step the flag stays as it was.
    mUndoStepRecorded = mUndoStepRecorded || mUndoStepOpen;
}

std::string CLuaScriptManager::LastError() const
{
    std::lock_guard lock(mMutex);
    return mLastError;
}

void CLuaScriptManager::NoteFailure(const std::string& text)
{
    std::lock_guard lock(mMutex);
    mLastError = text;
}

int CLuaScriptManager::RunAction(CLuaScript* script, const char* text, WZAnimation& animation, WZGroup* group,
                                 double& step, bool& stepSet)
{
    std::lock_guard lock(mMutex);
    // The former context is kept and put back, because an action can run inside another one.
    const ActionContext outer = mAction;
    mAction = ActionContext{&animation, group, step, false};
    const int result = RunText(script, text, "Console");
    // Read back before the outer context returns. A chunk that waits has lost this context when it
    // wakes, so a later change no longer reaches the caller's step.
    step = mAction.step;
    stepSet = mAction.stepSet;
    mAction = outer;
    return result;
}

int CLuaScriptManager::RunTrigger(CLuaScript* script, const char* text, WZObject* car)
{
    std::lock_guard lock(mMutex);
    WZObject* const outer = mTrigger;
    mTrigger = car;
    const int result = RunText(script, text, "Console");
    mTrigger = outer;
    return result;
}

void CLuaScriptManager::FrameStepped(CLuaScript* console, double frameFactor)
{
    std::lock_guard lock(mMutex);
    // NaN, infinite and negative factors become 1; 0 is kept.
    mFrameFactor = std::isfinite(frameFactor) && frameFactor >= 0.0 ? frameFactor : 1.0;
    if (mCallOnFrame && console != nullptr)
        console->CallOnFrame(mFrameFactor);
}

void CLuaScriptManager::Left3D()
{
    std::lock_guard lock(mMutex);
    mFrameFactor = 1.0;
    mFollowed = nullptr;
}

// An object may leave the document while it is still remembered here, so the pointer is handed out
// only while the document contains it.
WZObject* CLuaScriptManager::Trigger() const
{
    return mTrigger != nullptr && mOwner.ContainsObject(mTrigger) ? mTrigger : nullptr;
}

WZObject* CLuaScriptManager::Followed() const
{
    return mFollowed != nullptr && mOwner.ContainsObject(mFollowed) ? mFollowed : nullptr;
}

// Outside 3D the factor is 1, whatever the last frame left in mFrameFactor.
double CLuaScriptManager::FrameFactor() const
{
    return mOwner.mIn3DMode ? mFrameFactor : 1.0;
}

void CLuaScriptManager::SetAnimationTimeFactor(double factor)
{
    std::lock_guard lock(mMutex);
    // Only NaN and infinities are replaced; zero and negative factors are kept, unlike in
    // FrameStepped.
    mAnimationTimeFactor = std::isfinite(factor) ? factor : 1.0;
}
