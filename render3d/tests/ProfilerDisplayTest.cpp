// The profiler overlay: its smoothing, the colours and titles of its rows, the pattern map and the
// analysis panel driven with the mouse over a real GL context.

#include "foundation/FrameTiming.h"
#include "foundation/Profiler.h"
#include "platform/gl/OffscreenGLContext.h"
#include "render3d/GLTextOverlay.h"
#include "render3d/ProfilerDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace qvx::view3d;

TEST(SmoothedStat, PrimesEveryLevelThenDecaysByTheTimeConstants)
{
    double factors[SmoothedStat::kLevels];
    // The share of the old value that remains is 0.1 to the power of elapsed time over time
    // constant. With 0.8 s elapsed, level 1 keeps a tenth and level 2, at 2.5 s, keeps 0.1^0.32,
    // about 0.48.
    DecayFactors(0.8, factors);
    EXPECT_EQ(factors[0], 0.0);              // level 0 follows at once
    EXPECT_NEAR(factors[1], 0.1, 1e-12);     // one time constant of level 1 (0.8 s)
    EXPECT_NEAR(factors[2], std::pow(0.1, 0.8 / 2.5), 1e-12);

    SmoothedStat s;
    // The last argument primes the statistic: every level takes the value itself instead of
    // climbing slowly from zero.
    s.Add(4.0, factors, true);
    for (int k = 0; k < SmoothedStat::kLevels; ++k)
        EXPECT_EQ(s.mean[k], 4.0) << k;
    EXPECT_EQ(s.Deviation(1), 0.0);
    s.Add(14.0, factors, false);
    EXPECT_EQ(s.mean[0], 14.0);
    // 0.4 + 12.6 gives a mean of 13. The mean of the squares is 1.6 + 176.4 = 178, and 178 - 169
    // leaves 9, so the deviation is 3.
    EXPECT_NEAR(s.mean[1], 0.1 * 4.0 + 0.9 * 14.0, 1e-12);
    EXPECT_NEAR(s.Deviation(1), std::sqrt(0.1 * 16 + 0.9 * 196 - s.mean[1] * s.mean[1]), 1e-9);
}

TEST(RunningStat, MeanSpreadAndBounds)
{
    RunningStat r;
    EXPECT_FALSE(r.Valid());
    // With nothing added the mean is 0 rather than the result of a division by zero.
    EXPECT_EQ(r.Mean(), 0.0);
    for (double x : {2.0, -1.0, 5.0})
        r.Add(x);
    EXPECT_TRUE(r.Valid());
    EXPECT_DOUBLE_EQ(r.Mean(), 2.0);
    EXPECT_EQ(r.minimum, -1.0);
    EXPECT_EQ(r.maximum, 5.0);
    EXPECT_DOUBLE_EQ(r.Spread(), std::fabs(30.0 - 36.0) / 3.0);
}

TEST(ProfilerRows, ColoursAndTitles)
{
    // The spread s, twice the deviation over the size of the mean and at most 1, blends from green
    // (0.25, 0.9, 0.25) to near white (1, 1, 0.9). For s = 0.5 red is 0.25 + 0.5 x 0.75 = 0.625.
    // The last case would have s = 6 without the limit.
    struct Case {
        double mean, deviation;
        float r, g, b;
    } const cases[] = {
        {0.00005, 5.0, 0.25f, 0.9f, 0.25f},  // below 0.0001 ms: plain green whatever the spread
        {0.005, 5.0, 0.25f, 0.9f, 0.25f},    // below 0.01: no spread shown
        {2.0, 0.5, 0.625f, 0.95f, 0.575f},   // s = 2 x 0.5 / 2 = 0.5
        {-2.0, 0.5, 0.625f, 0.95f, 0.575f},  // the size of the mean counts
        {1.0, 3.0, 1.0f, 1.0f, 0.9f},        // s is limited to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mean);
        float rgb[3];
        CProfilerDisplay::RowColour(c.mean, c.deviation, rgb);
        EXPECT_NEAR(rgb[0], c.r, 1e-6);
        EXPECT_NEAR(rgb[1], c.g, 1e-6);
        EXPECT_NEAR(rgb[2], c.b, 1e-6);
    }
    EXPECT_STREQ(CProfilerDisplay::ModeTitle(0), "Self");
    EXPECT_STREQ(CProfilerDisplay::ModeTitle(3), "HDev");
    EXPECT_STREQ(CProfilerDisplay::ModeTitle(5), "HPct");
    // Indices past either end get a fixed text instead of reading outside the titles.
    EXPECT_STREQ(CProfilerDisplay::ModeTitle(6), "Err!");
    EXPECT_STREQ(CProfilerDisplay::ModeTitle(-1), "Err!");
}

TEST(ProfilerRows, SecondaryProfilersAreNeverListed)
{
    CProfiler* secondary = CProfiler::Create("Side", kProfilerSecondary, 0);
    ASSERT_NE(secondary, nullptr);
    // A point is left out for either of two reasons: this one has no flag itself but belongs to a
    // secondary profiler, while the next belongs to the main profiler and carries the flag.
    CProfilePoint point("SideWork", 0, secondary);
    EXPECT_FALSE(CProfilerDisplay::Listed(point));
    CProfilePoint flagged("Flagged", kProfilerSecondary, &MainProfiler());
    EXPECT_FALSE(CProfilerDisplay::Listed(flagged));
    CProfilePoint plain("Plain", 0, &MainProfiler());
    EXPECT_TRUE(CProfilerDisplay::Listed(plain));
}

TEST(RangeScale, MapsByTheLargerDistanceFromTheThirdValue)
{
    // The bounds lie 2 and 1 away from the third value, 0, so distances are divided by 2: 1 gives
    // 0.5 and -3 gives 1.5.
    const float range[3] = {-2.0f, 1.0f, 0.0f};
    EXPECT_DOUBLE_EQ(RangeScale(range, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(RangeScale(range, -3.0), 1.5); // the panel limits it afterwards
    // All three values are equal, so the divisor would be zero; the scale is then 0 for any input.
    const float empty[3] = {1.0f, 1.0f, 1.0f};
    EXPECT_EQ(RangeScale(empty, 5.0), 0.0);
}

TEST(PatternMap, FindsPatternsAndStopsWhenNothingIsLeft)
{
    // Points spread along x only: one pattern, the second would be shorter than the floor.
    const std::vector<std::vector<float>> vectors = {{1, 0, 0}, {3, 0, 0}, {5, 0, 0}};
    const std::vector<Pattern> patterns = FindPatterns(vectors, {3, 0, 0}, 3);
    ASSERT_EQ(patterns.size(), 1u);
    // A direction is equally valid with its sign reversed, so only its size is compared. The
    // offsets from the mean are -2, 0 and 2, which makes the range 4, and the expected minimum
    // below works out as -2 for either sign.
    EXPECT_NEAR(std::fabs(patterns[0].direction[0]), 1.0, 1e-6);
    EXPECT_NEAR(patterns[0].range, 4.0, 1e-5);
    EXPECT_NEAR(patterns[0].minimum, -2.0 * patterns[0].direction[0] * (patterns[0].direction[0] > 0 ? 1 : -1), 1e-5);
}

TEST(PatternMap, BuildsAfterTenFramesAndPullsTheWinnerTowardsNewFrames)
{
    PatternMap map(2);
    for (int i = 0; i < PatternMap::kTrainingVectors; ++i) {
        EXPECT_FALSE(map.Built());
        // The frames form a grid, with the first value running from 0 to 4 and the second value
        // rising by one after every five frames. Both directions have some spread, so two patterns
        // can be found.
        map.Train({static_cast<float>(i % 5), static_cast<float>(i / 5)});
    }
    ASSERT_TRUE(map.Built());
    ASSERT_EQ(map.Patterns().size(), 2u);
    // The cells span the training frames: the corners lie near the extreme frames.
    double lowest = 1e9, highest = -1e9;
    for (int c = 0; c < PatternMap::kSide; ++c)
        for (int r = 0; r < PatternMap::kSide; ++r) {
            lowest = std::min(lowest, static_cast<double>(map.Cell(c, r)[0]));
            highest = std::max(highest, static_cast<double>(map.Cell(c, r)[0]));
        }
    EXPECT_LT(lowest, 0.5);
    EXPECT_GT(highest, 3.5);

    const std::vector<float> frame = {4.0f, 1.0f};
    // The map is already built, so this frame no longer adds to the training set but picks a
    // winning cell and pulls it closer.
    map.Train(frame);
    const int winner = map.Winner();
    ASSERT_GE(winner, 0);
    EXPECT_GT(map.Hits(map.WinnerColumn(), map.WinnerRow()), 0.0);
    // Copied before the next Train call moves the cell, so that the old and new distances to the
    // frame can be compared.
    const std::vector<float> before = map.Cell(map.WinnerColumn(), map.WinnerRow());
    map.Train(frame);
    EXPECT_EQ(map.Winner(), winner);
    const std::vector<float>& after = map.Cell(map.WinnerColumn(), map.WinnerRow());
    EXPECT_LT(std::hypot(after[0] - 4.0f, after[1] - 1.0f), std::hypot(before[0] - 4.0f, before[1] - 1.0f));
    // Only the two frames given after the map was built are counted, not those it was built from.
    EXPECT_EQ(map.TotalTrained(), 2.0);
}

TEST(PatternMap, FramesAllAlikeGiveSmallRandomCells)
{
    PatternMap map(3);
    // Equal frames have no spread and so offer no direction to lay the cells along. The weights
    // are random instead, and the test can only check their bounds.
    for (int i = 0; i < PatternMap::kTrainingVectors; ++i)
        map.Train({1.0f, 1.0f, 1.0f});
    ASSERT_TRUE(map.Built());
    for (int c = 0; c < PatternMap::kSide; ++c)
        for (int r = 0; r < PatternMap::kSide; ++r)
            for (float w : map.Cell(c, r)) {
                EXPECT_GE(w, 0.0f);
                EXPECT_LT(w, 0.099f);
            }
}

TEST(ProfilerUpdate, TakesEachPointsTimeAndEmptiesItsCounters)
{
    TheSystemProfilePoints();
    CProfilePoint& draw = TheSystemProfilePoints().draw3D;
    MainProfiler().BeginRun("test");
    CProfilerDisplay display;
    for (int i = 0; i < CProfilerDisplay::kPrimingUpdates + 5; ++i) {
        draw.Enter();
        draw.Leave();
        // Each step adds 0.02 s and 1000 ticks, a constant 50000 ticks per second, so the clock
        // must not be reported as unreliable.
        display.Update(1.0 + 0.02 * i, 1000.0 * i);
    }
    // Update has taken the counts and set them back to zero. If it left them standing, the entries
    // per frame would grow with every pass instead of staying at 1.
    EXPECT_EQ(draw.GetEnterCount(), 0);
    EXPECT_EQ(CProfilePoint::GetTotal(&draw), 0);
    const ProfilerRow& row = display.Row(draw.GetSerial());
    EXPECT_EQ(row.serial, draw.GetSerial());
    EXPECT_NEAR(row.value.mean[1], 1.0, 1e-9); // one entry per frame
    EXPECT_NEAR(display.FrameStat().mean[1], 0.02, 1e-9);
    EXPECT_FALSE(display.ClockUnreliable());
    // The rows are sorted by their points' keys.
    const std::vector<int>& shown = display.ShownRows();
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(shown.empty());
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(display.Row(shown[i - 1]).key, display.Row(shown[i]).key);
}

TEST(ProfilerUpdate, AClockThatStumblesIsReported)
{
    CProfilerDisplay display;
    // Odd steps triple the tick count while the time advances evenly: steps 1, 2 and 3 give
    // 600000, 400000 and 1800000, so the ticks even run backwards.
    for (int i = 0; i < 60; ++i)
        display.Update(0.02 * i, 200000.0 * i * (i % 2 == 0 ? 1.0 : 3.0));
    EXPECT_TRUE(display.ClockUnreliable());
}

TEST(ProfilerPanel, PicksACellAndForgetsTheHoverOffThePanel)
{
    COffscreenGLContext context;
    if (!context.Create(600, 400))
        GTEST_SKIP() << context.LastError();
    TheSystemProfilePoints();
    MainProfiler().BeginRun("panel");
    GLTextOverlay::FreeFonts();
    GLTextOverlay::LoadDefaultFonts(600, 400);
    CProfilerDisplay& display = *GLTextOverlay::Profiler();
    WZFrameTiming timing;
    OverlayView view{600, 400, 10, 10, false};
    // Learning: the map is built from the frames after the priming ones.
    for (int i = 0; i < 40; ++i) {
        TheSystemProfilePoints().draw3D.Enter();
        TheSystemProfilePoints().draw3D.Leave();
        display.Draw(0, &view, true, timing);
    }
    ASSERT_TRUE(display.Map().Built());
    // Frozen: the cell under the mouse is hovered, and chosen with the left button.
    const float top = static_cast<float>(400 - 4);
    // Three pixels past two whole cells is inside column 2, counted from 0. The y value is taken
    // down from the panel's top edge at 396, so rows count downwards and this is row 3.
    view.mouseX = CProfilerDisplay::kPanelOffset + 2 * CProfilerDisplay::kPanelCell + 3;
    view.mouseY = static_cast<int>(top) - 3 * CProfilerDisplay::kPanelCell - 3;
    display.Draw(0, &view, false, timing);
    EXPECT_EQ(display.HoveredColumn(), 2);
    EXPECT_EQ(display.HoveredRow(), 3);
    // Hovering alone chooses nothing, and -1 stands for no cell.
    EXPECT_EQ(display.ChosenCell(), -1);
    view.leftDown = true;
    display.Draw(0, &view, false, timing);
    // A cell's number is its row times 8 plus its column, here 26.
    EXPECT_EQ(display.ChosenCell(), 3 * 8 + 2);
    view.leftDown = false;
    // Moving off the panel clears the hovered cell, but the chosen one stays.
    view.mouseX = 10;
    display.Draw(0, &view, false, timing);
    EXPECT_EQ(display.HoveredColumn(), -1);
    EXPECT_EQ(display.HoveredRow(), -1);
    EXPECT_EQ(display.ChosenCell(), 3 * 8 + 2);
    // While learning the panel ignores the mouse.
    view.mouseX = CProfilerDisplay::kPanelOffset + 3;
    view.mouseY = static_cast<int>(top) - 3;
    display.Draw(0, &view, true, timing);
    EXPECT_EQ(display.HoveredColumn(), -1);
    GLTextOverlay::FreeFonts();
}
