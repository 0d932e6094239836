#include "app/ShippedContent.h"

#include "platform/core/AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace qvx {

namespace {

// Copies through a temporary beside the target, so a broken copy never looks like a shipped file.
bool CopyFile(const fs::path& from, const fs::path& to, std::string& problem)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        problem = "Cannot read \"" + from.string() + "\"";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    AtomicFile file(to.string());
    if (!file.Open() || !file.Write(bytes) || !file.Commit()) {
        problem = file.Error();
        return false;
    }
    return true;
}

// The shipped files of a folder, as paths relative to it; a folder that does not exist has none.
std::vector<fs::path> ShippedFiles(const std::string& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return files;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_regular_file(error))
            files.push_back(fs::relative(it->path(), folder, error));
    }
    return files;
}

} // namespace

ShippedCopy CopyShippedContent(const std::vector<ShippedFolder>& folders)
{
    ShippedCopy result;
    for (const ShippedFolder& folder : folders) {
        for (const fs::path& file : ShippedFiles(folder.from)) {
            const fs::path target = fs::path(folder.to) / file;
            std::error_code error;
            if (fs::exists(target, error) || error)
                continue;
            std::string problem;
            if (CopyFile(fs::path(folder.from) / file, target, problem))
                ++result.copied;
            else
                result.problems.push_back(problem);
        }
    }
    return result;
}

std::string ShippedContentStamp(const std::vector<ShippedFolder>& folders)
{
    long long newest = 0;
    std::size_t count = 0;
    for (const ShippedFolder& folder : folders) {
        for (const fs::path& file : ShippedFiles(folder.from)) {
            std::error_code error;
            const auto time = fs::last_write_time(fs::path(folder.from) / file, error);
            if (!error)
                newest = std::max<long long>(newest, time.time_since_epoch().count());
            ++count;
        }
    }
    return std::to_string(newest) + "/" + std::to_string(count);
}

} // namespace qvx
