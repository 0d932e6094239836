// What a turnout answers of the questions asked of any object: mostly by the part that a point
// picks, and by its ends.

#include "objects/ObjectKinds.h"
#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/turnout/WZTurnout.h"

#include <algorithm>
#include <cmath>

namespace {

} // namespace

// Compares p with the ends at which this type of turnout can be joined and returns the part owning
// the nearest one. The end itself goes to *end if the caller passed a pointer. Without a main line
// the result is null and *end keeps its old value, so callers that read it must fill it first.
WZObject* WZTurnout::FindNearestRouteEnd(const WZVector3& p, WZVector3* end) const
{
    const WZObject* main = Part(kMainLine);
    const WZObject* leg = Part(kDivergingLeg);
    if (main == nullptr)
        return nullptr;
    const auto far = [&](const WZObject* o, const WZVector3& v) { return o != nullptr ? WZVector3::PlanDistanceSq(p, v) : 99999.0; };
    const auto answer = [&](const WZObject* o, const WZVector3& v) {
        if (end != nullptr)
            *end = v;
        return const_cast<WZObject*>(o);
    };
    const WZVector3 s = main->GetStartPoint();
    const WZVector3 e = main->GetEndPoint();
    const double ds = WZVector3::PlanDistanceSq(p, s);
    const double de = WZVector3::PlanDistanceSq(p, e);
    const int type = mData.type;
    // An unknown type has no table of ends, so the main line's start is answered wherever p lies.
    if (type < 0 || type > 8)
        return answer(main, s);
    // The hand decides which ends are compared: a left-hand turnout offers the end points of leg
    // and main line, a right-hand one their start points. The closure curve enters with its start
    // in both cases. The strict comparisons let the main line win a tie: with dg = 4, dc = 9 and
    // dm = 4 neither test holds.
    if (type == WZTurnoutData::Offset) {
        const WZObject* closure = Part(kClosureCurve);
        const WZVector3 c = closure != nullptr ? closure->GetStartPoint() : s;
        const WZVector3 g = leg == nullptr ? s : mLeftHand ? leg->GetEndPoint() : leg->GetStartPoint();
        const WZVector3 m = mLeftHand ? e : s;
        const double dc = far(closure, c);
        const double dg = far(leg, g);
        const double dm = WZVector3::PlanDistanceSq(p, m);
        if (dg < dc && dg < dm)
            return answer(leg, g);
        if (dc < dm)
            return answer(closure, c);
        return answer(main, m);
    }
    if (type == WZTurnoutData::Wye || type == WZTurnoutData::ThreeWay) {
        const WZObject* leg2 = Part(kDivergingLeg2);
        // Only a three-way turnout enters the main line's end with its measured distance; a wye
        // has the fixed value in its place.
        const double dEnd = type == WZTurnoutData::ThreeWay ? de : 99999.0;
        const double dg = leg != nullptr ? WZVector3::PlanDistanceSq(p, leg->GetEndPoint()) : 99999.0;
        const double dg2 = leg2 != nullptr ? WZVector3::PlanDistanceSq(p, leg2->GetEndPoint()) : 99999.0;
        // If both legs are equally near, this test fails and the next one picks the second leg: dg
        // = dg2 = 1 with ds = 4 answers leg2.
        if (dg < ds && dg < dEnd && dg < dg2)
            return answer(leg, leg->GetEndPoint());
        if (dg2 < ds && dg2 < dEnd)
            return answer(leg2, leg2->GetEndPoint());
        return ds < dEnd ? answer(main, s) : answer(main, e);
    }
    // From Crossing up to type 8 the second track can be joined at both ends, so all four ends
    // compete.
    if (type >= WZTurnoutData::Crossing) {
        const double dls = leg != nullptr ? WZVector3::PlanDistanceSq(p, leg->GetStartPoint()) : 99999.0;
        const double dle = leg != nullptr ? WZVector3::PlanDistanceSq(p, leg->GetEndPoint()) : 99999.0;
        if (dls < ds && dls < dle && dls < de)
            return answer(leg, leg->GetStartPoint());
        if (dle < ds && dle < de)
            return answer(leg, leg->GetEndPoint());
        return ds < de ? answer(main, s) : answer(main, e);
    }
    // On a right-hand snap or curved turnout the leg is compared by its start point; in the
    // remaining cases that get this far it is compared by its end point.
    const bool startOfLeg = (type == WZTurnoutData::Snap || type == WZTurnoutData::Curved) && !mLeftHand;
    const WZVector3 g = leg == nullptr ? s : startOfLeg ? leg->GetStartPoint() : leg->GetEndPoint();
    const double dg = far(leg, g);
    if (dg < ds && dg < de)
        return answer(leg, g);
    return ds < de ? answer(main, s) : answer(main, e);
}

// The main line is answered at once when p lies on one of its ends, within 1e-8 in plan, even if
// another part reaches further away. A wye leaves the main line out altogether. Otherwise the part
// with the farthest vertex wins, and on a tie the one that comes first: main line, then the slots
// in loop order.
WZObject* WZTurnout::FarthestPieceFrom(const WZVector3& p) const
{
    const bool wye = mData.type == WZTurnoutData::Wye;
    WZObject* main = Part(kMainLine);
    if (!wye && main != nullptr &&
        (WZVector3::PlanDistanceSq(p, main->GetStartPoint()) < 1e-16 || WZVector3::PlanDistanceSq(p, main->GetEndPoint()) < 1e-16))
        return main;
    WZObject* best = wye ? nullptr : main;
    // Without a main line to start from, the negative value lets the first part present win, as no
    // squared distance can be below zero.
    double bestDistance = best != nullptr ? WZVector3::PlanDistanceSq(p, best->FarthestVertex(p)) : -9999999999999.9;
    for (Slot slot : {kDivergingLeg, kClosureCurve, kDivergingLeg2, kClosureCurve2, kLeadLine2}) {
        WZObject* part = Part(slot);
        if (part == nullptr)
            continue;
        const double d = WZVector3::PlanDistanceSq(p, part->FarthestVertex(p));
        if (d > bestDistance) {
            bestDistance = d;
            best = part;
        }
    }
    return best;
}

WZVector3 WZTurnout::NearestVertex(const WZVector3& p) const
{
    // The part is asked for its vertex nearest the chosen end, not nearest p: p could lie closer
    // to the part's other vertex, which the choice of route ends had left out. Without a part the
    // turnout's own start is the answer.
    WZVector3 end = mStart;
    const WZObject* part = FindNearestRouteEnd(p, &end);
    return part != nullptr ? part->NearestVertex(end) : mStart;
}

WZVector3 WZTurnout::FarthestVertex(const WZVector3& p) const
{
    const WZObject* part = FarthestPieceFrom(p);
    return part != nullptr ? part->FarthestVertex(p) : mStart;
}

double WZTurnout::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    // The same clamp goes to the choice of part and to the measurement, so both judge p alike. If
    // no part is picked, the distance to the turnout's start stands in.
    const WZObject* part = PartUnder(p, clamp);
    return part != nullptr ? part->DistanceSquared2D(p, clamp) : WZVector3::PlanDistanceSq(p, mStart);
}

double WZTurnout::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared2D(p, clamp));
}

double WZTurnout::DistanceSquared3D(const WZVector3& p, BOOL clamp) const
{
    const WZObject* part = PartUnder(p, clamp);
    return part != nullptr ? part->DistanceSquared3D(p, clamp) : WZVector3::DistanceSq(p, mStart);
}

double WZTurnout::Distance3D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared3D(p, clamp));
}

void WZTurnout::NearestPointOnObject(WZVector3& out, const WZVector3& p) const
{
    const WZObject* part = PartUnder(p);
    if (part != nullptr)
        part->NearestPointOnObject(out, p);
    else
        out = mStart;
}

double WZTurnout::AngleAtPoint(const WZVector3& p) const
{
    const WZObject* part = FindNearestRouteEnd(p, nullptr);
    if (part == nullptr)
        return mRotation;
    // The angle is taken at a vertex of the part, not at p itself, so a point somewhat off the
    // track still gets the direction of a track end.
    return part->AngleAtPoint(part->NearestVertex(p));
}

double WZTurnout::CurvatureAt(const WZVector3& p) const
{
    const WZObject* part = PartUnder(p);
    return part != nullptr ? part->CurvatureAt(p) : 0.0;
}

// Moves p to a vertex first and then looks for the route end at that spot, within 1e-8. The order
// of the tests decides if two ends coincide. The last index in each row is also the answer when no
// end matches: 1 for types 0 to 3, 0 for a wye or three-way, 4 for types 6 to 8.
int WZTurnout::NearerEndIndex(const WZVector3& p) const
{
    const WZVector3 q = NearestVertex(p);
    const auto at = [&](int i) { return WZVector3::PlanDistanceSq(q, GetRouteEndPoint(i)) < 1e-16; };
    const int type = mData.type;
    if (type >= 0 && type <= 3)
        return at(0) ? 0 : at(2) ? 2 : 1;
    if (type == WZTurnoutData::Wye)
        return at(2) ? 2 : at(3) ? 3 : 0;
    if (type == WZTurnoutData::ThreeWay)
        return at(2) ? 2 : at(1) ? 1 : at(3) ? 3 : 0;
    if (type >= 6 && type <= 8)
        return at(2) ? 2 : at(1) ? 1 : at(3) ? 3 : 4;
    return 0;
}

// Measures in plan from the diverging route's end to the nearest point of the main line. With one
// leg that end has index 2; with two legs the left route uses 2 and the other 3.
double WZTurnout::GetRouteOffset() const
{
    const WZObject* main = Part(kMainLine);
    if (main == nullptr)
        return 0.0;
    const int end = Part(kDivergingLeg2) == nullptr ? 2 : (IsLeftRoute() ? 2 : 3);
    const WZVector3 e = GetRouteEndPoint(end);
    WZVector3 nearest;
    main->NearestPointOnObject(nearest, e);
    return std::sqrt(WZVector3::PlanDistanceSq(e, nearest));
}

bool WZTurnout::CanFlex()
{
    if (mData.type != WZTurnoutData::Straight)
        return false;
    // Must run before mFrogAngle is read below. The angle may not be 0, since the formula divides
    // by its sine and tangent.
    ComputeFrogAngles();
    const double a = mFrogAngle;
    const double g = RailGauge() / 2.0;
    const double h = mData.closureRadius + g;
    // The gauge cancels out: the sum equals entryLength - closureRadius * tan(a / 2), so the
    // closure curve's tangent length has to fit into the entry length. With a radius of 200 and an
    // angle of 0.1 the tangent length is about 10.01, so an entry length of 11 passes and one of
    // 10 does not.
    return mData.entryLength + g / std::tan(a) + g / std::sin(a) -
               ((2.0 * g - (1.0 - std::cos(a)) * h) / std::tan(a) + h * std::sin(a)) >
           0.0;
}

// True as soon as one part contains p. The type decides which slots are asked: the second leg and
// its pieces only above type 3, the slip pieces only above type 5, and the main line for all but a
// wye. Empty slots are passed over.
BOOL WZTurnout::IsPointInside(const WZVector3& p) const
{
    const int type = mData.type;
    std::vector<Slot> order;
    if (type != WZTurnoutData::Wye)
        order.push_back(kMainLine);
    order.push_back(kDivergingLeg);
    if (type > 5) {
        order.push_back(kSlipPiece);
        order.push_back(kSlipPiece2);
    }
    if (type > 3) {
        order.push_back(kDivergingLeg2);
        order.push_back(kClosureCurve2);
        order.push_back(kLeadLine2);
    }
    order.push_back(kClosureCurve);
    for (Slot slot : order) {
        if (Part(slot) != nullptr && Part(slot)->IsPointInside(p))
            return TRUE;
    }
    return FALSE;
}

void WZTurnout::GetCorners(WZVector3& maximum, WZVector3& minimum) const
{
    // The box starts inside out, so the first part found sets both corners. With no parts it stays
    // that way, with maximum below minimum.
    maximum = WZVector3(-999999999999999.0, -999999999999999.0, -999999999999999.0);
    minimum = WZVector3(999999999999999.0, 999999999999999.0, 999999999999999.0);
    for (Slot slot : {kMainLine, kDivergingLeg, kClosureCurve, kDivergingLeg2, kLeadLine2, kClosureCurve2, kSlipPiece,
                      kSlipPiece2}) {
        const WZObject* part = Part(slot);
        if (part == nullptr)
            continue;
        WZVector3 high;
        WZVector3 low;
        part->GetCorners(high, low);
        maximum = WZVector3(std::max(maximum.x, high.x), std::max(maximum.y, high.y), std::max(maximum.z, high.z));
        minimum = WZVector3(std::min(minimum.x, low.x), std::min(minimum.y, low.y), std::min(minimum.z, low.z));
    }
}

// Tells neighbouring parts of each other wherever their ends meet in plan. The main line is in
// none of the pairs. Ends are compared by position, so this belongs after the parts have been
// placed.
void WZTurnout::LinkPartEnds()
{
    static constexpr std::pair<Slot, Slot> kPairs[] = {{kDivergingLeg, kSlipPiece}, {kLeadLine, kSlipPiece},
        {kLeadLine, kClosureCurve}, {kClosureCurve, kDivergingLeg}, {kDivergingLeg, kLeadLine},
        {kLeadLine2, kSlipPiece2}, {kLeadLine2, kClosureCurve2}, {kDivergingLeg2, kClosureCurve2},
        {kSlipPiece2, kClosureCurve2}};
    // Lines and circles record a neighbour through different methods; a part of another class is
    // left without one.
    const auto join = [](WZObject* part, int end, WZObject* other) {
        if (auto* line = dynamic_cast<WZLine*>(part))
            line->SetJoined(end, other);
        else if (auto* arc = dynamic_cast<WZCircle*>(part))
            arc->SetNeighbour(end, other);
    };
    for (const auto& [first, second] : kPairs) {
        WZObject* a = Part(first);
        WZObject* b = Part(second);
        if (a == nullptr || b == nullptr)
            continue;
        // All four combinations of ends are tried, as parts may run in either direction. If a's
        // end meets b's start, ea is 1 and eb is 0: a records b at its end 1 and b records a at
        // its end 0. There is no early exit, so a pair touching at both ends is joined twice.
        for (int ea : {0, 1}) {
            for (int eb : {0, 1}) {
                const WZVector3& pa = ea == 0 ? a->GetStartPoint() : a->GetEndPoint();
                const WZVector3& pb = eb == 0 ? b->GetStartPoint() : b->GetEndPoint();
                if (WZVector3::PlanDistanceSq(pa, pb) < 1e-16) {
                    join(a, ea, b);
                    join(b, eb, a);
                }
            }
        }
    }
}
