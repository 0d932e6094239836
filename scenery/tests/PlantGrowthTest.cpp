#include "scenery/plant/WZRuleFractal.h"

#include "foundation/RandomMT.h"

#include "scenery/tests/PlantSkeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A plant on a 2 m square at the origin, grown by the given rule and depth.
WZRuleFractal& Shaped(WZRuleFractal& p, const char* rule, int depth)
{
    p.mStart = WZVector3(-1.0, 1.0, 0.0);
    p.mEnd = WZVector3(1.0, -1.0, 0.0);
    p.mRule = rule;
    p.mDepth = static_cast<BYTE>(depth);
    p.Grow();
    return p;
}


}  // namespace

TEST(PlantGrowth, SegmentCountsOfRules)
{
    struct Case {
        const char* rule;
        int depth;
        size_t least, most;
    };
    const Case cases[] = {
        // At most 4^(depth + 1): a bracket at an outer level starts with the segment its inner
        // expansion already drew from the same turtle state, and repeats are laid down once (how many
        // depends on the droop draws, so on where the shared twister stands: its seed does not
        // rewind it).
        {"F[+F][-F][#F]", 0, 4, 4},
        {"F[+F][-F][#F]", 1, 16 - 3, 16 - 2},
        {"F[+F][-F][#F]", 2, 64 - 24, 64 - 16},
        {"", 3, 0, 0},
        {"+-#$[]*2", 3, 0, 0},
        {"*F", 2, 1, 1},      // a zero step: one zero-length segment, the rest repeat it
        {"f", 3, 1, 1},
        {"]]F[+F", 1, 4, 4},  // closing brackets with nothing saved change nothing
    };
    CRandomMT::Seed(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " depth " + std::to_string(c.depth));
        WZRuleFractal plant;
        Shaped(plant, c.rule, c.depth);
        EXPECT_GE(plant.Segments().size(), c.least);
        EXPECT_LE(plant.Segments().size(), c.most);
        EXPECT_FALSE(plant.mGrowthCut);
    }
}

TEST(PlantGrowth, NoTwoSegmentsLaidRepeatEachOther)
{
    // The repeat index against the pairwise test it stands for, on plants placed on and off the
    // index's cell sides.
    struct Case {
        const char* rule;
        int depth;
        double x;
    };
    const Case cases[] = {
        {"F[+F][-F][#F]", 3, 0.0},
        {"F[+F][-F][#F]F[+F][-F][#F]F", 2, 0.0000005},
        {"F[+F]*0F[-F]F", 3, 12.3456789},
    };
    const double near = 1e-16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        CRandomMT::Seed(7);
        WZRuleFractal plant;
        plant.mStart = WZVector3(c.x - 1.0, 1.0, 0.0);
        plant.mEnd = WZVector3(c.x + 1.0, -1.0, 0.0);
        plant.mRule = c.rule;
        plant.mDepth = static_cast<BYTE>(c.depth);
        plant.Grow();
        const auto& segments = plant.Segments();
        ASSERT_GT(segments.size(), 10u);
        size_t repeats = 0;
        for (size_t i = 0; i < segments.size(); ++i) {
            for (size_t j = i + 1; j < segments.size(); ++j) {
                repeats += (segments[i].start - segments[j].start).LengthSq() < near &&
                           (segments[i].end - segments[j].end).LengthSq() < near;
            }
        }
        EXPECT_EQ(repeats, 0u);
    }
}

TEST(PlantGrowth, FirstSegmentRisesFromTheBaseAndTheSunPullsUp)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        CRandomMT::Seed(seed);
        WZRuleFractal plant;
        Shaped(plant, "F[+F][-F][#F]", 2);
        const double size = 2.0;
        const WZRuleFractal::Segment& first = plant.Segments().front();
        EXPECT_TRUE(qvx::test::SamePoint(first.start, plant.mBase));
        EXPECT_EQ(first.end.x, plant.mBase.x);
        EXPECT_EQ(first.end.y, plant.mBase.y);
        EXPECT_NEAR(first.end.z - first.start.z, size / (plant.mStepRandom + 3.0), 1e-12);
        EXPECT_GE(plant.mSunPull.z, size / 19.0 - 1e-12);
        EXPECT_LE(plant.mSunPull.z, size / 16.0 + 1e-12);
    }
}

TEST(PlantGrowth, FactorsAfterAStarScaleTheStep)
{
    CRandomMT::Seed(2);
    WZRuleFractal plant;
    Shaped(plant, "*.25F*4F", 0);
    ASSERT_EQ(plant.Segments().size(), 2u);
    const double first = (plant.Segments()[0].end - plant.Segments()[0].start).Length();
    const double second = (plant.Segments()[1].end - plant.Segments()[1].start).Length();
    EXPECT_NEAR(first, 2.0 / (plant.mStepRandom + 3.0) / 4.0, 1e-12);
    EXPECT_NEAR(second, 4.0 * first, 1e-12);
    // A number of any length is read whole, without a fixed buffer.
    Shaped(plant, ("*" + std::string(300, '1') + ".5F").c_str(), 0);
    EXPECT_EQ(plant.Segments().size(), 1u);
}

TEST(PlantGrowth, LimitsKeepWhatGrewAndTheRuleAsRead)
{
    CRandomMT::Seed(3);
    WZRuleFractal plant;
    Shaped(plant, "F", 0);
    plant.mRule = "FF";
    plant.mDepth = 40;
    struct Case {
        WZRuleFractal::GrowthLimits limits;
        size_t least, most;
    };
    // Symbols count the F that recurse as well: 300 of them lay down fewer than 150 segments.
    for (const Case& c : {Case{{500, 1000000, 10}, 500, 500}, Case{{1000000, 300, 10}, 100, 149}}) {
        plant.Grow(-1, c.limits);
        EXPECT_TRUE(plant.mGrowthCut);
        EXPECT_GE(plant.Segments().size(), c.least);
        EXPECT_LE(plant.Segments().size(), c.most);
    }
    EXPECT_EQ(plant.mDepth, 40);
    const WZRuleFractal::GrowthLimits program;
    EXPECT_EQ(program.segments, 1000000u);
    EXPECT_EQ(program.symbols, 20000000);
    const std::string deep = std::string(program.stack + 1, '[') + "F";
    Shaped(plant, deep.c_str(), 0);
    EXPECT_TRUE(plant.mGrowthCut);
    EXPECT_TRUE(plant.Segments().empty());
    EXPECT_EQ(plant.mRule.GetLength(), static_cast<int>(program.stack + 2));
}

TEST(PlantGrowth, GrowsTheSameEveryTimeAndRotatingBackRestoresIt)
{
    CRandomMT::Seed(4);
    WZRuleFractal plant;
    Shaped(plant, "F[+F][-F][#F]", 3);
    WZRuleFractal copy(plant);
    qvx::test::ExpectSameSkeleton(plant, copy);
    copy.Grow();
    qvx::test::ExpectSameSkeleton(plant, copy);
    const double heading = plant.mHeadingOffset;
    plant.RotateZ(WZRotation::FromAngle(0.7, WZVector3()));
    EXPECT_EQ(plant.mHeadingOffset, heading + 0.7);
    plant.RotateZ(WZRotation::FromAngle(-0.7, WZVector3()));
    EXPECT_EQ(plant.mHeadingOffset, heading + 0.7 - 0.7);
    EXPECT_TRUE(qvx::test::SamePoint(plant.mStart, copy.mStart));
    qvx::test::ExpectSameSkeleton(plant, copy);
}

TEST(PlantGrowth, FitScalesOnceAndAFitWithinOnePercentGrowsOnce)
{
    CRandomMT::Seed(5);
    WZRuleFractal plant;
    Shaped(plant, "F[+F][-F][#F]", 2);
    const auto ratio = [&] { return (plant.mEnd - plant.mStart).Length() / (plant.mBoxMax - plant.mBoxMin).Length(); };
    plant.RegrowAndFit();
    EXPECT_NE(plant.mSizeFactor, 1.0);
    // Each fit scales by the ratio once; repeated, the fits settle, and then one leaves the size.
    double size = 0.0;
    for (int i = 0; i < 30 && plant.mSizeFactor != size; ++i) {
        size = plant.mSizeFactor;
        plant.RegrowAndFit();
    }
    EXPECT_EQ(plant.mSizeFactor, size);
    EXPECT_NEAR(ratio(), 1.0, 0.01);
    // Nothing grows from an empty rule: the size stays.
    plant.mRule = "+-";
    plant.mSizeFactor = 0.75;
    plant.RegrowAndFit();
    EXPECT_EQ(plant.mSizeFactor, 0.75);
}
