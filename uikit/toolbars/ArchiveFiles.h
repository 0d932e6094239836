#pragma once
// The small archive files of the toolbar library (shortcuts, user tools): they live in the per-user
// config folder and are replaced whole, so a failed save keeps the previous file.

#include <functional>
#include <string>

#include "platform/core/CArchive.h"

namespace uikit {

// A name without '/' is taken inside the per-user config folder; a full path stays as it is.
std::string ConfigFilePath(const std::string& name);

// Reads path through a loading archive. False with error (file and reason) when the file cannot be
// opened or read, or when read throws; missing is set when the file does not exist.
bool LoadArchiveFile(const std::string& path, const std::function<void(CArchive&)>& read, std::string& error,
                     bool* missing = nullptr);

// Writes what write stores into a storing archive to path through a temporary file and a rename.
// False with error naming the file and the reason.
bool SaveArchiveFile(const std::string& path, const std::function<void(CArchive&)>& write, std::string& error);

} // namespace uikit
