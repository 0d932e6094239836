/*
 * Drives the property pages without a window: a test fills a page from its object with SetUp,
 * changes the page's fields and calls Ok, which writes to the object or refuses. The checks then
 * look at the object, so they show what was stored and that a refused page stored nothing.
 * PlantParameters answers 0 for success, where the water, leaf and flower pages answer true.
 */
#include "scenery/plant/PlantPages.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/tunnel/TunnelPage.h"
#include "scenery/tunnel/WZTunnelOpening.h"
#include "scenery/water/WZWater.h"
#include "scenery/water/WaterPage.h"

#include "foundation/RandomMT.h"
#include "objects/DocumentModel.h"

#include <gtest/gtest.h>

TEST(WaterPage, RowsAndColumnsOutsideTheRangeAreRefused)
{
    IDocumentModel doc;
    struct Case {
        int rows, columns, rain;
        bool taken;
    };
    for (const Case c : {Case{0, 10, 0, false}, Case{1001, 10, 0, false}, Case{10, 1001, 0, false},
                         Case{10, 10, 256, false}, Case{1, 1000, 255, true}, Case{1000, 1, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        WZWater water;
        water.mEnd = WZVector3(2.0, 2.0, 0.0);
        WaterPage page(water, doc);
        page.SetUp();
        EXPECT_EQ(page.rows, 128);
        page.rows = c.rows;
        page.columns = c.columns;
        page.rainSize = c.rain;
        // Set in the refused cases too, to show that a page is taken whole or not at all: one bad
        // number keeps the boundary at 0 as well.
        page.boundary = WaterPage::kBoundaryAbsorb;
        EXPECT_EQ(page.Ok(), c.taken);
        EXPECT_EQ(water.mRows, c.taken ? c.rows : 128);
        EXPECT_EQ(water.mColumns, c.taken ? c.columns : 128);
        EXPECT_EQ(water.mBoundary, c.taken ? 1 : 0);  // "Absorb" stores 1
    }
}

TEST(PlantPages, ChoicesAndDatesMapToTheStoredValues)
{
    EXPECT_EQ(qvx::plant::DepthOfComplexity(3), 5);  // "Very high"
    struct Date {
        const char* name;
        int index;
    };
    // A month has two entries: Mar 1 is 2 * 2 = 4 and Dec 15 is 11 * 2 + 1 = 23. Dec 31 starts no
    // half month and gives -1, as an empty name does.
    for (const Date d : {Date{"Jan 1", 0}, Date{"Mar 1", 4}, Date{"Jun 1", 10}, Date{"Sep 1", 16},
                         Date{"Dec 1", 22}, Date{"Dec 15", 23}, Date{"Dec 31", -1}, Date{"", -1}}) {
        EXPECT_EQ(qvx::plant::HalfMonthIndex(d.name), d.index) << d.name;
        if (d.index >= 0) {
            EXPECT_EQ(qvx::plant::HalfMonthName(d.index), d.name);
        }
    }
    CRandomMT::Seed(41);
    WZRuleFractal plant;
    plant.PlaceAt(WZVector3(), 37, 87.1);
    PlantPage page(plant);
    page.SetUp();
    page.complexity = 3;
    page.Ok();
    EXPECT_EQ(plant.mDepth, 5);
}

TEST(PlantPages, CountsAbove255AndUnpairedBracketsAreRefused)
{
    CRandomMT::Seed(42);
    WZRuleFractal plant;
    PlantLeafPage leaves(plant);
    leaves.SetUp();
    leaves.mostLeaves = 300;
    EXPECT_FALSE(leaves.Ok());
    EXPECT_EQ(plant.mMaxLeavesPerBranch, 7);
    leaves.mostLeaves = 255;
    leaves.seasons[0] = qvx::plant::HalfMonthIndex("Mar 15");
    EXPECT_TRUE(leaves.Ok());
    EXPECT_EQ(plant.mMaxLeavesPerBranch, 255);
    EXPECT_EQ(plant.mSpring, 5);

    PlantFlowerPage flowers(plant);
    flowers.SetUp();
    flowers.leastFlowers = 1000;
    EXPECT_FALSE(flowers.Ok());
    EXPECT_EQ(plant.mMinFlowersPerBranch, 4);

    PlantParameters parameters(plant);
    parameters.SetUp();
    EXPECT_EQ(parameters.widthLeast, 100 - 60);
    // The second closing bracket has no partner, so the rule is refused and the plant keeps the
    // one it had.
    parameters.rule = "F[+F]]";
    EXPECT_EQ(parameters.Ok(), 5378u);
    EXPECT_EQ(plant.mRule, "F[+F][-F][#F]");
    parameters.rule = "F[+F]F";
    // The page shows the complement of the stored number: 30 entered here is stored as 100 - 30 =
    // 70.
    parameters.sunLeast = 30;
    EXPECT_EQ(parameters.Ok(), 0u);
    EXPECT_EQ(plant.mRule, "F[+F]F");
    EXPECT_EQ(plant.mSunBasis, 70);
}

TEST(TunnelPage, SliderIsTheSlopeFromTheMiddle)
{
    IDocumentModel doc;
    WZTunnelOpening tunnel;
    tunnel.mStart = WZVector3(0.0, 0.0, 0.0);
    tunnel.mEnd = WZVector3(0.0, 1.0, 0.0);
    tunnel.SetSlope(-40);
    TunnelPage page(tunnel, doc);
    page.SetUp();
    EXPECT_EQ(page.slider, 140);
    EXPECT_FALSE(page.RecutWarningShown());
    // The slope is 100 minus the slider: -40 showed as 140, and 0 stores 100.
    page.slider = 0;  // the right end descends to the ground
    EXPECT_TRUE(page.RecutWarningShown());
    // Unreadable text leaves the height as it was but does not stop the slope from being taken.
    page.height = "not a length";
    const double height = tunnel.GetHeight();
    page.Ok();
    EXPECT_EQ(tunnel.GetSlope(), 100);
    EXPECT_EQ(tunnel.GetHeight(), height);
    // OK without an edit keeps the height bit for bit, though it shows rounded.
    tunnel.SetHeight(0.123456789);
    page.SetUp();
    page.Ok();
    EXPECT_EQ(tunnel.GetHeight(), 0.123456789);
    page.height = doc.FormatLength(0.25);
    page.Ok();
    EXPECT_NEAR(tunnel.GetHeight(), 0.25, 1e-9);
}
