#include "app/ShellOpen.h"

#include <algorithm>
#include <filesystem>

#include "foundation/LogFile.h"
#include "platform/core/Process.h"

bool ShellOpenTarget(const std::string& target, std::string& argument)
{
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
    argument = path.string();
    return true;
}

bool ShellOpen(const std::string& target)
{
    std::string argument;
    if (!ShellOpenTarget(target, argument)) {
        LogPrintf("Not opened: \"%s\" is neither an https address nor an existing file", target.c_str());
        return false;
    }
    std::string error;
    const pid_t pid = qvx::StartProcess({"xdg-open", argument}, "", error);
    if (pid < 0) {
        LogPrintf("Cannot open \"%s\": %s", argument.c_str(), error.c_str());
        return false;
    }
    qvx::ReapProcessWhenDone(pid);
    return true;
}
