// Every test of this folder runs with a registry store and a documents folder of its own,
// so that nothing reads or writes the user's settings.

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Empty until SetUp runs; RestoreTestSettings would build relative paths from it before then.
fs::path gRoot;

class TempSettingsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The process id keeps runs at the same time apart.
        gRoot = fs::temp_directory_path() / ("qvx_foundation_" + std::to_string(::getpid()));
        fs::create_directories(gRoot / "docs");
        RestoreTestSettings();
    }
    void TearDown() override
    {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(gRoot, ec);
    }
};

// Initialised before main, so the environment is registered before the tests run. GoogleTest owns
// and deletes it.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new TempSettingsEnvironment);

}  // namespace

void RestoreTestSettings()
{
    setenv("QVX_REGISTRY", (gRoot / "registry").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (gRoot / "docs").c_str(), 1);
}

fs::path FreshTestFolder(const std::string& prefix)
{
    const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run left behind but does not create the folder; that is up to the
    // caller.
    fs::remove_all(dir);
    return dir;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
