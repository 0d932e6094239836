// Loading shape fonts of every kind while the n-th allocation fails, for every n: the load gives the
// step's memory error and the kind's answer (the built-in font, or none for big fonts), nothing leaks,
// and the same font loads afterwards.
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitFonts.h"
#include "dwgkit/tests/ShxFileBuilder.h"
#include "testsupport/AllocationFailure.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using qvx::test::FailNthAllocation;

struct FreeDrawing {
    void operator()(DwgKitDrawing* d) const { DwgKitFreeDrawing(d); }
};

TEST(DwgKitFontsOutOfMemory, EveryFailedAllocationGivesTheStepsErrorAndLeaksNothing)
{
    qvx::test::TempFolder folder("dwgkit-font-memory-");
    std::vector<ShxTestShape> shapes = {{0, "font", {18, 5, 0}}, {'?', "", {0x14}}, {'A', "", {0x24, 0x20}}};
    ShxWriteFile(folder.File("shape.shx"), ShxShapeFont("Test shapes 1.1\r\n", shapes));
    ShxWriteFile(folder.File("uni.shx"), ShxUnicodeFont(shapes));
    ShxWriteFile(folder.File("big.shx"), ShxBigFont({{0x81, 0x9F}}, shapes));
    int16_t error = -1;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    DwgKitFont fallback;
    for (const auto& [file, mask] : {std::pair{"shape.shx", 0x06}, {"uni.shx", 0x10}, {"big.shx", 0x08}}) {
        SCOPED_TRACE(file);
        const std::string path = folder.File(file);
        long n = 1;
        for (bool failed = true; failed; ++n) {
            SCOPED_TRACE(n);
            std::unique_ptr<DwgKitDrawing, FreeDrawing> d(DwgKitNewDrawingRecord());
            DwgKitClearError();
            DwgKitFont* font = nullptr;
            {
                FailNthAllocation fail(n);
                font = DwgKitLoadShapeFile(d.get(), path.c_str(), mask, &fallback);
                failed = fail.Failed();
            }
            bool loaded = font && font != &fallback && font != DwgKitBuiltinSimplex();
            if (loaded) {
                // Some allocations have a slower way round (sorting without a buffer).
                EXPECT_EQ(d->fonts.fonts.size(), 1u);
                EXPECT_EQ(font->kind & mask, font->kind);
            } else {
                ASSERT_TRUE(failed);
                EXPECT_EQ(font, mask == 0x08 ? nullptr : DwgKitBuiltinSimplex());
                EXPECT_TRUE(DwgKitLastError() == 266 || DwgKitLastError() == 269 || DwgKitLastError() == 292)
                    << DwgKitLastError();
                EXPECT_TRUE(d->fonts.fonts.empty());
            }
            d.reset();
            ASSERT_FALSE(qvx::test::LeaksFound());
        }
        EXPECT_GT(n, 4) << "loading a font allocates";
    }
    DwgKitTerm();
}

} // namespace
