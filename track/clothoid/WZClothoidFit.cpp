// Fitting clothoids to other track: the easement between a straight and an arc, the end radius for a
// wanted shift, and the pair of easements between two arcs.

#include "foundation/Angles.h"
#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"
#include "track/clothoid/WZClothoid.h"
#include "track/line/WZLine.h"
#include "track/PlanMath.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using qvx::track::kSqrtPi;
// Every pass counts, also those left early by continue, so FitPass ends even when the lengths
// never settle.
constexpr int kMaxClothoidPasses = 500;

// A clothoid of parameter a in its own frame, where its radius is r: the end-circle centre and the
// arc length a^2 / r.
struct Eval {
    double x = 0.0;
    double y = 0.0;
    double length = 0.0;
};

// Callers build a as the square root of length times radius: length 50 at radius 200 gives a =
// 100, and the arc length comes back as 10000 / 200 = 50. The end point that FitTwoArcs also
// delivers is not used.
Eval Evaluate(double a, double r)
{
    CClothoid equation;
    WZVector3 point;
    WZVector3 centre;
    Eval e;
    equation.FitTwoArcs(a / (kSqrtPi * r), a, point, &e.length, &centre);
    e.x = centre.x;
    e.y = centre.y;
    return e;
}

using qvx::track::PlanCross;

} // namespace

void WZClothoid::InitFromArc(const WZCircle& arc)
{
    // The length starts equal to the radius, which makes the tangent turn by half a radian.
    // InsertBetween keeps this length when it is given 0.
    mEndRadius = mTotalLength = arc.GetRadius();
    mStart = arc.GetStartPoint();
    mStyle = static_cast<BYTE>(arc.GetStyleIndex());
    mLayer = arc.GetLayer();
    mScreenRect = arc.GetScreenRect();
    mStartScreen = arc.GetStartScreenPoint();
    mEndScreen = arc.GetEndScreenPoint();
    arc.GetCenter(mMidPoint);
    // These values all describe the visible start and must agree: the piece begins at O with no
    // offset, so mStartPoint equals mStart.
    mStartRadius = mStartArcLength = mStartTangentChange = 0.0;
    mStartOffset = WZVector3();
    mStartPoint = mStart;
    SetHeading(0.0);
    mHand = 1.0;
    mCutAndFill = arc.GetCutAndFill();
    mFlags4 &= static_cast<BYTE>(~qvx::kFlag4Secondary);
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTurnoutPart);
    Rebuild();
}

int WZClothoid::InsertBetween(WZCircle& arc, WZLine& straight, double length)
{
    InitFromArc(arc);
    Rebuild();
    SetHeading(straight.GetHeading());
    // The limit of 3 pi times the radius lets the tangent turn by at most 270 degrees, since a
    // clothoid turns by length / (2 * radius). For radius 100 that is a length of about 942.
    if (length != 0.0)
        mTotalLength = std::min(length, 3.0 * M_PI * mEndRadius);
    // Builds the curve at the origin with the given hand, then shifts it so that its centre point
    // falls on the arc's. The end is placed before the bounds are refreshed and the centre is
    // read.
    const auto place = [&](double hand) {
        mStart = WZVector3();
        mStartPoint = mStart;
        mHand = hand;
        mEnd = PlacedPoint(mTotalLength);
        RefreshPlanBounds();
        WZVector3 target;
        WZVector3 own;
        arc.GetMidPoint(target);
        GetMidPoint(own);
        Translate(target - own);
        RefreshPlanBounds();
    };
    place(1.0);
    // The wrong hand puts the inflection point on the other side, away from the straight. A gap
    // above 0.0001 therefore selects the opposite hand, and the curve is placed again from the
    // origin.
    if (straight.Distance2D(mStart, FALSE) > 0.0001)
        place(-1.0);
    straight.SetEndPoint(mStart);
    straight.RefreshPlanBounds();
    arc.JoinEndToObject(this, 1);
    // Both lengths are measured after the straight is trimmed and the arc joined, so that the
    // grade is spread over what is left of them.
    const double l = straight.Length2D();
    const double a = arc.Length2D();
    const double z0 = straight.FarthestVertex(mStart).z;
    const double z1 = arc.FarthestVertex(mEnd).z;
    const double total = l + mTotalLength + a;
    if (total > 0.0) {
        // Heights are shared out by length. With 50 of straight, 30 of easement and 20 of arc
        // between heights 0 and 10, the easement starts at 5 and ends at 8.
        mStart.z = z0 + (z1 - z0) * l / total;
        mEnd.z = z0 + (z1 - z0) * (l + mTotalLength) / total;
    }
    RefreshStart();
    // The neighbours take the easement's heights at the joints, so there is no step in level. This
    // must follow RefreshStart and the height calculation.
    straight.SetElevationAtEnd(mStart);
    arc.SetElevationAtEnd(mEnd);
    LinkEnds(&straight);
    RefreshPlanBounds();
    return 0;
}

double WZClothoid::FitRadiusForShift(double a, double b)
{
    // The trial length is capped by the connection settings as a share of a. It is used only in
    // mEquation; mTotalLength is not assigned here.
    const double longest = qvx::track::ConnectionSettingsOf(mDoc).maxFactor * a * 0.985;
    const double trial = std::min(b, longest);
    const double p0 = CClothoid(trial, a, 0.0, 0.0).GetShift();
    mEquation.Set(trial, mEndRadius - p0, mStart, mEnd.z, mHeading, mStartArcLength, mHand, mHeadingSin,
                  mHeadingCos, 1e-8);
    mEquation.SetRadius(a - mEquation.GetShift());
    double p = mEquation.GetShift();
    // The shift itself depends on the radius, so the radius is found by repetition. With a = 100,
    // radius 99.5 and shift 0.6 the miss is 0.1, and the next radius is 100 - 0.6 - 0.01 = 99.39.
    for (int i = 0; i < 1000; ++i) {
        const double r = mEquation.GetRadius();
        p = mEquation.GetShift();
        const double miss = r + p - a;
        // The negated test also ends the loop when the miss is not a number. In that case the
        // finite check below leaves mEndRadius as it was.
        if (!(std::fabs(miss) > 1e-11))
            break;
        mEquation.SetRadius(a - p - miss / 10.0);
    }
    if (std::isfinite(p))
        mEndRadius = a - p;
    RefreshPlanBounds();
    return mEndRadius;
}

int WZClothoid::FitBetweenCircles(WZCircle& arc1, WZCircle& arc2, WZClothoid& partner, WZLine& connector)
{
    // After the swap arc1 has the smaller radius and this clothoid belongs to it, the partner to
    // the larger one. Equal radii don't swap, so the call can't repeat itself.
    if (arc2.GetRadius() < arc1.GetRadius())
        return FitBetweenCircles(arc2, arc1, partner, connector);
    // Every piece is kept as it was unless a fit is found.
    const std::unique_ptr<WZObject> ownBefore(CreateSame());
    // CreateSame allocates without throwing and may return null, which is why both copies are
    // tested before they are restored.
    const std::unique_ptr<WZObject> partnerBefore(partner.CreateSame());
    const WZVector3 connectorStart = connector.mStart;
    const WZVector3 connectorEnd = connector.mEnd;
    const int result = FitPass(arc1, arc2, partner, connector);
    if (result == 0)
        return 0;
    if (ownBefore != nullptr)
        qvx::fields::Copy(Fields(), *this, static_cast<const WZClothoid&>(*ownBefore));
    if (partnerBefore != nullptr)
        qvx::fields::Copy(Fields(), partner, static_cast<const WZClothoid&>(*partnerBefore));
    // The inputs are back at this point, and both embedded equations must be set up from them
    // again, since FitPass has worked with other lengths and radii.
    Rebuild();
    partner.Rebuild();
    connector.mStart = connectorStart;
    connector.mEnd = connectorEnd;
    return result;
}

// Tries pairs of lengths in a local frame until the two easements fit between the arc centres,
// then moves and turns the result onto the real arcs. It changes the pieces as it goes, so a
// failed call relies on FitBetweenCircles to restore them.
int WZClothoid::FitPass(WZCircle& arc1, WZCircle& arc2, WZClothoid& partner, WZLine& connector)
{
    const double r1 = arc1.GetRadius();
    const double r2 = arc2.GetRadius();
    Rebuild();
    const qvx::track::ConnectionSettings settings = qvx::track::ConnectionSettingsOf(mDoc);
    const bool preset = settings.spiralMode == qvx::track::kSpiralLengthFixed;
    bool pressShift = mShiftAtPress != 0;
    IProgramServices& services = mDoc != nullptr ? mDoc->Services() : NullServices();
    bool shiftUp = !services.IsShiftHeld();
    WZVector3 c1;
    WZVector3 c2;
    arc1.GetMidPoint(c1);
    arc2.GetMidPoint(c2);
    const WZVector3 dv = c2 - c1;
    const double d = std::sqrt(dv.PlanLengthSq());
    if (!(d > 1e-9) || !(r1 > 0.0) || !std::isfinite(d))
        return qvx::kErrNotFound;
    // The third point of each arc tells on which side of the centre line it lies. reverse means
    // opposite sides, and a first point exactly on the line counts as right.
    const bool right = PlanCross(dv, arc1.GetThirdPoint() - c1) <= 0.0;
    const double side2 = PlanCross(dv, arc2.GetThirdPoint() - c2);
    const bool reverse = right ? side2 > 0.0 : side2 < 0.0;
    double k = r1 / 32.0;
    double l1 = arc1.LimitEasementLength(0.0);
    double l2 = 0.0;
    // The starting lengths depend on the mode: the fixed setting, short ones to grow from when
    // Shift was down at the press, or otherwise the arc's own limit. For r1 = 320 the Shift mode
    // starts at 3.2 with k = 1.6, while the last mode has k = 10.
    if (preset) {
        l1 = l2 = settings.fixedLength;
        k = l1 / 10.0;
    } else if (pressShift) {
        l1 = l2 = r1 / 100.0;
        k = r1 / 200.0;
    }
    l1 = std::min(l1, d);
    // These hold the lengths of an earlier trial. The large starting values make sure the first
    // comparison sees a change and doesn't take the lengths as settled.
    double m1 = 999999.9;
    double m2 = 999999.9;
    const double tooLong = 3.0 * M_PI * r1;
    bool fitted = false;
    Eval e1;
    Eval e2;
    for (int pass = 0; pass < kMaxClothoidPasses && !fitted; ++pass) {
        // Earlier passes may have shortened a length to nothing, and the default mode starts l2 at
        // 0. The lower limit keeps the square roots below above zero.
        l1 = std::max(l1, 0.001);
        l2 = std::max(l2, 0.001);
        mEndRadius = r1;
        mTotalLength = l1;
        const double a1 = std::sqrt(l1 * r1);
        const double partnerScale = std::sqrt(k * r2);
        double xPartner = Evaluate(partnerScale, r2).x;
        if (preset) {
            CClothoid equation;
            WZVector3 point;
            WZVector3 centre;
            double length = 0.0;
            equation.FitTwoArcs(l1 / (kSqrtPi * partnerScale), l1 / (partnerScale * r2), point, &length, &centre);
            xPartner = centre.x;
        }
        // The room left on the centre line once both easements have taken their share; a negative
        // gap means they overlap.
        const double gap = d - Evaluate(a1, r1).x - xPartner;
        const double x = k <= l1 || gap < 0.0 ? a1 : partnerScale;
        // l1 * r1 / r2 is the length the partner gets if it shares this clothoid's parameter: 40 *
        // 200 / 400 = 20. The shared parameter is used when that length reaches k.
        double a2 = (l1 * r1 / r2 >= k || (k > r2 && gap < 0.0)) ? a1 : partnerScale;
        if (preset)
            a2 = std::sqrt(l1 * r2);
        else if (pressShift && services.IsShiftHeld())
            a2 = std::sqrt(l2 * r2);
        e1 = Evaluate(x, r1);
        e2 = Evaluate(a2, r2);
        const double reach = e1.x + e2.x;
        if (!std::isfinite(reach))
            continue;
        if (reach > d) {
            m1 = l1;
            m2 = l2;
            const double over = reach - d - 0.00001;
            if (over < 0.0)
                continue;
            // Shortens both lengths by the root of the overshoot, weighted by radius. An overshoot
            // of 4 with d = 500 takes about 0.8 off l1 at radius 200 and 1.6 off l2 at radius 400.
            // A length that falls below zero gets half its radius added back.
            const double q = std::sqrt(over);
            l1 -= q * r1 / d;
            l2 -= q * r2 / d;
            if (l1 < 0.0)
                l1 += r1 / 2.0;
            if (l2 < 0.0)
                l2 += r2 / 2.0;
            if (reverse)
                pressShift = false;
            continue;
        }
        mHand = partner.mHand = 1.0;
        const double s1 = right ? 1.0 : -1.0;
        const double s2 = reverse && d * d - (e1.y + e2.y) * (e1.y + e2.y) >= 0.0 ? 1.0 : -1.0;
        const double u = s1 * s2;
        const double ww = d * d - (e2.y - e1.y) * (e2.y - e1.y);
        const double c = s2 * e2.y + e1.y;
        const double cc = d * d - c * c;
        if (!(ww > 0.0) || !(cc > 0.0))
            continue;
        const double w = std::sqrt(ww);
        const double tb = (e2.y - e1.y) / w;
        const double ta = s1 * c / std::sqrt(cc);
        // ta and tb are tangents of two angles, and tf is the tangent of their difference. Cosine
        // and sine follow without an inverse function: tf = 0.75 gives cf = 0.8 and sf = 0.6.
        const double tf = (ta - tb) / (1.0 + ta * tb);
        const double cf = 1.0 / std::sqrt(1.0 + tf * tf);
        const double sf = tf * cf;
        if (!std::isfinite(cf) || !std::isfinite(sf))
            continue;
        // e becomes the inflection point of this clothoid and f that of the partner, both in the
        // local frame. The connector spans them unless they are closer than 1e-8.
        const WZVector3 e(e1.x - cf * e1.x - s1 * sf * e1.y, e1.y - sf * e1.x + s1 * cf * e1.y, 0.0);
        const WZVector3 f(e1.x - w + cf * e2.x + u * sf * e2.y, e2.y + sf * e2.x - u * cf * e2.y, 0.0);
        const bool withConnector = WZVector3::Distance(e, f) >= 1e-8;
        if (withConnector) {
            connector.RefreshPlanBounds();
            connector.SetStartPoint(e);
            connector.SetEndPoint(f);
        }
        if (e.x < f.x) {
            m1 = l1;
            // Shortens l1 by a quarter of the distance, scaled by r1 / d: a distance of 10 with r1
            // = 200 and d = 500 takes off 1. The extra 1e-8 makes sure the length changes even for
            // a very small distance.
            const double gapShare = WZVector3::Distance(f, e) * (r1 / d) * 0.25;
            l1 -= gapShare + 1e-8;
            if (reverse) {
                pressShift = false;
            } else if (pressShift) {
                l2 -= gapShare;
                shiftUp = true;
            }
            continue;
        }
        mHand = -s1;
        partner.mHand = -u;
        // The partner leaves f along the line from e to f, and this clothoid leaves e in the
        // opposite direction, so the two run back to back with a common tangent.
        const double theta = std::atan2(f.y - e.y, f.x - e.x);
        partner.SetStartPoint(f);
        // The length goes in before the radius because SetEndRadius limits the length that is set
        // at that moment.
        partner.SetTotalLength(e2.length);
        partner.SetEndRadius(r2);
        partner.SetHeading(theta);
        partner.RefreshPlanBounds();
        SetStartPoint(e);
        SetTotalLength(e1.length);
        SetEndRadius(r1);
        SetHeading(theta + M_PI);
        RefreshPlanBounds();
        if (!pressShift) {
            fitted = true;
            break;
        }
        // Refinement: move the lengths until both end circles sit on their arcs.
        WZVector3 p1;
        WZVector3 p2;
        GetMidPoint(p1);
        partner.GetMidPoint(p2);
        WZVector3 n = p2 - p1;
        double nl = 0.0;
        n = n.NormalizeWithLength(nl);
        // The targets lie one radius out from the evaluated centres, in opposite directions along
        // the line that joins the two placed centres. n1 and n2 are the ends actually reached.
        const WZVector3 k1(e1.x - r1 * n.x, e1.y - r1 * n.y, 0.0);
        const WZVector3 k2(e2.x + r2 * n.x, e2.y + r2 * n.y, 0.0);
        const WZVector3 n1 = mEnd;
        const WZVector3 n2 = partner.mEnd;
        WZVector3 pa = k1, pb = n1, pc = k2, pd = n2;
        double factor = 0.75;
        // The pairs are ordered so that pa above pb means l1 must grow. A height difference of 4
        // adds 3 to l1, or 1 in the reverse case, where the factor is smaller.
        if (!reverse && right) {
            pa = n1, pb = k1, pc = n2, pd = k2;
        } else if (reverse && right) {
            pa = n1, pb = k1, pc = k2, pd = n2, factor = 0.25;
        } else if (reverse) {
            pc = n2, pd = k2, factor = 0.25;
        }
        // The first length has priority, and the second moves only once the first has settled. A
        // length counts as settled when its target is met, its limit is reached or its last change
        // was tiny, unless the height order is still wrong.
        const bool moveFirst = (WZVector3::Distance(k1, n1) > 0.00001 && l1 < tooLong && std::fabs(m1 - l1) > 0.00001) ||
                               pa.y + 1e-7 < pb.y;
        const bool moveSecond = (!shiftUp && l2 < tooLong && std::fabs(m2 - l2) > 0.00001 &&
                                 WZVector3::Distance(k2, n2) > 0.00001) ||
                                pc.y + 1e-7 < pd.y;
        const double least = reverse ? 0.025 : 0.01;
        if (moveFirst) {
            m1 = l1;
            l1 += (pa.y - pb.y) * factor;
            // Setting m1 as well makes the change look like zero in the next pass, so a length at
            // its limit stops being moved on that ground.
            if (l1 > tooLong)
                l1 = m1 = tooLong;
            l1 = std::max(l1, least * r1);
        } else if (moveSecond) {
            m2 = l2;
            const double e = (pc.y - pd.y) * factor;
            // A second length that is too long is halved. Otherwise it grows by e and l1 gives up
            // the same amount, but never falls below k.
            if (e <= 0.0) {
                l2 /= 2.0;
            } else {
                l2 = std::min(std::max(l2 + e, least * r2), tooLong);
                l1 = std::max(l1 - e, k);
            }
        } else {
            fitted = true;
        }
    }
    if (!fitted)
        return qvx::kErrNotFound;
    // Into place: this end circle onto the first arc, the partner's towards the second.
    WZVector3 own;
    GetMidPoint(own);
    const WZVector3 move = c1 - own;
    const bool withConnector = WZVector3::Distance(connector.mStart, connector.mEnd) >= 1e-8;
    std::vector<WZObject*> pieces{this, &partner};
    if (withConnector)
        pieces.insert(pieces.begin() + 1, &connector);
    // All pieces get the same shift and later the same turns, so the joints found in the local
    // frame stay closed.
    for (WZObject* piece : pieces) {
        piece->Translate(move);
        piece->RefreshPlanBounds();
    }
    WZVector3 partnerCentre;
    partner.GetMidPoint(partnerCentre);
    // Turning about c1 leaves this clothoid's own centre on the first arc and swings the partner's
    // centre towards the direction of c2.
    double rho = -LineAngleDifference(std::atan2(partnerCentre.y - c1.y, partnerCentre.x - c1.x),
                                      std::atan2(dv.y, dv.x));
    if (e2.x > e1.x)
        rho += M_PI;
    for (WZObject* piece : pieces) {
        piece->RotateZByAngle(rho, c1);
        piece->RefreshPlanBounds();
    }
    partner.GetMidPoint(partnerCentre);
    // The turn can still be half a turn out. If the partner's centre is more than two of its radii
    // from c2, say over 400 for radius 200, everything is turned once more by pi about c1.
    if (WZVector3::PlanDistanceSq(partnerCentre, c2) > 4.0 * partner.GetRadius() * partner.GetRadius()) {
        for (WZObject* piece : pieces) {
            piece->RotateZByAngle(M_PI, c1);
            piece->RefreshPlanBounds();
        }
    }
    return 0;
}
