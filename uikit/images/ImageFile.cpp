#include "uikit/images/ImageFile.h"

#include "uikit/images/DibLayout.h"

#include "platform/core/AtomicFile.h"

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

} // namespace

bool ReadWholeFile(const char* path, std::vector<BYTE>& data, std::string& error)
{
    data.clear();
    if (path == nullptr || *path == '\0') {
        error = "no file name given";
        return false;
    }
    int fd = qvx::OpenRegularFile(path);
    if (fd < 0 && errno != EINVAL && errno != EISDIR) {
        error = SystemError("cannot open", path);
        return false;
    }
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        error = std::string("not a regular file: '") + path + "'";
        if (fd >= 0)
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
    return qvx::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                    error);
}
