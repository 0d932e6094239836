#pragma once
// libtiff over our own input and output: a file opened for reading, the caller's bytes, the end
// of a growing vector, or the open temporary of a replacing save; codec messages are kept instead
// of printed.

#include "platform/core/Types.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct tiff;

namespace qvx {
class AtomicFile;
}

namespace tiffio {

// A TIFF being read from an open file or the caller's bytes, or written at the end of a vector
// (from `base` on, positions counting from there) or into a replacing save's temporary file.
struct Stream {
    int fd = -1;
    qvx::AtomicFile* file = nullptr;
    const BYTE* data = nullptr;
    std::size_t size = 0;
    std::vector<BYTE>* out = nullptr;
    std::size_t base = 0;
    std::size_t pos = 0;
    std::string error;

    std::size_t Size() const { return out ? out->size() - base : size; }
    const BYTE* Data() const { return out ? out->data() + base : data; }
    bool OnDisk() const { return fd >= 0 || file != nullptr; }
    // The descriptor to read, write and seek through (-1 once a failed save dropped its temporary).
    int Descriptor() const;
};

struct TiffCloser {
    void operator()(tiff* t) const;
};
using TiffPtr = std::unique_ptr<tiff, TiffCloser>;

// Opens the TIFF that `io` reads or writes (mode as for TIFFOpen); null on failure, with the
// codec's message in io.error.
TiffPtr Open(Stream& io, const char* mode);

} // namespace tiffio
