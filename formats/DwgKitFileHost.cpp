// The program's file services for the DWG/DXF toolkit: saves replace the target whole through the
// shared helper (fsync included, leftovers of dead writers removed), reading refuses what is not a
// regular file without blocking. Linked as objects, so these replace the toolkit's defaults.

#include "dwgkit/core/DwgKitHost.h"
#include "platform/core/AtomicFile.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

std::FILE* StreamOver(int fd, const char* mode)
{
    std::FILE* f = fdopen(fd, mode);
    if (f == nullptr) {
        close(fd);
        return nullptr;
    }
    std::setvbuf(f, nullptr, _IOFBF, 8192);
    return f;
}

} // namespace

DwgKitHostFile* DwgKitHostOpenRead(const char* path)
{
    const int fd = path != nullptr ? qvx::OpenRegularFile(path) : -1;
    return fd >= 0 ? StreamOver(fd, "rb") : nullptr;
}

DwgKitHostFile* DwgKitHostCreateOutput(const char* path, void** token)
{
    *token = nullptr;
    if (path == nullptr)
        return nullptr;
    auto output = std::make_unique<qvx::AtomicFile>(path);
    if (!output->Open())
        return nullptr;
    // The stream gets its own descriptor: closing it leaves the helper's for the flush to the disk.
    const int fd = dup(output->Descriptor());
    std::FILE* f = fd >= 0 ? StreamOver(fd, "w+b") : nullptr;
    if (f != nullptr)
        *token = output.release();
    return f;
}

int DwgKitHostFinishOutput(DwgKitHostFile* f, void* token, int keep)
{
    std::unique_ptr<qvx::AtomicFile> output(static_cast<qvx::AtomicFile*>(token));
    const bool written = f == nullptr || DwgKitHostCloseOut(f) == 0;
    if (!keep)
        return 0;
    if (!written || output == nullptr)
        return -1;
    return output->Commit() ? 0 : -2;
}
