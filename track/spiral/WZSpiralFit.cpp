// Fitting spirals to other track: between a straight and an arc, between two arcs, to a wanted
// offset, and scaling two pieces until their ends meet.

#include "foundation/Angles.h"
#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/spiral/WZSpiral.h"
#include "track/PlanMath.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Bounds the search in FitPasses, which gives up with an error after this many trial lengths.
constexpr int kMaxSpiralPasses = 500;

// The clothoid of parameter p that ends at radius r, in its own frame: its end-circle centre and length.
struct EndCircle {
    double x = 0.0;
    double y = 0.0;
    double length = 0.0;
};

EndCircle EndCircleOf(double p, double r)
{
    constexpr double kSqrtPi = 1.7724538509055159;
    CClothoid clothoid;
    WZVector3 point;
    WZVector3 centre;
    EndCircle e;
    // A clothoid of parameter p reaches radius r at length p * p / r, so p = 120 and r = 240 give
    // 60. The first argument is that length divided by p times the root of pi.
    clothoid.FitTwoArcs(p / (kSqrtPi * r), p, point, &e.length, &centre);
    e.x = centre.x;
    e.y = centre.y;
    return e;
}

using qvx::track::PlanCross;

} // namespace

int WZSpiral::FitBetweenLineAndArc(WZCircle& arc, WZLine& straight, double length)
{
    InitFromObject(arc);
    WZVector3 k;
    arc.GetMidPoint(k);
    WZVector3 foot;
    straight.NearestPointOnObject(foot, k);
    mHeading = straight.GetHeading();
    double l = length;
    // A negative length asks for one equal to the radius, zero leaves the choice to the straight's
    // own fit, and a positive one is capped at the circumference, about 628.3 for radius 100.
    if (length < 0.0) {
        l = mArcRadius;
    } else if (length == 0.0) {
        l = mLength;
        straight.FitSpiralToCircle(&arc, l);
    } else {
        l = std::min(length, 2.0 * M_PI * mArcRadius);
    }
    mLength = l;
    UpdateClothoid();
    mHand = 1.0;
    const double reach = std::sqrt(WZVector3::PlanDistanceSq(k, foot));
    // A straight closer to the centre than the radius would cut the circle and leave no room for a
    // shift, so the spiral's radius drops just below the distance: 90 gives 89.991.
    if (reach < mArcRadius)
        mArcRadius = reach * 0.9999;
    mShift = arc.GetEasementShift(mLength);
    WZVector3 m;
    PointAtLength(m, mLength / 2.0, false);
    // The first placement puts the spiral's middle opposite the arc's centre: the start lies back
    // from the foot by the x of the halfway point, taken in the clothoid's own frame.
    mStart = WZVector3(foot.x + m.x * std::cos(mHeading + M_PI), foot.y + m.x * std::sin(mHeading + M_PI), mStart.z);
    UpdateClothoid();
    const auto middleFor = [&](double hand) {
        mHand = hand;
        return PlacedPoint(mLength / 2.0);
    };
    const WZVector3 left = middleFor(1.0);
    const WZVector3 right = middleFor(-1.0);
    // Both hands are tried, and the one whose middle lies nearer the arc's centre wins. The trials
    // overwrite mHand, so it is set again here.
    mHand = WZVector3::PlanDistanceSq(k, left) < WZVector3::PlanDistanceSq(k, right) ? 1.0 : -1.0;
    const WZVector3 end = PlacedPoint(mLength);
    mEnd.x = end.x;
    mEnd.y = end.y;
    RefreshStart();
    WZLine ray(mEnd, mHeading, mDoc);
    WZVector3 crossing = mEnd;
    // The end first slides along the straight's direction onto the arc, then the end circle's
    // centre is brought onto the arc's centre. The refresh between the two is needed because the
    // second move reads the recomputed centre. Without a crossing the first placement stands.
    if (arc.Intersect(crossing, &ray, FALSE) == 0) {
        Translate(WZVector3(crossing.x - mEnd.x, crossing.y - mEnd.y, 0.0));
        RefreshPlanBounds();
        Translate(WZVector3(k.x - mArcCentre.x, k.y - mArcCentre.y, 0.0));
    }
    RefreshPlanBounds();
    straight.SetEndPoint(mStart);
    straight.RefreshPlanBounds();
    arc.JoinEndToObject(this, 1);
    // The lengths are read only after both neighbours have been trimmed, since the grade is spread
    // over what is left of them.
    const double a = arc.Length2D();
    const double lineLength = straight.Length2D();
    const double z0 = straight.FarthestVertex(mStart).z;
    const double z1 = arc.FarthestVertex(mEnd).z;
    const double total = lineLength + mLength + a;
    if (total > 0.0) {
        // The far ends keep their heights and the three pieces share one grade by plan length.
        // With lengths 100, 50 and 150 and heights 0 to 6, the spiral starts at 2 and ends at 3.
        mStart.z = z0 + (z1 - z0) * lineLength / total;
        mEnd.z = z0 + (z1 - z0) * (lineLength + mLength) / total;
    }
    RefreshStart();
    straight.SetElevationAtEnd(mStart);
    arc.SetElevationAtEnd(mEnd);
    LinkEnds(&straight);
    RefreshPlanBounds();
    return 0;
}

int WZSpiral::FitBetweenArcs(WZCircle& arc1, WZCircle& arc2, WZSpiral& partner, WZLine& connector)
{
    UpdateClothoid();
    // This spiral always takes the smaller circle.
    if (arc2.GetRadius() < arc1.GetRadius())
        return partner.FitBetweenArcs(arc2, arc1, *this, connector);
    // The passes overwrite both spirals and the connector while they search, so these are saved
    // first. The arcs need no copy because they are trimmed only after a fit.
    const std::unique_ptr<WZObject> ownBefore(CreateSame());
    const std::unique_ptr<WZObject> partnerBefore(partner.CreateSame());
    const WZVector3 connectorStart = connector.mStart;
    const WZVector3 connectorEnd = connector.mEnd;
    const int result = FitPasses(arc1, arc2, partner, connector);
    if (result == 0) {
        const bool atStarts = mHand > 0.0;
        atStarts ? arc1.SetStartPoint(mEnd) : arc1.SetEndPoint(mEnd);
        atStarts ? arc2.SetStartPoint(partner.mEnd) : arc2.SetEndPoint(partner.mEnd);
        return 0;
    }
    // No fit: every piece stays as it was.
    if (ownBefore != nullptr)
        qvx::fields::Copy(Fields(), *this, static_cast<const WZSpiral&>(*ownBefore));
    if (partnerBefore != nullptr)
        qvx::fields::Copy(Fields(), partner, static_cast<const WZSpiral&>(*partnerBefore));
    // The restored fields are inputs, and the clothoids have to be rebuilt from them.
    UpdateClothoid();
    partner.UpdateClothoid();
    connector.mStart = connectorStart;
    connector.mEnd = connectorEnd;
    return result;
}

int WZSpiral::FitPasses(WZCircle& arc1, WZCircle& arc2, WZSpiral& partner, WZLine& connector)
{
    const double r1 = arc1.GetRadius();
    const double r2 = arc2.GetRadius();
    WZVector3 c1;
    WZVector3 c2;
    arc1.GetMidPoint(c1);
    arc2.GetMidPoint(c2);
    const WZVector3 dv = c2 - c1;
    const double d = std::sqrt(dv.PlanLengthSq());
    // Concentric arcs have no easements between them.
    if (!(d > 1e-9) || !std::isfinite(d) || !(r1 > 0.0) || !(r2 > 0.0))
        return qvx::kErrNotFound;
    // The third points tell on which side of the line of centres each arc lies, and this decides
    // which common tangent is looked for.
    const bool right = PlanCross(dv, arc1.GetThirdPoint() - c1) <= 0.0;
    const double side2 = PlanCross(dv, arc2.GetThirdPoint() - c2);
    const bool opposite = right ? side2 > 0.0 : side2 < 0.0;
    const qvx::track::ConnectionSettings settings = qvx::track::ConnectionSettingsOf(mDoc);
    const bool custom = settings.spiralMode == qvx::track::kSpiralLengthFixed;
    // With a fixed setting the search starts from that length, otherwise from 5 percent of the
    // smaller radius. Either way it is at most the distance between the centres.
    double l = custom ? settings.fixedLength : 0.05 * r1;
    const double k = custom ? l / 10.0 : 0.0001;
    l = std::min(l, d);
    for (int pass = 0; pass < kMaxSpiralPasses; ++pass) {
        l = std::max(l, 0.001);
        mArcRadius = r1;
        mLength = l;
        const double p1 = std::sqrt(l * r1);
        // In fixed mode both easements get the same length. Otherwise they share one parameter, so
        // the length falls with the radius: 12 at radius 240 goes with 6 at 480. A length below k
        // is raised to k.
        const double p2 = custom ? std::sqrt(l * r2) : p1 * p1 / r2 >= k ? p1 : std::sqrt(k * r2);
        const EndCircle e1 = EndCircleOf(p1, r1);
        const EndCircle e2 = EndCircleOf(p2, r2);
        const double reach = e1.x + e2.x;
        if (!std::isfinite(reach))
            return qvx::kErrNotFound;
        if (reach > d) {
            // Overlap: shorter easements. Within the slack there is nothing left to take off.
            const double over = reach - d - 0.00001;
            if (over < 0.0)
                return qvx::kErrNotFound;
            // The cut shrinks with the overlap: an excess of 4 with r1 = 240 and d = 480 takes off
            // 1. A length driven below zero restarts half a radius higher.
            l -= std::sqrt(over) * r1 / d;
            if (l < 0.0)
                l += r1 / 2.0;
            continue;
        }
        const double s1 = right ? 1.0 : -1.0;
        // The tangent that crosses between the circles is used only for arcs on opposite sides
        // whose centres are far enough apart; otherwise the outer tangent is taken.
        const double s2 = opposite && d * d - (e1.y + e2.y) * (e1.y + e2.y) >= 0.0 ? 1.0 : -1.0;
        const double gg = d * d - (e2.y - e1.y) * (e2.y - e1.y);
        const double h = s2 * e2.y + e1.y;
        const double hh = d * d - h * h;
        // One shifted circle inside the other: no common tangent.
        if (!(gg > 0.0) || !(hh > 0.0))
            return qvx::kErrNotFound;
        mHand = partner.mHand = 1.0;
        const double g = std::sqrt(gg);
        const double tb = (e2.y - e1.y) / g;
        const double ta = s1 * h / std::sqrt(hh);
        // This is the tangent of the difference of two angles whose tangents are ta and tb; c and
        // s are its cosine and sine, found without computing the angle.
        const double n = (ta - tb) / (1.0 + ta * tb);
        const double c = 1.0 / std::sqrt(1.0 + n * n);
        const double s = n * c;
        if (!std::isfinite(c) || !std::isfinite(s))
            return qvx::kErrNotFound;
        // The two spiral starts are found in a working frame where the first centre is (e1.x,
        // e1.y) and the second (e1.x - g, e2.y), which keeps them d apart.
        const WZVector3 t1(e1.x - c * e1.x - s1 * s * e1.y, e1.y - s * e1.x + s1 * c * e1.y, 0.0);
        const WZVector3 t2(e1.x - g + c * e2.x + s1 * s2 * s * e2.y, e2.y + s * e2.x - s1 * s2 * c * e2.y, 0.0);
        const bool withConnector = WZVector3::Distance(t1, t2) >= 1e-8;
        if (withConnector) {
            connector.RefreshPlanBounds();
            connector.SetStartPoint(t1);
            connector.SetEndPoint(t2);
        }
        if (t1.x < t2.x) {
            // Starts in the wrong order mean that the easements overlap along the tangent. The
            // small constant makes every such pass shorten the length.
            l -= WZVector3::Distance(t1, t2) * (r1 / d) * 0.25 + 1e-8;
            continue;
        }
        mHand = -s1;
        partner.mHand = -s1 * s2;
        // The spirals leave the common tangent in opposite directions, the partner along theta and
        // this one along theta plus pi.
        const double theta = std::atan2(t2.y - t1.y, t2.x - t1.x);
        partner.SetStartPoint(t2);
        partner.SetLength(e2.length);
        partner.SetRadius(r2);
        partner.SetHeading(theta);
        partner.RefreshPlanBounds();
        SetStartPoint(t1);
        SetLength(e1.length);
        SetRadius(r1);
        SetHeading(theta + M_PI);
        RefreshPlanBounds();
        std::vector<WZObject*> pieces{this, &partner};
        if (withConnector)
            pieces.insert(pieces.begin() + 1, &connector);
        // All pieces move as one group, so their joints hold. This centre is placed on c1 first,
        // and the later turns about c1 leave it there.
        const WZVector3 move = c1 - mArcCentre;
        for (WZObject* piece : pieces) {
            piece->Translate(move);
            piece->RefreshPlanBounds();
        }
        const double delta = LineAngleDifference(
            std::atan2(partner.mArcCentre.y - c1.y, partner.mArcCentre.x - c1.x), std::atan2(dv.y, dv.x));
        const double turn = e2.x > e1.x ? M_PI - delta : -delta;
        for (WZObject* piece : pieces)
            piece->RotateZByAngle(turn, c1);
        // If the partner's centre is still more than two of its radii from c2, the group points
        // the wrong way and gets another half turn.
        if (WZVector3::PlanDistanceSq(partner.mArcCentre, c2) > 4.0 * partner.mArcRadius * partner.mArcRadius) {
            for (WZObject* piece : pieces)
                piece->RotateZByAngle(M_PI, c1);
        }
        return 0;
    }
    return qvx::kErrNotFound;
}

double WZSpiral::FitToOffset(double a, double b)
{
    const double longest = qvx::track::ConnectionSettingsOf(mDoc).maxFactor * a * 0.985;
    const double trial = std::min(b, longest);
    const double p0 = CClothoid(trial, a, 0.0, 0.0).GetShift();
    // The radius sought is the one that, with its shift added, equals a. For a = 300 and length 60
    // the shift is about 0.5, so the search starts near 299.5.
    mClothoid.SetWithAngle(trial, a - p0, mStart, mEnd.z, mHeading, mStartLength, mHand, 1e-8);
    double p = mClothoid.GetShift();
    mClothoid.SetRadius(a - p);
    for (int i = 0; i < 1000; ++i) {
        p = mClothoid.GetShift();
        const double miss = mClothoid.GetRadius() + p - a;
        if (!(std::fabs(miss) > 1e-11))
            break;
        // The shift changes with the radius, so each round uses the newest shift and adds a tenth
        // of the remaining miss.
        mClothoid.SetRadius(a - p - miss / 10.0);
    }
    RefreshPlanBounds();
    // A shift that is not finite leaves the old radius in place, and that is what is returned.
    if (std::isfinite(p))
        mArcRadius = a - p;
    return mArcRadius;
}

double WZSpiral::ScaleToMeet(WZObject& other)
{
    RefreshPlanBounds();
    other.RefreshPlanBounds();
    const auto gap = [&] { return std::sqrt(WZVector3::PlanDistanceSq(mEnd, other.GetEndPoint())); };
    double distance = gap();
    const int passes = std::clamp(static_cast<int>(std::min(10.0 * distance, 1e6)), 250, 1000);
    // The start points are copied because they stay the fixed centres of scaling while the pieces
    // are refreshed in each pass.
    const WZVector3 ownCentre = mSpiralStart;
    const WZVector3 otherCentre = other.GetStartPoint();
    double step = 0.01;
    for (int pass = 0; pass < passes && distance > 1e-10; ++pass) {
        const double a = std::sqrt(WZVector3::PlanDistanceSq(mEnd, other.GetStartPoint()));
        const double b = std::sqrt(WZVector3::PlanDistanceSq(other.GetStartPoint(), other.GetEndPoint()));
        // If the other piece reaches farther from its start than this spiral's end lies, both
        // shrink by the step; otherwise both grow.
        const double factor = b > a ? 1.0 - step : 1.0 + step;
        ScaleAbout(factor, &ownCentre);
        other.ScaleAbout(factor, &otherCentre);
        RefreshPlanBounds();
        other.RefreshPlanBounds();
        const double next = gap();
        // A growing gap means the step overshot, so it is cut to a tenth, from 0.01 to 0.001 and
        // so on.
        if (next > distance)
            step /= 10.0;
        distance = next;
    }
    // The gap that remains is the only sign of success, and both pieces stay scaled even when it
    // is not closed.
    return distance;
}
