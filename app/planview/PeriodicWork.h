#pragma once
// One tick of the plan view's periodic work (the idle loop asks about every 100 ms for the active
// document): the document's pending one-shot events (the earlier-version notice, the script's
// onOpen), then the automatic saves of every open document. Each document is saved
// under its own mutex, tried without waiting: a busy document keeps its mark and is tried again at
// the next due round.

#include "platform/core/CString.h"

#include <vector>

class CQvxDoc;

namespace planview {

struct TickInput {
    // The program's clock (ms) at this tick.
    double now = 0;
    bool enableAutoSave = false;
    int autoSaveMinutes = 10;
    bool scriptsDisabled = false;
    // Every open document; the active one among them.
    std::vector<CQvxDoc*> documents;
    // Where never-saved documents are saved (ending in a slash).
    CString unsavedFolder;
};

enum class TickResult {
    // The document's mutex was held elsewhere, or a file transfer runs.
    Skipped,
    // The onOpen countdown ran; nothing was saved.
    Countdown,
    // Nothing was due.
    Idle,
    // A round of automatic saves ran (autoSaveBase moved on), saved says whether a file was written.
    SaveRound,
};

class CPeriodicWork {
public:
    // autoSaveBase: when the last round of automatic saves ran (ms); a round sets it to input.now.
    TickResult Tick(CQvxDoc& active, const TickInput& input, double& autoSaveBase);
    bool IsSaving() const { return mSaving; }
    // Whether the last round wrote a file.
    bool SavedInLastRound() const { return mSavedInLastRound; }

private:
    bool AutoSaveDue(CQvxDoc& active, const TickInput& input, double autoSaveBase) const;
    bool SaveRound(const TickInput& input);

    bool mSaving = false;
    bool mSavedInLastRound = false;
};

} // namespace planview
