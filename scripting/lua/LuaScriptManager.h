#pragma once
// A document's Lua state with its scripts. Every entry into the state (a chunk, a resumption, a hook
// call) holds the manager's lock and runs within the limits; the state has its own allocator, so a
// script that grows without end stops at the cap and leaves the document intact.

#include "objects/ScriptEvents.h"
#include "objects/ScriptManager.h"
#include "scripting/lua/LuaCsvFiles.h"
#include "scripting/lua/LuaHost.h"
#include "scripting/lua/LuaLimits.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_set>

struct lua_State;
struct lua_Debug;
class CDocInfo;
class CLuaScript;
class WZAnimation;
class WZGroup;
class WZObject;

class CLuaScriptManager : public IScriptManager, public IScriptEvents {
public:
    // The host outlives the manager; without one, window effects do nothing.
    explicit CLuaScriptManager(CDocInfo& owner, const LuaLimits& limits = {}, ILuaHost* host = nullptr);
    ~CLuaScriptManager() override;
    CLuaScriptManager(const CLuaScriptManager&) = delete;
    CLuaScriptManager& operator=(const CLuaScriptManager&) = delete;

    CLuaScript* CreateScript() override;
    // Runs text in the script. A script that still waits keeps waiting: the text runs at once in a
    // fresh script of the same state (the globals are shared). 0, or the Lua status code.
    int RunText(CLuaScript* script, const char* text, const char* name) override;
    void RemoveScript(CLuaScript* script) override;
    void DestroyScript(CLuaScript* script) override;
    // `now` is the program clock in seconds.
    void Update(double now) override;

    int GetScriptCount() const;
    int CollectGarbage(int what, int data);
    bool HasState() const { return mState != nullptr; }

    // Holds the lock and starts the entry's clock; entries nest (a hook inside a chunk).
    class Entry {
    public:
        Entry(CLuaScriptManager& manager, lua_State* thread);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        CLuaScriptManager& mManager;
        std::unique_lock<std::recursive_mutex> mLock;
    };

    // The manager and script a program function was called from.
    static CLuaScriptManager& FromState(lua_State* state);
    static CLuaScript* ScriptOf(lua_State* thread);

    CDocInfo& Owner() const { return mOwner; }
    ILuaHost& Host() const { return *mHost; }
    LuaCsvFiles& CsvFiles() { return mCsvFiles; }
    const LuaLimits& Limits() const { return mLimits; }
    double LastTime() const { return mLastTime; }
    std::size_t BytesInUse() const { return mBytes; }
    // Why the last entry failed when it ran out of time inside the library, where the count hook
    // never fires: its allocations were refused.
    bool RanOutOfTime() const { return mRanOutOfTime; }
    std::string StopText() const;
    // Writes a line to the program log until the document's scripts have written their share.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Counts one drawing object a script makes: false once the cap is reached.
    bool CountObjectMade();

    // Makes the script's registry entries: thread -> script, and the anchor that keeps the thread.
    int AnchorThread(lua_State* thread, CLuaScript* script);
    void ReleaseThread(lua_State* thread, int anchor);
    lua_State* MainState() const { return mState; }

    // The last failure of a chunk or a resumption, for the program to show ("" when none failed).
    std::string LastError() const override;
    void NoteFailure(const std::string& text);

    // Objects handed to scripts in the current entry. They are tokens: an entry accepts one only
    // while it is in the document, and the list starts empty with every outermost entry, so an
    // object deleted between entries is never reached.
    bool IsKnown(const WZObject* object) const { return mKnownObjects.count(object) != 0; }
    void Know(const WZObject* object) { mKnownObjects.insert(object); }
    void Forget(const WZObject* object) { mKnownObjects.erase(object); }

    // The animation whose script action runs and the group it is applied to (null otherwise), and
    // the step the action may set (degrees).
    struct ActionContext {
        WZAnimation* animation = nullptr;
        WZGroup* group = nullptr;
        double step = 0.0;
        bool stepSet = false;
    };
    int RunAction(CLuaScript* script, const char* text, WZAnimation& animation, WZGroup* group, double& step,
                  bool& stepSet) override;
    const ActionContext& Action() const { return mAction; }
    ActionContext& Action() { return mAction; }

    int RunTrigger(CLuaScript* script, const char* text, WZObject* car) override;
    void FrameStepped(CLuaScript* console, double frameFactor) override;
    void Left3D() override;
    void SetAnimationTimeFactor(double factor) override;
    double AnimationTimeFactor() const { return mAnimationTimeFactor; }
    // The car whose trigger chunk runs, and the object the 3D view follows (camera.follow): null
    // when none, or when it has left the document since.
    WZObject* Trigger() const;
    WZObject* Followed() const;
    void SetFollowed(WZObject* object) { mFollowed = object; }
    // The frame factor of the 3D view's last frame; 1 outside the 3D view.
    double FrameFactor() const;

    // The object number last handed out (obj.pointerTo, draw); 0 stands for it in object arguments.
    int mLastNumber = 0;
    // Set by script.setOnFrame: the 3D view calls onFrame after every frame.
    bool mCallOnFrame = false;
    // Set by script.setStacking: changes of obj and draw go into the document's undo level.
    bool mStacking = false;

    // script.setStacking: during a run by hand (which always stacks) it takes effect after the run.
    void SetStacking(bool on);
    void BeginUndoStep() override;
    void EndUndoStep() override;
    // Records a change of obj or draw in the document's undo level: a step of its own, or a part of
    // the undo step that is open.
    void RecordChange(WZObject* removed, WZObject* added);

private:
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
    static void CountHook(lua_State* thread, lua_Debug* record);
    void Link(CLuaScript* script);
    void DropEndedTransients();
    CLuaScript* RunInFreshScript(const char* text, const char* name, int& result);

    CDocInfo& mOwner;
    // The undo step of a run by hand: open, whether it has recorded anything, and the stacking the
    // script had before.
    bool mUndoStepOpen = false;
    bool mUndoStepRecorded = false;
    bool mStackingBeforeStep = false;
    LuaLimits mLimits;
    ILuaHost* mHost;
    LuaCsvFiles mCsvFiles;
    mutable std::recursive_mutex mMutex;
    lua_State* mState = nullptr;
    CLuaScript* mFirstScript = nullptr;
    double mLastTime = 0.0;
    std::size_t mBytes = 0;
    int mEntryDepth = 0;
    int mAllocationsSinceClock = 0;
    bool mRanOutOfTime = false;
    std::chrono::steady_clock::time_point mDeadline;
    int mLogLines = 0;
    int mObjectsMade = 0;
    std::string mLastError;
    std::unordered_set<const WZObject*> mKnownObjects;
    ActionContext mAction;
    // Compared with the document's objects before use, never followed while stale.
    WZObject* mTrigger = nullptr;
    WZObject* mFollowed = nullptr;
    double mFrameFactor = 1.0;
    double mAnimationTimeFactor = 1.0;
};
