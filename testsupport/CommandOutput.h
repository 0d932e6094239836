#pragma once
// What a shell command prints, for the tests that hand exports to outside readers.

#include <cstdio>
#include <string>

namespace qvx::test {

inline std::string RunAndRead(const std::string& command)
{
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

} // namespace qvx::test
