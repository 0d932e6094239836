// Feeds arbitrary bytes to the star catalogue reader as the contents of "stars.csv"; the first
// byte picks the magnitude limit. The table that comes back is sorted and within the limit.

#include "foundation/RecordPool.h"
#include "render3d/StarCatalogue.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() / "qvx-star-fuzz";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const double limit = static_cast<double>(data[0]) / 16.0 - 4.0;
    std::ofstream(Folder() / "stars.csv", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    qvx::ReloadStarCatalogue(limit, Folder().string());
    const std::vector<StarRecord>& stars = StarCatalogue();
    const bool sorted = std::is_sorted(stars.begin(), stars.end(),
                                       [](const StarRecord& a, const StarRecord& b) { return a.magnitude < b.magnitude; });
    const bool inLimit = std::all_of(stars.begin(), stars.end(), [limit](const StarRecord& s) {
        return static_cast<double>(s.magnitude) <= limit + 1e-6;
    });
    if (!sorted || !inLimit)
        std::abort();
    FreeStarCatalogue();
    return 0;
}
