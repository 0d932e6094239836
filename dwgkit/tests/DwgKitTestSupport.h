// Shared set-up of the toolkit tests: a started toolkit, a temporary folder, drawings that free themselves.
#pragma once

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
