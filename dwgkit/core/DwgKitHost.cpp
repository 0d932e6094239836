#include "dwgkit/core/DwgKitHost.h"

// The defaults are weak, so that a host program replaces any of them by defining its own.
#define DWGKIT_HOST_DEFAULT __attribute__((weak))

#include <cstdlib>
#include <cstring>

DWGKIT_HOST_DEFAULT void* DwgKitHostMalloc(size_t size) { return std::malloc(size ? size : 1); }

DWGKIT_HOST_DEFAULT int DwgKitHostFree(void* p)
{
    std::free(p);
    return 1;
}

DWGKIT_HOST_DEFAULT void* DwgKitHostMalloc2(size_t size) { return std::malloc(size ? size : 1); }

DWGKIT_HOST_DEFAULT void DwgKitHostFree2(void* p) { std::free(p); }

DWGKIT_HOST_DEFAULT int DwgKitHostCopyBlock(void* dest, const void* src, uint16_t count)
{
    if (count)
        std::memmove(dest, src, count);
    return 1;
}

DWGKIT_HOST_DEFAULT int DwgKitHostCopyBytes(void* dest, const void* src, uint16_t count) { return DwgKitHostCopyBlock(dest, src, count); }

DWGKIT_HOST_DEFAULT int DwgKitHostInitMemory() { return 1; }

DWGKIT_HOST_DEFAULT int DwgKitHostTermMemory() { return 1; }

DWGKIT_HOST_DEFAULT DwgKitHostFile* DwgKitHostOpenRead(const char* path)
{
    if (!path)
        return nullptr;
    std::FILE* f = std::fopen(path, "rb");
    if (f)
        std::setvbuf(f, nullptr, _IOFBF, 8192);
    return f;
}

DWGKIT_HOST_DEFAULT DwgKitHostFile* DwgKitHostOpen(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    std::FILE* f = std::fopen(path, mode);
    if (f)
        std::setvbuf(f, nullptr, _IOFBF, 8192);
    return f;
}

DWGKIT_HOST_DEFAULT size_t DwgKitHostRead(void* buffer, size_t size, size_t count, DwgKitHostFile* f)
{
    return std::fread(buffer, size, count, f);
}

DWGKIT_HOST_DEFAULT size_t DwgKitHostReadOut(void* buffer, size_t size, size_t count, DwgKitHostFile* f)
{
    return std::fread(buffer, size, count, f);
}

DWGKIT_HOST_DEFAULT size_t DwgKitHostWrite(const void* data, size_t size, size_t count, DwgKitHostFile* f)
{
    return std::fwrite(data, size, count, f);
}

DWGKIT_HOST_DEFAULT int DwgKitHostPuts(const char* text, DwgKitHostFile* f) { return std::fputs(text, f); }

DWGKIT_HOST_DEFAULT int DwgKitHostSeek(DwgKitHostFile* f, long offset, int origin) { return std::fseek(f, offset, origin); }

DWGKIT_HOST_DEFAULT int DwgKitHostSeekOut(DwgKitHostFile* f, long offset, int origin) { return std::fseek(f, offset, origin); }

DWGKIT_HOST_DEFAULT long DwgKitHostTell(DwgKitHostFile* f) { return std::ftell(f); }

DWGKIT_HOST_DEFAULT long DwgKitHostTellOut(DwgKitHostFile* f) { return std::ftell(f); }

DWGKIT_HOST_DEFAULT long DwgKitHostFileLength(DwgKitHostFile* f)
{
    long here = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    long length = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return length;
}

DWGKIT_HOST_DEFAULT int DwgKitHostGetc(DwgKitHostFile* f) { return std::fgetc(f); }

DWGKIT_HOST_DEFAULT int DwgKitHostEof(DwgKitHostFile* f) { return std::feof(f); }

DWGKIT_HOST_DEFAULT char* DwgKitHostReadLine(char* buffer, int maxCount, DwgKitHostFile* f)
{
    if (maxCount <= 0)
        return nullptr;
    int c = std::fgetc(f);
    if (c == EOF)
        return nullptr;
    int n = 0;
    while (true) {
        if (n >= maxCount - 1) {
            std::ungetc(c, f);
            break;
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\r' || c == '\n') {
            int d = std::fgetc(f);
            if (!((c == '\r' && d == '\n') || (c == '\n' && d == '\r')) && d != EOF)
                std::ungetc(d, f);
            break;
        }
        c = std::fgetc(f);
        if (c == EOF)
            break;
    }
    buffer[n] = 0;
    return buffer;
}

DWGKIT_HOST_DEFAULT int DwgKitHostClose(DwgKitHostFile* f) { return f ? std::fclose(f) : 0; }

DWGKIT_HOST_DEFAULT int DwgKitHostCloseOut(DwgKitHostFile* f)
{
    if (!f)
        return -1;
    bool ok = std::fflush(f) == 0;
    ok = (std::fclose(f) == 0) && ok;
    return ok ? 0 : -1;
}

DWGKIT_HOST_DEFAULT int DwgKitHostReplaceFile(const char* tempPath, const char* path) { return std::rename(tempPath, path); }

DWGKIT_HOST_DEFAULT int DwgKitHostRemove(const char* path) { return std::remove(path); }
