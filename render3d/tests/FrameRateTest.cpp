#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "render3d/FrameRate.h"

namespace {

using qvx::view3d::FormatRate;
using qvx::view3d::FrameRateMeter;
using qvx::view3d::VideoCadence;

TEST(FrameRateTest, RatesShowFourPlacesAndOneDecimalRoundedHalfUp)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {59.94, "  59.9"},
        {59.95, "  60.0"},
        {0.25, "   0.3"},
        {0.0, "   0.0"},
        {1234.56, "1234.6"},
        {123456.0, "9999.9"},
        {-3.0, "   0.0"},
        {std::numeric_limits<double>::quiet_NaN(), "   0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatRate(c.value), c.text) << c.value;
}

TEST(FrameRateTest, ShownOnceASecondWithTheFramesDrawnInItAndTheAverageBusyFraction)
{
    FrameRateMeter meter;
    EXPECT_FALSE(meter.AddFrame(1000.0, 6.0, 2.0)) << "the first frame starts the count";
    // A frame every 20 ms: shown with the 51st, 1020 ms on, as 50 a second.
    int frame = 1;
    while (!meter.AddFrame(1000.0 + 20.0 * frame, 6.0, 2.0))
        ++frame;
    EXPECT_EQ(frame, 51);
    EXPECT_EQ(meter.Text(), "  50.0     0.8");
    // Within the second nothing new is shown, though the fractions are summed.
    EXPECT_FALSE(meter.AddFrame(2700.0, 2.0, 6.0));
    EXPECT_EQ(meter.Text(), "  50.0     0.8");
    // A view that drew only twice in 2.5 s (walked on a busy machine) says so.
    EXPECT_TRUE(meter.AddFrame(4520.0, 4.0, 4.0));
    EXPECT_EQ(meter.Text(), "   0.8     0.7");
}

TEST(FrameRateTest, OversampleThreeRecordsOneDrawnFrameInThree)
{
    VideoCadence cadence;
    EXPECT_FALSE(cadence.RecordThisFrame()) << "nothing is recorded before a video starts";
    cadence.Start(30.0, 3);
    // A third of a video frame of 1/30 s, in ticks of 0.0001 ms.
    EXPECT_EQ(cadence.TicksPerDrawnFrame(), 111111);
    std::vector<bool> recorded;
    for (int i = 0; i < 7; ++i)
        recorded.push_back(cadence.RecordThisFrame());
    EXPECT_EQ(recorded, (std::vector<bool>{true, false, false, true, false, false, true}));
    cadence.Start(25.0, 1);
    EXPECT_EQ(cadence.TicksPerDrawnFrame(), 400000);
    EXPECT_TRUE(cadence.RecordThisFrame());
    EXPECT_TRUE(cadence.RecordThisFrame());
    cadence.Stop();
    EXPECT_FALSE(cadence.RecordThisFrame());
}

} // namespace
