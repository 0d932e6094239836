#include "platform/core/RegistryFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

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
        if (text.size() + static_cast<size_t>(n) > limit)
            return false;
        text.append(buffer, static_cast<size_t>(n));
    }
}

bool WriteWhole(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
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
    for (int n = 2; stat(name.c_str(), &info) == 0 && n < 1000; ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

} // namespace

FileIdentity IdentifyFile(const std::string& path)
{
    struct stat info {};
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
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int openErrno = errno;
        if (openErrno == ENOENT)
            return result;
        // No identity: the next call tries to read it again.
        result.unreadable = true;
        result.problem = "The settings store " + path + " cannot be opened (" + std::strerror(openErrno) + ")";
        return result;
    }
    struct stat info {};
    std::string text;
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
    tree = Tree();
    std::string aside = AsideName(path);
    std::string where = "line " + std::to_string(error.line) + ": " + error.reason;
    if (rename(path.c_str(), aside.c_str()) == 0) {
        result.identity = {};
        result.problem = "The settings store " + path + " is damaged (" + where + "). It was kept as " + aside;
    } else {
        result.problem = "The settings store " + path + " is damaged (" + where + ") and could not be moved aside";
    }
    return result;
}

bool SaveStore(const std::string& path, const Tree& tree, FileIdentity& identity, std::string& error)
{
    static std::atomic<unsigned> counter{0};
    std::string folder = ParentFolder(path);
    qvx::CreateFolderPath(folder);
    std::string temporary = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteWhole(fd, Format(tree)) && fsync(fd) == 0;
    int savedErrno = errno;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(ok ? errno : savedErrno);
        unlink(temporary.c_str());
        return false;
    }
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    identity = IdentifyFile(path);
    return true;
}

void RemoveStaleTemporaries(const std::string& path)
{
    std::string folder = ParentFolder(path);
    size_t slash = path.find_last_of('/');
    std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (!name.starts_with(prefix))
            continue;
        std::string_view rest = name.substr(prefix.size());
        long pid = 0;
        size_t digits = 0;
        while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9')
            pid = pid * 10 + (rest[digits++] - '0');
        if (digits == 0 || digits >= rest.size() || rest[digits] != '-' || pid <= 0)
            continue;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            unlink((folder + "/" + std::string(name)).c_str());
    }
    closedir(dir);
}

StoreLock::StoreLock(const std::string& storePath)
{
    qvx::CreateFolderPath(ParentFolder(storePath));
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
