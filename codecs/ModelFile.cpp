/*
 * Loads a model file into a string in one pass and works on paths as plain text. FolderOf yields a
 * prefix to which a file name can be appended directly, and IsNameInsideFolder judges such a name
 * by its spelling, without looking at the disk.
 */
#include "codecs/ModelFile.h"

#include "platform/core/AtomicFile.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qvx {

namespace {

std::string OsErrorText(const std::string& path, int error)
{
    return "Cannot read \"" + path + "\": " + std::strerror(error);
}

} // namespace

bool ReadModelFile(const std::string& path, std::string& data, std::string& error)
{
    data.clear();
    const int fd = OpenRegularFile(path.c_str());
    if (fd < 0) {
        error = OsErrorText(path, errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || static_cast<unsigned long long>(info.st_size) > kLargestModelFile) {
        close(fd);
        error = "\"" + path + "\" is too large to read as a model";
        return false;
    }
    data.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // read may deliver less than asked, so this goes on until the buffer is full, the file ends or
    // an error comes; a signal's interruption is retried.
    while (done < data.size()) {
        const ssize_t got = read(fd, data.data() + done, data.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    // Saved first because close may change errno.
    const int readError = errno;
    close(fd);
    if (done != data.size()) {
        // The file shrank while it was read: take what came.
        data.resize(done);
        if (done == 0 && readError != 0) {
            error = OsErrorText(path, readError);
            return false;
        }
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Compares whole components: "tex/../a.png" is refused, "tex/..a.png" passes.
bool IsNameInsideFolder(const std::string& name)
{
    if (name.empty() || name.front() == '/' || (name.size() > 1 && name[1] == ':'))
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        // Without a further slash find returns npos, which the clamp turns into the name's end;
        // start then passes the size and the loop stops.
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace qvx
