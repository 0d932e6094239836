// Reading part-library text while the n-th allocation fails, for every n: the read either ends with
// std::bad_alloc for its caller or with an outcome, nothing leaks, and the library reads the whole text
// afterwards as if nothing had happened.
#include "partlib/tests/BdfTestSupport.h"
#include "testsupport/AllocationFailure.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

using qvx::partlib::test::LibraryFixture;
using qvx::test::FailNthAllocation;

const char kLibrary[] = "Turnout_Left 7 \"X Left\"\n"
                        "StraightTrack 0 0 200 0\n"
                        "CurvedTrack 0 0 500 15\n"
                        "EndTurnout\n"
                        "Turnout_Right 8 \"X Right\"\n"
                        "StraightTrack 0 0 200 0\n"
                        "CurvedTrack 0 0 500 15\n"
                        "EndTurnout\n"
                        "Define L=2*(100+1)\n"
                        "Straight 4711 \"Straight L\" L ; note\n"
                        "Price 12.5\n"
                        "EndStraight\n";

using BdfOutOfMemoryTest = LibraryFixture;

TEST_F(BdfOutOfMemoryTest, EveryFailedAllocationLeavesNothingBehind)
{
    const int whole = Read(kLibrary).partsPlaced;
    ASSERT_GT(whole, 0);
    long n = 1;
    for (bool failed = true; failed; ++n) {
        SCOPED_TRACE(n);
        SetUp();
        {
            FailNthAllocation fail(n);
            try {
                Read(kLibrary);
            } catch (const std::bad_alloc&) {
            }
            failed = fail.Failed();
        }
        mDoc.reset();
        ASSERT_FALSE(qvx::test::LeaksFound());
    }
    EXPECT_GT(n, 50) << "reading a library allocates";
    SetUp();
    EXPECT_EQ(Read(kLibrary).partsPlaced, whole);
}

} // namespace
