#pragma once
// Worker threads of documents, registered in one process-wide table so that
// shut-down can wake every worker, tell it to stop and wait until all have ended.

#include "foundation/Locks.h"

#include "platform/core/CObject.h"

#include <atomic>

class CDocInfo;
class CZelThread;

using ZelThreadProc = UINT (*)(LPVOID record);

class CZelThreadData : public CObject {
    DECLARE_DYNAMIC(CZelThreadData)
public:
    explicit CZelThreadData(CDocInfo* document) : mDocument(document) {}
    ~CZelThreadData() override;  // removes the record from the table
    CZelThreadData(const CZelThreadData&) = delete;
    CZelThreadData& operator=(const CZelThreadData&) = delete;

    CDocInfo* GetDocument() const { return mDocument; }
    CZelThread* GetThread() const { return mThread; }
    CInScopeClass* GetWake() const { return mWake; }
    bool IsStopRequested() const { return mStop.load() != 0; }
    // Stores the object whose Set wakes the thread; a record already told to stop is woken at once.
    void SetWake(CInScopeClass* wake);

private:
    friend class CZelThread;
    CDocInfo* mDocument;
    CZelThread* mThread = nullptr;
    CInScopeClass* mWake = nullptr;
    std::atomic<int> mStop{0};
    bool mCounted = false;
};

class CZelThread {
public:
    static constexpr int kMaxThreads = 1000;
    static constexpr DWORD kStopWaitMs = 3000;

    // Registers a record for the document and starts the thread running proc(record);
    // null when all slots are taken or the thread cannot be created.
    static CZelThread* Start(CDocInfo* document, const char* name, ZelThreadProc proc);
    // The same with the procedure set by SetProcedure (the calculation thread's).
    static CZelThread* Start(CDocInfo* document, const char* name);
    static void SetProcedure(ZelThreadProc proc);

    static void StopAll();
    static bool StopAllAndWait();
    static bool WaitAllEnded();
    static void Stop(CZelThread* thread);
    static void ReleaseData(CZelThreadData** holder);

    const char* GetName() const { return mName; }
    unsigned short GetSlot() const { return mSlot; }
    char GetTag() const { return mTag; }

    // The thread object of the calling thread, or null on other threads.
    static CZelThread* Current();

private:
    CZelThread() = default;
    ~CZelThread();
    static DWORD Run(LPVOID self);

    char mName[255] = {};
    unsigned short mSlot = 0;
    char mTag = '*';
    HANDLE mHandle = nullptr;
    ZelThreadProc mProc = nullptr;
    CZelThreadData* mRecord = nullptr;
};

// Process-wide flags read by workers, objects and timers to skip work during shut-down.
bool IsShuttingDown();
bool IsClosingAll();
void SetClosingAll(bool on);
// For a process that starts its workers over (tests): clears the shutting-down flag.
void ClearShuttingDown();
// Set by the program while it saves and exits; workers end at their next step.
bool IsProgramExiting();
void SetProgramExiting(bool on);
// Set while a document changes between its plan and its 3D view; workers skip their steps.
bool Is3DSwitching();
void Set3DSwitching(bool on);

// Table state, for diagnostics.
int GetThreadCount();
Event& AllThreadsEndedEvent();
Event& StopThreadsEvent();
