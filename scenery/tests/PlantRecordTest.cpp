/*
 * Stores plants as file bytes and as state records, reads them back and compares parameters and
 * skeletons, then checks placement by species code, foliage by day of the year and the green
 * pixels of a drawn plant. The tests seed CRandomMT before they make their first plant, so its
 * draws repeat from run to run. Damaged and outdated input is made by changing fields before
 * storing or by cutting the stored bytes. The drawing test needs an off-screen OpenGL context and
 * is skipped without one.
 */
#include "scenery/plant/WZRuleFractal.h"
#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "platform/gl/OffscreenGLContext.h"
#include "preferences/CWZPreferences.h"

#include "foundation/RandomMT.h"
#include "objects/ByteBuffer.h"
#include "objects/ObjectKinds.h"
#include "objects/tests/RecordBytes.h"
#include "scenery/testsupport/SceneryProgramKinds.h"

#include "scenery/tests/PlantSkeleton.h"
#include "scenery/tests/MadeFromState.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

using qvx::test::RecordArchive;

namespace {

// The bytes an older release wrote: the layout of export version 119, cut after the fields the
// version holds.
std::string OlderFile(WZRuleFractal& plant, bool withFlowers)
{
    RecordArchive archive;
    std::string bytes = archive.Store(plant, 119);
    // 20 bytes in all. They are cut from the end of the record, so this works only while the
    // flower fields are the last ones in that layout.
    constexpr size_t kFlowerBytes = 2 + 4 + 1 + 2 + 8 + 3;
    if (!withFlowers)
        bytes.resize(bytes.size() - kFlowerBytes);
    return bytes;
}


}  // namespace

TEST(PlantRecord, FileKeepsEveryParameterAndTheSameSkeleton)
{
    CRandomMT::Seed(11);
    WZRuleFractal plant;
    plant.PlaceAt(WZVector3(3.0, 4.0, 0.5), 44, 87.1);
    // 33 differs from the 21 days a Cherry gets, so a reader that fell back on the species' value
    // would be caught.
    plant.mBloomLength = 33;
    plant.mFlowerColor[1] = RGB(1, 2, 3);
    RecordArchive archive;
    const std::string bytes = archive.Store(plant);
    WZRuleFractal read;
    // Starts at 1 so that a Load which never sets it fails the check for zero.
    size_t unread = 1;
    ASSERT_EQ(archive.Load(bytes, read, qvx::kCurrentFileVersion, &unread), "");
    EXPECT_EQ(unread, 0u);
    for (const auto& f : WZRuleFractal::Fields().Fields()) {
        if (f.InFile() && f.IsValue()) {
            EXPECT_TRUE(qvx::fields::SameValue(f, plant, read, true)) << f.name;
        }
    }
    EXPECT_EQ(read.mName, "Cherry");
    qvx::test::ExpectSameSkeleton(plant, read);
}

TEST(PlantRecord, OlderFilesKeepFlowerDefaultsAndTheirDepth)
{
    CRandomMT::Seed(12);
    WZRuleFractal plant;
    plant.mRule = "F[+F][-F][#F][$F]";
    plant.mDepth = 4;
    plant.mMinFlowersPerBranch = 9;
    plant.mBloom = 12;
    RecordArchive archive;
    struct Case {
        int version;
        bool flowers;
        int depth;
        int minFlowers;
    };
    // The bytes come from one layout; the version given to Load decides how they are read. Depth 4
    // comes back as 2 at version 86 and as 4 at 87. Version 78 also gets 4 in place of 9 and 12,
    // because its bytes hold no flowers.
    for (const Case c : {Case{78, false, 2, 4}, Case{86, true, 2, 9}, Case{87, true, 4, 9}}) {
        SCOPED_TRACE(c.version);
        WZRuleFractal read;
        size_t unread = 1;
        ASSERT_EQ(archive.Load(OlderFile(plant, c.flowers), read, c.version, &unread), "");
        EXPECT_EQ(unread, 0u);
        EXPECT_EQ(read.mDepth, c.depth);
        EXPECT_EQ(read.mMinFlowersPerBranch, c.minFlowers);
        EXPECT_EQ(read.mBloom, c.flowers ? 12 : 4);
    }
}

TEST(PlantRecord, BadNumbersInFilesTakeDefaults)
{
    CRandomMT::Seed(13);
    WZRuleFractal plant;
    // The load still succeeds and replaces the three values: NaN by 1.0, -5.0 by 0.5 and 77 by 1.
    plant.mSizeFactor = std::nan("");
    plant.mWidthRandom = -5.0;
    plant.mLeafClustering = 77;
    RecordArchive archive;
    WZRuleFractal read;
    ASSERT_EQ(archive.Load(archive.Store(plant), read, qvx::kCurrentFileVersion), "");
    EXPECT_EQ(read.mSizeFactor, 1.0);
    EXPECT_EQ(read.mWidthRandom, 0.5);
    EXPECT_EQ(read.mLeafClustering, 1);
}

TEST(PlantRecord, StateRecordsRebuildTheSamePlantAndShortOnesFail)
{
    qvx::test::RegisterSceneryKindsForTests();
    CRandomMT::Seed(14);
    WZRuleFractal plant;
    plant.PlaceAt(WZVector3(1.0, 1.0, 0.0), 40, 87.1);
    ByteBuffer buffer;
    ASSERT_TRUE(plant.WriteState(buffer, 0, 0));
    const std::unique_ptr<WZObject> owned = qvx::test::MadeFromState(buffer);
    ASSERT_NE(owned, nullptr);
    auto* copy = dynamic_cast<WZRuleFractal*>(owned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mName, "Pine");
    EXPECT_EQ(copy->mSeed, plant.mSeed);
    qvx::test::ExpectSameSkeleton(plant, *copy);
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    // Tries every seventh length. The first two cuts, at 0 and 7, lie before the start of the read
    // at 12, so ReadState must also refuse an end below its start.
    for (const BYTE* cut = begin; cut < end; cut += 7) {
        WZRuleFractal target;
        EXPECT_EQ(target.ReadState(begin + 12, cut), nullptr);  // after the kind and the two markers
    }
}

TEST(PlantPlacement, SpeciesSetNameDepthAndSize)
{
    const double scale = 87.1;
    struct Case {
        int code;
        const char* name;
        int depth;
        double height;
    };
    // Codes 0 and 49 name no species yet still get a depth and a size. A height of 20 at scale
    // 87.1 allows sides from 0.8 * 20 / 87.1 = 0.184 to 0.230.
    for (const Case c : {Case{36, "Oak", 3, 20.0}, Case{48, "Redwood", 2, 20.0}, Case{0, "Not used", 2, 10.0},
                         Case{49, "Not used", 2, 10.0}}) {
        SCOPED_TRACE(c.code);
        CRandomMT::Seed(static_cast<std::uint32_t>(c.code) + 1);
        WZRuleFractal plant;
        plant.PlaceAt(WZVector3(5.0, 6.0, 0.0), c.code, scale);
        EXPECT_EQ(plant.mName, c.name);
        EXPECT_EQ(plant.mDepth, c.depth);
        const double side = plant.mEnd.x - plant.mStart.x;
        EXPECT_GE(side, 0.8 * c.height / scale - 1e-12);
        EXPECT_LE(side, c.height / scale + 1e-12);
        EXPECT_DOUBLE_EQ(plant.mStart.y - plant.mEnd.y, side);
        EXPECT_DOUBLE_EQ((plant.mStart.x + plant.mEnd.x) / 2.0, 5.0);
    }
}

TEST(PlantPlacement, MovingBackRestoresEveryEndAndScalingDoublesWidths)
{
    CRandomMT::Seed(21);
    WZRuleFractal plant;
    plant.PlaceAt(WZVector3(0.3, 0.1, 0.0), 36, 87.1);
    const WZRuleFractal before(plant);
    plant.Translate(WZVector3(0.1, -0.7, 0.3));
    plant.Translate(WZVector3(-0.1, 0.7, -0.3));
    for (size_t i = 0; i < plant.Segments().size(); ++i) {
        // Moving adds and subtracts the same numbers: only rounding could differ, and none may.
        EXPECT_NEAR(plant.Segments()[i].start.x, before.Segments()[i].start.x, 1e-15);
        EXPECT_NEAR(plant.Segments()[i].end.z, before.Segments()[i].end.z, 1e-15);
    }
    WZRuleFractal scaled(before);
    scaled.ScaleAbout(2.0, nullptr);
    for (size_t i = 0; i < scaled.Segments().size(); ++i)
        ASSERT_DOUBLE_EQ(scaled.StartWidths()[i], 2.0 * before.StartWidths()[i]);
    // Grown again from its settings, as a plan read back grows it, the plant keeps the scale once:
    // twice as high, not four times.
    const double high = scaled.mBoxMax.z - scaled.mBoxMin.z;
    // The tolerance of 0.35 tells the cases apart: a scale applied twice would give 2 * high and a
    // lost one 0.5 * high, both outside it.
    scaled.Grow(scaled.mDepth);
    scaled.RefreshBox();
    EXPECT_NEAR(scaled.mBoxMax.z - scaled.mBoxMin.z, high, 0.35 * high);
}

TEST(PlantFoliage, BloomAndSpringFollowTheLandscapeDay)
{
    CRandomMT::Seed(31);
    WZRuleFractal plant;
    plant.PlaceAt(WZVector3(), 44, 87.1);  // Cherry: flowers from "Mar 1" for 21 days
    plant.RefreshBox();
    // A thin twig carries foliage; the trunk base never does.
    size_t twig = 0;
    size_t trunk = 0;
    for (size_t i = 0; i < plant.Segments().size(); ++i) {
        if (plant.StartWidths()[i] < plant.StartWidths()[twig])
            twig = i;
        if (plant.StartWidths()[i] == plant.mMaxBranchWidth)
            trunk = i;
    }
    struct Case {
        int day;
        bool flowers;
        double flowerSize;
    };
    // The sizes fit twice the days since opening divided by 21, held between 0.4 and 1: day 65
    // gives 8 / 21 = 0.38, raised to 0.4, day 71 gives 20 / 21, and day 72 gives 22 / 21, cut to
    // 1. Day 82, 21 days after day 61, is the last with flowers.
    for (const Case c : {Case{60, false, 0.0}, Case{61, true, 0.4}, Case{65, true, 0.4}, Case{71, true, 20.0 / 21.0},
                         Case{72, true, 1.0}, Case{82, true, 1.0}, Case{83, false, 0.0}}) {
        SCOPED_TRACE(c.day);
        std::mt19937 random(7);
        const WZRuleFractal::Foliage f = plant.FoliageOn(twig, c.day, random);
        EXPECT_EQ(f.flowers > 0, c.flowers);
        EXPECT_NEAR(f.flowerSize, c.flowerSize, 1e-12);
    }
    std::mt19937 random(8);
    EXPECT_DOUBLE_EQ(plant.FoliageOn(twig, 61, random).leafSize, 0.3);  // the spring date
    EXPECT_DOUBLE_EQ(plant.FoliageOn(twig, 91, random).leafSize, 1.0);  // thirty days later
    EXPECT_EQ(plant.FoliageOn(twig, 30, random).leaves, 0);            // bare before spring
    EXPECT_EQ(plant.FoliageOn(trunk, 180, random).leaves, 0);
    EXPECT_EQ(plant.FoliageOn(trunk, 71, random).flowers, 0);
    // A weed's leaf range is empty: it takes its minimum.
    WZRuleFractal weed;
    weed.PlaceAt(WZVector3(), 39, 87.1);
    weed.RefreshBox();
    for (size_t i = 0; i < weed.Segments().size(); ++i)
        EXPECT_EQ(weed.FoliageOn(i, 180, random).leaves, 0);
    // A new plan's landscape stands in midsummer.
    CDocInfo plan;
    plan.SetSettingsDefaults(false);
    EXPECT_EQ(plan.mFractalSetting, 180);
}

namespace {

// Green pixels of a plant drawn from above on black, unlit; -1 without off-screen OpenGL.
int FoliagePixels(WZRuleFractal& plant)
{
    constexpr int kSide = 96;
    COffscreenGLContext context;
    if (!context.Create(kSide, kSide) || !context.MakeCurrent())
        return -1;
    glViewport(0, 0, kSide, kSide);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const WZVector3 lo = plant.mBoxMin, hi = plant.mBoxMax;
    // Six tenths of the wider side to each side of the centre leaves a margin: a box 2 wide gets
    // half = 1.2, so 0.2 stays free at either edge. One value for both directions keeps the
    // picture undistorted in the square viewport.
    const double half = std::max(hi.x - lo.x, hi.y - lo.y) * 0.6;
    const double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
    glOrtho(cx - half, cx + half, cy - half, cy + half, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    // The identity view looks down the z axis with x to the right and y up, which is the view from
    // above.
    glLoadIdentity();
    CDrawContext view;
    view.mNoListState = true;
    view.mEyePoint = WZVector3(cx, cy, 100.0);
    plant.Draw3D(view, 0, 0);
    glFinish();
    // Leaves are green; the trunk's brown has more red than green.
    int count = 0;
    for (const std::uint32_t pixel : context.ReadPixels()) {
        const int r = static_cast<int>(pixel & 0xFFu), g = static_cast<int>((pixel >> 8) & 0xFFu);
        const int b = static_cast<int>((pixel >> 16) & 0xFFu);
        // Green must lead red by more than 10: (89, 100, 0) counts and (90, 100, 0) does not.
        count += g > r + 10 && g > b ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(PlantFoliage, SummerLeavesBareWinterBranchesAndLeavesSwitchedOff)
{
    CDocInfo plan;
    CRandomMT::Seed(17);
    // The oak gets the plan's address, so changing mFractalSetting below changes the day it is
    // drawn for without placing it again.
    WZRuleFractal oak(&plan);
    oak.PlaceAt(WZVector3(), 36, 87.1);
    oak.RefreshBox();
    plan.mFractalSetting = 180;
    const int summer = FoliagePixels(oak);
    if (summer < 0)
        GTEST_SKIP() << "no off-screen OpenGL";
    EXPECT_GT(summer, 100);
    plan.mFractalSetting = 10;  // before the oak's spring
    EXPECT_EQ(FoliagePixels(oak), 0);
    // The summer day is set again first, so that only mShowLeaves can bring the count to zero.
    // prefs is passed to no call; the drawing has to find it, so it must stay alive until the
    // count is done.
    plan.mFractalSetting = 180;
    CWZPreferences prefs;
    prefs.mShowLeaves = 0;
    EXPECT_EQ(FoliagePixels(oak), 0);
}
