/*
 * Makes a uniquely named folder on construction and deletes it on destruction.
 */
#include "testsupport/TempFolder.h"

#include <cerrno>
#include <stdlib.h>
#include <system_error>

namespace qvx::test {

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::filesystem::filesystem_error("cannot make a temporary folder", pattern,
            std::error_code(errno, std::generic_category()));
    mPath = pattern;
}

TempFolder::~TempFolder()
{
    // The overload taking an error code reports failures there; an exception leaving a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

} // namespace qvx::test
