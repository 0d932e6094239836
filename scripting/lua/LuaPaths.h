#pragma once
// Files named by scripts: only regular files inside the folders a script may read, with no ".."
// and no link that leads out.

#include <optional>
#include <string>
#include <vector>

// The file's resolved path, or nothing. A relative name is taken in the first folder.
std::optional<std::string> ReadableScriptFile(const std::string& name, const std::vector<std::string>& folders);
