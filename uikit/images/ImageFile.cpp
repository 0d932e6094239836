/*
 * Moves picture files between disk and memory, reporting failures as text in error.
 * OpenPictureFile does the checks on name, file type and size, ReadWholeFile builds on it, and
 * PictureFile closes the descriptor on every early return.
 */
#include "uikit/images/ImageFile.h"

#include "uikit/images/DibLayout.h"

#include "platform/core/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string SystemError(const char* what, const char* path)
{
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

} // namespace

PictureFile::~PictureFile()
{
    if (fd >= 0)
        ::close(fd);
}

int OpenPictureFile(const char* path, std::string& error, std::size_t* size)
{
    if (path == nullptr || *path == '\0') {
        error = "no file name given";
        return -1;
    }
    PictureFile file(qvx::OpenRegularFile(path));
    if (file.fd < 0) {
        error = errno == EINVAL || errno == EISDIR ? std::string("not a regular file: '") + path + "'"
                                                   : SystemError("cannot open", path);
        return -1;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        error = SystemError("cannot open", path);
        return -1;
    }
    // The unsigned cast also makes a negative size fail this test.
    if (static_cast<unsigned long long>(st.st_size) > dib::kMaxFileBytes) {
        error = std::string("file is too large for a picture: '") + path + "'";
        return -1;
    }
    if (size != nullptr)
        *size = static_cast<std::size_t>(st.st_size);
    // Takes the descriptor out of file so that its destructor does not close it; the caller now
    // has to.
    return std::exchange(file.fd, -1);
}

bool ReadWholeFile(const char* path, std::vector<BYTE>& data, std::string& error)
{
    data.clear();
    std::size_t size = 0;
    PictureFile file(OpenPictureFile(path, error, &size));
    if (file.fd < 0)
        return false;
    data.resize(size);
    std::size_t done = 0;
    // read may deliver less than asked, so the loop goes on from done; an interrupted call is
    // simply repeated.
    while (done < data.size()) {
        ssize_t n = ::read(file.fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = SystemError("cannot read", path);
            return false;
        }
        // The file became shorter after its size was taken; the resize below drops the unread tail
        // and the read still succeeds.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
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
