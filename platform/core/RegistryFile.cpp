/*
 * Loads the settings store from one text file into a Tree and writes it back whole, with a lock
 * file to put writers in order. LoadStore and SaveStore both report a FileIdentity, which a caller
 * can compare with a later IdentifyFile to notice that the file was replaced. Loading ends in a
 * parsed tree or an empty one; a file that opens but cannot be read or parsed is renamed aside if
 * possible. StoreLock is separate: neither function takes it, so the caller must hold it around a
 * change.
 */
#include "platform/core/RegistryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"

namespace qvx::registry {

namespace {

std::int64_t Nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& info)
{
    FileIdentity identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = Nanoseconds(info.st_mtim);
    identity.changed = Nanoseconds(info.st_ctim);
    return identity;
}

// "/registry" gives "/", "a/b" gives "a", and a bare "registry" gives ".", so the result is never
// empty.
std::string ParentFolder(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool ReadWhole(int fd, std::string& text, size_t limit)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // Checked before appending, so text never grows past limit; a file of exactly limit bytes
        // still passes.
        if (text.size() + static_cast<size_t>(n) > limit)
            return false;
        text.append(buffer, static_cast<size_t>(n));
    }
}

std::string AsideName(const std::string& path)
{
    time_t now = time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    struct stat info {};
    // Two damaged stores within one second would share a stamp, so the second gets "-2".
    for (int n = 2; stat(name.c_str(), &info) == 0 && n < 1000; ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

} // namespace

FileIdentity IdentifyFile(const std::string& path)
{
    struct stat info {};
    // Any stat failure gives the default identity, so two looks at a missing file compare equal.
    if (stat(path.c_str(), &info) != 0)
        return {};
    return IdentityOf(info);
}

std::string StorePath()
{
    const char* overridden = std::getenv("QVX_REGISTRY");
    if (overridden != nullptr && *overridden != '\0')
        return overridden;
    return qvx::UserConfigFolder() + "registry";
}

LoadResult LoadStore(const std::string& path, Tree& tree)
{
    LoadResult result;
    tree = Tree();
    int fd = qvx::OpenRegularFile(path.c_str());
    if (fd < 0) {
        // Saved at once, since later calls may change errno.
        int openErrno = errno;
        if (openErrno == ENOENT)
            return result;
        // No identity: the next call tries to read it again. Something that is not a file (a
        // folder of the user's) is left alone.
        result.unreadable = true;
        const std::string reason = openErrno == EISDIR || openErrno == EINVAL ? "it is not a file" : std::strerror(openErrno);
        result.problem = "The settings store " + path + " cannot be opened (" + reason + ")";
        return result;
    }
    struct stat info {};
    std::string text;
    // Both calls use the open descriptor, so identity and text belong to the same file even if the
    // path is replaced meanwhile.
    bool readOk = fstat(fd, &info) == 0 && ReadWhole(fd, text, kMaxFileSize);
    if (readOk)
        result.identity = IdentityOf(info);
    close(fd);

    ParseError error;
    if (!readOk) {
        error.reason = "it cannot be read or is too large";
    } else if (Parse(text, tree, error)) {
        return result;
    }
    // Drops anything a failed Parse left behind.
    tree = Tree();
    std::string aside = AsideName(path);
    std::string where = "line " + std::to_string(error.line) + ": " + error.reason;
    if (rename(path.c_str(), aside.c_str()) == 0) {
        // Nothing is at the path now, which matches what IdentifyFile returns for a missing file.
        result.identity = {};
        result.problem = "The settings store " + path + " is damaged (" + where + "). It was kept as " + aside;
    } else {
        result.problem = "The settings store " + path + " is damaged (" + where + ") and could not be moved aside";
    }
    return result;
}

bool SaveStore(const std::string& path, const Tree& tree, FileIdentity& identity, std::string& error)
{
    qvx::CreateFolderPath(ParentFolder(path));
    if (!qvx::WriteFileAtomically(path, Format(tree), error, 0600))
        return false;
    // Taken after the write, so the caller's own save does not look like another process's change.
    identity = IdentifyFile(path);
    return true;
}

StoreLock::StoreLock(const std::string& storePath)
{
    qvx::CreateFolderPath(ParentFolder(storePath));
    // The store itself is replaced on saving, so a lock on it would stay with the old file.
    // O_CLOEXEC keeps a program started meanwhile from holding the lock on.
    mFd = open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (mFd < 0)
        return;
    while (flock(mFd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

StoreLock::~StoreLock()
{
    if (mFd >= 0)
        close(mFd); // releases the lock
}

} // namespace qvx::registry
