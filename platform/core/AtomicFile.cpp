/*
 * Writes new contents to a temporary, flushes it and renames it over the target, for one file or a
 * batch, and copies files by hard link where it can. A save runs Open, then Write or WriteFrom,
 * then Commit; mFd and mTemporary hold the unfinished work between these calls. A failed step
 * records its error and drops the temporary, so a Write or Commit without a new Open fails with
 * EBADF. The process id in a temporary's name lets later saves tell abandoned ones from those in
 * use.
 */
#include "platform/core/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <set>

namespace qvx {

namespace {

constexpr std::string_view kMarker = ".qvxtmp-";
// Room for the marker, a pid and a counter within one file name.
constexpr size_t kSuffixRoom = kMarker.size() + 10 + 1 + 10;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Shared by the whole process and atomic, so threads saving the same target at once get different
// temporary names.
std::atomic<unsigned> sTemporaryCounter{0};

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of every temporary name of target: its name, shortened so that the whole fits.
std::string TemporaryPrefix(const std::string& target)
{
    std::string name = NameOf(target);
    // With NAME_MAX at 255 and 29 bytes of suffix room, a name longer than 226 bytes is cut to
    // 226.
    if (name.size() + kSuffixRoom > NAME_MAX)
        name.resize(NAME_MAX - kSuffixRoom);
    return name + std::string(kMarker);
}

// The pid in "<pid>-<n>", or 0 when rest is not of that form.
long WriterPid(std::string_view rest)
{
    long pid = 0;
    size_t digits = 0;
    // Stops after ten digits, so pid cannot overflow a 64-bit long; an eleventh digit then fails
    // the dash test. "4321-7" gives 4321, "4321-" gives 0.
    while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9')
        pid = pid * 10 + (rest[digits++] - '0');
    if (digits == 0 || digits + 1 >= rest.size() || rest[digits] != '-')
        return 0;
    for (size_t i = digits + 1; i < rest.size(); ++i) {
        if (rest[i] < '0' || rest[i] > '9')
            return 0;
    }
    return pid;
}

bool ProcessIsGone(long pid)
{
    // Signal 0 only tests for the process. EPERM means it exists under another user, so ESRCH
    // alone counts as gone. Zero and negative ids are excluded because kill would address process
    // groups.
    return pid > 0 && pid <= INT_MAX && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd); // losing it only loses durability, never data
    close(fd);
}

} // namespace

AtomicFile::AtomicFile(std::string target, mode_t newFileMode) : mTarget(std::move(target)), mNewFileMode(newFileMode)
{
}

AtomicFile::~AtomicFile()
{
    Abandon();
}

std::string AtomicFile::TemporaryName(const std::string& target, long pid, unsigned n)
{
    const std::string folder = target.find('/') == std::string::npos ? std::string() : FolderOf(target) + "/";
    return folder + TemporaryPrefix(target) + std::to_string(pid) + "-" + std::to_string(n);
}

void AtomicFile::RemoveDeadTemporaries(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::string prefix = TemporaryPrefix(target);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(prefix))
            continue;
        if (ProcessIsGone(WriterPid(name.substr(prefix.size()))))
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// The error arrives by value, so closing and unlinking in Abandon cannot change what is reported.
bool AtomicFile::Fail(const char* what, int error)
{
    mOsError = error;
    mError = std::string("cannot ") + what + " " + mTarget + ": " + std::strerror(error);
    Abandon();
    return false;
}

bool AtomicFile::Open()
{
    Abandon();
    if (mTarget.empty())
        return Fail("write", ENOENT);
    RemoveDeadTemporaries(mTarget);
    struct stat existing {};
    const bool exists = stat(mTarget.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return Fail("replace", EISDIR);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(mTarget, getpid(), sTemporaryCounter++);
        // O_EXCL refuses a name already in use, such as one left by an earlier process with this
        // pid, and the loop then tries the next number. A replacement starts as 0600, so other
        // users cannot read it before the old permissions are copied below.
        mFd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : mNewFileMode);
        if (mFd >= 0) {
            mTemporary = name;
            break;
        }
        if (errno != EEXIST)
            return Fail("create", errno);
    }
    if (mFd < 0)
        return Fail("create", EEXIST);
    // fchmod ignores the umask, so the old permission bits carry over exactly.
    if (exists && fchmod(mFd, existing.st_mode & 07777) != 0)
        return Fail("create", errno);
    return true;
}

bool AtomicFile::Write(const void* data, size_t size)
{
    if (mFd < 0)
        return Fail("write", EBADF);
    const char* bytes = static_cast<const char*>(data);
    // write may take fewer bytes than asked, so the rest is offered again. A return of 0 would
    // repeat forever and is reported as a full disk.
    while (size > 0) {
        const ssize_t n = write(mFd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail("write", n < 0 ? errno : ENOSPC);
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::Commit(const std::function<void()>& beforeReplace)
{
    if (mFd < 0)
        return Fail("write", EBADF);
    // Flushed before the rename; otherwise a crash could leave the target's name on contents that
    // never reached the disk.
    if (fsync(mFd) != 0)
        return Fail("write", errno);
    if (beforeReplace)
        beforeReplace();
    if (!Replace())
        return false;
    SyncFolder(FolderOf(mTarget));
    return true;
}

bool AtomicFile::Replace()
{
    if (rename(mTemporary.c_str(), mTarget.c_str()) != 0)
        return Fail("replace", errno);
    mTemporary.clear();
    Close();
    return true;
}

bool AtomicFile::CommitTogether(const std::vector<AtomicFile*>& files)
{
    // Every file not put in place says so: a caller counts what it copied by Error().
    auto failRest = [&](std::size_t from, int error) {
        for (std::size_t i = from; i < files.size(); ++i)
            if (files[i]->mError.empty())
                files[i]->Fail("write", error);
        return false;
    };
    // insert reports true once per device number, so five files on two filesystems cost two syncfs
    // calls. This loop ends before the first rename, so a failed flush leaves every target
    // untouched.
    std::set<dev_t> flushed;
    for (AtomicFile* file : files) {
        int error = 0;
        struct stat info {};
        if (file->mFd < 0)
            error = EBADF;
        else if (fstat(file->mFd, &info) != 0 || (flushed.insert(info.st_dev).second && syncfs(file->mFd) != 0))
            error = errno;
        if (error != 0) {
            file->Fail("write", error);
            return failRest(0, error);
        }
    }
    std::set<std::string> folders;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->Replace())
            return failRest(i + 1, ECANCELED);
        folders.insert(FolderOf(files[i]->mTarget));
    }
    for (const std::string& folder : folders)
        SyncFolder(folder);
    return true;
}

void AtomicFile::Close()
{
    if (mFd >= 0)
        close(mFd);
    mFd = -1;
}

void AtomicFile::Abandon()
{
    Close();
    if (!mTemporary.empty())
        unlink(mTemporary.c_str());
    mTemporary.clear();
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error, mode_t newFileMode)
{
    AtomicFile file(path, newFileMode);
    if (file.Open() && file.Write(data) && file.Commit())
        return true;
    error = file.Error();
    return false;
}

namespace {

bool LinkAtomically(const std::string& from, const std::string& to)
{
    AtomicFile::RemoveDeadTemporaries(to);
    const std::string name = AtomicFile::TemporaryName(to, getpid(), sTemporaryCounter++);
    // link cannot replace an existing name, so the link is made under a temporary name and renamed
    // over the target.
    if (link(from.c_str(), name.c_str()) != 0)
        return false;
    if (rename(name.c_str(), to.c_str()) != 0) {
        // unlink may overwrite errno, which CopyFileAtomically reads to decide whether to copy.
        const int error = errno;
        unlink(name.c_str());
        errno = error;
        return false;
    }
    SyncFolder(FolderOf(to));
    return true;
}

} // namespace

bool AtomicFile::WriteFrom(const std::string& source)
{
    auto cannotRead = [&](int error) {
        Abandon();
        mOsError = error;
        mError = "cannot read " + source + ": " + std::strerror(error);
        return false;
    };
    const int fd = OpenRegularFile(source.c_str());
    if (fd < 0)
        return cannotRead(errno);
    char buffer[65536];
    ssize_t n = 0;
    bool written = true;
    // An interrupted read is retried. The loop ends at end of file, on a read error or on a failed
    // Write; only a negative n is reported as a read error, since Write records its own.
    while (written && ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        written = n < 0 || Write(buffer, static_cast<size_t>(n));
    const int error = errno;
    close(fd);
    if (n < 0)
        return cannotRead(error);
    return written;
}

bool CopyFileAtomically(const std::string& from, const std::string& to)
{
    if (LinkAtomically(from, to))
        return true;
    // ENOENT means that from or the folder of to is missing, so a copy would fail as well. Other
    // errors, such as EXDEV between filesystems, lead to the copy.
    if (errno == ENOENT)
        return false;
    AtomicFile out(to);
    const bool ok = out.Open() && out.WriteFrom(from) && out.Commit();
    if (!ok)
        errno = out.OsError();
    return ok;
}

int OpenRegularFile(const char* path)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    // The check uses the descriptor, not the path, so the file tested is the one that will be
    // read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = error;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace qvx
