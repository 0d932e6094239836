#pragma once
// One script of a document: a Lua thread of its manager's state with a wait state. Scripts are
// cooperative: a script runs until it ends, fails or waits, and its manager's Update wakes it.

#include <set>
#include <string>

struct lua_State;
class CLuaScriptManager;

class CLuaScript {
public:
    enum Status { kWaitingUpdates = 0, kWaitingTime = 1, kRunning = 2, kIdle = 3 };

    // Makes the script's thread in the manager's state; the manager's lock is held.
    explicit CLuaScript(CLuaScriptManager& manager);
    // Releases the thread; it stays in the state until the collector takes it.
    ~CLuaScript();
    CLuaScript(const CLuaScript&) = delete;
    CLuaScript& operator=(const CLuaScript&) = delete;

    // Starts a chunk: 0 when it finished or waits, else the Lua status code.
    int RunWithClipboard(const char* text, std::size_t length, const char* chunkName);
    // Calls a global function of the state with no arguments (onOpen, onClose, ...). A function the
    // scripts do not define is not called; the first failure of each hook is logged.
    void CallFunction(const char* name);
    // Calls the global onFrame with the frame factor.
    void CallOnFrame(double frameFactor);
    // Wakes the script when its wait is over; `now` is the program clock in seconds.
    void Tick(double now);

    // The wait functions' side: set the condition, then the caller yields.
    void WaitUpdates(int count);
    void WaitUntil(double time);
    void WaitFor(double seconds) { WaitUntil(mLastTime + seconds); }

    Status GetStatus() const { return mStatus; }
    bool HasEnded() const { return mEnded; }
    double LastTime() const { return mLastTime; }
    void SetLastTime(double now) { mLastTime = now; }
    const std::string& LastError() const { return mLastError; }
    lua_State* Thread() const { return mThread; }
    CLuaScriptManager& Manager() const { return mManager; }

    CLuaScript* mNext = nullptr;
    // Made to run a chunk while the console script waited: dropped once it ends.
    bool mTransient = false;

private:
    int Resume(double value);
    bool PushChunk(const char* text, std::size_t length, const char* chunkName);
    void TakeErrorMessage();
    void LogFailure(const char* label);
    void CallGlobal(const char* name, const double* argument);

    CLuaScriptManager& mManager;
    Status mStatus = kIdle;
    double mWakeTime = 0.0;
    int mUpdatesLeft = 0;
    double mLastTime = 0.0;
    lua_State* mThread = nullptr;
    int mThreadRef = 0;
    bool mEnded = true;
    std::string mLastError = "No error\n";
    std::set<std::string> mFailedHooks;
};
