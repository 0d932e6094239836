#pragma once
// Files kept beside a document: numbered versions, the .bak copy, the automatic save and the .old
// copy left by reclaiming an automatic save. The previous file is only ever linked (or copied) to its
// backup name; the new file then replaces the document by a rename, so the document path always
// holds a whole file.

#include "platform/core/CString.h"

#include <functional>
#include <vector>

namespace qvx {

// "<base>_<counter, four digits>.qvx", the base being the path up to its last ".".
CString NumberedVersionName(const CString& path, unsigned int counter);
// "<base>.bak".
CString BackupName(const CString& path);
// "<path>.autosave".
CString AutoSaveName(const CString& path);
// The automatic save of a never-saved document in folder (ending in a slash): "<title>-<process
// id>.autosave", numbered on when that name is taken; the title loses path separators and dots.
CString UnsavedAutoSaveName(const CString& folder, const CString& title);
// "<path>.old".
CString OldCopyName(const CString& path);

bool FileExists(const CString& path);

// Before a save with numbered versions: when a file is at path, the counter is advanced until the
// numbered name is free (the saved document carries the new counter) and true is answered; without a
// file (a document never saved) the counter stays as it was.
bool ReserveNumberedVersion(const CString& path, unsigned int& counter);
// Once the new file is complete: the file at path is kept under the numbered name of counter, then
// older versions are deleted from counter - keep downwards until one cannot be deleted.
bool KeepNumberedVersion(const CString& path, unsigned int counter, int keep);

// Keeps the file at path as "<base>.bak", replacing an older backup. False without a file at path.
bool KeepBackup(const CString& path);

// Reclaims an automatic save: the document file becomes "<path>.old" (an older one is deleted) and the
// automatic save takes the document's name. False when the automatic save could not be moved.
bool ReclaimAutoSave(const CString& path);

// An automatic save left behind by a program that did not end normally.
struct FoundAutoSave {
    CString autoSave;
    // The document it belongs to; empty for a plan that was never saved.
    CString document;
    // The never-saved plan's title, as its name keeps it.
    CString title;
};

// What to offer at start-up: the automatic saves of the given documents that are newer than the
// document (or whose document is gone), then every never-saved plan's automatic save in
// unsavedFolder, except those of a program still running (isRunning answers for a process id).
std::vector<FoundAutoSave> FindAutoSaves(const std::vector<CString>& documents, const CString& unsavedFolder,
                                         const std::function<bool(int)>& isRunning);

} // namespace qvx
