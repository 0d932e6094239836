#include "animation/CarBody.h"

#include "animation/TrainMotion.h"
#include "animation/WZRollingStockData.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"

#include <cmath>

namespace qvx {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// Pivots closer to level than this are taken as level: the body only turns about z.
constexpr double kLeastPitch = 1e-6;

WZRollingStockData* BodyCarRecord(const WZGroup& group)
{
    return dynamic_cast<WZRollingStockData*>(group.GetRollingStockData());
}

// The pivot members of a car, by their numbers; false when either is missing or is the car.
bool FindPivots(WZGroup& car, const WZRollingStockData& record, WZObject*& first, WZObject*& second)
{
    first = car.FindByNumber(record.mPivotNumber1);
    second = car.FindByNumber(record.mPivotNumber2);
    return first != nullptr && second != nullptr && first != &car && second != &car;
}

void LinkMemberGroups(WZGroup& car, WZGroup& body)
{
    for (POSITION pos = car.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(car.Members().GetNext(pos));
        if (member->GetKind() != kKindGroup)
            continue;
        WZObject* twin = body.FindByNumber(member->GetNumber());
        if (twin == nullptr || twin->GetKind() != kKindGroup)
            continue;
        auto* group = static_cast<WZGroup*>(member);
        auto* other = static_cast<WZGroup*>(twin);
        group->mLinkedGroup = other;
        other->mLinkedGroup = group;
    }
}

} // namespace

void LinkCarBody(WZGroup& car)
{
    WZRollingStockData* record = BodyCarRecord(car);
    WZGroup* body = record != nullptr ? record->mCompanion : nullptr;
    if (body == nullptr)
        return;
    body->SetFollowsLinkedGroup(TRUE);
    body->mLinkedGroup = &car;
    car.mLinkedGroup = body;
    LinkMemberGroups(car, *body);
}

void AimCoupler(WZGroup& car, WZObject& coupler, double angle)
{
    const WZRollingStockData* record = BodyCarRecord(car);
    WZObject* first = nullptr;
    WZObject* second = nullptr;
    if (record == nullptr || !FindPivots(car, *record, first, second))
        return;
    const WZVector3 start = coupler.GetStartPoint();
    const WZVector3 a = first->GetStartPoint();
    const WZVector3 b = second->GetStartPoint();
    const bool firstNear = WZVector3::PlanDistanceSq(start, a) <= WZVector3::PlanDistanceSq(start, b);
    const WZVector3& near = firstNear ? a : b;
    const WZVector3& far = firstNear ? b : a;
    const double g = std::atan2(near.y - far.y, near.x - far.x);
    const double length = coupler.Length2D();
    coupler.SetEndPoint(WZVector3(start.x + length * std::cos(g + angle), start.y + length * std::sin(g + angle),
                                  coupler.GetEndPoint().z));
}

WZGroup* BuildCarBody(WZGroup& car)
{
    WZRollingStockData* record = BodyCarRecord(car);
    WZObject* first = nullptr;
    WZObject* second = nullptr;
    if (record == nullptr || car.IsTruck() || !FindPivots(car, *record, first, second))
        return nullptr;
    IDocumentModel* doc = car.GetDocument();
    if (record->mCompanion != nullptr) {
        if (doc != nullptr && doc->mIn3DMode)
            return record->mCompanion;
        delete record->mCompanion;
        record->mCompanion = nullptr;
    }
    const WZVector3 a = first->GetStartPoint();
    const WZVector3 b = second->GetStartPoint();
    const double heading = std::atan2(b.y - a.y, b.x - a.x);
    const double pitch = std::atan2(b.z - a.z, std::sqrt(WZVector3::PlanDistanceSq(a, b)));
    if (!std::isfinite(heading) || !std::isfinite(pitch) || !std::isfinite(record->mPivot1.mHeight))
        return nullptr;

    auto* body = static_cast<WZGroup*>(car.CreateSame());
    body->SetShadingComputed(FALSE);
    record->mCompanion = body;
    body->SetDocument(doc, TRUE);
    LinkCarBody(car);
    body->Translate(WZVector3() - a);
    record->mHeading = heading;
    const WZVector3 origin;
    body->RotateZ(WZRotation::FromAngle(-heading - kHalfPi, origin));
    if (std::fabs(pitch) > kLeastPitch)
        body->RotateX(WZRotation::FromAngle(-pitch, origin));
    body->RotateZ(WZRotation::FromAngle(kHalfPi, origin));
    body->RaiseBy(-record->mPivot1.mHeight);

    AlignTrucks(*body, nullptr, true);
    body->FindCouplers(nullptr);
    if (doc != nullptr)
        body->RefreshPlanBounds();
    if (const WZRollingStockData* own = BodyCarRecord(*body)) {
        for (WZObject* coupler : {own->mFrontCoupler, own->mRearCoupler}) {
            if (coupler != nullptr)
                AimCoupler(*body, *coupler, 0.0);
        }
    }
    return body;
}

} // namespace qvx
