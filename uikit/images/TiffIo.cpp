#include "uikit/images/TiffIo.h"

#include "uikit/images/DibLayout.h"

#include "platform/core/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
    if (m->OnDisk())
        return n < 0 ? 0 : ReadFromFile(m->Descriptor(), buf, n);
    const std::size_t size = m->Size();
    if (n < 0 || m->pos >= size)
        return 0;
    const std::size_t count = std::min(static_cast<std::size_t>(n), size - m->pos);
    std::memcpy(buf, m->Data() + m->pos, count);
    m->pos += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteToFile(Stream& m, const void* buf, tmsize_t n)
{
    // After the first failure the temporary is gone: keep the message that names the target.
    if (!m.error.empty())
        return -1;
    if (!m.file->Write(buf, static_cast<std::size_t>(n))) {
        m.error = m.file->Error();
        return -1;
    }
    return n;
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n)
{
    auto* m = static_cast<Stream*>(h);
    if (n < 0)
        return -1;
    if (m->file)
        return WriteToFile(*m, buf, n);
    if (!m->out)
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
    if (m->OnDisk())
        return static_cast<toff_t>(::lseek(m->Descriptor(), static_cast<off_t>(offset), whence));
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
    if (m->OnDisk())
        return ::fstat(m->Descriptor(), &info) == 0 ? static_cast<toff_t>(info.st_size) : 0;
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

int Stream::Descriptor() const { return file ? file->Descriptor() : fd; }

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

} // namespace tiffio
