/*
 * Starts worker threads, keeps their records in one table and wakes and stops them. Start links a
 * record and a thread object under the table lock; Run calls the procedure on the new thread and
 * then deletes the thread object. The record lives on until it is deleted separately, and the
 * destructor of the last counted one raises the event that WaitAllEnded waits for. Some paths
 * delete records or threads while holding the table lock, and their destructors take it again, so
 * the code relies on a lock that its owner can re-enter.
 */
#include "foundation/ZelThread.h"

#include "platform/core/Thread.h"

#include <atomic>
#include <cstring>

IMPLEMENT_DYNAMIC(CZelThreadData, CObject)

namespace {

// The count follows living records of started threads, not filled slots: a slot can be emptied
// while its record still counts.
struct ThreadTable {
    CZelThreadData* slots[CZelThread::kMaxThreads] = {};
    int count = 0;
    Mutex lock;
    Event allEnded{false, false};
    Event stop{true, false};
};

// Never destroyed: a thread that outlives main still takes the lock on its way out.
ThreadTable& Table()
{
    static auto* table = new ThreadTable;
    return *table;
}

std::atomic<int> gShuttingDown{0};
std::atomic<int> gClosingAll{0};
std::atomic<bool> gProgramExiting{false};
std::atomic<bool> g3DSwitching{false};
std::atomic<ZelThreadProc> gProcedure{nullptr};
thread_local CZelThread* tCurrent = nullptr;

}  // namespace

bool IsShuttingDown() { return gShuttingDown.load() != 0; }
bool IsClosingAll() { return gClosingAll.load() != 0; }
void SetClosingAll(bool on) { gClosingAll.store(on ? 1 : 0); }
void ClearShuttingDown() { gShuttingDown.store(0); }
bool IsProgramExiting() { return gProgramExiting.load(); }
void SetProgramExiting(bool on) { gProgramExiting.store(on); }
bool Is3DSwitching() { return g3DSwitching.load(); }
void Set3DSwitching(bool on) { g3DSwitching.store(on); }
Event& AllThreadsEndedEvent() { return Table().allEnded; }
Event& StopThreadsEvent() { return Table().stop; }

int GetThreadCount()
{
    ThreadTable& t = Table();
    CInScopeLock guard(&t.lock);
    return t.count;
}

void CZelThreadData::SetWake(CInScopeClass* wake)
{
    ThreadTable& t = Table();
    CInScopeLock guard(&t.lock);
    // Stop sets mStop under the same lock, so either it finds this wake object or the test below
    // finds the flag; no stop request falls in between.
    mWake = wake;
    if (wake && mStop)
        wake->Set();
}

CZelThreadData::~CZelThreadData()
{
    ThreadTable& t = Table();
    CInScopeLock guard(&t.lock);
    for (CZelThreadData*& slot : t.slots) {
        if (slot == this)
            slot = nullptr;
    }
    // A record whose thread could not be created was never counted and must not lower the count.
    if (!mCounted)
        return;
    if (--t.count <= 0) {
        t.count = 0;
        t.allEnded.Set();
    }
}

void CZelThread::SetProcedure(ZelThreadProc proc)
{
    gProcedure.store(proc);
}

CZelThread* CZelThread::Start(CDocInfo* document, const char* name)
{
    return Start(document, name, gProcedure.load());
}

CZelThread* CZelThread::Start(CDocInfo* document, const char* name, ZelThreadProc proc)
{
    if (!proc)
        return nullptr;
    ThreadTable& t = Table();
    CInScopeLock guard(&t.lock);
    int slot = -1;
    for (int i = 0; i < kMaxThreads; ++i) {
        if (!t.slots[i]) {
            slot = i;
            break;
        }
    }
    if (slot < 0)
        return nullptr;
    // An event still raised from earlier workers would let WaitAllEnded return while this one
    // runs.
    t.allEnded.Reset();
    auto* record = new CZelThreadData(document);
    t.slots[slot] = record;
    auto* thread = new CZelThread();
    if (name) {
        std::strncpy(thread->mName, name, sizeof(thread->mName) - 1);
        thread->mName[sizeof(thread->mName) - 1] = '\0';
    }
    thread->mProc = proc;
    thread->mRecord = record;
    thread->mSlot = static_cast<unsigned short>(slot);
    record->mThread = thread;
    // Created suspended so that the table is complete before the thread can run and end.
    thread->mHandle = CreateThread(nullptr, 0, &CZelThread::Run, thread, CREATE_SUSPENDED, nullptr);
    if (!thread->mHandle) {
        // With both links cut and mCounted still false, the two destructors leave the table and
        // the count alone.
        record->mThread = nullptr;
        t.slots[slot] = nullptr;
        delete record;
        thread->mRecord = nullptr;
        delete thread;
        return nullptr;
    }
    // The count must include the thread before it runs. The lock, held until return, also keeps a
    // quick worker's destructor from removing the thread object while it is in use here.
    record->mCounted = true;
    ++t.count;
    ResumeThread(thread->mHandle);
    return thread;
}

DWORD CZelThread::Run(LPVOID self)
{
    auto* thread = static_cast<CZelThread*>(self);
    tCurrent = thread;
    // The procedure receives the record, not the thread object. Run does not delete the record, so
    // the procedure or a holder calling ReleaseData must do so for the count to fall. A pointer
    // returned by Start is good only until the procedure returns.
    const UINT rc = thread->mProc(thread->mRecord);
    tCurrent = nullptr;
    delete thread;
    return rc;
}

CZelThread* CZelThread::Current()
{
    return tCurrent;
}

CZelThread::~CZelThread()
{
    // The slot may already hold a new thread's record: clear it only while it is still ours.
    ThreadTable& t = Table();
    {
        CInScopeLock guard(&t.lock);
        CZelThreadData*& slot = t.slots[mSlot];
        if (slot && slot->mThread == this) {
            // Only the place in the table is given up; the record stays alive and counted, and
            // GetThread on it now gives null.
            slot->mThread = nullptr;
            slot = nullptr;
        }
        for (CZelThreadData* record : t.slots) {
            if (record && record->mThread == this)
                record->mThread = nullptr;
        }
    }
    if (mHandle)
        CloseHandle(mHandle);
}

void CZelThread::StopAll()
{
    // Set before any wake-up, so that a worker which checks IsShuttingDown on waking already sees
    // it.
    gShuttingDown.store(1);
    ThreadTable& t = Table();
    int woken = 0;
    {
        CInScopeLock guard(&t.lock);
        for (CZelThreadData* record : t.slots) {
            if (record && record->mWake) {
                record->mWake->Set();
                Sleep(1);
                ++woken;
            }
        }
    }
    t.stop.Set();
    Sleep(1);
    // With an empty table no record destructor is left to raise the event, and a wait could run
    // its full 3000 ms.
    if (woken == 0)
        t.allEnded.Set();
    Sleep(1);
}

bool CZelThread::WaitAllEnded()
{
    return Table().allEnded.Wait(kStopWaitMs);
}

bool CZelThread::StopAllAndWait()
{
    StopAll();
    return WaitAllEnded();
}

void CZelThread::Stop(CZelThread* thread)
{
    if (!thread)
        return;
    ThreadTable& t = Table();
    CInScopeClass* wake = nullptr;
    {
        CInScopeLock guard(&t.lock);
        for (CZelThreadData*& slot : t.slots) {
            // The pointer is only compared, not followed, so one that matches no record does
            // nothing.
            if (!slot || slot->mThread != thread)
                continue;
            slot->mStop = 1;
            wake = slot->mWake;
            if (wake) {
                // Unlinking frees the slot for a new thread at once, while the worker still reads
                // mStop from its record.
                slot->mThread = nullptr;
                slot->mWake = nullptr;
                slot = nullptr;
            }
            // Without a wake object yet, the record stays: SetWake wakes it at once.
            break;
        }
    }
    if (wake) {
        // Signalled after the lock is released, because the woken worker needs that lock to end.
        wake->Set();
        Sleep(1);
    }
}

void CZelThread::ReleaseData(CZelThreadData** holder)
{
    if (!holder)
        return;
    ThreadTable& t = Table();
    CInScopeLock guard(&t.lock);
    // Deleting and clearing under one lock means a second caller with the same holder finds null,
    // and deleting null does nothing.
    delete *holder;
    *holder = nullptr;
}
