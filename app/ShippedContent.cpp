#include "app/ShippedContent.h"

#include "platform/core/AtomicFile.h"

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace qvx {

namespace {

// Copies through a temporary beside the target, so a broken copy never looks like a shipped file; the
// copy is committed later, with others.
std::unique_ptr<AtomicFile> WriteCopy(const fs::path& from, const fs::path& to, std::string& problem)
{
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    auto file = std::make_unique<AtomicFile>(to.string());
    if (!file->Open() || !file->WriteFrom(from.string())) {
        problem = file->Error();
        return nullptr;
    }
    return file;
}

// Copies written but not yet in place, committed a batch at a time: one flush for many files keeps a
// first start quick, and a batch keeps the open temporaries well under the descriptor limit.
class PendingCopies {
public:
    explicit PendingCopies(ShippedCopy& result) : mResult(result) {}

    void Add(std::unique_ptr<AtomicFile> file)
    {
        mFiles.push_back(std::move(file));
        if (mFiles.size() >= kBatch)
            Commit();
    }
    void Commit()
    {
        if (mFiles.empty())
            return;
        std::vector<AtomicFile*> files;
        for (const auto& file : mFiles)
            files.push_back(file.get());
        AtomicFile::CommitTogether(files);
        for (AtomicFile* file : files) {
            if (file->Error().empty())
                ++mResult.copied;
            else
                mResult.problems.push_back(file->Error());
        }
        mFiles.clear();
    }

private:
    static constexpr std::size_t kBatch = 64;
    ShippedCopy& mResult;
    std::vector<std::unique_ptr<AtomicFile>> mFiles;
};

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
    PendingCopies pending(result);
    for (const ShippedFolder& folder : folders) {
        for (const fs::path& file : ShippedFiles(folder.from)) {
            const fs::path target = fs::path(folder.to) / file;
            std::error_code error;
            if (fs::exists(target, error) || error)
                continue;
            std::string problem;
            if (auto copy = WriteCopy(fs::path(folder.from) / file, target, problem))
                pending.Add(std::move(copy));
            else
                result.problems.push_back(problem);
        }
    }
    pending.Commit();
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
