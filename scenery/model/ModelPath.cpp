/*
 * Decides which file on disk a stored model path may open. The allowed folders are listed in a
 * fixed order: the document's folder, the data folder, then those in the setting; ResolveModelPath
 * tries them in that order and takes the first hit. Folders and files are both made canonical, so
 * a plain comparison of leading text tells whether a file lies inside. AllowModelFolder lengthens
 * the setting, which the next listing picks up.
 */
#include "scenery/model/ModelPath.h"

#include "platform/core/Paths.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace qvx {

namespace {

namespace fs = std::filesystem;

std::string CanonicalModelFolder(const std::string& folder)
{
    std::error_code ec;
    const fs::path p = fs::canonical(fs::path(folder), ec);
    if (ec || !fs::is_directory(p, ec))
        return {};
    std::string text = p.string();
    // The closing slash makes the leading-text test end at a whole folder name: "/a/models/" does
    // not match "/a/models2/x.obj".
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

// The canonical form of path when it is a regular file inside one of folders, else empty.
std::string RegularModelInside(const std::string& path, const std::vector<std::string>& folders)
{
    std::error_code ec;
    // Canonical form removes ".." and follows links before the test, so the file's real place
    // counts. The error code overload reports a missing file without throwing.
    const fs::path p = fs::canonical(fs::path(path), ec);
    if (ec || !fs::is_regular_file(p, ec))
        return {};
    const std::string text = p.string();
    for (const std::string& folder : folders) {
        if (!folder.empty() && text.compare(0, folder.size(), folder) == 0)
            return text;
    }
    return {};
}

bool IsWindowsModelPath(std::string_view path)
{
    // The cast is needed because isalpha is undefined for negative char values.
    return path.find('\\') != std::string_view::npos ||
        (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])));
}

} // namespace

std::vector<std::string> AllowedModelFolders(const std::string& documentPath, std::string_view settingFolders)
{
    std::vector<std::string> folders;
    const auto add = [&folders](const std::string& folder) {
        std::string canonical = CanonicalModelFolder(folder);
        if (!canonical.empty())
            folders.push_back(std::move(canonical));
    };
    if (!documentPath.empty())
        add(fs::path(documentPath).parent_path().string());
    add(DataFolder());
    std::size_t from = 0;
    // A missing ';' makes the end of the text the end of the piece, and from then passes the size
    // and stops the loop. "a;;b" gives a and b, the empty piece being skipped.
    while (from <= settingFolders.size()) {
        const std::size_t to = std::min(settingFolders.find(';', from), settingFolders.size());
        const std::string_view folder = settingFolders.substr(from, to - from);
        if (!folder.empty())
            add(NormalizePath(folder));
        from = to + 1;
    }
    return folders;
}

std::vector<std::string> AllowedModelFolders(const std::string& documentPath)
{
    CWinApp* app = AfxGetApp();
    const CString setting = app != nullptr ? app->GetProfileString("Settings", "ModelFolders", "") : CString();
    return AllowedModelFolders(documentPath, setting.GetString());
}

void AllowModelFolder(const std::string& folder, const std::string& documentPath)
{
    CWinApp* app = AfxGetApp();
    const std::string canonical = CanonicalModelFolder(folder);
    if (app == nullptr || canonical.empty())
        return;
    for (const std::string& allowed : AllowedModelFolders(documentPath)) {
        // An allowed folder also covers those below it: with "/m/" allowed, "/m/trains/" is not
        // added.
        if (canonical.compare(0, allowed.size(), allowed) == 0)
            return;
    }
    std::string setting = app->GetProfileString("Settings", "ModelFolders", "").str();
    if (!setting.empty())
        setting += ';';
    setting += canonical;
    app->WriteProfileString("Settings", "ModelFolders", setting.c_str());
}

std::string ResolveModelPath(std::string_view stored, const std::vector<std::string>& folders)
{
    // A zero character would cut the name short in system calls, which take C strings.
    if (stored.empty() || stored.find('\0') != std::string_view::npos)
        return {};
    if (IsWindowsModelPath(stored)) {
        // The colon counts as a separator so that "C:loco.obj" gives "loco.obj", just as
        // "C:\models\loco.obj" does.
        const std::size_t slash = stored.find_last_of("\\/:");
        const std::string name(stored.substr(slash == std::string_view::npos ? 0 : slash + 1));
        if (name.empty() || name == "." || name == "..")
            return {};
        for (const std::string& folder : folders) {
            const std::string found = RegularModelInside(FindPathNoCase(folder, name), folders);
            if (!found.empty())
                return found;
        }
        return {};
    }
    if (stored.front() == '/')
        return RegularModelInside(std::string(stored), folders);
    const std::string relative = NormalizePath(stored);
    for (const std::string& folder : folders) {
        // In each folder the exact spelling is tried before the one that ignores case. The result
        // is tested against all folders, so a path with ".." may end in another allowed one.
        std::string found = RegularModelInside(JoinPath(folder, relative), folders);
        if (found.empty())
            found = RegularModelInside(FindPathNoCase(folder, relative), folders);
        if (!found.empty())
            return found;
    }
    return {};
}

} // namespace qvx
