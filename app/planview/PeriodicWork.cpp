/*
 * Runs one tick of background work for the active document and, once the interval has passed, a
 * round of automatic saves. Tick takes the active document's mutex without waiting, deals with the
 * pending one-shot events and reaches the saving part only when the onOpen countdown stands at
 * zero. AutoSaveDue judges by the active document alone, while SaveRound goes through the whole
 * list and tries each document's own mutex. The caller keeps autoSaveBase between ticks; a round
 * moves it on even when no file was written.
 */
#include "app/planview/PeriodicWork.h"

#include "document/QvxDoc.h"
#include "objects/FileVersion.h"
#include "objects/tools/WZTool.h"
#include "platform/user/Cursor.h"

namespace planview {
namespace {

constexpr UINT kMsgEarlierVersionNotice = 0x8864;

// A try-lock held for a block; locked() is false when the mutex was busy.
class TryLockScope {
public:
    explicit TryLockScope(Mutex& mutex) : mMutex(mutex), mLocked(mutex.TryLock(0)) {}
    ~TryLockScope()
    {
        if (mLocked)
            mMutex.Unlock();
    }
    TryLockScope(const TryLockScope&) = delete;
    TryLockScope& operator=(const TryLockScope&) = delete;
    bool locked() const { return mLocked; }

private:
    Mutex& mMutex;
    bool mLocked;
};

bool AnyTransferBusy(const std::vector<CQvxDoc*>& documents)
{
    for (const CQvxDoc* doc : documents)
        if (doc->IsTransferBusy())
            return true;
    return false;
}

} // namespace

TickResult CPeriodicWork::Tick(CQvxDoc& active, const TickInput& input, double& autoSaveBase)
{
    TryLockScope lock(active.DocumentMutex());
    if (!lock.locked() || active.IsTransferBusy())
        return TickResult::Skipped;
    CDocInfo& info = active.Info();
    // The flag is cleared before the post, so the notice goes out once. Its last argument but one
    // is 1 when the file's version is below the current one.
    if (active.mFromOlderVersion) {
        active.mFromOlderVersion = false;
        info.Services().PostToMainFrame(kMsgEarlierVersionNotice, 0, info.mFileVersion < qvx::kCurrentFileVersion ? 1 : 0,
                                        0.0);
    }
    // A count of 3 calls onOpen on the third tick. With scripts disabled the count still runs
    // down, so automatic saves are not held back for good.
    if (active.mOnOpenCountdown > 0) {
        // The document's script runs only through the program's script services (the sandbox), and
        // never while scripts are disabled.
        if (--active.mOnOpenCountdown == 0 && !input.scriptsDisabled)
            info.Services().CallScript(active, "onOpen");
        return TickResult::Countdown;
    }
    // mSaving stops a tick that arrives during a round from starting another.
    if (!AutoSaveDue(active, input, autoSaveBase) || mSaving || AnyTransferBusy(input.documents))
        return TickResult::Idle;
    mSavedInLastRound = SaveRound(input);
    autoSaveBase = input.now;
    if (mSavedInLastRound)
        info.Services().ShowStatusText(" ", -1);
    return TickResult::SaveRound;
}

bool CPeriodicWork::AutoSaveDue(CQvxDoc& active, const TickInput& input, double autoSaveBase) const
{
    if (!input.enableAutoSave || active.HasEditedObject() || active.Info().mEmptying)
        return false;
    const WZTool* tool = active.Tools().CurrentTool();
    if (tool != nullptr && tool->IsBusy())
        return false;
    // The comparison is strict: at 10 minutes the limit is 600 s, and exactly 600 s is not yet
    // due.
    const double elapsedSeconds = (input.now - autoSaveBase) / 1000.0;
    return static_cast<double>(input.autoSaveMinutes) * 60.0 < elapsedSeconds;
}

bool CPeriodicWork::SaveRound(const TickInput& input)
{
    // The wait cursor shows at once, not only when the mouse next moves.
    const HCURSOR before = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    mSaving = true;
    bool saved = false;
    for (CQvxDoc* doc : input.documents) {
        if (doc->Info().mLongOperationBusy || !doc->Info().mChangedSinceAutoSave)
            continue;
        TryLockScope lock(doc->DocumentMutex());
        if (lock.locked() && doc->AutoSave(input.unsavedFolder))
            saved = true;
    }
    mSaving = false;
    ::SetCursor(before);
    return saved;
}

} // namespace planview
