#pragma once
// Whole-file reads and replacing writes for the picture classes.

#include "platform/core/Types.h"

#include <string>
#include <vector>

// Reads the whole file; refuses files above the picture size limit.
bool ReadWholeFile(const char* path, std::vector<BYTE>& data, std::string& error);

// Writes `data` to a temporary file beside `path` and renames it over `path`, so a failed
// save leaves the previous file as it was.
bool WriteFileReplacing(const char* path, const std::vector<BYTE>& data, std::string& error);
