// The settings file from arbitrary bytes: what parses formats back to text that parses to the same,
// and the preferences then load from it as a store the program finds at start, and dump as text.

#include "platform/core/Registry.h"
#include "platform/core/RegistryStore.h"
#include "preferences/CWZPreferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("qvx-settings-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Replaces the store as another process would: a new file, so the next key opened reads it.
void ReplaceStore(const std::string& text)
{
    const std::filesystem::path next = Folder() / "registry.next";
    std::ofstream(next, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    std::filesystem::rename(next, Folder() / "registry");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("QVX_REGISTRY", (Folder() / "registry").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (Folder() / "config").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qvx::registry::Tree tree;
    qvx::registry::ParseError error;
    if (!qvx::registry::Parse(std::string_view(reinterpret_cast<const char*>(data), size), tree, error))
        return 0;
    const std::string text = qvx::registry::Format(tree);
    qvx::registry::Tree again;
    if (!qvx::registry::Parse(text, again, error) || qvx::registry::Format(again) != text)
        std::abort();
    ReplaceStore(text);
    CWZPreferences preferences;
    preferences.Load();
    (void)preferences.FormatDataFile();
    return 0;
}
