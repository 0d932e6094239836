/*
 * Makes and links the body that stands for a car in its own level frame, and measures and picks
 * cars with its help. BuildCarBody copies the car without its polygons, stores the copy as the
 * record's mCompanion, links the two and then moves the copy into place. CarPickBoxes takes width
 * and height from that body but position and direction from the car itself, and DrawCarPickBoxes
 * draws the result for selection. TrainLength walks the couplings through TrainCars and prefers
 * the body's extent for each car, so bodies are best built before lengths are asked for.
 */
#include "animation/CarBody.h"

#include "animation/TrainMotion.h"
#include "animation/WZRollingStockData.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
    // Both outputs are written even when the answer is false, so callers must test the result
    // before using them.
    first = car.FindByNumber(record.mPivotNumber1);
    second = car.FindByNumber(record.mPivotNumber2);
    return first != nullptr && second != nullptr && first != &car && second != &car;
}

// The body shares its car's polygons (most of a car is panels) instead of holding copies.
bool IsSharedPanel(const WZObject& member)
{
    // True leaves the member out of the copy that BuildCarBody makes.
    return member.GetKind() == kKindPolygon;
}

// Pairs direct member groups by number, which relies on the copy keeping the numbers of its
// originals. A group whose number finds no group in the body keeps the link it had.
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

// The faces of the box between a and b (on its bottom middle line) that is half wide by side and
// tall by up, closed at end.
std::array<PickQuad, 5> BoxFaces(const WZVector3& a, const WZVector3& b, const WZVector3& side, const WZVector3& up,
                                 const WZVector3& end)
{
    // The order is the two long sides, top, bottom and end. The face where the two halves of a car
    // meet is left out.
    return {{
        {a + side, b + side, b + side + up, a + side + up},
        {a - side, a - side + up, b - side + up, b - side},
        {a - side + up, a + side + up, b + side + up, b - side + up},
        {a - side, b - side, b + side, a + side},
        {end - side, end + side, end + side + up, end - side + up},
    }};
}

} // namespace

std::optional<std::array<CarPickHalf, 2>> CarPickBoxes(WZGroup& car)
{
    WZRollingStockData* record = BodyCarRecord(car);
    const WZGroup* body = record != nullptr ? record->mCompanion : nullptr;
    if (body == nullptr)
        return std::nullopt;
    const IDocumentModel* doc = car.GetDocument();
    // In 3D mode the pivot pointers cached in the record are used as they stand, so they must have
    // been set before.
    if (doc == nullptr || !doc->mIn3DMode) {
        record->mPivotObject1 = car.FindByNumber(record->mPivotNumber1);
        record->mPivotObject2 = car.FindByNumber(record->mPivotNumber2);
    }
    const WZObject* front = record->mFrontCoupler;
    const WZObject* rear = record->mRearCoupler;
    const WZObject* pivot1 = record->mPivotObject1;
    const WZObject* pivot2 = record->mPivotObject2;
    if (front == nullptr || rear == nullptr || pivot1 == nullptr || pivot2 == nullptr)
        return std::nullopt;
    const WZVector3 f = front->GetStartPoint();
    const WZVector3 r = rear->GetStartPoint();
    const WZVector3 along = r - f;
    const double length = along.Length();
    // Written as a negation so that a NaN length is refused along with zero, before the division
    // below.
    if (!(length > 0.0) || !std::isfinite(length))
        return std::nullopt;
    const WZVector3 u = along * (1.0 / length);
    const double frontLength = front->Length3D();
    // The box runs past both coupler starts. On level track with the starts at x 0 and 10 and
    // couplers 1 long, total is 12: the box begins at -1, its halves meet at 5 and it ends at 11.
    const double total = std::sqrt(WZVector3::PlanDistanceSq(f, r)) + frontLength + rear->Length3D();
    // The body lies along x, so its y extent is the car's width whatever way the car itself is
    // heading.
    const double halfWidth = std::fabs(body->GetEndPoint().y - body->GetStartPoint().y) / 2.0;
    const double height = body->GetEndPoint().z - body->GetStartPoint().z;
    // A tie goes to the first pivot. The height taken off below has to be that of the same pivot.
    const bool firstNearer = WZVector3::PlanDistanceSq(f, pivot1->GetStartPoint()) <=
                             WZVector3::PlanDistanceSq(f, pivot2->GetStartPoint());
    const WZObject& base = firstNearer ? *pivot1 : *pivot2;
    const double baseZ = base.GetStartPoint().z - (firstNearer ? record->mPivot1.mHeight : record->mPivot2.mHeight);

    WZVector3 origin = f - u * frontLength;
    // The height from the coupler line is replaced: the bottom edge passes through baseZ below the
    // front coupler's start and rises or falls with the line between the couplers.
    origin.z = baseZ - frontLength * u.z;
    const WZVector3 side(-u.y * halfWidth, u.x * halfWidth, 0.0);
    const WZVector3 up(0.0, 0.0, height);
    const WZVector3 middle = origin + u * (total / 2.0);
    const WZVector3 far = origin + u * total;
    return std::array<CarPickHalf, 2>{{
        {front->GetNumber(), BoxFaces(origin, middle, side, up, origin)},
        {rear->GetNumber(), BoxFaces(middle, far, side, up, far)},
    }};
}

bool DrawCarPickBoxes(WZGroup& car)
{
    const WZRollingStockData* record = BodyCarRecord(car);
    if (record == nullptr || record->mCompanion == nullptr)
        return false;
    const auto halves = CarPickBoxes(car);
    // A car with a body but no usable box still returns true: it draws nothing and cannot be hit,
    // rather than being drawn as a plain group.
    if (!halves)
        return true;
    glPushName(static_cast<GLuint>(car.GetNumber()));
    // This second name is only a slot for glLoadName to overwrite, so a hit carries the car's
    // number followed by the coupler's. The name must change outside glBegin and glEnd, hence one
    // pair for each half, and the two pops below restore the stack.
    glPushName(0);
    for (const CarPickHalf& half : *halves) {
        glLoadName(static_cast<GLuint>(half.couplerNumber));
        glBegin(GL_QUADS);
        for (const PickQuad& face : half.faces)
            for (const WZVector3& corner : face)
                glVertex3d(corner.x, corner.y, corner.z);
        glEnd();
    }
    glPopName();
    glPopName();
    return true;
}

// Reads the body from mCompanion, so the record must already hold it; without one nothing changes.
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
    // The direction runs from the far pivot to the near one, so at angle 0 either coupler points
    // outwards. With pivots at x 0 and 10, a coupler 2 long starting at 12 ends at 14, and one
    // starting at -2 ends at -4.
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
    // Outside 3D mode the old body is deleted and the pointer cleared at once, because the checks
    // below can still return null and would otherwise leave the record pointing at freed memory.
    // Callers must not hold a body pointer across a rebuild.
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
    // Checked before anything is copied, so pivots or a height that are not finite leave the car
    // without a body instead of with a broken one.
    if (!std::isfinite(heading) || !std::isfinite(pitch) || !std::isfinite(record->mPivot1.mHeight))
        return nullptr;

    WZGroup* body = car.CreateSameWithout(IsSharedPanel);
    body->SetShadingComputed(FALSE);
    // Has to come before LinkCarBody, which finds the body through the record.
    record->mCompanion = body;
    body->SetDocument(doc, TRUE);
    LinkCarBody(car);
    // Brings the first pivot to the origin, the centre of the turns that follow, so they leave it
    // in place.
    body->Translate(WZVector3() - a);
    record->mHeading = heading;
    const WZVector3 origin;
    // Turns the line through the pivots onto the y axis, where a turn about x acts on its pitch
    // alone. The quarter turn afterwards lays it along x: a heading of 30 degrees is turned by
    // -120 and then by 90, which is -30 in all.
    body->RotateZ(WZRotation::FromAngle(-heading - kHalfPi, origin));
    if (std::fabs(pitch) > kLeastPitch)
        body->RotateX(WZRotation::FromAngle(-pitch, origin));
    body->RotateZ(WZRotation::FromAngle(kHalfPi, origin));
    // Waits until the turns are done, since a shift before them would take the pivot off their
    // centre.
    body->RaiseBy(-record->mPivot1.mHeight);

    AlignTrucks(*body, nullptr, true);
    // The aiming below reads the couplers from the body's own record, so they are looked up first.
    // Angle 0 sets them straight along the car.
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

namespace {

// Over its couplers, as the car's own extent gives it: its body lies level along x with its couplers
// aimed along it. Without a body, between the coupler tips; the trucks' span leaves out the ends.
double CarLength(const WZGroup& car)
{
    const auto* r = dynamic_cast<const WZRollingStockData*>(car.GetRollingStockData());
    if (r == nullptr)
        return 0.0;
    // The x extent is a length only because BuildCarBody laid the body along x; measured on the
    // car itself it would change with the heading.
    if (r->mCompanion != nullptr) {
        WZVector3 low, high;
        r->mCompanion->GetMinCorner(low);
        r->mCompanion->GetMaxCorner(high);
        return std::fabs(high.x - low.x);
    }
    if (r->mFrontCoupler != nullptr && r->mRearCoupler != nullptr)
        return WZVector3::Distance(r->mFrontCoupler->GetEndPoint(), r->mRearCoupler->GetEndPoint());
    if (r->mTruck1 != nullptr && r->mTruck2 != nullptr) {
        auto own = [](const WZObject& truck) { return WZVector3::Distance(truck.GetStartPoint(), truck.GetEndPoint()); };
        // Truck starts 10 apart with trucks 3 long each give 16.
        return WZVector3::Distance(r->mTruck1->GetStartPoint(), r->mTruck2->GetStartPoint()) + own(*r->mTruck1) +
               own(*r->mTruck2);
    }
    return 0.0;
}

} // namespace

std::vector<const WZGroup*> TrainCars(const WZGroup& car, const std::function<const WZGroup*(int)>& carByNumber)
{
    // A ring of couplings ends where it began.
    std::vector<const WZGroup*> train{&car};
    // Goes by index because push_back may move the vector's storage while it is being walked. Cars
    // come out in order of couplings from the start: beginning at the middle one of three gives
    // the middle, its front neighbour, then its rear one.
    for (std::size_t i = 0; i < train.size(); ++i) {
        const auto* r = dynamic_cast<const WZRollingStockData*>(train[i]->GetRollingStockData());
        if (r == nullptr)
            continue;
        for (int number : {r->mFrontNeighbour, r->mRearNeighbour}) {
            // Number 0 means no neighbour. A number the caller cannot resolve ends that branch,
            // and a car already listed is skipped, which is what stops a ring from looping.
            const WZGroup* next = number != 0 ? carByNumber(number) : nullptr;
            if (next != nullptr && std::find(train.begin(), train.end(), next) == train.end())
                train.push_back(next);
        }
    }
    return train;
}

double TrainLength(const WZGroup& loco, const std::function<const WZGroup*(int)>& carByNumber)
{
    double length = 0.0;
    for (const WZGroup* car : TrainCars(loco, carByNumber))
        length += CarLength(*car);
    // One car with a broken extent makes the whole sum unusable, so the answer is then 0 and not a
    // partial length.
    return std::isfinite(length) ? length : 0.0;
}

} // namespace qvx
