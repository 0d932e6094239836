// The init data's code pages under a watch of the largest allocation, which replaces operator new and
// so runs in this program of its own.

#include "dwgkit/core/DwgKitUtil.h"
#include "testsupport/AllocationFailure.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// A code page claiming 65,535 extra pairs in a file that ends after its table: the reader takes no
// more than the file holds before it refuses it.
TEST(DwgKitContext, InitFileClaimingLongCodePagesTakesWhatItHolds)
{
    const qvx::test::TempFolder folder("dwgkit_init_");
    const std::string path = folder.File("adinit.dat");
    {
        std::ofstream f(path, std::ios::binary);
        f << "version G" << '\0' << std::string(8, '\0');
        f << std::string(100 * 6 + 4998, '\0') << std::string(103 * 6 + 4832, '\0');
        const char header[] = {1, 0, 0, 0, 0, 0, 30, 0, '\xFF', '\xFF'};
        f.write(header, sizeof header);
        f << std::string(512, '\0') << std::string(100, '\0');
    }
    int16_t error = 0;
    const qvx::test::WatchLargestAllocation watch;
    EXPECT_EQ(DwgKitInit(path.c_str(), 0, &error), 0);
    EXPECT_EQ(error, 181);
    // The toolkit's own object buffer (64 KB) is the largest it may take; the claimed pairs would be 128 KB.
    EXPECT_LT(watch.Largest(), 96u * 1024);
}
