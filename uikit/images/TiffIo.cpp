#include "uikit/images/TiffIo.h"

#include "uikit/images/DibLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

namespace tiffio {

namespace {

tmsize_t ReadFromFile(int fd, void* buf, tmsize_t n)
{
    auto* dst = static_cast<BYTE*>(buf);
    tmsize_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd, dst + done, static_cast<std::size_t>(n - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return done > 0 ? done : -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n)
{
    auto* m = static_cast<Stream*>(h);
    if (m->fd >= 0)
        return n < 0 ? 0 : ReadFromFile(m->fd, buf, n);
    const std::size_t size = m->Size();
    if (n < 0 || m->pos >= size)
        return 0;
    const std::size_t count = std::min(static_cast<std::size_t>(n), size - m->pos);
    std::memcpy(buf, m->Data() + m->pos, count);
    m->pos += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n)
{
    auto* m = static_cast<Stream*>(h);
    if (!m->out || n < 0)
        return -1;
    // Bytes over what is written are replaced, the rest appended (without zeroing them first).
    const auto* bytes = static_cast<const BYTE*>(buf);
    const std::size_t count = static_cast<std::size_t>(n);
    if (m->pos > m->Size())
        m->out->resize(m->base + m->pos);
    const std::size_t over = std::min(count, m->Size() - m->pos);
    std::memcpy(m->out->data() + m->base + m->pos, bytes, over);
    m->out->insert(m->out->end(), bytes + over, bytes + count);
    m->pos += count;
    return n;
}

toff_t SeekProc(thandle_t h, toff_t offset, int whence)
{
    auto* m = static_cast<Stream*>(h);
    if (m->fd >= 0)
        return static_cast<toff_t>(::lseek(m->fd, static_cast<off_t>(offset), whence));
    const std::size_t size = m->Size();
    long double target = static_cast<long double>(offset);
    if (whence == SEEK_CUR)
        target = static_cast<long double>(m->pos) + static_cast<std::int64_t>(offset);
    else if (whence == SEEK_END)
        target = static_cast<long double>(size) + static_cast<std::int64_t>(offset);
    if (target < 0 || target > static_cast<long double>(dib::kMaxFileBytes))
        return static_cast<toff_t>(-1);
    m->pos = static_cast<std::size_t>(target);
    return m->pos;
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t h)
{
    auto* m = static_cast<Stream*>(h);
    struct stat info {};
    if (m->fd >= 0)
        return ::fstat(m->fd, &info) == 0 ? static_cast<toff_t>(info.st_size) : 0;
    return m->Size();
}

int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int ErrorHandler(TIFF*, void* user, const char* module, const char* fmt, va_list ap)
{
    auto* m = static_cast<Stream*>(user);
    if (m->error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, fmt, ap);
        m->error = std::string("TIFF error: ") + text;
    }
    return 1;
}

int WarningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

} // namespace

void TiffCloser::operator()(tiff* t) const { TIFFClose(t); }

TiffPtr Open(Stream& mem, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, ErrorHandler, &mem);
    TIFFOpenOptionsSetWarningHandlerExtR(options, WarningHandler, &mem);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(dib::MaxImageBytes()));
    TIFF* tif = TIFFClientOpenExt("picture", mode, &mem, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
        MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return TiffPtr(tif);
}

int OpenRegularFile(const char* path, std::string& error)
{
    if (path == nullptr || *path == '\0') {
        error = "no file name given";
        return -1;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open '") + path + "': " + std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = std::string("not a regular file: '") + path + "'";
        ::close(fd);
        return -1;
    }
    if (static_cast<unsigned long long>(info.st_size) > dib::kMaxFileBytes) {
        error = std::string("file is too large for a picture: '") + path + "'";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FileCloser::~FileCloser()
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace tiffio
