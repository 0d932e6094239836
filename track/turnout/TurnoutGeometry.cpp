/*
 * Turns a turnout's record of lengths, radii and angles into the lines and arcs in its part slots.
 * Build picks a builder by type; it computes in a flat frame with the start at the origin and the
 * track entering along +x, and Place and PlaceAngle carry the results into the model. A slot's
 * content depends on the type: the main line slot holds an arc in curved and offset turnouts.
 * Start point, rotation and end height must be set before construction, where they are read. Only
 * the curved builder can fail, and it solves everything before it replaces a part.
 */
#include "track/turnout/TurnoutGeometry.h"

#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/turnout/WZTurnout.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::kPi;
// The factor k falls by 0.001 per try, so the last of 998 tries uses 0.003 of the wanted radius
// and k never reaches zero.
constexpr int kMaxFitTries = 998;

// Outside -1 to 1, asin gives NaN; a ratio slightly above 1 from rounding is taken as 1.
double Clamp1(double v)
{
    return std::clamp(v, -1.0, 1.0);
}

bool AllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

// Keeps the end height as it is now, because the builders overwrite mEnd while they work.
// olderDocument matters to curved turnouts alone, where it turns on the search for the older frog
// position.
TurnoutGeometry::TurnoutGeometry(WZTurnout& turnout, bool olderDocument)
    : mTurnout(turnout), mOlderDocument(olderDocument)
{
    const WZVector3& s = turnout.GetStartPoint();
    mX0 = s.x;
    mY0 = s.y;
    mZ0 = s.z;
    mZE = turnout.GetEndPoint().z;
    mCos = std::cos(turnout.mRotation);
    mSin = std::sin(turnout.mRotation);
}

// Rotates about the start point and then shifts to it. The height is not relative: z is passed
// through as given.
WZVector3 TurnoutGeometry::Place(double x, double y, double z) const
{
    return WZVector3(mX0 + x * mCos - y * mSin, mY0 + x * mSin + y * mCos, z);
}

double TurnoutGeometry::PlaceAngle(double a) const
{
    return a + mTurnout.mRotation;
}

void TurnoutGeometry::Line(int slot, WZVector3 a, WZVector3 b)
{
    mTurnout.NewLine(static_cast<WZTurnout::Slot>(slot), a, b);
}

// Callers give the ends so that the arc runs counter-clockwise from a0 to a1; right-hand curves
// are therefore listed from their far end back to the entry. The centre lies halfway between the
// end heights. The bounds are refreshed last, once ends and angles are both set.
void TurnoutGeometry::Arc(int slot, WZVector3 centre, double r, double a0, double a1, double z0, double z1)
{
    WZCircle* arc = mTurnout.NewArc(static_cast<WZTurnout::Slot>(slot));
    centre.z = (z0 + z1) * 0.5;
    arc->SetCentre(centre);
    arc->SetRadius(r);
    arc->SetStartPoint(WZVector3(centre.x + r * std::cos(a0), centre.y + r * std::sin(a0), z0));
    arc->SetEndPoint(WZVector3(centre.x + r * std::cos(a1), centre.y + r * std::sin(a1), z1));
    arc->SetArcStartAngle(a0);
    arc->SetArcEndAngle(a1);
    arc->RefreshPlanBounds();
}

void TurnoutGeometry::ArcThrough(int slot, WZVector3 centre, double r, WZVector3 start, WZVector3 end)
{
    Arc(slot, centre, r, std::atan2(start.y - centre.y, start.x - centre.x),
        std::atan2(end.y - centre.y, end.x - centre.x), start.z, end.z);
}

// Removes parts that the new type does not use; otherwise those of an earlier type would remain in
// the turnout.
void TurnoutGeometry::Empty(std::initializer_list<int> slots)
{
    for (int slot : slots)
        mTurnout.mParts[static_cast<size_t>(slot)].reset();
}

// Finds an arc touching both the main line and the leg that leaves it at (x1, 0) under alpha. Its
// centre lies on the bisector, and both touching points are r * tan(alpha / 2) from the
// intersection: r = 100 and alpha = 0.2 give about 10.03, so with x1 = 30 the curve begins near x
// = 19.97. If this does not fit, the radius is reduced step by step.
TurnoutGeometry::Fit TurnoutGeometry::FitClosureCurve(double r, double x1, double alpha, double side,
                                                      double legEndX, double minX, bool limitToLeg)
{
    const double beta = side > 0.0 ? (kPi + alpha) / 2.0 : (3.0 * kPi - alpha) / 2.0;
    const double ux = std::cos(side * alpha);
    const double uy = std::sin(side * alpha);
    const double legReach = (legEndX - x1) / std::cos(alpha);
    const double sigma = std::cos(alpha / 2.0);
    Fit fit{};
    double g = 0.0;
    double k = 1.0;
    for (fit.tries = 1; fit.tries <= kMaxFitTries; ++fit.tries, k -= 0.001) {
        fit.radius = k * r;
        // The bisector distance that puts the centre one radius away from both lines. When the
        // cosine is almost zero the previous g is kept, which avoids a division by zero.
        if (std::fabs(sigma) > 1e-8)
            g = std::fabs(fit.radius / sigma);
        fit.centre = WZVector3(x1 + g * std::cos(beta), g * std::sin(beta), 0.0);
        fit.onMain = WZVector3(fit.centre.x, 0.0, 0.0);
        const double along = (fit.centre.x - x1) * ux + fit.centre.y * uy;
        fit.onLeg = WZVector3(x1 + along * ux, along * uy, 0.0);
        // Leaves at least a tenth of the leg straight behind the curve when limitToLeg is set.
        const bool reachOk = !limitToLeg || std::fabs(along) < 0.9 * legReach;
        if (fit.onMain.x >= minX && fit.onLeg.x >= minX && reachOk)
            break;
    }
    // A loop that ran out leaves the counter one past the limit. The fit returned is then the last
    // and smallest one, even though it did not meet the conditions.
    fit.tries = std::min(fit.tries, kMaxFitTries);
    return fit;
}

// Returns 0, or kNoSolution from the curved builder. Wye and 3-way need BuildStraight first, as it
// clears the second route's slots and lays the main line that a wye then shortens. Types not
// listed are built as straight ones.
int TurnoutGeometry::Build(WZTurnoutData& d)
{
    switch (d.type) {
    case WZTurnoutData::Snap: return BuildSnap(d);
    case WZTurnoutData::Curved: return BuildCurved(d);
    case WZTurnoutData::Offset: return BuildOffset(d);
    case WZTurnoutData::Wye:
    case WZTurnoutData::ThreeWay:
        BuildStraight(d);
        BuildSecondRoute(d, d.type == WZTurnoutData::Wye);
        return 0;
    case WZTurnoutData::Crossing:
    case WZTurnoutData::SingleSlip:
    case WZTurnoutData::DoubleSlip: return BuildCrossing(d, d.type);
    default: return BuildStraight(d);
    }
}

int TurnoutGeometry::BuildStraight(WZTurnoutData& d)
{
    using T = WZTurnout;
    mTurnout.ComputeFrogAngles(&d);
    Empty({T::kDivergingLeg2, T::kClosureCurve2, T::kLeadLine2, T::kSlipPiece, T::kSlipPiece2});
    const double alpha = mTurnout.mFrogAngle;
    // Only a plain straight turnout can diverge to the right here. In wye and 3-way turnouts this
    // is the left route, and the right one comes from BuildSecondRoute.
    const double side = d.type == WZTurnoutData::Straight && !mTurnout.mLeftHand ? -1.0 : 1.0;
    const double l1 = d.entryLength;
    const double l2 = d.normalLength;
    const double l3 = d.routingLength;
    const WZVector3 end = Place(l2, 0.0, mZE);
    Line(T::kMainLine, mTurnout.GetStartPoint(), end);
    mTurnout.mEnd = end;
    // The routing length is measured along the main line, not along the leg: with l1 = 30, l3 =
    // 130 and tan(alpha) = 0.1 the leg ends at x = 130, y = 10.
    const WZVector3 legEnd = Place(l3, side * (l3 - l1) * std::tan(alpha), mZ0);
    WZVector3 onMain = Place(l1, 0.0, mZ0);
    WZVector3 legStart = onMain;
    if (d.closureRadius > 0.001) {
        // The curve may not begin within the first 2% of the normal length.
        const Fit fit = FitClosureCurve(d.closureRadius, l1, alpha, side, l3, 0.02 * l2, true);
        onMain = Place(fit.onMain.x, 0.0, mZ0);
        legStart = Place(fit.onLeg.x, fit.onLeg.y, mZ0);
        const WZVector3 centre = Place(fit.centre.x, fit.centre.y, mZ0);
        if (side > 0.0)
            ArcThrough(T::kClosureCurve, centre, fit.radius, onMain, legStart);
        else
            ArcThrough(T::kClosureCurve, centre, fit.radius, legStart, onMain);
    } else {
        // Too small to fit: a default arc, the lead still ends at its nearer end.
        WZCircle* arc = mTurnout.NewArc(T::kClosureCurve);
        arc->RefreshPlanBounds();
        onMain = arc->NearestVertex(mTurnout.GetStartPoint());
    }
    Line(T::kDivergingLeg, legStart, legEnd);
    Line(T::kLeadLine, mTurnout.GetStartPoint(), onMain);
    mTurnout.ComputeRouteRadii();
    return 0;
}

// Lays the right-hand route from the second set of values, mirrored below the main line. Unlike
// the first route, its curve is not limited by the length of the leg.
void TurnoutGeometry::BuildSecondRoute(WZTurnoutData& d, bool wye)
{
    using T = WZTurnout;
    mTurnout.ComputeFrogAngles(&d);
    const double alpha = mTurnout.mFrogAngle2;
    const double l5 = d.entryLength2;
    const double l6 = d.routingLength2;
    const double l2 = d.normalLength;
    const double legEndY = -(l6 - l5) * std::tan(alpha);
    const Fit fit = FitClosureCurve(d.closureRadius2, l5, alpha, -1.0, l6, 0.02 * l2, false);
    const WZVector3 onMain = Place(fit.onMain.x, 0.0, mZ0);
    const WZVector3 onLeg = Place(fit.onLeg.x, fit.onLeg.y, mZ0);
    Line(T::kDivergingLeg2, onLeg, Place(l6, legEndY, mZ0));
    if (wye) {
        // The stub ends where the shorter leg ends.
        const double legX = std::min(d.routingLength, l6);
        const WZVector3 end = Place(legX, 0.0, mZE);
        static_cast<WZLine*>(mTurnout.Part(T::kMainLine))->SetEnds(mTurnout.GetStartPoint(), end, FALSE);
        mTurnout.Part(T::kMainLine)->RefreshPlanBounds();
        mTurnout.mEnd = end;
    }
    ArcThrough(T::kClosureCurve2, Place(fit.centre.x, fit.centre.y, mZ0), fit.radius, onLeg, onMain);
    Line(T::kLeadLine2, mTurnout.GetStartPoint(), onMain);
    mTurnout.ComputeRouteRadii();
}

// The route is a single arc from the start point. Here closureRadius is its radius and
// routingLength its angle in radians: a radius of 20 and 30 degrees to the left end at x = 10, y =
// 2.68.
int TurnoutGeometry::BuildSnap(WZTurnoutData& d)
{
    using T = WZTurnout;
    Empty({T::kClosureCurve, T::kLeadLine, T::kDivergingLeg2, T::kClosureCurve2, T::kLeadLine2, T::kSlipPiece,
           T::kSlipPiece2});
    mTurnout.ComputeFrogAngles(&d);
    const WZVector3 end = Place(d.normalLength, 0.0, mZE);
    Line(T::kMainLine, mTurnout.GetStartPoint(), end);
    mTurnout.mEnd = end;
    const double r = d.closureRadius;
    const double theta = d.routingLength;
    mTurnout.mBuiltClosureRadius = r;
    if (mTurnout.mLeftHand)
        Arc(T::kDivergingLeg, Place(0.0, r, mZ0), r, PlaceAngle(-kPi / 2), PlaceAngle(theta - kPi / 2), mZ0, mZ0);
    else
        Arc(T::kDivergingLeg, Place(0.0, -r, mZ0), r, PlaceAngle(kPi / 2 - theta), PlaceAngle(kPi / 2), mZ0, mZ0);
    return 0;
}

// Two arcs of the same hand, the second starting l1 further along the entry line, with a straight
// piece between their starts. normalLength and routingLength are the angles of the arcs in
// radians. The straight piece sits in the closure curve slot, so that slot must not be assumed to
// hold a circle.
int TurnoutGeometry::BuildOffset(WZTurnoutData& d)
{
    using T = WZTurnout;
    Empty({T::kLeadLine, T::kDivergingLeg2, T::kClosureCurve2, T::kLeadLine2, T::kSlipPiece, T::kSlipPiece2});
    mTurnout.ComputeFrogAngles(&d);
    const double rn = d.radiusN;
    const double rr = d.radiusR;
    const double thetaN = d.normalLength;
    const double thetaR = d.routingLength;
    const double l1 = d.entryLength;
    const bool left = mTurnout.mLeftHand;
    mTurnout.mBuiltClosureRadius = rn;
    if (left)
        Arc(T::kMainLine, Place(0.0, rn, mZ0), rn, PlaceAngle(-kPi / 2), PlaceAngle(thetaN - kPi / 2), mZ0, mZE);
    else
        Arc(T::kMainLine, Place(0.0, -rn, mZ0), rn, PlaceAngle(kPi / 2 - thetaN), PlaceAngle(kPi / 2), mZE, mZ0);
    const WZVector3 end = Place(l1, 0.0, mZE);
    Line(T::kClosureCurve, mTurnout.GetStartPoint(), end);
    mTurnout.mEnd = end;
    if (left)
        Arc(T::kDivergingLeg, Place(l1, rr, mZ0), rr, PlaceAngle(-kPi / 2), PlaceAngle(thetaR - kPi / 2), mZ0, mZ0);
    else
        Arc(T::kDivergingLeg, Place(l1, -rr, mZ0), rr, PlaceAngle(kPi / 2 - thetaR), PlaceAngle(kPi / 2), mZ0, mZ0);
    mTurnout.mBuiltClosureRadius2 = rr;
    return 0;
}

namespace {

// A curved turnout in its own frame, measured towards the side of its curves.
struct CurvedInput {
    // In this frame y always grows towards the centre of the curves. A right-hand turnout is
    // solved in the same way and mirrored when its points are placed.
    double rn;    // normal radius
    double b;     // frog rail offset from the normal centre line
    double w;     // 1 for the frog on the inner rail, -1 on the outer
    double gauge;
    double alpha; // frog angle
    bool flexed;
};

struct CurvedSolution {
    double l1, l2, l3, f, lf;
    double wy, fy, thetaF, phi;
    double px, py, c, ly, spY;
    double alpha;
    bool radiusGiven;
};

// The diverging centre at distance c from the branch point and c + b from the frog point.
void DivergingCentreThroughFrog(CurvedSolution& s, double b)
{
    const double k = s.f - s.l1;
    const double m = s.fy - s.wy;
    const double q = std::sqrt(k * k + m * m);
    const double n = s.c + b;
    const double a = (q * q + n * n - s.c * s.c) / (2.0 * q);
    const double hh = std::sqrt(n * n - a * a);
    s.px = s.f - (a / q) * k - (hh / q) * m;
    s.py = s.fy - (a / q) * m + (hh / q) * k;
}

// Puts the frog at x = f on the rail's circle, whose centre is that of the normal route. For rn =
// 101, b = 1 and f = 60 the rail radius is 100 and fy is 101 - 80 = 21.
void FrogPoint(CurvedSolution& s, const CurvedInput& in)
{
    const double rail = in.rn - in.b;
    s.thetaF = kPi - std::asin(Clamp1(s.f / rail));
    s.fy = in.rn + rail * std::cos(s.thetaF);
}

// The lower crossing of the diverging circle with x = l3. If l3 lies beyond the circle the result
// is NaN, which serves as the sign of failure.
double RoutingExitY(const CurvedSolution& s)
{
    return s.py - std::sqrt(s.c * s.c - (s.l3 - s.px) * (s.l3 - s.px));
}

// Finds the diverging circle either from a given radius, with the frog angle as the result, or
// from the frog angle, with the radius as the result. Impossible lengths are not reported here;
// they show as NaN in the solution, so callers must test it before use.
CurvedSolution SolveCurved(const WZTurnoutData& d, const CurvedInput& in)
{
    CurvedSolution s{};
    s.l1 = d.entryLength;
    s.l2 = d.normalLength;
    s.l3 = d.routingLength;
    s.f = d.closureRadius;
    s.alpha = in.alpha;
    double rr = d.radiusR;
    const double rn = in.rn;
    const double b = in.b;
    const double h = in.gauge / 2.0;
    if (in.flexed) {
        // A straight turnout's lengths along the track, bent onto the normal radius.
        const double alpha = in.alpha;
        // Distance to the point where the inner rails of a straight turnout cross. With h = 1 and
        // an angle of sine 0.6 and cosine 0.8, it is l1 + 1.333 + 1.667 = l1 + 3.
        s.lf = s.l1 + h / std::tan(alpha) + h / std::sin(alpha);
        const double dd = h + rr;
        const double hh = (in.gauge - (1.0 - std::cos(alpha)) * dd) / std::tan(alpha);
        const double r0 = s.lf - (dd * std::sin(alpha) + hh);
        // Each length is treated as an arc on the frog rail, turned into an angle by dividing by
        // rn - b, and read back as an x. A curve that would begin before the start is moved to the
        // start.
        s.l1 = rn * std::sin(std::max(r0, 0.0) / (rn - b));
        s.f = (rn - b) * std::sin(s.lf / (rn - b));
        s.l2 = rn * std::sin(s.l2 / (rn - b));
        // Forces the branch that keeps the frog angle and solves for the radius, since a flexed
        // turnout keeps the frog it had when straight.
        rr = 0.0;
    }
    const double theta1 = kPi - std::asin(Clamp1(s.l1 / rn));
    s.wy = rn - rn * std::cos(kPi - theta1);
    FrogPoint(s, in);
    s.radiusGiven = rr > 1e-6;
    if (s.radiusGiven) {
        s.c = rr;
        DivergingCentreThroughFrog(s, b);
        s.phi = kPi - std::asin(Clamp1((s.f - s.px) / (rr + b)));
        s.alpha = std::fabs(s.phi - s.thetaF);
    } else {
        // pi - phi is the diverging track's direction at the frog. If the normal route runs at 10
        // degrees there and alpha is 6, it is 16 degrees for a frog on the inner rail and 4 on the
        // outer.
        s.phi = s.thetaF - in.w * s.alpha;
        const double psi = kPi - s.phi;
        // Moves from the frog point on the rail to the diverging centre line beside it; the circle
        // must pass through this point and the branch point.
        const double ex = s.f - b * std::sin(psi);
        const double oy = s.fy + b * std::cos(psi);
        const double nx = ex - s.l1;
        const double cy = oy - s.wy;
        const double ld = std::sqrt(nx * nx + cy * cy);
        const double gamma = kPi - std::atan2(cy, nx) - s.phi;
        // Radius from a chord and its angle to the tangent: a chord of 10 at 30 degrees gives 5 /
        // 0.5 = 10. A curve bending the wrong way gives a negative radius, which BuildCurved
        // rejects.
        s.c = (ld / 2.0) / std::sin(gamma);
        s.px = ex - s.c * std::sin(psi);
        s.py = oy + s.c * std::cos(psi);
    }
    if (in.flexed) {
        // The track beyond the frog is still a straight length; it is carried round the diverging
        // circle as an angle, and l3 becomes the x of its end.
        const double o = h * std::sin(s.alpha) + s.l3 - s.lf;
        const double lambda = kPi - (s.phi - (o / std::cos(s.alpha)) / (h + s.c));
        s.l3 = s.c * std::sin(lambda) + s.px;
    }
    s.ly = RoutingExitY(s);
    // Not clamped on purpose of the later test: an l2 greater than rn gives NaN and so no
    // solution.
    s.spY = rn - std::sqrt(rn * rn - s.l2 * s.l2);
    return s;
}

// Older documents placed the frog differently: the frog distance that gives the routing end they
// built, found by searching as they did (a reference arc turned until the two centre lines stand
// the gauge less a rail apart at the frog, then the frog moved until the routing ends agree).
double OlderFrogDistance(CurvedSolution s, const CurvedInput& in, double railWidth)
{
    const double rn = in.rn;
    const double c = s.c;
    const double x0 = s.l3;
    const double ng = in.gauge - railWidth;
    const double sweep = std::atan2(s.spY - rn, s.l2) + kPi / 2.0;
    // The diverging circle turned about the branch point and the angle where it meets x = x0.
    const auto turned = [&](double rot, double& centreX, double& centreY) {
        const double cr = std::cos(-rot);
        const double sr = std::sin(-rot);
        centreX = s.l1 - sr * c;
        centreY = s.wy + cr * c;
        const double dx = x0 - centreX;
        return std::atan2(-std::sqrt(c * c - dx * dx), dx);
    };
    double rot = -s.alpha;
    double e = rot / 5.0;
    double cx = 0.0;
    double cy = 0.0;
    double farEnd = turned(rot, cx, cy);
    for (int outer = 0; outer < 200; ++outer) {
        double v = -sweep / 5.0;
        double g = farEnd = turned(rot, cx, cy);
        double yx = 0.0;
        double yy = 0.0;
        double vx = 0.0;
        double vy = 0.0;
        // Walks back along the diverging circle from its far end until the gap to the normal route
        // equals ng. When a step goes past the goal it is reversed and halved, so -0.08 becomes
        // 0.04, until it is below 1e-7.
        for (int inner = 0; inner < 201; ++inner) {
            yx = cx + c * std::cos(g);
            yy = cy + c * std::sin(g);
            // Along the diverging circle's normal at Y to the normal route's circle.
            const double ux = std::cos(g);
            const double uy = std::sin(g);
            const double ox = yx;
            const double oy = yy - rn;
            // p and q belong to t * t + 2 * p * t + q = 0, where t is the distance along the
            // normal to the other circle. Of its two crossings the nearer one is used.
            const double p = ux * ox + uy * oy;
            const double q = ox * ox + oy * oy - rn * rn;
            const double root = std::sqrt(p * p - q);
            const double t1 = -p + root;
            const double t2 = -p - root;
            const double t = std::fabs(t1) < std::fabs(t2) ? t1 : t2;
            vx = yx + t * ux;
            vy = yy + t * uy;
            if (std::fabs(v) <= 1e-7)
                break;
            const double e1 = ng - std::hypot(vx - yx, vy - yy);
            if ((e1 < 0.0) != (v < 0.0))
                v = -v / 2.0;
            g += v;
        }
        const double e2 = s.f - (vx + yx) / 2.0;
        if (std::fabs(e2) <= 1e-7 || !std::isfinite(e2))
            break;
        // Same reversing and halving as in the inner loop, here on the turn of the circle, until
        // the middle of the gap stands at the frog distance.
        if ((e2 < 0.0) != (e < 0.0))
            e = -e / 2.0;
        rot += e;
    }
    const double yOld = cy + c * std::sin(farEnd);
    double d = std::fabs(yOld - s.ly);
    double k = 10.0;
    double previous = 9999999.9;
    // Each pass moves the frog in proportion to the remaining error. If the error grew, the factor
    // changes sign and shrinks, from 10 to -9 to 8.1. A NaN error fails the comparison and ends
    // the loop.
    for (int pass = 0; pass < 999 && d > 1e-16; ++pass) {
        if (d > previous)
            k = -0.9 * k;
        previous = d;
        s.f += (yOld - s.ly) * k * s.f;
        FrogPoint(s, in);
        DivergingCentreThroughFrog(s, in.b);
        s.ly = RoutingExitY(s);
        d = std::fabs(yOld - s.ly);
    }
    return s.f;
}

} // namespace

// Solves the turnout in its own frame, corrects the frog for older documents, checks the result,
// and only then writes to the record and the slots. The solved values go back into the record, so
// the record is an output as well as an input.
int TurnoutGeometry::BuildCurved(WZTurnoutData& d)
{
    using T = WZTurnout;
    // The frog must lie before the end of the normal route. With a normal length of 90, a frog
    // distance of 100 is replaced by 59.994, and the record keeps that value.
    if (d.normalLength < d.closureRadius)
        d.closureRadius = 0.6666 * d.normalLength;
    const double gauge = mTurnout.RailGauge();
    const double w = mTurnout.mFrogOnOutsideRail ? -1.0 : 1.0;
    const double side = mTurnout.mLeftHand ? 1.0 : -1.0;
    mTurnout.ComputeFrogAngles(&d);
    CurvedInput in{d.radiusN, w * gauge / 2.0, w, gauge, mTurnout.mFrogAngle, mTurnout.mFlexedStraight};
    CurvedSolution s = SolveCurved(d, in);
    if (mOlderDocument && !in.flexed && std::isfinite(s.ly)) {
        const double railWidth = qvx::track::Dimension(mTurnout.mDoc, mTurnout.mLayer, IDocumentModel::kRailWidth);
        const double f = OlderFrogDistance(s, in, railWidth);
        if (std::isfinite(f) && f > 0.0) {
            WZTurnoutData corrected(d);
            corrected.closureRadius = f;
            // Fixes the radius already found, so that solving again for the moved frog changes the
            // angle and not the curve. The new solution is adopted only if all its tested values
            // are finite; otherwise the first one stands.
            corrected.radiusR = s.c;
            const CurvedSolution again = SolveCurved(corrected, in);
            if (AllFinite({again.px, again.py, again.c, again.ly, again.spY})) {
                d.closureRadius = f;
                s = again;
            }
        }
    }
    // Circles that do not meet leave the record without a geometry: keep the parts there are.
    if (!AllFinite({s.px, s.py, s.c, s.ly, s.spY, s.alpha, s.wy, s.fy}) || s.c <= 0.0)
        return WZTurnout::kNoSolution;
    // A flexed turnout stores its frog distance as measured along the straight track. When the
    // radius was solved from the angle, it is stored too, and a later build from this record takes
    // it as given.
    if (in.flexed)
        d.closureRadius = s.lf;
    else if (!s.radiusGiven)
        d.radiusR = s.c;
    if (s.radiusGiven)
        mTurnout.mFrogAngle = s.alpha;
    const double rn = in.rn;
    // Distance between the routing end and the normal route's circle, which the property page
    // shows as the route offset. With rn = 100, ly = 28 and l3 = 54, the end is 90 from the centre
    // and the offset is 10.
    d.routingLength2 = rn - std::sqrt((rn - s.ly) * (rn - s.ly) + s.l3 * s.l3);

    Empty({T::kClosureCurve, T::kDivergingLeg2, T::kClosureCurve2, T::kLeadLine2, T::kSlipPiece, T::kSlipPiece2});
    const WZVector3 start = mTurnout.GetStartPoint();
    const WZVector3 centreN = Place(0.0, side * rn, mZ0);
    const WZVector3 sp = Place(s.l2, side * s.spY, mZE);
    const WZVector3 wp = Place(s.l1, side * s.wy, mZ0);
    const WZVector3 rend = Place(s.l3, side * s.ly, mZE);
    const WZVector3 centreR = Place(s.px, side * s.py, (mZ0 + mZE) / 2.0);
    const bool left = mTurnout.mLeftHand;
    // The ends are swapped for a right-hand turnout because mirroring reverses the direction, and
    // the arcs must still run counter-clockwise. The lead line slot holds the part of the same
    // circle up to the branch point.
    ArcThrough(T::kMainLine, centreN, rn, left ? start : sp, left ? sp : start);
    ArcThrough(T::kLeadLine, centreN, rn, left ? start : wp, left ? wp : start);
    ArcThrough(T::kDivergingLeg, centreR, s.c, left ? wp : rend, left ? rend : wp);
    return 0;
}

void TurnoutGeometry::SlipCurve(int slot, double tangentX, bool below, double alpha, double x1)
{
    // The circle touching the through line at tangentX and the crossing line through (x1, 0).
    const double beta = below ? (3.0 * kPi + alpha) / 2.0 : (kPi + alpha) / 2.0;
    const double along = (tangentX - x1) / std::cos(beta);
    const double r = std::fabs(along * std::sin(beta));
    const double sigma = std::sin(alpha - beta);
    const double e = std::fabs(sigma) > 1e-8 ? std::fabs(r / sigma) : 1.0;
    const double cx = x1 + e * std::cos(beta);
    const double cy = e * std::sin(beta);
    const double onCrossing = (cx - x1) * std::cos(alpha) + cy * std::sin(alpha);
    const WZVector3 onMain = Place(cx, 0.0, mZ0);
    const WZVector3 onLeg = Place(x1 + onCrossing * std::cos(alpha), onCrossing * std::sin(alpha), mZ0);
    ArcThrough(slot, Place(cx, cy, mZ0), r, onMain, onLeg);
}

// Lays the two crossing lines and then one or two slip curves with the straight pieces that lead
// to them. In this type closureRadius is the distance from the crossing line's start to the
// intersection.
int TurnoutGeometry::BuildCrossing(WZTurnoutData& d, int type)
{
    using T = WZTurnout;
    mTurnout.ComputeFrogAngles(&d);
    if (type == WZTurnoutData::Crossing)
        Empty({T::kClosureCurve, T::kLeadLine, T::kSlipPiece});
    if (type != WZTurnoutData::DoubleSlip)
        Empty({T::kLeadLine2, T::kClosureCurve2, T::kDivergingLeg2, T::kSlipPiece2});
    const double alpha = mTurnout.mFrogAngle;
    const double l1 = d.entryLength;
    const double l2 = d.normalLength;
    const double l3 = d.routingLength;
    const double l4 = d.closureRadius;
    const WZVector3 end = Place(l2, 0.0, mZE);
    Line(T::kMainLine, mTurnout.GetStartPoint(), end);
    mTurnout.mEnd = end;
    // Steps back l4 from the intersection. For l1 = 30, l4 = 10, l3 = 20 and an angle of cosine
    // 0.8 and sine 0.6, the crossing line runs from (22, -6) to (38, 6).
    const double ax = l1 - l4 * std::cos(alpha);
    const double ay = -l4 * std::sin(alpha);
    const WZVector3 crossStart = Place(ax, ay, mZ0);
    const WZVector3 crossEnd = Place(ax + l3 * std::cos(alpha), ay + l3 * std::sin(alpha), mZ0);
    Line(T::kDivergingLeg, crossStart, crossEnd);
    if (type == WZTurnoutData::Crossing)
        return 0;
    SlipCurve(T::kClosureCurve, l1 / 3.0, false, alpha, l1);
    WZObject* slip = mTurnout.Part(T::kClosureCurve);
    Line(T::kLeadLine, mTurnout.GetStartPoint(), Place(l1 / 3.0, 0.0, mZ0));
    // The piece starts at the end of the slip curve, so the curve must be in its slot before it is
    // read back. The cast holds because SlipCurve has just put an arc there.
    const WZVector3 slipEnd = static_cast<WZCircle*>(slip)->NearestVertex(crossEnd);
    Line(T::kSlipPiece, slipEnd, crossEnd);
    if (type == WZTurnoutData::SingleSlip)
        return 0;
    // The second slip curve touches the through line beyond the intersection: l2 = 60 and l4 = 30
    // put that point at x = 50.
    const double t2 = l2 - l4 / 3.0;
    SlipCurve(T::kClosureCurve2, t2, true, alpha, l1);
    const WZVector3 slip2End = static_cast<WZCircle*>(mTurnout.Part(T::kClosureCurve2))->NearestVertex(crossStart);
    Line(T::kLeadLine2, crossStart, slip2End);
    Line(T::kSlipPiece2, Place(t2, 0.0, mZ0), end);
    return 0;
}
