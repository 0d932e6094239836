/*
 * Finds the next free number in a series of numbered pictures and clears such a series from its
 * folder. Numbering asks the pattern matcher about one digit place at a time, whereas clearing
 * walks the folder and checks each name in full. Neither keeps state between calls, so every
 * answer comes from the disk as it is then.
 */
#include "render3d/FrameSeries.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include <glob.h>
#include <sys/stat.h>

namespace qvx::view3d {

namespace {

constexpr int kFrameDigits = 5;

// The folder and prefix taken literally by the pattern matcher.
std::string LiteralPattern(const std::string& text)
{
    // A backslash makes the matcher take the next character as itself: a prefix "a[1]" becomes
    // "a\[1]", which matches only the name with the brackets in it.
    std::string out;
    for (const char c : text) {
        if (c == '*' || c == '?' || c == '[' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

bool AnyFileMatches(const std::string& pattern)
{
    glob_t found{};
    bool any = false;
    if (glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc && !any; ++i) {
            // stat follows links, so a link to a regular file counts as a frame here, though
            // DeleteFrameFiles leaves links alone.
            struct stat info {};
            any = stat(found.gl_pathv[i], &info) == 0 && S_ISREG(info.st_mode);
        }
    }
    globfree(&found);
    return any;
}

bool IsFrameName(const std::string& name, const std::string& prefix)
{
    // The 4 is the length of ".bmp" or ".jpg"; with the exact size settled first, the indexing and
    // substr below stay inside the name.
    if (name.size() != prefix.size() + kFrameDigits + 4 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (int i = 0; i < kFrameDigits; ++i)
        if (std::isdigit(static_cast<unsigned char>(name[prefix.size() + i])) == 0)
            return false;
    const std::string extension = name.substr(prefix.size() + kFrameDigits);
    return extension == ".bmp" || extension == ".jpg";
}

} // namespace

int DeleteFrameFiles(const std::string& folderAndPrefix)
{
    const std::size_t slash = folderAndPrefix.rfind('/');
    if (slash == std::string::npos)
        return 0;
    const std::string folder = folderAndPrefix.substr(0, slash + 1);
    const std::string prefix = folderAndPrefix.substr(slash + 1);
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    int deleted = 0;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        std::error_code kind;
        // symlink_status looks at the entry itself, so a link is not taken for the file it points
        // to.
        if (!std::filesystem::is_regular_file(entry.symlink_status(kind)) || kind)
            continue;
        if (!IsFrameName(entry.path().filename().string(), prefix))
            continue;
        std::error_code removed;
        if (std::filesystem::remove(entry.path(), removed))
            ++deleted;
    }
    return deleted;
}

int NextFrameNumber(const std::string& folderAndPrefix, const std::string& extension)
{
    const std::string base = LiteralPattern(folderAndPrefix);
    const std::string tail = "." + LiteralPattern(extension);
    std::string digits;
    bool lastFound = false;
    // With 00009 and 00012 there, the first three places give 0, the fourth gives 1 and the fifth,
    // now searched only among 0001x, gives 2; the result is 13.
    for (int position = 0; position < kFrameDigits; ++position) {
        std::string rest;
        for (int i = position + 1; i < kFrameDigits; ++i)
            rest += "[0-9]";
        char chosen = '0';
        lastFound = false;
        for (char d = '9'; d >= '0'; --d) {
            if (AnyFileMatches(base + digits + d + rest + tail)) {
                chosen = d;
                lastFound = true;
                break;
            }
        }
        digits += chosen;
    }
    // A place without a match falls back to 0, so the digits alone cannot tell an empty series
    // from one holding only 00000; lastFound does.
    return lastFound ? std::stoi(digits) + 1 : 0;
}

} // namespace qvx::view3d
