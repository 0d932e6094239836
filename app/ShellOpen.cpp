/*
 * Checks a target first and starts a process only once the check has passed. The two target
 * functions do the checking and fill in the argument, leaving it untouched when they refuse; the
 * two opening functions log a refusal or hand that argument to one shared starter. The section
 * check builds on the plain target check, so both accept the same local files.
 */
#include "app/ShellOpen.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "foundation/LogFile.h"
#include "platform/core/Process.h"

bool ShellOpenTarget(const std::string& target, std::string& argument)
{
    // Only web addresses are held to this; a file name may contain blanks.
    const bool plain = std::none_of(target.begin(), target.end(),
                                    [](unsigned char c) { return c <= ' ' || c == 0x7F; });
    if (target.rfind("https://", 0) == 0) {
        if (!plain || target.size() <= 8)
            return false;
        argument = target;
        return true;
    }
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(target, error);
    if (target.empty() || error || !std::filesystem::is_regular_file(path, error))
        return false;
    // The absolute path starts with a slash, so xdg-open cannot take a file named "-x" for an
    // option.
    argument = path.string();
    return true;
}

namespace {

bool StartOpener(const std::string& argument)
{
    std::string error;
    const pid_t pid = qvx::StartProcess({"xdg-open", argument}, "", error);
    if (pid < 0) {
        LogPrintf("Cannot open \"%s\": %s", argument.c_str(), error.c_str());
        return false;
    }
    qvx::ReapProcessWhenDone(pid);
    // True means only that the opener started; its own result is not looked at.
    return true;
}

// Letters, digits and the few marks a path needs stand as they are; every other byte is escaped.
std::string FileAddress(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
            address += static_cast<char>(c);
            continue;
        }
        // A blank, 0x20, becomes "%20": the high four bits pick '2', the low four '0'.
        address += '%';
        address += kHex[c >> 4];
        address += kHex[c & 15];
    }
    return address;
}

} // namespace

bool ShellSectionTarget(const std::string& file, const std::string& section, std::string& argument)
{
    std::string path;
    // The target check also accepts web addresses, which are no local page.
    if (!ShellOpenTarget(file, path) || path.rfind("https://", 0) == 0)
        return false;
    const bool plain = std::all_of(section.begin(), section.end(),
                                   [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
    if (!plain)
        return false;
    // A '#' in the path is escaped to "%23", so the one added here is the only separator.
    argument = section.empty() ? path : FileAddress(path) + "#" + section;
    return true;
}

bool ShellOpen(const std::string& target)
{
    std::string argument;
    if (!ShellOpenTarget(target, argument)) {
        LogPrintf("Not opened: \"%s\" is neither an https address nor an existing file", target.c_str());
        return false;
    }
    return StartOpener(argument);
}

bool ShellOpenSection(const std::string& file, const std::string& section)
{
    std::string argument;
    if (!ShellSectionTarget(file, section, argument)) {
        LogPrintf("Not opened: \"%s\" at \"%s\" is not a section of an existing file", file.c_str(),
                  section.c_str());
        return false;
    }
    return StartOpener(argument);
}
