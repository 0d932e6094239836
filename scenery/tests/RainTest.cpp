/*
 * Steps a WaterSimulation and its raindrops by hand and checks what a drop stamps on the surface,
 * where drops may land and how many are in flight at once. Settings come from Rainy, and the same
 * ones go to Build and to the calls that place drops or step the water, so that grid and placement
 * agree. Frames are driven through a Clock whose time advances by 1000 / fps ms.
 */
#include "scenery/water/WaterSimulation.h"

#include "foundation/RandomMT.h"

#include <gtest/gtest.h>

namespace {

WaterSimulation::Settings Rainy(int rows, int cols, int intensity)
{
    WaterSimulation::Settings s;
    s.rows = rows;
    s.cols = cols;
    s.rainIntensity = intensity;
    return s;
}

int DropsInUse(WaterSimulation& w)
{
    int n = 0;
    for (int i = 0; i < WaterSimulation::kDropSlots; ++i)
        n += w.Drop(i).mInUse ? 1 : 0;
    return n;
}

// Steps a water for a second of frames of the given rate.
void RunFrames(WaterSimulation& w, const WaterSimulation::Settings& s, double fps, int frames)
{
    WaterSimulation::Clock clock;
    clock.framesPerSecond = fps;
    for (int i = 0; i < frames; ++i) {
        clock.nowMs = 1000.0 + i * 1000.0 / fps;
        w.Step(1000.0 / fps, s, clock);
    }
}

}  // namespace

TEST(Raindrop, StampsFiveStepsCentreFirstThenLeaves)
{
    CRandomMT::Seed(5);
    WaveTimer timer;
    WaterSimulation w(&timer);
    const auto s = Rainy(32, 32, 10);
    w.Build(s);
    CRaindrop& drop = w.Drop(0);
    ASSERT_TRUE(w.PlaceDrop(drop, s, 1.0));
    drop.mRemaining = 0.0;  // every step uses up the phase
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        drop.Step(16.0);
        ASSERT_EQ(w.Surface()->mAddSources, &drop);
        // The stamp weakens with each step: the centre gets -0.05 of the strength in step 1 and
        // -0.0167 in step 5. Step 1 sets the centre alone; from step 2 the edges take 0.28 of it
        // and the corners 0.11.
        const double v = drop.At(1, 1);
        EXPECT_DOUBLE_EQ(v, -0.1 * drop.mStrength / (step + 1));
        const double edge = step == 1 ? 0.0 : 0.28 * v;
        const double corner = step == 1 ? 0.0 : 0.11 * v;
        EXPECT_DOUBLE_EQ(drop.At(0, 1), edge);
        EXPECT_DOUBLE_EQ(drop.At(2, 1), edge);
        EXPECT_DOUBLE_EQ(drop.At(0, 0), corner);
        EXPECT_DOUBLE_EQ(drop.At(2, 2), corner);
    }
    // The sixth step takes the drop off the surface and gives its slot back.
    drop.Step(16.0);
    EXPECT_EQ(w.Surface()->mAddSources, nullptr);
    EXPECT_FALSE(drop.mInUse);
    EXPECT_EQ(drop.mSurface, nullptr);
}

TEST(Raindrop, WaveTrainDropStampsOnce)
{
    CRandomMT::Seed(6);
    WaveTimer timer{5000.0};
    WaterSimulation w(&timer);
    auto s = Rainy(32, 32, 10);
    s.waveTrain = true;
    w.Build(s);
    CRaindrop& drop = w.Drop(0);
    ASSERT_TRUE(w.PlaceDrop(drop, s, 1.0));
    drop.Step(16.0);
    EXPECT_EQ(w.Surface()->mAddSources, &drop);
    EXPECT_EQ(drop.mPhase, CRaindrop::kWaveTrainPhase);
    // mRemaining was left alone here: a wave-train drop leaves on its second step anyway.
    drop.Step(16.0);
    EXPECT_EQ(w.Surface()->mAddSources, nullptr);
}

TEST(Rain, PlacementKeepsFourCellsFromEveryBorderAndSkipsSmallGrids)
{
    CRandomMT::Seed(7);
    WaveTimer timer;
    WaterSimulation w(&timer);
    const auto s = Rainy(12, 20, 10);
    w.Build(s);
    CRaindrop drop;
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(w.PlaceDrop(drop, s, 2.0));
        ASSERT_GE(drop.mRowOffset, 4);
        ASSERT_GE(drop.mColOffset, 4);
        // Twelve rows are 0 to 11, so the offset may be 4 to 7 and the three-row patch ends at row
        // 9 at the latest.
        ASSERT_LE(drop.mRowOffset + 2, 12 - 1 - 2);
        ASSERT_LE(drop.mColOffset + 2, 20 - 1 - 2);
    }
    // By the same bounds 8 rows would need an offset of at least 4 and at most 3, so no place is
    // left, however wide the grid is.
    for (const int size : {1, 8}) {
        WaterSimulation small(&timer);
        const auto t = Rainy(size, 40, 10);
        small.Build(t);
        EXPECT_FALSE(small.PlaceDrop(drop, t, 1.0)) << size;
        RunFrames(small, t, 60.0, 30);
        EXPECT_EQ(DropsInUse(small), 0);
    }
}

TEST(Rain, IntensityAndFrameRateLimitTheDrops)
{
    struct Case {
        int intensity;
        double fps;
        int slots;      // no drop beyond these
        int mostDrops;  // drops in flight at once
    };
    // One drop falls per frame and lives 100 ms and five more frames: 10 frames at 60 fps, 17 at 120.
    for (const Case c : {Case{0, 60.0, 0, 0}, Case{255, 25.0, 3, 3}, Case{255, 60.0, 16, 10},
                         Case{255, 120.0, 16, 16}}) {
        SCOPED_TRACE(std::to_string(c.intensity) + " at " + std::to_string(c.fps));
        CRandomMT::Seed(8);
        WaveTimer timer;
        WaterSimulation w(&timer);
        const auto s = Rainy(64, 64, c.intensity);
        w.Build(s);
        WaterSimulation::Clock clock;
        clock.framesPerSecond = c.fps;
        int most = 0;
        for (int i = 0; i < 200; ++i) {
            clock.nowMs = 1000.0 + i * 1000.0 / c.fps;
            w.Step(1000.0 / c.fps, s, clock);
            most = std::max(most, DropsInUse(w));
            // Looks at the slots past the limit, from slot 0 on when the intensity is 0. A drop in
            // a late slot fails here even if the total is small.
            for (int slot = c.slots; slot < WaterSimulation::kDropSlots; ++slot)
                ASSERT_FALSE(w.Drop(slot).mInUse) << slot;
        }
        EXPECT_EQ(most, c.mostDrops);
    }
}
