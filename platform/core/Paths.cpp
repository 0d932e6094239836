/*
 * Maps Windows-style folder, path and temporary-file calls onto POSIX. The folder lookups build on
 * one another: an environment variable gives the base, the password entry and then /tmp stand in
 * for a missing HOME, and fixed subfolders are appended. Folder results end with a slash so that a
 * name can be appended directly. Several functions that touch the disk first pass their path
 * through NormalizePath, while those that only cut names out of a string accept both separators as
 * they stand.
 */
#include "platform/core/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/core/Registry.h"

namespace qvx {

namespace {

// An empty folder becomes "/", the root, so callers rule out empty values first where that
// matters.
std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Only absolute values count; an unset, empty or relative variable gives an empty string, which
// callers take as the sign to use their fallback.
std::string EnvFolder(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return WithSlash(value);
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Folds ASCII letters only, whatever the locale; bytes of UTF-8 sequences must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// The entry of folder whose name matches without case, or empty.
std::string FindEntryNoCase(const std::string& folder, std::string_view name)
{
    // The deleter closes the folder on each return path, after the matching name has been copied
    // out of the directory entry into the result string.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return {};
    while (dirent* entry = readdir(dir.get())) {
        if (EqualNoCase(entry->d_name, name))
            return entry->d_name;
    }
    return {};
}

// The result is a view into path's own characters and reaches to its end; it is empty when path
// ends with a separator.
std::string_view FileNameOf(std::string_view path)
{
    size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

} // namespace

std::string HomeFolder()
{
    std::string home = EnvFolder("HOME");
    if (!home.empty())
        return home;
    // The entry belongs to the C library and a later lookup may overwrite it, so its folder is
    // copied at once.
    if (passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return WithSlash(user->pw_dir);
    return "/tmp/";
}

std::string ProgramPath()
{
    char buffer[4096];
    // readlink writes no terminator; the string is built from the returned length instead.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(n));
}

std::string ProgramFolder()
{
    std::string path = ProgramPath();
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string DataFolder()
{
    std::string program = ProgramFolder();
    std::string beside = program + "data/";
    if (IsFolder(beside))
        return beside;
    std::string shared = program + "../share/quorvantis/";
    // When neither folder exists the one beside the program is returned, so the result may name a
    // folder that is not there.
    return IsFolder(shared) ? shared : beside;
}

std::string UserConfigFolder()
{
    std::string base = EnvFolder("XDG_CONFIG_HOME");
    if (base.empty())
        base = HomeFolder() + ".config/";
    return base + "quorvantis/";
}

std::string CommonDocumentsFolder()
{
    std::string documents = EnvFolder("XDG_DOCUMENTS_DIR");
    return documents.empty() ? HomeFolder() + "Documents/" : documents;
}

std::string DocumentFolder(std::string_view productBranch)
{
    std::string folder = CommonDocumentsFolder() + "Quorvantis/";
    HKEY key = nullptr;
    std::string branch(productBranch);
    if (RegOpenKeyEx(HKEY_CURRENT_USER, branch.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return folder;
    // Zero-filled and one byte longer than the size passed on, so a value stored without its
    // terminator still ends inside the buffer.
    char value[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    DWORD type = 0;
    LONG result = RegQueryValueEx(key, "DocumentFolder", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || value[0] == '\0')
        return folder;
    // The stored value may be a Windows path: "D:\Work\Docs" comes back as "/Work/Docs/".
    return WithSlash(NormalizePath(value));
}

std::string NormalizePath(std::string_view path)
{
    // Only the letter and colon go, so "C:\a\\b" becomes "/a/b" but "C:a" becomes the relative
    // "a".
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        path.remove_prefix(2);
    std::string result;
    result.reserve(path.size());
    for (char c : path) {
        char s = c == '\\' ? '/' : c;
        // Compares with the output, not the input, so mixed runs such as "\/" collapse too; a
        // leading "\\" ends up as a single slash.
        if (s == '/' && !result.empty() && result.back() == '/')
            continue;
        result += s;
    }
    return result;
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string result(folder);
    // Leading slashes are dropped from name so that it stays below folder: "/a/" and "/b" give
    // "/a/b". An empty name returns folder unchanged.
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    if (!result.empty() && result.back() != '/' && !name.empty())
        result += '/';
    result += name;
    return result;
}

// Walks relative one component at a time, keeping in current the real spelling found so far. With
// "Maps/Town.BMP" and "maps/town.bmp" on disk, "Maps" fails the exact test, is found as "maps",
// and the next search runs inside that folder.
std::string FindPathNoCase(std::string_view folder, std::string_view relative)
{
    std::string normal = NormalizePath(relative);
    std::string current(folder.empty() ? std::string_view(".") : folder);
    size_t pos = 0;
    while (pos < normal.size()) {
        size_t end = normal.find('/', pos);
        if (end == std::string::npos)
            end = normal.size();
        std::string_view part = std::string_view(normal).substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".")
            continue;
        std::string exact = JoinPath(current, part);
        struct stat info {};
        // An exact name wins over one in another case and spares the folder scan. lstat also
        // accepts a link whose target is missing; the stat at the end then rejects it.
        if (part == ".." || lstat(exact.c_str(), &info) == 0) {
            current = exact;
            continue;
        }
        std::string found = FindEntryNoCase(current, part);
        if (found.empty())
            return {};
        current = JoinPath(current, found);
    }
    struct stat info {};
    return stat(current.c_str(), &info) == 0 ? current : std::string();
}

bool CreateFolderPath(std::string_view folder)
{
    std::string path(folder);
    // Each slash after the first character, and the end of the string, closes a prefix to create:
    // "/a/b" makes "/a", then "/a/b". Starting at 1 avoids an empty prefix for absolute paths.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos < path.size() && path[pos] != '/')
            continue;
        std::string prefix = path.substr(0, pos);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also reported when a plain file has the name, so the final check decides.
    return IsFolder(path);
}

} // namespace qvx

HRESULT SHGetFolderPath(void*, int folder, HANDLE, DWORD, LPSTR path)
{
    if (path == nullptr)
        return E_INVALIDARG;
    // Cleared before anything can fail, so that after an error the caller holds an empty string.
    path[0] = '\0';
    std::string result;
    // The create flag is masked out here and tested again further down, once the folder is known
    // to fit.
    switch (folder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS: result = qvx::CommonDocumentsFolder(); break;
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA: result = qvx::UserConfigFolder(); break;
    default: return E_FAIL;
    }
    if (result.size() > 1 && result.back() == '/')
        result.pop_back();
    if (result.size() >= MAX_PATH)
        return E_FAIL;
    if ((folder & CSIDL_FLAG_CREATE) != 0)
        qvx::CreateFolderPath(result);
    std::memcpy(path, result.c_str(), result.size() + 1);
    return S_OK;
}

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    if (path == nullptr || *path == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string normal = qvx::NormalizePath(path);
    if (mkdir(normal.c_str(), 0755) == 0)
        return TRUE;
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS
                 : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                   : ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL PathFileExists(LPCSTR path)
{
    if (path == nullptr || *path == '\0')
        return FALSE;
    std::string normal = qvx::NormalizePath(path);
    return access(normal.c_str(), F_OK) == 0 ? TRUE : FALSE;
}

// Cuts the string in place at the last separator of either kind. "C:\a\b" becomes "C:\a", and a
// bare name becomes empty.
BOOL PathRemoveFileSpec(LPSTR path)
{
    if (path == nullptr)
        return FALSE;
    char* cut = std::strrchr(path, '/');
    char* back = std::strrchr(path, '\\');
    if (back != nullptr && (cut == nullptr || back > cut))
        cut = back;
    if (cut == nullptr) {
        bool removed = *path != '\0';
        *path = '\0';
        return removed ? TRUE : FALSE;
    }
    // A root keeps its separator: "/a" becomes "/" and "C:\a" becomes "C:\". A path that is
    // already just the root has nothing left to cut and gives FALSE.
    bool isRoot = cut == path || (cut == path + 2 && path[1] == ':');
    char* end = isRoot ? cut + 1 : cut;
    if (*end == '\0')
        return FALSE;
    *end = '\0';
    return TRUE;
}

LPCSTR PathFindFileName(LPCSTR path)
{
    if (path == nullptr)
        return nullptr;
    std::string_view name = qvx::FileNameOf(path);
    // The view runs to the end of path, so its start is a terminated string; with a trailing
    // separator it points at the terminator.
    return name.data();
}

LPCSTR PathFindExtension(LPCSTR path)
{
    if (path == nullptr)
        return nullptr;
    // Searching the name alone keeps a dot in a folder from counting: "v1.2/readme" has no
    // extension.
    LPCSTR name = PathFindFileName(path);
    LPCSTR dot = std::strrchr(name, '.');
    return dot != nullptr ? dot : name + std::strlen(name);
}

short GetFileTitle(LPCSTR file, LPSTR title, WORD size)
{
    if (file == nullptr)
        return -1;
    std::string_view name = qvx::FileNameOf(file);
    if (name.empty())
        return -1;
    size_t dot = name.find_last_of('.');
    // A dot in first place is part of the name, so ".profile" stays whole while "map.old.dat"
    // becomes "map.old".
    if (dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    if (title == nullptr || name.size() + 1 > size)
        return static_cast<short>(std::min<size_t>(name.size() + 1, 0x7FFF));
    std::memcpy(title, name.data(), name.size());
    title[name.size()] = '\0';
    return 0;
}

DWORD GetTempPath(DWORD size, LPSTR buffer)
{
    std::string folder;
    const char* tmp = std::getenv("TMPDIR");
    // Requiring a leading slash also rules out an empty value, which back() below could not take.
    folder = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    // The two results differ by the terminator: for "/tmp/" a short buffer yields 6, success
    // yields 5.
    if (buffer == nullptr || folder.size() + 1 > size)
        return static_cast<DWORD>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<DWORD>(folder.size());
}

UINT GetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR buffer)
{
    if (folder == nullptr || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string base = qvx::NormalizePath(folder);
    std::string start = prefix != nullptr ? std::string(prefix).substr(0, 3) : std::string();
    // Process id and time spread the starting points of different programs; the loop settles any
    // clash that remains.
    UINT number = unique != 0 ? unique : static_cast<UINT>(getpid() ^ time(nullptr)) & 0xFFFF;
    for (int attempt = 0; attempt < 0x10000; ++attempt) {
        // Zero is the failure result, so it is skipped, also when the count wraps round from
        // 0xFFFF.
        if (number == 0)
            number = 1;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
        std::string name = qvx::JoinPath(base, start + hex + ".tmp");
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        if (unique != 0) { // the caller's number: the name only, no file
            std::memcpy(buffer, name.c_str(), name.size() + 1);
            return unique;
        }
        // O_EXCL makes testing and creating one step, so two processes cannot both claim a name.
        // Only EEXIST moves on to the next number; other errors would recur and end the search.
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            std::memcpy(buffer, name.c_str(), name.size() + 1);
            return number;
        }
        if (errno != EEXIST) {
            SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
            return 0;
        }
        number = (number + 1) & 0xFFFF;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
