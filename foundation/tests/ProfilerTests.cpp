/*
 * Drives profile points with a hand-moved clock and frame number, so each elapsed time and sample
 * can be predicted exactly. A test sets the frame, calls Enter, adds ticks and calls Leave; the
 * point then keeps one sample per frame in a ring and adds to its running totals. The report tests
 * write files from those samples and search their text. Clock, frame counter, ring size and
 * shut-down flag are global, so the fixture sets them before each test, and points must be
 * destroyed before their profiler.
 */
#include "foundation/LogFile.h"
#include "foundation/Profiler.h"

#include "platform/core/Registry.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Time stands still unless a test adds ticks; 10000 ticks count as one millisecond.
std::int64_t gTicks = 0;
int gFrame = 0;
std::int64_t FakeTicks() { return gTicks; }

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = FreshTestFolder("qvx_prof_");
        fs::create_directories(dir);
        // Set before Create, which reads ProfileFrames from the registry and must not meet a value
        // from outside the test.
        setenv("QVX_REGISTRY", (dir / "registry").c_str(), 1);
        gTicks = 1000;
        gFrame = 0;
        SetProfilerTimeSource(&FakeTicks);
        SetProfilerFrameCounter(&gFrame);
        SetProfileFrames(1000);
        SetProfilerShuttingDown(false);
        // Create refuses a name that is in use, so a counter that outlives the single test makes
        // each name new.
        profiler = CProfiler::Create(("T" + std::to_string(counter++)).c_str(), kProfilerSecondary, 0);
        ASSERT_NE(profiler, nullptr);
    }
    void TearDown() override
    {
        // Points take themselves out of their profiler's table when destroyed, so they have to go
        // while it still exists.
        points.clear();
        delete profiler;
        SetProfilerTimeSource(nullptr);
        SetProfilerFrameCounter(nullptr);
        SetProfileFrames(1000);
        RestoreTestSettings();
        fs::remove_all(dir);
    }
    CProfilePoint& Point(const char* name, std::uint32_t flags = kPointTimed)
    {
        // The vector holds pointers, so references handed out earlier stay valid when it grows.
        points.push_back(std::make_unique<CProfilePoint>(name, flags, profiler));
        return *points.back();
    }
    void Frame(int f) { gFrame = f; }

    fs::path dir;
    CProfiler* profiler = nullptr;
    std::vector<std::unique_ptr<CProfilePoint>> points;
    static inline int counter = 0;
};

}  // namespace

TEST_F(ProfilerTest, TwoEntriesInOneFrameKeepOneSample)
{
    CProfilePoint& p = Point("Twice");
    Frame(1);
    p.Enter();
    gTicks += 50;
    p.Leave();
    p.Enter();
    gTicks += 20;
    p.Leave();
    EXPECT_EQ(p.GetSampleCount(), 1);
    // The second entry of the frame replaces the first sample of 50 ticks, while the total keeps
    // both: 50 + 20 = 70.
    EXPECT_EQ(p.SampleFromOldest(0)->elapsed, 20);
    EXPECT_EQ(CProfilePoint::GetTotal(&p), 70);
    EXPECT_EQ(CProfilePoint::GetTotal(nullptr), 0);
    EXPECT_EQ(p.GetEnterCount(), 2);
    p.ResetCounters();
    EXPECT_EQ(CProfilePoint::GetTotal2(&p), 0);
}

TEST_F(ProfilerTest, RingWrapsAndOldestIsTheSecondSample)
{
    // Five frames go into a ring of four, so frame 5 overwrites frame 1 and the oldest sample left
    // is frame 2.
    SetProfileFrames(4);
    CProfilePoint& p = Point("Ring");
    for (int f = 1; f <= 5; ++f) {
        Frame(f);
        p.Enter();
        gTicks += f;
        p.Leave();
    }
    EXPECT_TRUE(p.IsWrapped());
    EXPECT_EQ(p.SampleFromOldest(0)->frame, 2);
    EXPECT_EQ(p.SampleFromOldest(3)->frame, 5);
    EXPECT_EQ(p.GetSampleCount(), 4);
}

TEST_F(ProfilerTest, EnterIfFalseAndHugeTimes)
{
    CProfilePoint& p = Point("Cond");
    Frame(1);
    EXPECT_EQ(p.EnterIf(false), 0);
    // Leave after a refused EnterIf has no start time to work with and must neither store a sample
    // nor change the total.
    p.Leave();
    EXPECT_EQ(p.GetSampleCount(), 0);
    EXPECT_EQ(CProfilePoint::GetTotal(&p), 0);
    EXPECT_EQ(p.EnterIf(true), 1);
    // A span of 2^37 ticks is not stored as measured; the sample holds 1 instead.
    gTicks += (std::int64_t{1} << 37);
    p.Leave();
    EXPECT_EQ(p.SampleFromOldest(0)->elapsed, 1);
}

TEST_F(ProfilerTest, ValuesCountsAndLabels)
{
    CProfilePoint& v = Point("Vals", 0xD00);
    Frame(3);
    // Values add up within a frame, 1.5 + 2.0 = 3.5, and the first value of the next frame starts
    // afresh at 7.0.
    v.AddValue(1.5);
    v.AddValue(2.0);
    EXPECT_DOUBLE_EQ(v.GetLastValue(), 3.5);
    Frame(4);
    v.AddValue(7.0);
    EXPECT_DOUBLE_EQ(v.GetLastValue(), 7.0);
    CProfilePoint& c = Point("Cnt", 0xD00);
    c.AddCount(3);
    c.AddCount(4);
    EXPECT_EQ(c.GetLastCount(), 7);
    c.SetDescription("Render moving");
    // The key comes from the description's first four letters in lower case, so "Render moving"
    // and "rend" give the same one.
    EXPECT_EQ(c.GetKey(), CProfilePoint::KeyOf("rend"));
    c.BuildLabel();
    EXPECT_STREQ(c.GetLabel(), "Render moving");
    // Letters are packed from the top byte down, and a short name leaves the low bytes zero.
    EXPECT_EQ(CProfilePoint::KeyOf("AB"), ('a' << 24) | ('b' << 16));
}

TEST_F(ProfilerTest, RecordThreadTagsSwitchIsTurnedOffByNewPoints)
{
    SetRecordThreadTags();
    EXPECT_TRUE(GetRecordThreadTags());
    // Constructing a point resets the global switch, so it has to be set after the last new point
    // to stay on.
    Point("Off");
    EXPECT_FALSE(GetRecordThreadTags());
}

TEST_F(ProfilerTest, PointTableIsBounded)
{
    // The last five points exist but find no room in the table.
    for (int i = 0; i < CProfiler::kMaxPoints + 5; ++i)
        Point(("P" + std::to_string(i)).c_str());
    EXPECT_EQ(profiler->GetPointCount(), CProfiler::kMaxPoints);
    // Destroys listed and unlisted points together; the unlisted ones must not lower the count, or
    // it would end below 10.
    points.resize(10);
    EXPECT_EQ(profiler->GetPointCount(), 10);
}

TEST_F(ProfilerTest, ProfileFramesFromTheRegistry)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Preferences", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Zero frames would leave no ring to write to, so the value is passed over and 1000 stays.
    DWORD zero = 0;
    RegSetValueEx(key, "ProfileFrames", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
    // Create reads the preference as a side effect, so the profiler itself can be deleted at once.
    delete CProfiler::Create("Reg0", kProfilerSecondary, 0);
    EXPECT_EQ(GetProfileFrames(), 1000);
    // The right number in the wrong registry type is ignored as well.
    RegSetValueEx(key, "ProfileFrames", 0, REG_SZ, reinterpret_cast<const BYTE*>("50"), 3);
    delete CProfiler::Create("RegSz", kProfilerSecondary, 0);
    EXPECT_EQ(GetProfileFrames(), 1000);
    DWORD fifty = 50;
    RegSetValueEx(key, "ProfileFrames", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&fifty), sizeof fifty);
    delete CProfiler::Create("Reg50", kProfilerSecondary, 0);
    EXPECT_EQ(GetProfileFrames(), 50);
    RegCloseKey(key);
    // The name belongs to the fixture's living profiler, so no second one is made.
    EXPECT_EQ(CProfiler::Create(profiler->GetName(), 0, 0), nullptr);
}

TEST_F(ProfilerTest, FindOrCreate)
{
    CProfilePoint* p = CProfiler::FindOrCreatePoint("Zone1", profiler->GetName(), nullptr, "Units");
    ASSERT_NE(p, nullptr);
    // The caller owns a point created this way; the fixture's vector deletes it in time.
    points.emplace_back(p);
    EXPECT_EQ(p->GetFlags(), 0xD00u);
    EXPECT_STREQ(p->GetUnits(), "Units");
    EXPECT_EQ(CProfiler::FindOrCreatePoint("Zone1", nullptr, 0), p);
    // Without a profiler name the call only searches, and a miss gives null and creates nothing.
    EXPECT_EQ(CProfiler::FindOrCreatePoint("Missing", nullptr, 0), nullptr);
    EXPECT_EQ(CProfiler::FindPoint(p->GetSerial()), p);
}

TEST_F(ProfilerTest, ReportLinesStatisticsAndRandomness)
{
    CProfilePoint& a = Point("Alpha");
    CProfilePoint& b = Point("Beta");
    CProfilePoint& v = Point("Val", 0xD00);
    v.SetUnits("Count");
    profiler->BeginRun("layout.qvx");
    for (int f = 1; f <= 3; ++f) {
        Frame(f);
        // Alpha takes 12345, 24690 and 37035 ticks in frames 1 to 3, Beta 5000 in each.
        a.Enter();
        gTicks += 12345 * f;
        a.Leave();
        b.Enter();
        gTicks += 5000;
        b.Leave();
        v.AddCount(static_cast<std::uint32_t>(f * 10));
    }
    Frame(3);
    a.Enter();  // a second line of frame 3: Alpha lies left of the last filled column
    gTicks += 7;
    a.Leave();
    const std::string base = (dir / "report").string();
    ASSERT_TRUE(CProfiler::WriteReportTo(base));
    const std::string pfl = ReadAll(base + ".pfl");
    // The spreadsheet version is written beside the text report, with .csv added to the full name.
    const std::string csv = ReadAll(base + ".pfl.csv");
    EXPECT_NE(pfl.find("Profile for:  "), std::string::npos);
    EXPECT_NE(pfl.find("Alpha"), std::string::npos);
    EXPECT_NE(pfl.find("Count"), std::string::npos);
    EXPECT_NE(pfl.find(" Samples "), std::string::npos);
    EXPECT_NE(pfl.find("     1    "), std::string::npos);  // frame 1, first line
    EXPECT_NE(pfl.find("Randomness tests"), std::string::npos);
    EXPECT_NE(pfl.find("Chi-square of 10000 4-digit sets:"), std::string::npos);
    EXPECT_NE(csv.find("=COUNTIF"), std::string::npos);
    EXPECT_NE(csv.find("Timestamp, Frame"), std::string::npos);
    const double* stats = a.TimeStatistics();
    EXPECT_EQ(stats[0], 3.0);  // frame 3's second entry replaced the sample of that frame
    // Alpha's samples are now 12345, 24690 and 7 ticks; the largest is 2.4690 ms.
    EXPECT_NEAR(stats[1], 2.4690, 1e-4);
    EXPECT_EQ(v.ValueStatistics()[0], 3.0);
    // The counts 10, 20 and 30 average 20.
    EXPECT_DOUBLE_EQ(v.ValueStatistics()[3], 20.0);
    // The input is unsorted; in order it is 1, 2, 3, 4, and an even count takes the mean of the
    // middle two.
    EXPECT_EQ(Median(std::vector<double>{3, 1, 2, 4}.data(), 4), 2.5);
    const int counts[4] = {5, 5, 5, 5};
    // Each of the four counts equals the expected 20 / 4 = 5, so there is no deviation to sum.
    EXPECT_EQ(ChiSquare(counts, 4), 0.0);
}

TEST_F(ProfilerTest, ReportWrittenOnceDuringShutDown)
{
    CProfilePoint& a = Point("Once");
    profiler->BeginRun("");
    Frame(1);
    a.Enter();
    gTicks += 100;
    a.Leave();
    EXPECT_TRUE(CProfiler::WriteReportTo((dir / "r1").string()));
    // A report has already been written, so once shut-down is flagged the next call returns false
    // and creates no file.
    SetProfilerShuttingDown(true);
    EXPECT_FALSE(CProfiler::WriteReportTo((dir / "r2").string()));
    EXPECT_FALSE(fs::exists(dir / "r2.pfl"));
    SetProfilerShuttingDown(false);
}

TEST(SystemProfilePoints, ConstructedInOrderInTheMainProfiler)
{
    SystemProfilePoints& s = TheSystemProfilePoints();
    EXPECT_STREQ(s.idle.GetName(), "Idle");
    // Serial numbers follow construction, which in C++ follows the order of declaration; moving a
    // member would shift the numbers checked here.
    EXPECT_EQ(s.draw3D.GetSerial(), s.idle.GetSerial() + 1);
    EXPECT_EQ(s.h2oCalc.GetSerial(), s.idle.GetSerial() + 12);
    EXPECT_EQ(s.ms.GetFlags(), 0xD00u);
    EXPECT_STREQ(s.missedMs.GetUnits(), "MissedMS");
    EXPECT_EQ(s.calc.GetOwner(), &MainProfiler());
}

TEST_F(ProfilerTest, PointAboveItsLimitKeepsItsColumnWithoutEntries)
{
    // Declared before its points, so that it is destroyed after them.
    std::unique_ptr<CProfiler> ordinary(CProfiler::Create("Ordinary", 0, 0));
    ASSERT_NE(ordinary, nullptr);
    CProfilePoint slow("Slow", kPointTimed, ordinary.get());
    CProfilePoint fast("Fast", kPointTimed, ordinary.get());
    CProfilePoint idle("Idle2", kPointTimed, profiler);  // secondary and empty: no column
    slow.SetLimits(0.0, 0.001);
    // The run is started on the fixture's profiler, yet the report also covers the points of the
    // ordinary one.
    profiler->BeginRun("");
    Frame(1);
    slow.Enter();
    gTicks += 5000;  // 0.5 ms, above the limit
    slow.Leave();
    fast.Enter();
    gTicks += 5;
    fast.Leave();
    const std::string base = (dir / "limits").string();
    ASSERT_TRUE(CProfiler::WriteReportTo(base));
    const std::string pfl = ReadAll(base + ".pfl");
    EXPECT_NE(pfl.find("Slow"), std::string::npos);
    EXPECT_EQ(pfl.find("Idle2"), std::string::npos);
    // The sample above the limit is left out of the statistics but stays in the ring with its
    // flag, so the column still appears.
    EXPECT_EQ(slow.TimeStatistics()[0], 0.0);
    EXPECT_EQ(fast.TimeStatistics()[0], 1.0);
    EXPECT_NE(slow.SampleFromOldest(0)->flags & kSampleAbove, 0u);
}

TEST_F(ProfilerTest, ReportNamesFollowTheDateTimePreference)
{
    const std::string logs = (dir / "logs").string();
    fs::create_directories(logs);
    LogFile::SetPath(logs.c_str());
    CProfilePoint& a = Point("Named");
    profiler->BeginRun("");
    Frame(1);
    a.Enter();
    gTicks += 100;
    a.Leave();
    CProfiler::WriteReport();
    CProfiler::WriteReport();
    int reports = 0;
    for (const auto& entry : fs::directory_iterator(logs))
        reports += entry.path().extension() == ".pfl" ? 1 : 0;
    EXPECT_EQ(reports, 1);  // the second report overwrote the first

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Preferences", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD on = 1;
    // The preference is read when a report is written, so it takes effect on a profiler that
    // already exists.
    RegSetValueEx(key, "AddDateTimeToProfile", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(key);
    CProfiler::WriteReport();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(logs)) {
        if (entry.path().extension() == ".pfl")
            names.push_back(entry.path().stem().string());
    }
    ASSERT_EQ(names.size(), 2u);
    // Directory order is not fixed, so the stamped report is recognised by its longer name.
    const std::string stamped = names[0].size() > names[1].size() ? names[0] : names[1];
    // The sum of both lengths less the longer one is the plain name's length; the stamp adds 6
    // digits, a dot and 4 digits.
    EXPECT_EQ(stamped.size(), names[0].size() + names[1].size() - stamped.size() + 11);  // hhmmss.cc00
    LogFile::SetPath(nullptr);
}
