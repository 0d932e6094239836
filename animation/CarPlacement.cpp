#include "animation/CarPlacement.h"

#include "animation/TrainMotion.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "track/line/WZLine.h"

#include <cmath>

namespace qvx {

namespace {

constexpr double kPivotInset = 0.2;
// A made coupler reaches in from the car's end by this share of its length: cars set down with their
// ends that close, or overlapping by as much, couple.
constexpr double kCouplerShare = 0.1;
constexpr double kLeastLength = 1e-6;

WZRollingStockData& EnsureRecord(WZGroup& car)
{
    if (auto* record = dynamic_cast<WZRollingStockData*>(car.mRollingStock))
        return *record;
    delete car.mRollingStock;
    auto* record = new WZRollingStockData();
    car.mRollingStock = record;
    return *record;
}

bool HasPivots(WZGroup& car, const WZRollingStockData& record)
{
    if (record.mPivotNumber1 == 0 || record.mPivotNumber1 == record.mPivotNumber2)
        return false;
    const WZObject* a = car.FindByNumber(record.mPivotNumber1);
    const WZObject* b = car.FindByNumber(record.mPivotNumber2);
    return a != nullptr && b != nullptr && a != &car && b != &car;
}

WZObject* AddPivot(CDocInfo& doc, WZGroup& car, const WZVector3& at)
{
    auto* point = new WZPoint(&doc);
    point->SetStartPoint(at);
    point->SetEndPoint(at);
    point->SetLayer(car.GetLayer(), FALSE);
    doc.AssignObjectNumber(point, TRUE, nullptr);
    car.AddMember(point);
    return point;
}

void AddCoupler(CDocInfo& doc, WZGroup& car, const WZVector3& base, const WZVector3& tip)
{
    auto* line = new WZLine(&doc);
    line->mStart = base;
    line->mEnd = tip;
    line->mFlags |= kFlagCoupler;
    // A new line is track on a layer that makes new objects track; a coupler never is.
    line->SetTrack(FALSE, FALSE);
    line->SetLayer(car.GetLayer(), FALSE);
    doc.AssignObjectNumber(line, TRUE, nullptr);
    car.AddMember(line);
}

// A car made from a plain group has no coupler lines: it gets one at each end of its long axis, its
// tip at the end, or it could never couple.
void GiveCarCouplers(CDocInfo& doc, WZGroup& car, const WZVector3& centre, const WZVector3& end)
{
    CObList found;
    car.FindCouplers(&found);
    if (!found.IsEmpty())
        return;
    const WZVector3 reach = end * (2.0 * kCouplerShare);
    AddCoupler(doc, car, centre + end - reach, centre + end);
    AddCoupler(doc, car, centre - end + reach, centre - end);
    car.FindCouplers(nullptr);
}

} // namespace

bool GiveCarPivots(CDocInfo& doc, WZGroup& car)
{
    WZRollingStockData& record = EnsureRecord(car);
    if (HasPivots(car, record))
        return true;
    WZVector3 upper, lower;
    car.GetExtents(upper, lower);
    const double dx = upper.x - lower.x;
    const double dy = upper.y - lower.y;
    if (!std::isfinite(dx) || !std::isfinite(dy) || !(std::max(dx, dy) > kLeastLength))
        return false;
    const WZVector3 centre((upper.x + lower.x) / 2.0, (upper.y + lower.y) / 2.0, lower.z);
    const WZVector3 end = dx >= dy ? WZVector3(dx / 2.0, 0.0, 0.0) : WZVector3(0.0, dy / 2.0, 0.0);
    const WZVector3 half = end * (1.0 - 2.0 * kPivotInset);
    record.SetPivot(0, AddPivot(doc, car, centre + half));
    record.SetPivot(1, AddPivot(doc, car, centre - half));
    GiveCarCouplers(doc, car, centre, end);
    // The pivots stand at the car's lowest level: on the rails, not on the ties under them.
    const double railHeight = doc.TrackDimension(car.GetLayer(), IDocumentModel::kRailHeight);
    record.mPivot1.mHeight = record.mPivot2.mHeight = std::isfinite(railHeight) ? railHeight : 0.0;
    car.RefreshPlanBounds();
    return true;
}

bool PutCarOnTrack(CDocInfo& doc, WZGroup& car, WZObject* track)
{
    if (!car.IsRollingStock() || !GiveCarPivots(doc, car))
        return false;
    // Its front pivot is brought onto the piece first: a car is seldom dropped within the snapping
    // reach of the running track.
    const WZRollingStockData& record = EnsureRecord(car);
    const WZVector3 front = car.FindByNumber(record.mPivotNumber1)->GetStartPoint();
    WZVector3 onTrack = front;
    if (track != nullptr && track->CanCarryTrains()) {
        track->NearestPointOnObject(onTrack, front);
        if (std::isfinite(onTrack.x) && std::isfinite(onTrack.y))
            car.Translate2D(onTrack.x - front.x, onTrack.y - front.y);
    }
    Trains trains(doc);
    trains.Reset();
    if (!trains.PlaceOnTrack(car, track)) {
        car.Translate2D(front.x - onTrack.x, front.y - onTrack.y);
        return false;
    }
    car.FindCouplers(nullptr);
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* other = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (other->GetKind() != kKindGroup || other->GetNumber() == car.GetNumber())
            continue;
        auto* group = static_cast<WZGroup*>(other);
        if (group->IsRollingStock() && !group->IsTruck())
            trains.Couple(car, *group, nullptr, 0.0);
    }
    return true;
}

} // namespace qvx
