/*
 * Decides whether a file named by a script may be read, and under which resolved path. The name is
 * first checked as text, then resolved through links, and only the resolved form is compared with
 * the allowed folders. The file's kind is looked at last, so names outside the folders are refused
 * whether or not they exist.
 */
#include "scripting/lua/LuaPaths.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

// Compares whole path parts, so "a..b" passes while "a/../b" does not.
bool HasParentStep(const std::filesystem::path& path)
{
    return std::any_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

// Expects an already resolved path. A folder that cannot be resolved contains nothing.
bool Inside(const std::filesystem::path& file, const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error || root.empty())
        return false;
    const std::string rootText = root.string();
    const std::string fileText = file.string();
    // The closing slash keeps "/a/lua2/x" from counting as inside "/a/lua".
    const std::string prefix = rootText.back() == '/' ? rootText : rootText + '/';
    return fileText.compare(0, prefix.size(), prefix) == 0;
}

bool InsideAny(const std::filesystem::path& file, const std::vector<std::string>& folders)
{
    return std::any_of(folders.begin(), folders.end(), [&file](const std::string& folder) { return Inside(file, folder); });
}

} // namespace

ScriptFile CheckScriptFile(const std::string& name, const std::vector<std::string>& folders)
{
    if (name.empty())
        return {ScriptFileKind::kMissing, {}};
    // Also guarantees that folders.front() exists further down.
    if (folders.empty() || name.find('\0') != std::string::npos)
        return {ScriptFileKind::kRefused, {}};
    std::filesystem::path path(name);
    if (HasParentStep(path))
        return {ScriptFileKind::kRefused, {}};
    if (path.is_relative())
        path = std::filesystem::path(folders.front()) / path;
    std::error_code error;
    // A name that does not exist is judged by the folders its existing part leads into.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error || !InsideAny(resolved, folders))
        return {ScriptFileKind::kRefused, {}};
    if (!std::filesystem::is_regular_file(resolved, error) || error)
        return {ScriptFileKind::kMissing, {}};
    return {ScriptFileKind::kReadable, resolved.string()};
}

// Missing and refused names both come back as nothing; callers that need the difference use
// CheckScriptFile.
std::optional<std::string> ReadableScriptFile(const std::string& name, const std::vector<std::string>& folders)
{
    ScriptFile file = CheckScriptFile(name, folders);
    if (file.kind != ScriptFileKind::kReadable)
        return std::nullopt;
    return std::move(file.path);
}
