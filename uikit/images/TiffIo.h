#pragma once
// libtiff over our own input and output: a file opened without blocking, the caller's bytes, or
// the end of a growing vector; codec messages are kept instead of printed.

#include "platform/core/Types.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct tiff;

namespace tiffio {

// A TIFF being read from an open file or the caller's bytes, or written at the end of a vector
// (from `base` on, positions counting from there).
struct Stream {
    int fd = -1;
    const BYTE* data = nullptr;
    std::size_t size = 0;
    std::vector<BYTE>* out = nullptr;
    std::size_t base = 0;
    std::size_t pos = 0;
    std::string error;

    std::size_t Size() const { return out ? out->size() - base : size; }
    const BYTE* Data() const { return out ? out->data() + base : data; }
};

struct TiffCloser {
    void operator()(tiff* t) const;
};
using TiffPtr = std::unique_ptr<tiff, TiffCloser>;

// Opens the TIFF that `io` reads or writes (mode as for TIFFOpen); null on failure, with the
// codec's message in io.error.
TiffPtr Open(Stream& io, const char* mode);

// Opens `path` for reading when it is a regular file, without blocking on a FIFO or a device;
// -1 with `error` set otherwise.
int OpenRegularFile(const char* path, std::string& error);

// Owns the descriptor of a file being read.
struct FileCloser {
    int fd;
    ~FileCloser();
};

} // namespace tiffio
