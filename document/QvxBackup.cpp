#include "document/QvxBackup.h"

#include "platform/core/AtomicFile.h"

#include <cstdio>
#include <unistd.h>

namespace qvx {

namespace {

CString BaseOf(const CString& path)
{
    const int dot = path.ReverseFind('.');
    const int slash = path.ReverseFind('/');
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
    if (FileExists(path) && !KeepCopy(path, old))
        return false;
    return std::rename(AutoSaveName(path), path) == 0;
}

} // namespace qvx
