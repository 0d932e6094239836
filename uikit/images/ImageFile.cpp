#include "uikit/images/ImageFile.h"

#include "uikit/images/DibLayout.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemError(const char* what, const char* path)
{
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

bool WriteAll(int fd, const BYTE* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool ReadWholeFile(const char* path, std::vector<BYTE>& data, std::string& error)
{
    data.clear();
    if (path == nullptr || *path == '\0') {
        error = "no file name given";
        return false;
    }
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError("cannot open", path);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = std::string("not a regular file: '") + path + "'";
        ::close(fd);
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > dib::kMaxFileBytes) {
        error = std::string("file is too large for a picture: '") + path + "'";
        ::close(fd);
        return false;
    }
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = SystemError("cannot read", path);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    ::close(fd);
    return true;
}

bool WriteFileReplacing(const char* path, const std::vector<BYTE>& data, std::string& error)
{
    if (path == nullptr || *path == '\0') {
        error = "no file name given";
        return false;
    }
    // A fresh name beside the target; the mode follows the umask like any new file.
    static std::atomic<unsigned> counter {0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = std::string(path) + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = SystemError("cannot create", temp.c_str());
        return false;
    }
    bool ok = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    if (!ok)
        error = SystemError("cannot write", temp.c_str());
    if (::close(fd) != 0 && ok) {
        error = SystemError("cannot write", temp.c_str());
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path) != 0) {
        error = SystemError("cannot replace", path);
        ok = false;
    }
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}
