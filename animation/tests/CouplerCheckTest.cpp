/*
 * Checks when the link between two coupled cars is kept and when it is dropped. Each test car
 * bundles a group, its rolling stock record and a front coupler at a chosen x, and cars name each
 * other by group number. After one call for a pair, the tests read the neighbour numbers on both
 * records.
 */
#include "animation/CouplerCheck.h"
#include "animation/WZRollingStockData.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A coupler line: only its start matters to the reach.
class CouplerTestLine : public WZObject {
public:
    explicit CouplerTestLine(const WZVector3& start)
    {
        mKind = qvx::kKindLine;
        mStart = mEnd = start;
    }
};

// A car numbered n whose front coupler starts at x.
struct CouplerTestCar {
    CouplerTestCar(int number, double x) : coupler(WZVector3(x, 0, 0))
    {
        group.SetNumber(number);
        record = new WZRollingStockData();
        group.mRollingStock = record;
        record->mFrontCoupler = &coupler;
        record->mFrontCouplerLength = 0.3;
        record->mRearCoupler = nullptr;
    }
    // The front coupler is a member of this struct and not a separately allocated object, so the
    // record gives up its pointers before the group is destroyed.
    ~CouplerTestCar() { record->mFrontCoupler = record->mRearCoupler = nullptr; }
    CouplerTestLine coupler;
    WZGroup group;
    WZRollingStockData* record = nullptr;
};

TEST(CouplerCheckTest, HeadOnCarsStayCoupledWithinReachOfTheirCouplers)
{
    struct Case {
        double gap;
        bool kept;
    };
    // With two couplers of length 0.3 the reach ends somewhere between 1.19 and 1.3.
    for (const Case& c : {Case{1.0, true}, Case{1.19, true}, Case{1.3, false}}) {
        SCOPED_TRACE(c.gap);
        CouplerTestCar a(1, 0.0);
        CouplerTestCar b(2, c.gap);
        a.record->mFrontNeighbour = 2;
        // A non-zero value shows whether the coupling is cleared together with the neighbour
        // number.
        a.record->mFrontCoupling = 5;
        b.record->mFrontNeighbour = 1;
        qvx::CheckCouplingWith(a.group, b.group);
        EXPECT_EQ(a.record->mFrontNeighbour, c.kept ? 2 : 0);
        EXPECT_EQ(a.record->mFrontCoupling, c.kept ? 5 : 0);
        // The front check never drops the other car's link.
        EXPECT_EQ(b.record->mFrontNeighbour, 1);
    }
}

TEST(CouplerCheckTest, ACarNamedOnBothSidesLosesTheLinkOnBothCars)
{
    CouplerTestCar a(1, 0.0);
    // At 0.5 the cars are well within reach, so distance cannot be the reason for the drop. It
    // comes from b naming car 1 at both its front and its rear.
    CouplerTestCar b(2, 0.5);
    a.record->mFrontNeighbour = 2;
    b.record->mFrontNeighbour = b.record->mRearNeighbour = 1;
    qvx::CheckCouplingWith(a.group, b.group);
    EXPECT_EQ(a.record->mFrontNeighbour, 0);
    EXPECT_EQ(b.record->mFrontNeighbour, 0);
    EXPECT_EQ(b.record->mRearNeighbour, 0);
}

TEST(CouplerCheckTest, MissingCouplersOrRecordsDropOrIgnoreSafely)
{
    CouplerTestCar a(1, 0.0);
    CouplerTestCar b(2, 0.5);
    a.record->mRearNeighbour = 2;
    b.record->mFrontNeighbour = 1;
    // a has no rear coupler: the rear link cannot hold, and b's front link goes with it.
    qvx::CheckCouplingWith(a.group, b.group);
    EXPECT_EQ(a.record->mRearNeighbour, 0);
    EXPECT_EQ(b.record->mFrontNeighbour, 0);
    // This group has no rolling stock record, so there is nothing to compare with, and the link
    // naming it is left as it was.
    WZGroup plain;
    plain.SetNumber(3);
    a.record->mFrontNeighbour = 3;
    qvx::CheckCouplingWith(a.group, plain);
    EXPECT_EQ(a.record->mFrontNeighbour, 3);
}

} // namespace
