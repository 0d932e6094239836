#pragma once
// Files named by scripts: only regular files inside the folders a script may read, with no ".."
// and no link that leads out.

#include <optional>
#include <string>
#include <vector>

enum class ScriptFileKind {
    kReadable,
    // Inside the folders, but no regular file (yet).
    kMissing,
    // Outside the folders, through "..", an absolute path or a link.
    kRefused,
};

struct ScriptFile {
    ScriptFileKind kind = ScriptFileKind::kMissing;
    std::string path;
};

// What a name is to a script. A relative name is taken in the first folder.
ScriptFile CheckScriptFile(const std::string& name, const std::vector<std::string>& folders);
// The readable file's resolved path, or nothing.
std::optional<std::string> ReadableScriptFile(const std::string& name, const std::vector<std::string>& folders);
