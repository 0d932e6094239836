// Arbitrary bytes as an imported model's file record (at the version byte 1 picks) or state record, or
// as a model path stored in a document: reading must fail only through the archive or a refused
// state, and a path must resolve to nothing or to a regular file inside the allowed folders.

#include "scenery/fuzz/RecordReading.h"
#include "scenery/model/ModelPath.h"
#include "scenery/model/WZObj.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kModelVersions[] = {70, 119, 191, 225, 231, 231, 231, 231};

void Resolve(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::string> folders = qvx::AllowedModelFolders(
        (std::filesystem::temp_directory_path() / "plan.qvx").string(), "/nonexistent-qvx-models");
    const std::string stored(reinterpret_cast<const char*>(data), size);
    const std::string found = qvx::ResolveModelPath(stored, folders);
    if (found.empty())
        return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(found, ec))
        __builtin_trap();
    bool inside = false;
    for (const std::string& folder : folders)
        inside = inside || found.compare(0, folder.size(), folder) == 0;
    if (!inside)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t what = data[0];
    ++data;
    --size;
    switch (what % 3) {
    case 0: qvx::fuzz::ReadRecord<WZObj>(data, size, true, 0); break;
    case 1: qvx::fuzz::ReadRecord<WZObj>(data, size, false, kModelVersions[(what >> 2) % 8]); break;
    default: Resolve(data, size); break;
    }
    return 0;
}
