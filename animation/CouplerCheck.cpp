/*
 * Tests the links two cars hold to each other by group number and clears those whose couplers are
 * missing or too far apart. The front link of the first car is settled before its rear link, and
 * links dropped from the other car in the first part are already gone in the second.
 */
#include "animation/CouplerCheck.h"

#include "animation/WZRollingStockData.h"
#include "objects/WZGroup.h"

#include <cmath>

namespace qvx {

namespace {

bool WithinReach(const WZObject* a, double aLength, const WZObject* b, double bLength)
{
    if (a == nullptr || b == nullptr)
        return false;
    const double distanceSq = WZVector3::PlanDistanceSq(a->GetStartPoint(), b->GetStartPoint());
    // Couplers of lengths 0.02 and 0.03 reach 0.1; a distance of exactly 0.1 is out of reach.
    const double reach = 2.0 * (aLength + bLength);
    return std::sqrt(distanceSq) < reach;
}

void DropFront(WZRollingStockData& r)
{
    r.mFrontNeighbour = 0;
    r.mFrontCoupling = 0;
}

void DropRear(WZRollingStockData& r)
{
    r.mRearNeighbour = 0;
    r.mRearCoupling = 0;
}

// A car named as both neighbours of the other: both of the other's links go.
bool DropDoubleLink(WZRollingStockData& q, int n)
{
    if (q.mFrontNeighbour != n || q.mRearNeighbour != n)
        return false;
    DropFront(q);
    DropRear(q);
    return true;
}

} // namespace

void CheckCouplingWith(WZGroup& car, WZGroup& other)
{
    auto* r = dynamic_cast<WZRollingStockData*>(car.GetRollingStockData());
    auto* q = dynamic_cast<WZRollingStockData*>(other.GetRollingStockData());
    if (r == nullptr || q == nullptr || r == q)
        return;
    const int n = car.GetNumber();
    const int m = other.GetNumber();
    if (r->mFrontNeighbour == m) {
        bool holds = false;
        // The double link is dropped before the rear test below reads the other car's record, so
        // that test then fails too and this car loses its front link.
        if (q->mFrontNeighbour == n && !DropDoubleLink(*q, n))
            holds = WithinReach(q->mFrontCoupler, q->mFrontCouplerLength, r->mFrontCoupler, r->mFrontCouplerLength);
        if (!holds && q->mRearNeighbour == n)
            holds = WithinReach(q->mRearCoupler, q->mRearCouplerLength, r->mFrontCoupler, r->mFrontCouplerLength);
        if (!holds)
            DropFront(*r);
    }
    if (r->mRearNeighbour == m) {
        bool holds = false;
        if (q->mFrontNeighbour == n && !DropDoubleLink(*q, n)) {
            holds = WithinReach(q->mFrontCoupler, q->mFrontCouplerLength, r->mRearCoupler, r->mRearCouplerLength);
            if (!holds)
                DropFront(*q);
        }
        if (q->mRearNeighbour == n && r->mRearCoupler != nullptr && q->mRearCoupler != nullptr) {
            // Returning here is what keeps a rear-to-rear link: holds is not set on this path, so
            // going on would drop it below.
            if (WithinReach(q->mRearCoupler, q->mRearCouplerLength, r->mRearCoupler, r->mRearCouplerLength))
                return;
            DropRear(*q);
        }
        if (!holds)
            DropRear(*r);
    }
}

} // namespace qvx
