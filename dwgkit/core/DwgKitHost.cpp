#include "dwgkit/core/DwgKitHost.h"

#include <cstdlib>
#include <cstring>

void* DwgKitHostMalloc(size_t size) { return std::malloc(size ? size : 1); }

int DwgKitHostFree(void* p)
{
    std::free(p);
    return 1;
}

void* DwgKitHostMalloc2(size_t size) { return std::malloc(size ? size : 1); }

void DwgKitHostFree2(void* p) { std::free(p); }

int DwgKitHostCopyBlock(void* dest, const void* src, uint16_t count)
{
    if (count)
        std::memmove(dest, src, count);
    return 1;
}

int DwgKitHostCopyBytes(void* dest, const void* src, uint16_t count) { return DwgKitHostCopyBlock(dest, src, count); }

int DwgKitHostInitMemory() { return 1; }

int DwgKitHostTermMemory() { return 1; }

DwgKitHostFile* DwgKitHostOpenRead(const char* path)
{
    if (!path)
        return nullptr;
    std::FILE* f = std::fopen(path, "rb");
    if (f)
        std::setvbuf(f, nullptr, _IOFBF, 8192);
    return f;
}

DwgKitHostFile* DwgKitHostOpen(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    std::FILE* f = std::fopen(path, mode);
    if (f)
        std::setvbuf(f, nullptr, _IOFBF, 8192);
    return f;
}

size_t DwgKitHostRead(void* buffer, size_t size, size_t count, DwgKitHostFile* f)
{
    return std::fread(buffer, size, count, f);
}

size_t DwgKitHostReadOut(void* buffer, size_t size, size_t count, DwgKitHostFile* f)
{
    return std::fread(buffer, size, count, f);
}

size_t DwgKitHostWrite(const void* data, size_t size, size_t count, DwgKitHostFile* f)
{
    return std::fwrite(data, size, count, f);
}

int DwgKitHostPuts(const char* text, DwgKitHostFile* f) { return std::fputs(text, f); }

int DwgKitHostSeek(DwgKitHostFile* f, long offset, int origin) { return std::fseek(f, offset, origin); }

int DwgKitHostSeekOut(DwgKitHostFile* f, long offset, int origin) { return std::fseek(f, offset, origin); }

long DwgKitHostTell(DwgKitHostFile* f) { return std::ftell(f); }

long DwgKitHostTellOut(DwgKitHostFile* f) { return std::ftell(f); }

long DwgKitHostFileLength(DwgKitHostFile* f)
{
    long here = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    long length = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return length;
}

int DwgKitHostGetc(DwgKitHostFile* f) { return std::fgetc(f); }

int DwgKitHostEof(DwgKitHostFile* f) { return std::feof(f); }

char* DwgKitHostReadLine(char* buffer, int maxCount, DwgKitHostFile* f)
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

int DwgKitHostClose(DwgKitHostFile* f) { return f ? std::fclose(f) : 0; }

int DwgKitHostCloseOut(DwgKitHostFile* f)
{
    if (!f)
        return -1;
    bool ok = std::fflush(f) == 0;
    ok = (std::fclose(f) == 0) && ok;
    return ok ? 0 : -1;
}

int DwgKitHostReplaceFile(const char* tempPath, const char* path) { return std::rename(tempPath, path); }

int DwgKitHostRemove(const char* path) { return std::remove(path); }
