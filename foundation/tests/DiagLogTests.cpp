/*
 * Checks the exact text that the trace functions write, by reading the log file back from a fresh
 * folder. These functions are not handed a log; they reach the current one through shared state,
 * so a test first constructs a CLogFile and keeps it alive while tracing. The fixture redirects
 * the settings and documents folders beforehand and restores them afterwards. The last test runs
 * without a log.
 */
#include "foundation/DiagLog.h"
#include "foundation/LogFile.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class DiagLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = FreshTestFolder("qvx_diag_");
        std::filesystem::create_directories(dir / "docs");
        // Both variables must be set before a test constructs its log, so that its files land in
        // the fresh folder.
        setenv("QVX_REGISTRY", (dir / "registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (dir / "docs").c_str(), 1);
        LogFile::SetPath(nullptr);
    }
    void TearDown() override
    {
        // The log is a local of the test body and is already destroyed when the folder is removed.
        std::filesystem::remove_all(dir);
        RestoreTestSettings();
    }
    // What the lines after the log's opening rule say.
    static std::string Traced(const CLogFile& log)
    {
        const std::string all = ReadAll(log.GetPath());
        const std::string rule = "-----------------------------------\n\n";
        // rfind with position 0 tests for a prefix only. Text without the rule is returned whole.
        return all.rfind(rule, 0) == 0 ? all.substr(rule.size()) : all;
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(DiagLogTest, ValuesAsText)
{
    CLogFile log("qvx", true);
    DiagLog("half ", 0.5);
    DiagLog("count ", -12);
    DiagLog("big ", 18446744073709551615ull);
    // This is -(2^53 + 1), which a double cannot hold, so a detour through floating point would
    // change the last digit.
    DiagLog("signed ", -9007199254740993ll);
    DiagLog("point ", WZVector3(1, -2.5, 0));
    // The cast picks the text overload. A null value leaves the label alone on its line.
    DiagLog("alone", static_cast<const char*>(nullptr));
    DiagLogHandle("window ", reinterpret_cast<const void*>(0xBEEF));
    EXPECT_EQ(Traced(log), "half 0.5\ncount -12\nbig 18446744073709551615\nsigned -9007199254740993\n"
                           "point x=1.000000 y=-2.500000 z=0.000000\nalone\nwindow 0000BEEF\n");
}

TEST_F(DiagLogTest, LongLabelIsCutAndValueDropped)
{
    CLogFile log("qvx", true);
    DiagLog(std::string(300, 'L').c_str(), 0.5);
    // A line holds 259 characters before the line break; 257 of label therefore leave room for two
    // of "value".
    EXPECT_EQ(Traced(log), std::string(259, 'L') + "\n");
    // A label that leaves some room keeps the start of the value.
    std::filesystem::remove(log.GetPath());
    DiagLog(std::string(257, 'L').c_str(), "value");
    EXPECT_EQ(ReadAll(log.GetPath()), std::string(257, 'L') + "va\n");
}

TEST_F(DiagLogTest, MatricesOneRowALine)
{
    CLogFile log("qvx", true);
    DiagLog("identity", WZMatrix::Identity());
    // Numbers are padded to 10 characters with three spaces between. The last one needs 12 and
    // widens its column instead of being cut.
    const double rows[3][3] = {{1, 2, 3}, {-4, 5.5, 6}, {7, 8, 123456.789}};
    DiagLog("three", rows);
    const std::string one = "   1.00000", zero = "   0.00000", gap = "   ";
    EXPECT_EQ(Traced(log), "identity\n" + one + gap + zero + gap + zero + gap + zero + "\n" + zero + gap + one + gap +
                               zero + gap + zero + "\n" + zero + gap + zero + gap + one + gap + zero + "\n" + zero +
                               gap + zero + gap + zero + gap + one + "\n" + "three\n" +
                               "   1.00000      2.00000      3.00000\n" + "  -4.00000      5.50000      6.00000\n" +
                               "   7.00000      8.00000   123456.78900\n");
}

TEST_F(DiagLogTest, DeleteRemovesTheFileAndLaterLinesStartANewOne)
{
    CLogFile log("qvx", true);
    DiagLog("before", "1");
    DeleteDiagLog();
    EXPECT_FALSE(std::filesystem::exists(log.GetPath()));
    DiagLog("after", "2");
    // The new file starts without the opening rule, so the whole content is compared.
    EXPECT_EQ(ReadAll(log.GetPath()), "after2\n");
    DeleteDiagLog();
}

TEST(DiagLogWithoutLog, WritesNothingAndSurvives)
{
    ASSERT_EQ(TheLog(), nullptr);
    DiagLog("nothing", 1.0);
    DeleteDiagLog();
}
