// The release check: reading the version file, comparing versions, when an automatic check runs,
// and fetching over HTTPS from a local server with its own certificate.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/VersionCheck.h"
#include "foundation/DateTime.h"
#include "platform/core/Process.h"
#include "testsupport/TempFolder.h"

namespace {

using namespace versioncheck;

TEST(VersionFile, FieldsByKey)
{
    struct Case {
        const char* text;
        char key;
        const char* value; // null: absent
    } cases[] = {
        {"Some leading words&R=9.1&D=2009-05-01\n", 'R', "9.1"},
        {"Some leading words&R=9.1&D=2009-05-01\n", 'D', "2009-05-01"},
        {"&R=9.1&R=9.2", 'R', "9.1"},           // within a line the leftmost wins
        {"&R=9.1\r\n&R=9.3\r\n", 'R', "9.3"},   // across lines the last line wins
        {"&R9.1", 'R', nullptr},                // no '='
        {"&X=1&B=2.0", 'B', "2.0"},
        {"&N=a=b", 'N', "a=b"},                 // the value is what follows the first '='
        {"R=9.1", 'R', nullptr},                // no field without '&'
    };
    for (const Case& c : cases) {
        const Fields fields = ParseVersionFile(c.text);
        const auto it = fields.find(c.key);
        // ASSERT stops the test on a mismatch, so the iterator below is not read when the key is
        // missing.
        ASSERT_EQ(it != fields.end(), c.value != nullptr) << c.text;
        if (c.value) {
            EXPECT_EQ(it->second, c.value) << c.text;
        }
    }
}

TEST(VersionFile, OnlyTwentyFieldsCount)
{
    // Twenty lines use up the limit, so the R after them is not read, while an R in front is. The
    // X fields count towards the limit although they are not kept: the first result is empty.
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "&X=" + std::to_string(i) + "\n";
    EXPECT_TRUE(ParseVersionFile(text + "&R=1\n").empty());
    EXPECT_EQ(ParseVersionFile("&R=1\n" + text).at('R'), "1");
}

TEST(VersionFile, ComparesFourNumbers)
{
    const ProgramVersion running{9, 0, 12, 0};
    struct Case {
        const char* text;
        bool newer;
    } cases[] = {
        {"9.0.12", false}, {"9.0.12.0", false}, {"9.0.12.1", true}, {"9.1", true},  {"10", true},
        {"8.99.99.99", false}, {"", false},     {"garbage", false}, {"9.0.13abc", true},
        {"99999999999999999999", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersionText(c.text, running), c.newer) << c.text;
}

TEST(VersionCheckDue, AutomaticChecksWaitManualOnesDoNot)
{
    DateTime day;
    day.year = 2026;
    day.month = 12;
    day.day = 13;
    day.hour = 23;
    // The hour must not matter: 23:00 and 1:00 on one date give the same day number.
    const int today = DayNumber(day);
    day.hour = 1;
    EXPECT_EQ(DayNumber(day), today);
    const int next = today + 3; // after a check today with the default of three days
    // Two days after a check it is too early, and the third day itself is already due. The manual
    // flag passes on the day the automatic check is refused.
    EXPECT_FALSE(CheckIsDue(0, today + 2, next));
    EXPECT_TRUE(CheckIsDue(kManual, today + 2, next));
    EXPECT_TRUE(CheckIsDue(0, today + 3, next));
}

// A local HTTPS server (and a plain HTTP one) with a certificate made for this run.
class VersionServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server script is found through this variable, so the tests that use this fixture
        // fail when it is not set.
        const char* source = std::getenv("QVX_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::string error;
        pid = qvx::StartProcess({"/usr/bin/python3", std::string(source) + "/app/tests/version_server.py",
                                 folder.Path().string(), "9.0.12"},
                                "", error);
        ASSERT_GT(pid, 0) << error;
        // Each round opens the file anew and the loop ends early only when both numbers could be
        // read, so a half-written file is tried again. The wait is at most 300 * 50 ms = 15
        // seconds.
        for (int i = 0; i < 300 && !(std::ifstream(folder.File("ports")) >> httpsPort >> httpPort); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_GT(httpsPort, 0) << "the server did not start";
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when pid may still be -1; kill with -1 would
        // signal every process the user may signal.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            // Collects the ended process before the folder it works in is removed with the
            // fixture.
            qvx::WaitForProcess(pid);
        }
    }
    // Trusts the certificate made for this run, so a fetch from the local server can succeed
    // without the system's certificates.
    Source At(const std::string& path, long timeoutMs = 3000)
    {
        Source source;
        source.address = "https://127.0.0.1:" + std::to_string(httpsPort) + path;
        source.caFile = folder.File("cert.pem");
        source.timeoutMs = timeoutMs;
        return source;
    }

    qvx::test::TempFolder folder{"qvx-version-"};
    pid_t pid = -1;
    int httpsPort = 0;
    int httpPort = 0;
};

TEST_F(VersionServer, NewerSameAndGarbage)
{
    const ProgramVersion running{9, 0, 12, 0};
    struct Case {
        const char* path;
        bool newer;
    } cases[] = {{"/newer", true}, {"/same", false}, {"/garbage", false}};
    for (const Case& c : cases) {
        const Result result = Fetch(At(c.path), kManual);
        ASSERT_TRUE(result.fetched) << c.path << ": " << result.errorText;
        EXPECT_EQ(result.flags, kManual);
        const Fields fields = ParseVersionFile(result.body);
        // A file without an R field is compared as empty text, which counts as not newer; that is
        // how the garbage case passes.
        EXPECT_EQ(CompareVersionText(fields.count('R') ? fields.at('R') : "", running), c.newer) << c.path;
    }
    EXPECT_EQ(ParseVersionFile(Fetch(At("/newer"), 0).body).at('N'), "Many fixes");
}

TEST_F(VersionServer, RefusesWhatIsNotSafeOrTooMuch)
{
    // Same path as a fetch that succeeds, so the scheme is the only reason left for the refusal.
    Source plain = At("/newer");
    plain.address = "http://127.0.0.1:" + std::to_string(httpPort) + "/newer";
    Source unknownCertificate = At("/newer");
    // The server is the usual one; without the file its certificate cannot be verified.
    unknownCertificate.caFile = "/nonexistent/ca.pem";
    struct Case {
        const char* name;
        Source source;
    } cases[] = {
        {"plain HTTP", plain},
        {"redirect to plain HTTP", At("/redirect")},
        {"unknown certificate", unknownCertificate},
        {"more than 64 KiB", At("/big")},
        {"timeout", At("/slow", 1000)},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const Result result = Fetch(c.source, 0);
        EXPECT_FALSE(result.fetched) << c.name;
        EXPECT_NE(result.error, 0) << c.name;
        // Data that had arrived before the failure, as with the oversized file, must not be handed
        // on.
        EXPECT_TRUE(result.body.empty()) << c.name;
        // Leaves room for the default limit of 3 seconds and the slow case's 1 second, but not for
        // a fetch that ignores its limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << c.name;
    }
}

TEST_F(VersionServer, CheckerKeepsItsResultUntilTaken)
{
    Checker checker;
    ASSERT_TRUE(checker.Start(nullptr, 0x8876, kManual, At("/newer")));
    EXPECT_FALSE(checker.Start(nullptr, 0x8876, kManual, At("/newer"))); // one at a time
    // The test finds the end by polling, for at most 200 * 20 ms = 4 seconds, a little longer than
    // the fetch's own 3.
    for (int i = 0; i < 200 && checker.Busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(checker.Busy());
    // Take gives the result away: the caller owns it, and a second Take returns null.
    const std::unique_ptr<Result> result = checker.Take();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->fetched);
    EXPECT_EQ(result->flags, kManual);
    EXPECT_FALSE(checker.Take());
    // With the result taken, a new check may start. Its limit of 8 seconds keeps the transfer
    // running when the test ends.
    EXPECT_TRUE(checker.Start(nullptr, 0x8876, kManual, At("/slow", 8000)));
    // Destroying the checker cancels the slow transfer instead of waiting for it.
}

} // namespace
