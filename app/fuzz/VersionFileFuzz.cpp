// Feeds arbitrary bytes to the release check's version-file reader and compares every field it
// keeps as a version number.
#include "app/VersionFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const versioncheck::Fields fields = versioncheck::ParseVersionFile(text);
    if (fields.size() > 6)
        std::abort();
    const ProgramVersion running{9, 0, 14, 3};
    for (const auto& [key, value] : fields) {
        if (value.size() > text.size())
            std::abort();
        versioncheck::CompareVersionText(value, running);
    }
    versioncheck::CompareVersionText(text, running);
    return 0;
}
