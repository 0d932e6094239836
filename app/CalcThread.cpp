#include "app/CalcThread.h"

#include "document/CDocInfo.h"
#include "foundation/ZelThread.h"

namespace {

bool StopWanted(const CZelThreadData& record, const CDocInfo& doc)
{
    return record.IsStopRequested() || IsShuttingDown() || IsProgramExiting() || doc.mStopCalcThread;
}

// Takes the document lock for a step; false, without it, once a stop is asked for meanwhile: the
// thread that stops this one may hold the lock while it waits for the end.
bool LockForStep(const CZelThreadData& record, CDocInfo& doc)
{
    constexpr DWORD kStopPollMs = 10;
    while (!doc.mDocumentMutex.TryLock(kStopPollMs)) {
        if (StopWanted(record, doc))
            return false;
    }
    return true;
}

} // namespace

UINT CalcThreadProc(LPVOID recordPointer)
{
    auto* record = static_cast<CZelThreadData*>(recordPointer);
    record->SetWake(nullptr);
    CDocInfo* doc = record->GetDocument();
    // Stop-all wakes the thread through the event it waits on.
    record->SetWake(&doc->mStepRequest);
    while (!IsShuttingDown()) {
        doc->mStepRequest.Wait(INFINITE);
        if (StopWanted(*record, *doc) || !LockForStep(*record, *doc))
            break;
        // A stop asked for while the lock was taken: the document is being emptied, leave it alone.
        if (StopWanted(*record, *doc)) {
            doc->mDocumentMutex.Unlock();
            break;
        }
        if (!Is3DSwitching() && doc->mIn3DMode)
            doc->AnimationTick(1);
        // Signalled while the lock is held, so a waiting 3D view goes on as soon as it is free.
        doc->mStepDone.Set();
        doc->mDocumentMutex.Unlock();
    }
    // The record goes first: once the ended flag is seen the document, and the event the record
    // names as its wake, may be destroyed.
    CZelThread::ReleaseData(&record);
    doc->mCalcThreadEnded = true;
    return 0;
}

CZelThread* StartCalcThread(CDocInfo& doc)
{
    doc.mStopCalcThread = false;
    doc.mCalcThreadEnded = false;
    CZelThread* thread = CZelThread::Start(&doc, "calcThread", CalcThreadProc);
    doc.mCalcThread = thread;
    return thread;
}
