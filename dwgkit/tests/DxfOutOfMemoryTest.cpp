// Loading a small DXF file while the n-th allocation fails, for every n: the load fails with the
// toolkit's out-of-memory error, nothing leaks, and the toolkit loads the next file as usual.
#include "dwgkit/tests/DwgKitTestSupport.h"
#include "testsupport/AllocationFailure.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using qvx::test::FailNthAllocation;

// Pairs of a group code line and a value line: a header, one layer, and a line and a text on that
// layer. The DWG test below also starts from it.
constexpr const char* kSmallDxf = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$INSUNITS\n 70\n4\n"
                                  "  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n"
                                  "  0\nLAYER\n  2\nRAILS\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
                                  "  0\nSECTION\n  2\nENTITIES\n"
                                  "  0\nLINE\n  8\nRAILS\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n5.0\n 21\n2.5\n 31\n0.0\n"
                                  "  0\nTEXT\n  8\nRAILS\n 10\n1.0\n 20\n2.0\n 40\n0.5\n  1\nJunction\n"
                                  "  0\nENDSEC\n  0\nEOF\n";

// Fails allocation 1, then 2, and so on, until a load finishes before its n-th allocation is
// reached; that last load must succeed.
TEST(DxfOutOfMemory, EveryFailedAllocationFailsTheLoadWithTheMemoryError)
{
    qvx::test::TempFolder folder("dwgkit-memory-");
    const std::string path = folder.File("small.dxf");
    std::ofstream(path, std::ios::binary) << kSmallDxf;
    int16_t error = -1;
    // One start of the toolkit serves all rounds, so a failed load that spoiled the toolkit's
    // shared state would show in a later round.
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;

    long n = 1;
    for (bool failed = true; failed; ++n) {
        SCOPED_TRACE(n);
        // Cleared so that an error found after the load comes from this round.
        DwgKitClearError();
        DrawingPtr d;
        {
            // The block limits the failure to the load, so the checks below can allocate freely.
            // Failed() has to be read while the object still exists, and the drawing is declared
            // outside to outlive it.
            FailNthAllocation fail(n);
            d.reset(DwgKitLoadDrawing(path.c_str(), 1));
            failed = fail.Failed();
        }
        // A load may get by without the failed allocation and still return a drawing, which is
        // accepted. Error 2 is required when an allocation failed and no drawing came back.
        if (!failed || d != nullptr) {
            EXPECT_NE(d, nullptr) << DwgKitLastError();
        } else {
            EXPECT_EQ(DwgKitLastError(), 2);
        }
        // Freed before the leak check, so that the check also covers what freeing leaves behind.
        d.reset();
        ASSERT_FALSE(qvx::test::LeaksFound());
    }
    // The loop counts once more after the clean round, so more than 20 means at least 19 loads had
    // a failed allocation. This catches a loop that ended early because failures were never
    // triggered.
    EXPECT_GT(n, 20) << "loading a drawing allocates";
    DwgKitTerm();
}

// The same for small DWG files of our own, R12, R13 and R14: written first, then loaded under every
// failure.
TEST(DwgOutOfMemory, EveryFailedAllocationFailsTheLoadWithTheMemoryError)
{
    qvx::test::TempFolder folder("dwgkit-memory-");
    const std::string dxf = folder.File("small.dxf");
    const std::string dwg = folder.File("small.dwg");
    std::ofstream(dxf, std::ios::binary) << kSmallDxf;
    int16_t error = -1;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    for (int version : {kDwgKitAC1009, kDwgKitAC1012, kDwgKitAC1014}) {
        SCOPED_TRACE(version);
        {
            // The source drawing is freed at the end of this block, before the failing loads
            // begin; just the file passes on to them. Each version overwrites the same path.
            DrawingPtr source(DwgKitLoadDrawing(dxf.c_str(), 1));
            ASSERT_NE(source, nullptr);
            ASSERT_EQ(DwgKitSaveDrawing(source.get(), dwg.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1);
        }
        long n = 1;
        for (bool failed = true; failed; ++n) {
            SCOPED_TRACE(n);
            DwgKitClearError();
            DrawingPtr d;
            {
                FailNthAllocation fail(n);
                d.reset(DwgKitLoadDrawing(dwg.c_str(), 1));
                failed = fail.Failed();
            }
            if (!failed || d != nullptr) {
                EXPECT_NE(d, nullptr) << DwgKitLastError();
            } else {
                EXPECT_EQ(DwgKitLastError(), 2);
            }
            d.reset();
            ASSERT_FALSE(qvx::test::LeaksFound());
        }
        EXPECT_GT(n, 20);
    }
    DwgKitTerm();
}

// An R14 file with an OLE frame, the class objects with fields of their own and preview pictures.
TEST(DwgOutOfMemory, EveryFailedAllocationOnObjectsAndPreviewsFailsCleanly)
{
    // This file comes from the test folder because the small DXF above has none of these objects.
    const std::string dwg = std::string(DWGKIT_TEST_DIR) + "/regressions/dwg_fuzz/objects_AC1014.dwg";
    int16_t error = -1;
    ASSERT_EQ(DwgKitInit(DWGKIT_ADINIT_PATH, 0, &error), 1) << error;
    long n = 1;
    for (bool failed = true; failed; ++n) {
        SCOPED_TRACE(n);
        DwgKitClearError();
        DrawingPtr d;
        {
            FailNthAllocation fail(n);
            d.reset(DwgKitLoadDrawing(dwg.c_str(), 1));
            failed = fail.Failed();
        }
        if (!failed || d != nullptr) {
            EXPECT_NE(d, nullptr) << DwgKitLastError();
        } else {
            EXPECT_EQ(DwgKitLastError(), 2);
        }
        d.reset();
        ASSERT_FALSE(qvx::test::LeaksFound());
    }
    // As above, a guard against a loop that stopped before it had tested much.
    EXPECT_GT(n, 20);
    DwgKitTerm();
}

} // namespace
