// Working folder, full paths, attributes and folder searches.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/Paths.h"

namespace {

// A finished listing plus a position in it. FindFirstFile fills matches in one go, and next is the
// index of the entry that FindNextFile hands out next.
struct Search {
    std::vector<WIN32_FIND_DATA> matches;
    size_t next = 0;
};

std::mutex& SearchLock()
{
    // Allocated once and not deleted, so a search call made while static objects are being
    // destroyed still finds a live mutex. The set below works the same way.
    static auto* lock = new std::mutex;
    return *lock;
}

// The open searches, keyed by address, since a handle is simply the address of its Search. Hold
// SearchLock while using the set.
std::unordered_set<Search*>& Searches()
{
    static auto* searches = new std::unordered_set<Search*>;
    return *searches;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Errors without a case of their own, such as EACCES or ERANGE, come out as ERROR_ACCESS_DENIED.
DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_ACCESS_DENIED;
    }
}

// Read-only is decided by asking whether this process may write the path, not by the mode bits.
// ARCHIVE stands in when no other flag applies: a writable "a.txt" gives ARCHIVE, a writable ".a"
// gives HIDDEN alone.
DWORD AttributesOf(const std::string& path, std::string_view name, const struct stat& info)
{
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (!S_ISREG(info.st_mode))
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    if (access(path.c_str(), W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes == 0 ? FILE_ATTRIBUTE_ARCHIVE : attributes;
}

FILETIME TimeOf(const timespec& t)
{
    // Joins both parts into one 64-bit count: 2 s and 5 ns become 2000000005.
    return qvx::FileTimeFromUnixNanoseconds(static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec);
}

// Returns the length without terminator after copying, otherwise the size needed with it, so a
// result below size means the text fitted. For "/usr", size 5 copies and returns 4, while size 4
// returns 5 and leaves the buffer alone.
DWORD CopyOut(const std::string& text, DWORD size, LPSTR buffer)
{
    if (buffer == nullptr || text.size() + 1 > size)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

// Lexically resolves "." and ".." of an absolute path.
std::string ResolveDots(const std::string& path)
{
    // "/a/./b/../c/" leaves the parts a and c and becomes "/a/c/".
    std::vector<std::string> parts;
    size_t pos = 0;
    // The bound includes path.size(): after a trailing '/' the last pass sees an empty part, and
    // pos then moves past the end and stops the loop.
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // At the root there is nothing to pop, so "/../a" becomes "/a".
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const auto& part : parts)
        result += "/" + part;
    if (result.empty() || (!path.empty() && path.back() == '/'))
        result += '/';
    return result;
}

} // namespace

namespace qvx {

// Matches without regard to ASCII case by scanning once and keeping a single point to go back to,
// the latest '*'. Both views may be empty; an empty pattern matches just an empty name.
bool MatchesWildcard(std::string_view pattern, std::string_view name)
{
    // Treated as "*", so that names without a dot, such as "README", match as well.
    if (pattern == "*.*")
        pattern = "*";
    size_t p = 0;
    size_t n = 0;
    size_t star = std::string_view::npos;
    size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // Lets the last '*' swallow one more character and tries again behind it. With "a*bc"
            // and "abbc", the 'c' fails on the second 'b', resume moves from 1 to 2, and "bc" then
            // matches the end.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match nothing at all, so "abc*" accepts "abc".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace qvx

DWORD GetCurrentDirectory(DWORD size, LPSTR buffer)
{
    char path[4096];
    if (getcwd(path, sizeof path) == nullptr) {
        SetLastError(ErrorFromErrno(errno));
        return 0;
    }
    return CopyOut(path, size, buffer);
}

BOOL SetCurrentDirectory(LPCSTR path)
{
    // chdir acts on the whole process: relative paths used by other threads, and the results of
    // GetFullPathName, follow the new folder too.
    if (path == nullptr || *path == '\0' || chdir(qvx::NormalizePath(path).c_str()) != 0) {
        SetLastError(path == nullptr ? ERROR_INVALID_PARAMETER : ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFullPathName(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart)
{
    if (path == nullptr || *path == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string normal = qvx::NormalizePath(path);
    if (normal.empty() || normal.front() != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr) {
            SetLastError(ErrorFromErrno(errno));
            return 0;
        }
        normal = qvx::JoinPath(cwd, normal);
    }
    // Works on the text alone, so the path need not exist and links are not followed: "/link/.."
    // gives "/" wherever the link points.
    std::string full = ResolveDots(normal);
    DWORD result = CopyOut(full, size, buffer);
    // The pointer is set only when the text was really copied, because it points into buffer. For
    // "/a/b.txt" the last slash is at 2 and the file part starts at buffer + 3; a path ending in
    // '/' has none.
    if (filePart != nullptr && result < size && buffer != nullptr) {
        size_t slash = full.find_last_of('/');
        *filePart = slash + 1 < full.size() ? buffer + slash + 1 : nullptr;
    }
    return result;
}

BOOL RemoveDirectory(LPCSTR path)
{
    if (path == nullptr || rmdir(qvx::NormalizePath(path).c_str()) != 0) {
        SetLastError(path == nullptr ? ERROR_INVALID_PARAMETER : ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributes(LPCSTR path)
{
    if (path == nullptr)
        return INVALID_FILE_ATTRIBUTES;
    std::string normal = qvx::NormalizePath(path);
    struct stat info {};
    // stat follows links, so the attributes are those of the link's target.
    if (stat(normal.c_str(), &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    // Starting before the last character steps over a trailing slash, so "/a/.b/" yields the name
    // ".b/" and still counts as hidden. For "/" the name is empty.
    size_t slash = normal.find_last_of('/', normal.size() > 1 ? normal.size() - 2 : 0);
    std::string_view name = std::string_view(normal).substr(slash == std::string::npos ? 0 : slash + 1);
    return AttributesOf(normal, name, info);
}

HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data)
{
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string normal = qvx::NormalizePath(pattern);
    size_t slash = normal.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : normal.substr(0, slash + 1);
    std::string namePattern = slash == std::string::npos ? normal : normal.substr(slash + 1);
    if (namePattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<Search>();
    while (dirent* entry = readdir(dir.get())) {
        std::string_view name(entry->d_name);
        // Names of MAX_PATH characters or more are left out, which bounds the copy into cFileName
        // below; the zeroed record supplies the terminator.
        if (name.size() >= MAX_PATH || !qvx::MatchesWildcard(namePattern, name))
            continue;
        std::string full = qvx::JoinPath(folder, name);
        struct stat info {};
        // An entry that cannot be examined, such as a link to a missing file, is dropped without
        // failing the search.
        if (stat(full.c_str(), &info) != 0)
            continue;
        WIN32_FIND_DATA found{};
        found.dwFileAttributes = AttributesOf(full, name, info);
        found.ftCreationTime = TimeOf(info.st_ctim);
        found.ftLastAccessTime = TimeOf(info.st_atim);
        found.ftLastWriteTime = TimeOf(info.st_mtim);
        // Folders report size 0. The size is split into two halves: 5 GiB is 0x140000000, so high
        // is 1 and low is 0x40000000.
        auto size = static_cast<std::uint64_t>(S_ISDIR(info.st_mode) ? 0 : info.st_size);
        found.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        found.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
        std::memcpy(found.cFileName, name.data(), name.size());
        search->matches.push_back(found);
    }
    if (search->matches.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = search->matches[0];
    search->next = 1;
    std::lock_guard guard(SearchLock());
    // Registered before release(), so the unique_ptr still frees the search should the insertion
    // throw.
    Searches().insert(search.get());
    return search.release();
}

BOOL FindNextFile(HANDLE handle, LPWIN32_FIND_DATA data)
{
    // Held to the end of the call, so FindClose on another thread cannot delete the search while
    // it is being read.
    std::lock_guard guard(SearchLock());
    auto* search = static_cast<Search*>(handle);
    if (data == nullptr || !Searches().contains(search)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (search->next >= search->matches.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = search->matches[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    std::lock_guard guard(SearchLock());
    auto* search = static_cast<Search*>(handle);
    // The handle is looked up by address before it is touched; closing the same one again finds
    // nothing and fails instead of deleting twice.
    if (Searches().erase(search) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete search;
    return TRUE;
}
