#pragma once
// Opening, whole-file reads and replacing writes for the picture classes.

#include "platform/core/Types.h"

#include <cstddef>
#include <string>
#include <vector>

// Owns the descriptor of a picture file being read.
struct PictureFile {
    int fd = -1;
    explicit PictureFile(int descriptor) : fd(descriptor) {}
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;
};

// Opens `path` for reading when it is a regular file no larger than a picture may be, without
// blocking on a FIFO or a device; -1 with `error` set otherwise. `size` receives the file's size.
int OpenPictureFile(const char* path, std::string& error, std::size_t* size = nullptr);

// Reads the whole file; refuses files above the picture size limit.
bool ReadWholeFile(const char* path, std::vector<BYTE>& data, std::string& error);

// Writes `data` to a temporary file beside `path` and renames it over `path`, so a failed
// save leaves the previous file as it was.
bool WriteFileReplacing(const char* path, const std::vector<BYTE>& data, std::string& error);
