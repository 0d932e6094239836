#include "testsupport/CommandOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The sanitizer runtime once took a thread-local block of the GL driver that starts 16 bytes into
// a page for an old C library's own allocation and read garbage for its range; the leak check at
// exit then crashed. Where the blocks land depends on the heap's layout, so the probe puts them
// there on purpose.
TEST(LeakCheckExit, EndsCleanlyWithThreadLocalBlocksWhereTheyWereMisread)
{
    const std::string output = qvx::test::RunAndRead(std::string(THREAD_LOCAL_PROBE) + " 2>&1; echo exit $?");
    EXPECT_NE(output.find("exit 0"), std::string::npos) << output;
    EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("placed 0"), std::string::npos) << output;
    EXPECT_NE(output.find("placed "), std::string::npos) << output;
}

} // namespace
