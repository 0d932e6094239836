// The star catalogue when memory runs out at any allocation of a load: 5019 and an empty table, never
// a part of the stars; the next load reads them all.
#include "foundation/ErrorCodes.h"
#include "foundation/RecordPool.h"
#include "render3d/StarCatalogue.h"
#include "testsupport/AllocationFailure.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

TEST(StarCatalogueOutOfMemoryTest, EveryFailedAllocationGives5019AndAnEmptyTable)
{
    qvx::test::TempFolder folder{"qvx-stars-oom-"};
    std::ofstream(folder / "stars.csv", std::ios::binary) << "RA,Dec,HR,Mag,B-V\n"
                                                            "6,0,17,4.0,0.65\n"
                                                            "12,-30,18,1.5,0\n"
                                                            "18,45,19,-1.5,0\n";
    FreeStarCatalogue();
    const std::string path = folder.Path().string();
    bool loaded = false;
    for (long n = 1; n < 200 && !loaded; ++n) {
        SCOPED_TRACE(n);
        int result = 0;
        bool failed = false;
        {
            qvx::test::FailNthAllocation failure(n);
            result = qvx::LoadStarCatalogue(path, 6.0);
            failed = failure.Failed();
        }
        if (failed) {
            EXPECT_EQ(result, qvx::kErrNoMemory);
            EXPECT_TRUE(StarCatalogue().empty());
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(StarCatalogue().size(), 3u);
        loaded = true;
    }
    EXPECT_TRUE(loaded);
    FreeStarCatalogue();
}
