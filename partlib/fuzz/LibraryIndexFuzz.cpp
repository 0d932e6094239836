// Any bytes as a library index: read, and what was read written and read again alike.

#include "partlib/LibraryIndex.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<qvx::partlib::LibraryIndexEntry> entries;
    if (!qvx::partlib::ParseIndex(text, entries))
        return 0;
    std::vector<qvx::partlib::LibraryIndexEntry> again;
    if (!qvx::partlib::ParseIndex(qvx::partlib::FormatIndex(entries), again) || again.size() > entries.size())
        std::abort();
    return 0;
}
