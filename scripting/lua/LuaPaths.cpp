#include "scripting/lua/LuaPaths.h"

#include <filesystem>

namespace {

bool HasParentStep(const std::filesystem::path& path)
{
    for (const std::filesystem::path& part : path) {
        if (part == "..")
            return true;
    }
    return false;
}

bool Inside(const std::filesystem::path& file, const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error || root.empty())
        return false;
    const std::string rootText = root.string();
    const std::string fileText = file.string();
    const std::string prefix = rootText.back() == '/' ? rootText : rootText + '/';
    return fileText.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::optional<std::string> ReadableScriptFile(const std::string& name, const std::vector<std::string>& folders)
{
    if (name.empty() || folders.empty() || name.find('\0') != std::string::npos)
        return std::nullopt;
    std::filesystem::path path(name);
    if (HasParentStep(path))
        return std::nullopt;
    if (path.is_relative())
        path = std::filesystem::path(folders.front()) / path;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(resolved, error) || error)
        return std::nullopt;
    for (const std::string& folder : folders) {
        if (!folder.empty() && Inside(resolved, folder))
            return resolved.string();
    }
    return std::nullopt;
}
