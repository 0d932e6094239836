// Feeds arbitrary bytes to the INI reader, then edits and re-reads the result.
#include "platform/core/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qvx::IniFile ini(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string& section : ini.SectionNames())
        for (const std::string& key : ini.KeyNames(section)) {
            std::string value;
            ini.Value(section, key, value);
        }
    ini.SetValue("Fuzz", "Key", "Value");
    ini.DeleteSection("Fuzz");
    qvx::IniFile again(ini.Text());
    return 0;
}
