// The tips file from arbitrary bytes: every tip counted is read back whole, at most a tip's length,
// without NUL bytes.

#include "uikit/controls/TipsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& TipsPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("qvx-tips-fuzz-" + std::to_string(::getpid()) + ".txt")).string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ofstream(TipsPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const int count = uikit::CountTips(TipsPath());
    if (count < 0)
        std::abort();
    for (const int n : {1, count / 2, count, count + 1}) {
        std::string tip;
        if (!uikit::ReadTip(TipsPath(), n, tip) || tip.size() > uikit::kTipLength ||
            tip.find('\0') != std::string::npos)
            std::abort();
    }
    return 0;
}
