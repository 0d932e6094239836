#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the owner goes.

#include <filesystem>
#include <string>

namespace qvx::test {

class TempFolder {
public:
    // The folder's name starts with prefix; throws std::filesystem::filesystem_error when it cannot be made.
    explicit TempFolder(const std::string& prefix = "qvx-test-");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }
    // The path of name inside the folder, as text.
    std::string File(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

} // namespace qvx::test
