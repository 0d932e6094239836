/*
 * Names and makes the files kept beside a document, and finds automatic saves left behind. A save
 * with numbered versions takes two calls: ReserveNumberedVersion picks a free counter beforehand,
 * and KeepNumberedVersion files the previous document under it and thins out older ones.
 * FindAutoSaves recognises files by the names that AutoSaveName and UnsavedAutoSaveName build, so
 * the naming and the parsing must change together.
 */
#include "document/QvxBackup.h"

#include "platform/core/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qvx {

namespace {

CString BaseOf(const CString& path)
{
    const int dot = path.ReverseFind('.');
    const int slash = path.ReverseFind('/');
    // The dot counts only after the last slash: "a.b/plan" stays whole, while "a.b/plan.qvx"
    // becomes "a.b/plan".
    return dot > slash ? path.Left(dot) : path;
}

// Puts a second name on the file at from, replacing what is at to in one step.
bool KeepCopy(const CString& from, const CString& to)
{
    return CopyFileAtomically(from.str(), to.str());
}

} // namespace

CString NumberedVersionName(const CString& path, unsigned int counter)
{
    CString name;
    name.Format("%s_%04u.qvx", (LPCTSTR)BaseOf(path), counter);
    return name;
}

CString BackupName(const CString& path)
{
    return BaseOf(path) + ".bak";
}

CString AutoSaveName(const CString& path)
{
    return path + ".autosave";
}

CString UnsavedAutoSaveName(const CString& folder, const CString& title)
{
    CString safe = title.IsEmpty() ? CString("Untitled") : title;
    for (const char bad : {'/', '\\', '.', ':'})
        safe.Replace(CString(bad), CString("_"));
    CString base;
    base.Format("%s%s-%d", (LPCTSTR)folder, (LPCTSTR)safe, static_cast<int>(::getpid()));
    CString name = base + ".autosave";
    // The first name has no extra number; further tries run from -2 to -999.
    for (int n = 2; FileExists(name) && n < 1000; ++n)
        name.Format("%s-%d.autosave", (LPCTSTR)base, n);
    return name;
}

CString OldCopyName(const CString& path)
{
    return path + ".old";
}

bool FileExists(const CString& path)
{
    return ::access(path, F_OK) == 0;
}

bool ReserveNumberedVersion(const CString& path, unsigned int& counter)
{
    if (!FileExists(path))
        return false;
    unsigned int next = counter;
    do {
        // With counter 3, "_0004" present and "_0005" free, the result is 5. Coming back round to
        // the starting value means no free name, and the caller's counter is left unchanged.
        ++next;
    } while (FileExists(NumberedVersionName(path, next)) && next != counter);
    if (next == counter)
        return false;
    counter = next;
    return true;
}

bool KeepNumberedVersion(const CString& path, unsigned int counter, int keep)
{
    if (!KeepCopy(path, NumberedVersionName(path, counter)))
        return false;
    if (keep < 0)
        keep = 0;
    // Counter 12 with keep 3 deletes 9, 8, 7 and so on, leaving 10 to 12. The signed wide type
    // lets the start fall below 1, where nothing is deleted.
    for (long long n = static_cast<long long>(counter) - keep; n >= 1; --n) {
        if (::unlink(NumberedVersionName(path, static_cast<unsigned int>(n))) != 0)
            break;
    }
    return true;
}

bool KeepBackup(const CString& path)
{
    if (!FileExists(path))
        return false;
    return KeepCopy(path, BackupName(path));
}

bool ReclaimAutoSave(const CString& path)
{
    const CString old = OldCopyName(path);
    ::unlink(old);
    // The copy comes before the rename, which replaces the document. A missing document needs no
    // copy.
    if (FileExists(path) && !KeepCopy(path, old))
        return false;
    return std::rename(AutoSaveName(path), path) == 0;
}

namespace {

constexpr const char* kAutoSaveExtension = ".autosave";

bool NewerThan(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    const auto at = std::filesystem::last_write_time(a, error);
    if (error)
        return false;
    const auto bt = std::filesystem::last_write_time(b, error);
    // An unreadable time for b counts as newer, which covers a document that is gone; equal times
    // do not.
    return error || at > bt;
}

bool AllDigits(const std::string& text)
{
    // At most nine digits, so that atoi stays within an int.
    return !text.empty() && text.size() < 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<title>-<pid>" or "<title>-<pid>-<n>": the title, and whether one of the numbers names a
// running program (with a title ending in a number either may be the process).
bool SplitUnsavedName(std::string stem, const std::function<bool(int)>& isRunning, std::string& title)
{
    bool running = false;
    for (int part = 0; part < 2; ++part) {
        const size_t dash = stem.rfind('-');
        if (dash == std::string::npos || !AllDigits(stem.substr(dash + 1)))
            break;
        running = running || isRunning(std::atoi(stem.c_str() + dash + 1));
        // "Plan-4711-2" is cut to "Plan-4711" in the first pass and to "Plan" in the second, with
        // 2 and 4711 both tested as process ids.
        stem.resize(dash);
        title = stem;
    }
    return running;
}

} // namespace

std::vector<FoundAutoSave> FindAutoSaves(const std::vector<CString>& documents, const CString& unsavedFolder,
                                         const std::function<bool(int)>& isRunning)
{
    std::vector<FoundAutoSave> found;
    for (const CString& document : documents) {
        const CString autoSave = AutoSaveName(document);
        if (document.IsEmpty() || !FileExists(autoSave) || !NewerThan(autoSave.GetString(), document.GetString()))
            continue;
        const bool listed = std::any_of(found.begin(), found.end(), [&](const FoundAutoSave& f) { return f.document == document; });
        if (!listed)
            found.push_back({autoSave, document, CString()});
    }
    std::error_code error;
    std::vector<std::filesystem::path> unsaved;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(unsavedFolder.GetString(), error))
        if (entry.is_regular_file(error) && entry.path().extension() == kAutoSaveExtension)
            unsaved.push_back(entry.path());
    // Directory order is unspecified; sorting makes the offered order repeatable.
    std::sort(unsaved.begin(), unsaved.end());
    for (const auto& path : unsaved) {
        std::string title = path.stem().string();
        if (SplitUnsavedName(title, isRunning, title))
            continue;
        found.push_back({CString(path.string().c_str()), CString(), CString(title.c_str())});
    }
    return found;
}

} // namespace qvx
