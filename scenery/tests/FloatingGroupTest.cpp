#include "scenery/water/CFluidObject.h"

#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "scenery/water/WZWater.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// A one-metre sheet of water at 0.25 on a 32 x 32 grid.
WZWater* AddWater(CDocInfo& doc, double x0, double y0)
{
    auto* water = new WZWater(&doc);
    water->mStart = WZVector3(x0, y0, 0.25);
    water->mEnd = WZVector3(x0 + 1.0, y0 + 1.0, 0.25);
    water->SetRows(32);
    water->SetColumns(32);
    doc.AssignObjectNumber(water, FALSE, nullptr);
    doc.AddObject(water, TRUE, FALSE);
    return water;
}

WZPolygon* Face(CDocInfo& doc, std::initializer_list<WZVector3> points)
{
    auto* face = new WZPolygon(&doc);
    for (const WZVector3& p : points)
        face->AppendPoint(p);
    return face;
}

// A flat-bottomed box 0.2 m across centred on (x, y), its bottom at z, with one side sloping out
// towards +x (its face turned outward).
WZGroup* AddBoat(CDocInfo& doc, double x, double y, double z)
{
    auto* boat = new WZGroup(&doc);
    boat->AddMember(Face(doc, {WZVector3(x - 0.1, y - 0.1, z), WZVector3(x + 0.1, y - 0.1, z),
                               WZVector3(x + 0.1, y + 0.1, z), WZVector3(x - 0.1, y + 0.1, z)}));
    boat->AddMember(Face(doc, {WZVector3(x + 0.1, y + 0.1, z), WZVector3(x + 0.15, y + 0.1, z + 0.2),
                               WZVector3(x + 0.15, y - 0.1, z + 0.2), WZVector3(x + 0.1, y - 0.1, z)}));
    boat->mGroupCenter = WZVector3(x, y, z);
    boat->SetReflectsWater(TRUE);
    doc.AssignObjectNumber(boat, FALSE, nullptr);
    doc.AddObject(boat, TRUE, FALSE);
    return boat;
}

CFluidObject* FootprintOf(const WZGroup& group)
{
    return dynamic_cast<CFluidObject*>(group.mFluidSurface);
}

class FloatingGroup : public ::testing::Test {
protected:
    void SetUp() override { qvx::test::RegisterSceneryKindsForTests(); }
    CDocInfo doc;
};

} // namespace

TEST_F(FloatingGroup, ARestingHullMasksTheWavesUnderItAndOnlyThere)
{
    WZWater* water = AddWater(doc, 0.0, 0.0);
    WZGroup* boat = AddBoat(doc, 0.5, 0.5, 0.2);
    water->PrepareFor3D();
    boat->PrepareFor3D();
    CFluidObject* footprint = FootprintOf(*boat);
    ASSERT_NE(footprint, nullptr);
    EXPECT_EQ(footprint->mWaterNumber, water->GetNumber());
    EXPECT_NE(footprint->mHeadingMember, nullptr);
    // The box's diagonal over 1/32 m cells, plus two, made even.
    EXPECT_EQ(footprint->mRows, 14);
    CFluidSurface& grid = *water->Simulation().Surface();
    EXPECT_EQ(grid.mMaskObstacles, footprint);
    EXPECT_EQ(grid.mPushSources, nullptr);

    water->Step(16.0, WaterSimulation::Clock{});
    water->Step(16.0, WaterSimulation::Clock{});
    EXPECT_LT(grid.mObstruction.At(16, 16), 0.01);  // under the flat bottom
    EXPECT_EQ(grid.mObstruction.At(2, 2), 1.0);     // open water
    EXPECT_EQ(grid.mObstruction.At(16, 28), 1.0);

    // Deleting the boat takes its footprint out of the grid.
    doc.RemoveObject(boat, FALSE, FALSE);
    delete boat;
    EXPECT_EQ(grid.mMaskObstacles, nullptr);
    water->Step(16.0, WaterSimulation::Clock{});
    EXPECT_EQ(grid.mObstruction.At(16, 16), 1.0);
}

TEST_F(FloatingGroup, TheRecordedWaterWinsOverANearerOneUntilItIsGone)
{
    WZWater* first = AddWater(doc, 0.0, 0.0);
    WZGroup* boat = AddBoat(doc, 0.5, 0.5, 0.2);
    boat->PrepareFor3D();
    ASSERT_NE(FootprintOf(*boat), nullptr);
    EXPECT_EQ(doc.FindWaterFor(boat), first);

    // A second water right under the boat's centre: the recorded number still finds the first.
    WZWater* second = AddWater(doc, 0.45, 0.45);
    EXPECT_EQ(doc.FindWaterFor(boat), first);
    boat->PrepareFor3D();
    EXPECT_EQ(FootprintOf(*boat)->mWaterNumber, first->GetNumber());

    // The first one deleted: its grid lets the footprint go, and the next update finds the second.
    doc.RemoveObject(first, FALSE, FALSE);
    delete first;
    EXPECT_EQ(FootprintOf(*boat)->mSurface, nullptr);
    EXPECT_EQ(doc.FindWaterFor(boat), second);
    boat->PrepareFor3D();
    ASSERT_NE(FootprintOf(*boat), nullptr);
    EXPECT_EQ(FootprintOf(*boat)->mWaterNumber, second->GetNumber());
    EXPECT_EQ(FootprintOf(*boat)->mSurface, second->Simulation().Surface());
}

TEST_F(FloatingGroup, NothingFloatsAboveTheWaterOrWithoutTheSwitch)
{
    AddWater(doc, 0.0, 0.0);
    WZGroup* high = AddBoat(doc, 0.5, 0.5, 0.3);
    WZGroup* plain = AddBoat(doc, 0.3, 0.3, 0.2);
    plain->SetReflectsWater(FALSE);
    high->PrepareFor3D();
    plain->PrepareFor3D();
    EXPECT_EQ(high->mFluidSurface, nullptr);
    EXPECT_EQ(plain->mFluidSurface, nullptr);
}

TEST_F(FloatingGroup, AMovingHullPushesWaterDownAheadOfItsLeadingSide)
{
    WZWater* water = AddWater(doc, 0.0, 0.0);
    WZGroup* boat = AddBoat(doc, 0.5, 0.5, 0.1);  // deep: the side is under water for a few cells
    boat->mGroupFlags3 |= 0x0001;  // animated
    water->PrepareFor3D();
    boat->PrepareFor3D();
    CFluidObject* footprint = FootprintOf(*boat);
    ASSERT_NE(footprint, nullptr);
    CFluidSurface& grid = *water->Simulation().Surface();
    EXPECT_EQ(grid.mPushSources, footprint);

    // Moving along +x the sloping side at +x leads: water goes down there; the flat bottom behind it
    // pushes nothing.
    boat->mGroupCenter.x += 0.01;
    footprint->Step(16.0);
    double ahead = 0.0, behind = 0.0;
    for (int k = 0; k < footprint->mRows; ++k) {
        for (int j = 0; j < footprint->mCols; ++j) {
            const double v = footprint->At(k, j);
            (j >= footprint->mCols / 2 ? ahead : behind) += v;
        }
    }
    EXPECT_LT(ahead, 0.0);
    EXPECT_EQ(behind, 0.0);
    // Standing still the next step, the travel keeps its raw (tiny) value and stamps nothing.
    footprint->Step(16.0);
    for (double v : footprint->mData)
        EXPECT_NEAR(v, 0.0, 1e-9);
}

TEST_F(FloatingGroup, ACarBodysFootprintFollowsItsCar)
{
    WZGroup* car = AddBoat(doc, 0.5, 0.5, 0.2);
    WZGroup* body = AddBoat(doc, 0.3, 0.3, 0.2);
    WZGroup* loose = AddBoat(doc, 0.7, 0.7, 0.2);
    body->SetFollowsLinkedGroup(TRUE);
    body->mLinkedGroup = car;
    loose->SetFollowsLinkedGroup(TRUE);  // following, but nothing to follow
    struct Case {
        WZGroup* group;
        WZGroup* owner;
    };
    for (const Case& c : {Case{car, car}, Case{body, car}, Case{loose, loose}}) {
        CFluidObject footprint(4);
        footprint.AttachSurface(*c.group);
        EXPECT_EQ(footprint.mOwner, c.owner);
    }
    body->mLinkedGroup = nullptr;
}

TEST_F(FloatingGroup, AHullWithoutAHeadingStampsTheOutsideValues)
{
    // One face whose first edge stands upright: no heading can be read from it.
    WZWater* water = AddWater(doc, 0.0, 0.0);
    auto* raft = new WZGroup(&doc);
    raft->AddMember(Face(doc, {WZVector3(0.4, 0.4, 0.1), WZVector3(0.4, 0.4, 0.2), WZVector3(0.6, 0.6, 0.1)}));
    raft->mGroupCenter = WZVector3(0.5, 0.5, 0.1);
    raft->SetReflectsWater(TRUE);
    doc.AssignObjectNumber(raft, FALSE, nullptr);
    doc.AddObject(raft, TRUE, FALSE);
    water->PrepareFor3D();
    raft->PrepareFor3D();
    CFluidObject* footprint = FootprintOf(*raft);
    ASSERT_NE(footprint, nullptr);
    EXPECT_EQ(footprint->mHeadingMember, nullptr);
    footprint->Fill(0.5);
    footprint->Step(16.0);
    for (double v : footprint->mData)
        EXPECT_EQ(v, 1.0);  // resting: the outside value lets the waves through
}

TEST_F(FloatingGroup, WhileAVideoIsRecordedAMovingHullPushesByTheCubeOfTheFrameMultiple)
{
    WZWater* water = AddWater(doc, 0.0, 0.0);
    WZGroup* boat = AddBoat(doc, 0.5, 0.5, 0.1);
    boat->mGroupFlags3 |= 0x0001;  // animated
    water->PrepareFor3D();
    boat->PrepareFor3D();
    CFluidObject* footprint = FootprintOf(*boat);
    ASSERT_NE(footprint, nullptr);
    // The same move from the same place, once drawn frame by frame and once recorded at 2.
    const auto pushAfterMove = [&](int multiple) {
        CFluidObject::SetVideoFrameMultiple(multiple);
        footprint->Step(16.0);
        boat->mGroupCenter.x += 0.01;
        footprint->Step(16.0);
        boat->mGroupCenter.x -= 0.01;
        return footprint->mData;
    };
    const auto plain = pushAfterMove(1);
    const auto recorded = pushAfterMove(2);
    CFluidObject::SetVideoFrameMultiple(1);
    ASSERT_EQ(plain.size(), recorded.size());
    double total = 0.0;
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_DOUBLE_EQ(recorded[i], 8.0 * plain[i]);
        total += plain[i];
    }
    EXPECT_LT(total, 0.0);
}
