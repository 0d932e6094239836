#pragma once
// Writes RGBA textures as uncompressed 32-bit TGA files.

#include "platform/core/Types.h"

// Error codes of the TGA module.
enum TgaError {
    TGA_NO_ERROR = 0,
    TGA_BAD_HEADER = 1,
    TGA_CANNOT_OPEN = 2,
    TGA_BAD_FORMAT = 3,
    TGA_UNEXPECTED_EOF = 4,
    TGA_NO_DATA = 5,
    TGA_GREY_COLORMAP = 6,
    TGA_COLORMAP_ENTRY_SIZE = 7,
    TGA_BAD_COLORMAP = 8,
    TGA_CANNOT_READ = 9,
    TGA_UNKNOWN_TYPE = 10,
    TGA_ZERO_SIZE = 11,
};

// `pixels` holds width x height records of red, green, blue, alpha (premultiplied), bottom row
// first. Returns 1 on success, 0 on failure with TgaLastError() set.
int TgaWrite(const char* path, const BYTE* pixels, int width, int height);

int TgaLastError();
const char* TgaErrorText(int code);
