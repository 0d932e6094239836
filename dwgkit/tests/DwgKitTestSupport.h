// Shared set-up of the toolkit tests: a started toolkit, a temporary folder, drawings that free themselves.
#pragma once

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The outside DWG readers run under node. Their wasm modules stay on the baseline compiler: the
// optimising tier compiles a whole module in the background and node waits for it before exiting,
// which made one conversion take 20 seconds instead of 2.
inline const char* const kNodePath = "/usr/bin/node";

inline std::string NodeCommand(const std::string& script)
{
    return std::string(kNodePath) + " --liftoff-only " + script;
}

// A drawing freed by the toolkit's own call however the test ends.
struct FreeDrawing {
    void operator()(DwgKitDrawing* d) const { DwgKitFreeDrawing(d); }
};
using DrawingPtr = std::unique_ptr<DwgKitDrawing, FreeDrawing>;

class DwgKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int16_t error = -1;
        ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    }
    void TearDown() override
    {
        DwgKitTerm();
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    qvx::test::TempFolder temp{"dwgkit_test_"};
    const std::filesystem::path& dir = temp.Path();
};

inline std::string ReadFileText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The 32-bit number stored at a byte offset of a file image.
inline uint32_t LongAt(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
