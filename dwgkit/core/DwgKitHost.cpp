/*
 * Supplies memory and stdio file services that a host program can replace one by one at link time.
 * The part with a protocol is the output pair: DwgKitHostCreateOutput opens a temporary file and
 * hands back a token, and DwgKitHostFinishOutput takes both to rename the file over its target or
 * delete it. Each successful create needs one finish, which closes the file and frees the token.
 */
#include "dwgkit/core/DwgKitHost.h"

// The defaults are weak, so that a host program replaces any of them by defining its own.
#define DWGKIT_HOST_DEFAULT __attribute__((weak))

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

// malloc(0) may return null, which a caller would take for exhausted memory, so one byte is asked
// for instead.
DWGKIT_HOST_DEFAULT void* DwgKitHostMalloc(size_t size) { return std::malloc(size ? size : 1); }

DWGKIT_HOST_DEFAULT int DwgKitHostFree(void* p)
{
    std::free(p);
    return 1;
}

DWGKIT_HOST_DEFAULT void* DwgKitHostMalloc2(size_t size) { return std::malloc(size ? size : 1); }

DWGKIT_HOST_DEFAULT void DwgKitHostFree2(void* p) { std::free(p); }

DWGKIT_HOST_DEFAULT int DwgKitHostCopyBlock(void* dest, const void* src, size_t count)
{
    // memmove lets the two blocks overlap. A zero count skips it, since its pointers would have to
    // be valid even then.
    if (count)
        std::memmove(dest, src, count);
    return 1;
}

DWGKIT_HOST_DEFAULT int DwgKitHostCopyBytes(void* dest, const void* src, size_t count) { return DwgKitHostCopyBlock(dest, src, count); }

DWGKIT_HOST_DEFAULT int DwgKitHostInitMemory() { return 1; }

DWGKIT_HOST_DEFAULT int DwgKitHostTermMemory() { return 1; }

DWGKIT_HOST_DEFAULT DwgKitHostFile* DwgKitHostOpenRead(const char* path)
{
    // Only regular files: opening a FIFO would wait for a writer forever.
    std::error_code ec;
    // With an error code passed in, a missing path gives false instead of an exception.
    if (!path || !std::filesystem::is_regular_file(path, ec))
        return nullptr;
    std::FILE* f = std::fopen(path, "rb");
    // setvbuf has to come before any other operation on the stream.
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
    // The position is put back after the jump to the end, so a caller can ask in the middle of
    // reading.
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
        // The character that no longer fits goes back for the next call. With maxCount 5, ABCDEF
        // comes out as ABCD and then EF.
        if (n >= maxCount - 1) {
            std::ungetc(c, f);
            break;
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\r' || c == '\n') {
            // CR LF and LF CR count as one line end, of which the first character is kept. After
            // two LFs the second goes back and makes an empty line of its own.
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
    // The close comes first in the condition so that it runs even after a failed flush.
    ok = (std::fclose(f) == 0) && ok;
    return ok ? 0 : -1;
}

namespace {

struct DefaultOutput {
    std::string temporary;
    std::string target;
};

} // namespace

// Written beside the target under a name made unique by exclusive creation.
DWGKIT_HOST_DEFAULT DwgKitHostFile* DwgKitHostCreateOutput(const char* path, void** token)
{
    *token = nullptr;
    if (!path)
        return nullptr;
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%08x", random());
        auto output = std::make_unique<DefaultOutput>(DefaultOutput{std::string(path) + suffix, path});
        // The x mode fails when the name exists, so two saves cannot share a temporary file;
        // another suffix is then tried, up to 16 times.
        std::FILE* f = DwgKitHostOpen(output->temporary.c_str(), "w+bx");
        if (!f)
            continue;
        // The finished file keeps the mode of the file it replaces.
        std::error_code ec;
        auto status = std::filesystem::status(path, ec);
        if (!ec && std::filesystem::exists(status))
            std::filesystem::permissions(output->temporary, status.permissions(), ec);
        *token = output.release();
        return f;
    }
    return nullptr;
}

DWGKIT_HOST_DEFAULT int DwgKitHostFinishOutput(DwgKitHostFile* f, void* token, int keep)
{
    // Owning the token here frees it on every return.
    std::unique_ptr<DefaultOutput> output(static_cast<DefaultOutput*>(token));
    int result = 0;
    if (f && DwgKitHostCloseOut(f) != 0)
        result = -1;
    if (!output)
        return keep ? -1 : 0;
    // The rename waits for a successful close, so incomplete data never replaces the target.
    if (keep && result == 0 && std::rename(output->temporary.c_str(), output->target.c_str()) != 0)
        result = -2;
    if (!keep || result != 0)
        std::remove(output->temporary.c_str());
    return keep ? result : 0;
}

#undef DWGKIT_HOST_DEFAULT
