// Building a route's pieces from its drawn path: straight segments become straights, curve segments
// an arc tangent to the neighbouring straights with easements and short straights to the vertices.

#include "objects/WZLayer.h"
#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/route/WZTrack.h"
#include "track/spiral/WZSpiral.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>

namespace {

// The corner passes and the radius fit end through their tolerances on ordinary paths; past these
// counts the segment is built straight so that no path can hang the program.
constexpr int kMaxCornerPasses = 1000;
constexpr int kMaxFitSteps = 10000;

double PlanLength(const WZVector3& v)
{
    return std::sqrt(v.PlanLengthSq());
}

// The height is dropped, and a vector without plan length gives the zero vector instead of NaN.
// Its dot product with anything is 0, which reads as a right angle, so callers test for coinciding
// points separately.
WZVector3 RoutePlanUnit(const WZVector3& v)
{
    const double l = PlanLength(v);
    return l > 0.0 ? WZVector3(v.x / l, v.y / l, 0.0) : WZVector3();
}

// This works in space, but BuildPieces() sets the vertex heights to zero before a build, so the
// directions taken here lie in the plan.
WZVector3 RouteUnit(const WZVector3& v)
{
    double l = 0.0;
    const WZVector3 u = v.NormalizeWithLength(l);
    return u;
}

using qvx::track::PlanDistance;

// Plan distance of p from the line through a and b (from a when they coincide).
double DistanceFromLineThrough(const WZVector3& p, const WZVector3& a, const WZVector3& b)
{
    const WZVector3 d = b - a;
    const double l = PlanLength(d);
    if (l < 1e-15)
        return PlanDistance(p, a);
    return std::fabs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / l;
}

// Parameter of p's projection on the segment a-b.
double SegmentParameter(const WZVector3& p, const WZVector3& a, const WZVector3& b)
{
    const WZVector3 d = b - a;
    const double dd = d.PlanLengthSq();
    return dd > 1e-24 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / dd : 0.0;
}

bool StrictlyInside(double t)
{
    return t > 0.0 && t < 1.0;
}

// Where the plan lines a1-a2 and b1-b2 meet; false when they are parallel.
bool MeetingPoint(const WZVector3& a1, const WZVector3& a2, const WZVector3& b1, const WZVector3& b2, WZVector3& out)
{
    const WZVector3 da = a2 - a1;
    const WZVector3 db = b2 - b1;
    const double den = da.x * db.y - da.y * db.x;
    if (std::fabs(den) < 1e-15)
        return false;
    const double t = ((b1.x - a1.x) * db.y - (b1.y - a1.y) * db.x) / den;
    out = WZVector3(a1.x + t * da.x, a1.y + t * da.y, 0.0);
    return std::isfinite(out.x) && std::isfinite(out.y);
}

double AngleAbout(const WZVector3& p, const WZVector3& c)
{
    return std::atan2(p.y - c.y, p.x - c.x);
}

// Squared 3D distance of p from the line through a and b (from a when they coincide).
double LineDistanceSq3D(const WZVector3& p, const WZVector3& a, const WZVector3& b)
{
    const WZVector3 d = b - a;
    const double dd = d.LengthSq();
    if (dd < 1e-32)
        return WZVector3::DistanceSq(p, a);
    const double t = WZVector3::Dot(p - a, d) / dd;
    return WZVector3::DistanceSq(p, a + d * t);
}

} // namespace

// One build of a route: the pieces in running order go to the route's list as they are made.
class RouteBuilder {
public:
    explicit RouteBuilder(WZTrack& route);
    void Run();

private:
    // Stop ends the whole build, not just the segment; the pieces already in the list stay there.
    enum class Outcome { Continue, Stop };
    Outcome Straight(const WZVector3& a, const WZVector3& b, double stopBelow);
    Outcome LastArc(const WZVector3& v, const WZVector3& a, const WZVector3& b);
    Outcome Curve(int bIndex, const WZVector3& v, WZVector3 a, WZVector3 b, const WZVector3& w);
    Outcome Corner(const WZVector3& v, WZVector3 a, WZVector3 b, const WZVector3& w, const WZVector3& corner,
                   double k1, double k2);
    Outcome Construct(const WZVector3& v, const WZVector3& a, const WZVector3& b, const WZVector3& w,
                      const WZVector3& vertexA, const WZVector3& vertexB, const WZVector3& corner, double r,
                      double l1, double l2, double d, double t);
    template <class T>
    T* Make(T* piece);
    // The route's list takes ownership of the piece, so it must not be deleted afterwards.
    void Append(WZObject* piece) { mRoute.mPieces.emplace_back(piece); }
    // Destroys the pieces added since the list had this many.
    void DropFrom(size_t count) { mRoute.mPieces.resize(count); }

    WZTrack& mRoute;
    IDocumentModel* mDoc;
    bool mEasements = false;
    double mSpiralShare = 0.5;
    double mFixedRadius = 0.75;
    // The layer's limit raises the radius a corner starts from. The fit may still go below it when
    // the legs are too short.
    double mMinRadius = 0.0;
    bool mCtrl = false;
    // Straight and curve segments take turns, beginning with a straight. Straight() clears this;
    // LastArc() and Construct() set it once a curve is done. With four vertices, the middle
    // segment is therefore the curve.
    bool mNextIsStraight = true;
};

RouteBuilder::RouteBuilder(WZTrack& route) : mRoute(route), mDoc(route.GetDocument())
{
    const qvx::track::ConnectionSettings settings = qvx::track::ConnectionSettingsOf(mDoc);
    // A percentage of 50 turns easements on with a share of 0.5; up to 1.01 they stay off.
    mEasements = settings.percentage > 1.01;
    mSpiralShare = settings.percentage * 0.01;
    mFixedRadius = settings.fixedRadius;
    mMinRadius = route.GetLayer() != nullptr ? route.GetLayer()->mMinRadius : 0.0;
    mCtrl = route.WantsFixedRadius();
}

template <class T>
T* RouteBuilder::Make(T* piece)
{
    piece->SetToolFeedback(mRoute.IsToolFeedback());
    return piece;
}

void RouteBuilder::Run()
{
    auto& vertices = mRoute.mVertices;
    const int count = static_cast<int>(vertices.size());
    // A closed outline has one more segment, from the last vertex back to the first. Four vertices
    // give q = 1 to 3 when open and 1 to 4 when closed. An empty path never enters the loop, so
    // the remainder by count is not reached.
    const int n = count + (mRoute.IsClosedOutline() ? 1 : 0);
    const auto at = [&](int i) { return vertices[static_cast<size_t>((i % count + count) % count)].pos; };
    for (int q = 1; q < n; ++q) {
        const WZVector3 a = at(q - 1);
        const WZVector3 b = at(q == count ? 0 : q);
        // Segment a-b is judged with its neighbours v before and w after it. For q = 4 of a closed
        // four-vertex outline, v, a, b and w are vertices 2, 3, 0 and 1. On an open path the first
        // segment has no real predecessor, but it is built as a straight and does not use v.
        const WZVector3 v = at(q - 2);
        const WZVector3 w = at(q + 1 == count ? 0 : q == count ? 1 : q + 1);
        Outcome outcome = Outcome::Continue;
        if (mNextIsStraight) {
            outcome = Straight(a, b, 1e-4);
        } else if (!mRoute.IsClosedOutline() && q + 1 >= n) {
            // The last curve of an open route has no outgoing straight to be tangent to, so the
            // end vertex alone fixes its arc.
            outcome = LastArc(v, a, b);
        } else {
            outcome = Curve(q == count ? 0 : q, v, a, b, w);
        }
        if (outcome == Outcome::Stop)
            return;
    }
}

RouteBuilder::Outcome RouteBuilder::Straight(const WZVector3& a, const WZVector3& b, double stopBelow)
{
    auto* line = Make(new WZLine(a, b, mDoc));
    line->SetTrack(mRoute.IsTrack(), TRUE);
    // A segment this short has no usable direction for the curve after it, so the build ends here.
    if (line->Length2D() < stopBelow) {
        delete line;
        return Outcome::Stop;
    }
    line->RefreshPlanBounds();
    Append(line);
    mNextIsStraight = false;
    return Outcome::Continue;
}

// The last segment of an open route: one arc leaving A along the incoming straight and ending at B.
RouteBuilder::Outcome RouteBuilder::LastArc(const WZVector3& v, const WZVector3& a, const WZVector3& b)
{
    const WZVector3 u = RoutePlanUnit(a - v);
    const WZVector3 nrm(-u.y, u.x, 0.0);
    // F lies square to the incoming straight at A, as far to the side as B is. With V (0,0), A
    // (10,0) and B (20,5), F is (10,5), and the line A-F holds the centres of the arcs tangent at
    // A.
    const WZVector3 f = a + nrm * ((b.x - a.x) * nrm.x + (b.y - a.y) * nrm.y);
    const bool side = (b.x - v.x) * u.x + (b.y - v.y) * u.y >= 0.0;
    if (PlanDistance(b, f) < 1e-6)
        return Outcome::Stop;
    // B has no sideways offset, so it continues the incoming line and a straight reaches it.
    if (PlanDistance(f, a) < 1e-10) {
        auto* line = Make(new WZLine(a, b, mDoc));
        line->RefreshPlanBounds();
        Append(line);
        return Outcome::Continue;
    }
    auto* arc = Make(new WZCircle(mDoc));
    const WZVector3 toF = RoutePlanUnit(f - a);
    double r = 1.0;
    double change = 9.9;
    // Each step sets r to the distance from the trial centre to B, until A and B are equally far
    // from it. In the example for F, r goes 1, 10.77, 11.55 and on towards 12.5, where the centre
    // (10,12.5) is 12.5 from both.
    for (int i = 0; i < 1000 && std::fabs(change) > 1e-7; ++i) {
        const WZVector3 c = side ? a + toF * r : a - toF * r;
        const double radius = PlanDistance(a, c);
        arc->SetCentre(c);
        arc->SetRadius(radius);
        if (side) {
            arc->SetArcStartAngle(AngleAbout(a, c));
            arc->SetArcEndAngle(AngleAbout(b, c));
        } else {
            arc->SetArcEndAngle(AngleAbout(a, c));
            arc->SetArcStartAngle(AngleAbout(b, c));
        }
        arc->RefreshPlanBounds();
        change = radius - PlanDistance(b, c);
        r -= change;
    }
    double d = arc->AngleAtPoint(a) - std::atan2(a.y - v.y, a.x - v.x);
    while (d < 0.0)
        d += 2.0 * M_PI;
    // The difference is folded so that an angle just short of a full turn counts as nearly none:
    // 6.28 becomes about -0.003 and passes the 0.01 test below.
    while (d >= 2.0 * M_PI - 0.01)
        d -= 2.0 * M_PI;
    if (std::fabs(d) < 0.01) {
        // The arc would leave A backwards: it runs the other way round.
        const double start = arc->GetArcStartAngle();
        arc->SetArcStartAngle(arc->GetArcEndAngle());
        arc->SetArcEndAngle(start);
        arc->RefreshPlanBounds();
    }
    // Equal angles leave an arc without sweep, which is not added.
    if (arc->GetArcStartAngle() != arc->GetArcEndAngle())
        Append(arc);
    else
        delete arc;
    mNextIsStraight = true;
    return Outcome::Continue;
}

RouteBuilder::Outcome RouteBuilder::Curve(int bIndex, const WZVector3& v, WZVector3 a, WZVector3 b,
                                          const WZVector3& w)
{
    // B lies within 1e-8 of the line through V and A, so there is no bend to round.
    // mNextIsStraight stays false, and the segment after this one is again tried as a curve.
    if (LineDistanceSq3D(b, v, a) < 1e-16) {
        auto* line = Make(new WZLine(a, b, mDoc));
        if (line->Length2D() < 1e-5) {
            delete line;
            return Outcome::Stop;
        }
        line->RefreshPlanBounds();
        Append(line);
        return Outcome::Continue;
    }
    // The easement factors are kept in the vertex where the curve ends, and an unset one is filled
    // in there. Later builds then find the stored factor even if the document's percentage has
    // changed. Zero means unset: at 50 percent it becomes 0.5, while a negative factor is kept and
    // counts as no easement.
    float* corner = mRoute.mVertices[static_cast<size_t>(bIndex)].normal;
    for (int i = 0; i < 2; ++i) {
        if (corner[i] >= 0.0f && corner[i] < 1e-6f)
            corner[i] = static_cast<float>(mSpiralShare);
    }
    const double k1 = std::max(0.0, static_cast<double>(corner[0]));
    const double k2 = std::max(0.0, static_cast<double>(corner[1]));
    if (PlanDistance(a, v) < 1e-10)
        return Outcome::Continue;
    const WZVector3 inward = RoutePlanUnit(a - v);
    // The incoming direction is compared with the outgoing one, once reversed and once as it runs.
    // Values near zero mean the straights run opposite ways or the same way, so their lines have
    // no usable meeting point. A right-angled bend gives pi/2 for both.
    const double against = std::acos(std::clamp(WZVector3::Dot(inward, RoutePlanUnit(b - w)), -1.0, 1.0));
    const double deflection = std::acos(std::clamp(WZVector3::Dot(inward, RoutePlanUnit(w - b)), -1.0, 1.0));
    WZVector3 meeting;
    if (PlanDistance(w, b) < 1e-10 || against < 1e-8 || deflection < 0.001 || !MeetingPoint(v, a, b, w, meeting))
        return Straight(a, b, 1e-4);
    return Corner(v, a, b, w, meeting, k1, k2);
}

RouteBuilder::Outcome RouteBuilder::Corner(const WZVector3& v, WZVector3 a, WZVector3 b, const WZVector3& w,
                                           const WZVector3& corner, double k1, double k2)
{
    // The passes below may shift a and b to get a workable corner. The drawn positions are kept,
    // because the straights before and after the curve must still reach them.
    const WZVector3 vertexA = a;
    const WZVector3 vertexB = b;
    double best = 99999999.9;
    double r0 = 0.0;
    double theta = 0.0;
    double shorter = 0.0;
    double longer = 0.0;
    WZVector3 ua;
    WZVector3 ub;
    bool placed = false;
    for (int pass = 0; pass < kMaxCornerPasses && !placed; ++pass) {
        const double da = WZVector3::Distance(a, corner);
        const double db = WZVector3::Distance(b, corner);
        shorter = std::min(da, db);
        longer = std::max(da, db);
        if (shorter < 1e-8)
            return Outcome::Stop;
        ua = RouteUnit(a - corner);
        ub = RouteUnit(b - corner);
        theta = std::acos(std::clamp(WZVector3::Dot(ua, ub), -1.0, 1.0));
        // An arc touching both legs at distance t from the corner has radius t * tan(theta / 2).
        // For a right angle with legs of 10 and 20, the shorter leg gives a radius of 10. The
        // fixed radius replaces this, and the layer's limit, altogether.
        r0 = mCtrl ? mFixedRadius : std::max(std::tan(theta / 2.0) * shorter, mMinRadius);
        best = std::min(best, r0);
        const auto atCorner = [&](const WZVector3& p) { return WZVector3::PlanDistanceSq(p, corner) < 1e-16; };
        if (atCorner(v) || atCorner(a) || atCorner(b) || atCorner(w)) {
            placed = true;
            break;
        }
        const double iv = PlanDistance(corner, v);
        const double iw = PlanDistance(corner, w);
        // The sum of two unit vectors on one line is 2 when they point the same way and 0 when
        // they oppose, so above 1 means A and the corner lie on the same side of V. A then stops
        // short of the corner and is moved just past it. After each move the pass starts again,
        // because lengths and angles have changed.
        if (PlanDistance(a, v) < iv && PlanLength(RoutePlanUnit(a - v) + RoutePlanUnit(corner - v)) > 1.0 &&
            DistanceFromLineThrough(b, v, a) > DistanceFromLineThrough(w, v, a)) {
            a = v + RoutePlanUnit(a - v) * (iv + 0.0001);
            continue;
        }
        if (PlanDistance(b, w) < iw && PlanLength(RoutePlanUnit(b - w) + RoutePlanUnit(corner - w)) > 1.0 &&
            DistanceFromLineThrough(a, w, b) > DistanceFromLineThrough(v, w, b)) {
            b = w + RoutePlanUnit(b - w) * (iw + 0.0001);
            continue;
        }
        const bool insideVA = StrictlyInside(SegmentParameter(corner, v, a));
        const bool insideBW = StrictlyInside(SegmentParameter(corner, b, w));
        if (DistanceFromLineThrough(w, v, a) > DistanceFromLineThrough(b, v, a) && iv > PlanDistance(corner, a) && insideVA &&
            !insideBW) {
            // With V 10 from the corner, A lands 20.0001 from V and so 10.0001 beyond the corner.
            // The small excess makes the distance test above fail on the next pass, so this move
            // does not repeat itself.
            a = v + RoutePlanUnit(a - v) * (2.00001 * iv);
            continue;
        }
        if (DistanceFromLineThrough(v, w, b) > DistanceFromLineThrough(a, w, b) && iw > PlanDistance(corner, b) && insideBW) {
            // If the corner also lies on the incoming straight, B is drawn back to a tenth of the
            // way from W to the corner; otherwise it goes beyond the corner as A does.
            b = w + RoutePlanUnit(b - w) * ((insideVA ? 0.1 : 2.00001) * iw);
            continue;
        }
        placed = true;
    }
    if (!placed)
        return Straight(a, b, 1e-4);

    const double s = std::sin(theta / 2.0);
    const WZVector3 bisector = RouteUnit(ua + ub);
    const WZVector3 farOnBisector = corner + bisector;
    // On an ordinary bend V and W lie farther from the bisector than A and B, and the curve only
    // has to fit into the shorter leg. When A or B is the farther one, the radius is adjusted both
    // ways until the curve fills the longer leg.
    const bool exact = DistanceFromLineThrough(a, corner, farOnBisector) > DistanceFromLineThrough(v, corner, farOnBisector) ||
                       DistanceFromLineThrough(b, corner, farOnBisector) > DistanceFromLineThrough(w, corner, farOnBisector);
    double r = r0;
    double l1 = 0.0;
    double l2 = 0.0;
    double d = 0.0;
    double t = 0.0;
    bool fitted = false;
    bool newRadius = true;
    for (int step = 0; step < kMaxFitSteps && !fitted; ++step) {
        if (newRadius) {
            // The easement is a share of the arc length at this radius, that is, deflection times
            // radius. A factor of 0.5 at a right angle with radius 10 gives about 7.85.
            l1 = mEasements ? k1 * (M_PI - theta) * r : 0.0;
            l2 = mEasements ? k2 * (M_PI - theta) * r : 0.0;
        }
        newRadius = true;
        const double p1 = mEasements ? CClothoid(l1, r, 0.0, 0.0).GetShift() : 0.0;
        const double p2 = mEasements ? CClothoid(l2, r, 0.0, 0.0).GetShift() : 0.0;
        const double pm = (p1 + p2) / 2.0;
        const double available = exact ? std::max(l1, l2) + longer : shorter;
        // The easement shifts move the circle inwards, so its centre lies r + pm from both legs.
        // Without easements, a right angle and radius 10 give d = 14.14 and t = 10.
        d = (r + pm) / s;
        t = std::sqrt(std::max(d * d - (r + pm) * (r + pm), 0.0));
        // The curve takes up the tangent length plus half of the longer easement on a leg. Taking
        // wShare off r scales it by available / need: needing 12 where 10 is available turns a
        // radius of 12 into 10.
        const double need = t + std::max(l1, l2) / 2.0;
        const double wShare = (need - available) / need;
        // A need of zero or a NaN ends the fit, and the segment becomes a straight.
        if (!std::isfinite(wShare))
            break;
        double limit = 0.0;
        if (exact) {
            if (need > available && std::fabs(wShare * r) > 1e-11) {
                r -= wShare * r;
                continue;
            }
            if (need >= available * (1.0 - 1e-8)) {
                fitted = true;
                break;
            }
            // The limit is the multiple of k1 * r that the first easement may shrink to before the
            // radius is changed instead. It matters only with the fixed radius.
            limit = r > 1.5 * best ? 2.0 : r > mMinRadius ? 0.1 : 0.025;
        } else {
            if (need <= available) {
                fitted = true;
                break;
            }
            limit = r > mMinRadius ? 0.1 : 0.025;
        }
        // With the fixed radius the easements give way before the radius does.
        if (mCtrl && mEasements && l1 > limit * k1 * r) {
            l1 -= 0.01 * r;
            l2 -= 0.01 * r;
            // The shortened easements must survive into the next step. Once the radius changes,
            // both are worked out afresh from it.
            newRadius = false;
            continue;
        }
        r -= wShare * r;
    }
    if (!fitted)
        return Straight(a, b, 1e-4);
    return Construct(v, a, b, w, vertexA, vertexB, corner, r, l1, l2, d, t);
}

RouteBuilder::Outcome RouteBuilder::Construct(const WZVector3& v, const WZVector3& a, const WZVector3& b,
                                              const WZVector3& w, const WZVector3& vertexA,
                                              const WZVector3& vertexB, const WZVector3& corner, double r,
                                              double l1, double l2, double d, double t)
{
    // Hardly any radius is left, so the segment gets no piece, but the build goes on. Radii from
    // here up to 0.001 become a straight instead.
    if (r < 1e-6)
        return Outcome::Continue;
    const WZVector3 ua = RouteUnit(a - corner);
    const WZVector3 ub = RouteUnit(b - corner);
    const WZVector3 centre = corner + RouteUnit(ua + ub) * d;
    const WZVector3 t1 = corner + ua * t;
    const WZVector3 t2 = corner + ub * t;
    if (r < 0.001)
        return Straight(a, b, 1e-4);
    // Remembered so that a stop further down can also take back the entry straight.
    const size_t before = mRoute.mPieces.size();
    // The arc stays out of the list until the easements have been fitted to it, and an early
    // return frees it.
    std::unique_ptr<WZCircle> arc(Make(new WZCircle(mDoc)));
    arc->SetCentre(centre);
    arc->SetRadius(r);
    arc->RefreshPlanBounds();
    arc->SetTrack(mRoute.IsTrack(), TRUE);
    const WZVector3 u = RoutePlanUnit(a - v);
    const WZVector3 left = a + WZVector3(-u.y, u.x, 0.0) * 0.01;
    // A centre nearer to A than to a point just left of A lies to the right. A right-hand curve
    // runs clockwise, so the arc's start angle belongs to its exit point.
    const bool rightHand = WZVector3::PlanDistanceSq(centre, a) < WZVector3::PlanDistanceSq(centre, left);
    arc->SetArcStartAngle(AngleAbout(rightHand ? t2 : t1, centre));
    arc->SetArcEndAngle(AngleAbout(rightHand ? t1 : t2, centre));
    arc->RefreshPlanBounds();

    WZLine* entry = nullptr;
    // The entry straight fills the gap from the drawn vertex to the arc. If they coincide within
    // 1e-8 none is made, but a gap between that and 1e-4 stops the build.
    const WZVector3 e = arc->NearestVertex(vertexA);
    if (WZVector3::DistanceSq(vertexA, e) >= 1e-16) {
        entry = Make(new WZLine(vertexA, e, mDoc));
        if (entry->Length2D() < 1e-4) {
            delete entry;
            return Outcome::Stop;
        }
        entry->RefreshPlanBounds();
        Append(entry);
    }
    // Fitted before the arc is added but held back until after it, so that the list keeps the
    // order straight, easement, arc, easement, straight.
    std::unique_ptr<WZSpiral> exitEasement;
    if (mEasements) {
        WZLine towardsEntry(v, t1, mDoc);
        if (towardsEntry.Length2D() < 1e-4) {
            DropFrom(before);
            return Outcome::Stop;
        }
        auto* easement = Make(new WZSpiral());
        easement->SetDocument(mDoc, TRUE);
        easement->FitBetweenLineAndArc(*arc, towardsEntry, l1);
        arc->RefreshPlanBounds();
        if (entry != nullptr) {
            // The straight was drawn up to the bare arc; with an easement in between, it ends at
            // the easement's start.
            entry->SetEndPoint(easement->GetStartPoint());
            entry->RefreshPlanBounds();
        }
        easement->SetTrack(mRoute.IsTrack(), TRUE);
        Append(easement);
        WZLine towardsExit(w, t2, mDoc);
        exitEasement.reset(Make(new WZSpiral()));
        exitEasement->SetDocument(mDoc, TRUE);
        exitEasement->FitBetweenLineAndArc(*arc, towardsExit, l2);
        arc->RefreshPlanBounds();
    }
    // Read after the easements have been fitted, and before the arc is released and its pointer
    // becomes null.
    const WZVector3 x = arc->NearestVertex(vertexB);
    // If hardly any sweep is left between the easements, the arc is dropped and they follow each
    // other directly.
    if (std::fabs(arc->GetArcEndAngle() - arc->GetArcStartAngle()) > 1e-4)
        Append(arc.release());
    WZLine* exit = nullptr;
    if (WZVector3::DistanceSq(vertexB, x) >= 1e-16) {
        // Drawn from B back to the arc, so that SetEndPoint() moves the inner end to the easement
        // and B stays put.
        exit = Make(new WZLine(vertexB, x, mDoc));
        exit->RefreshPlanBounds();
        if (exitEasement != nullptr) {
            exit->SetEndPoint(exitEasement->GetStartPoint());
            exit->RefreshPlanBounds();
        }
    }
    if (exitEasement != nullptr) {
        exitEasement->SetTrack(mRoute.IsTrack(), TRUE);
        Append(exitEasement.release());
    }
    if (exit != nullptr)
        Append(exit);
    // The curve has reached B, so the next segment is the straight that leaves it.
    mNextIsStraight = true;
    return Outcome::Continue;
}

void WZTrack::BuildPieces()
{
    // The flag is used up by the build it holds back; the old pieces and path stay as they are.
    if (mSkipNextBuild) {
        mSkipNextBuild = false;
        return;
    }
    // The end heights are taken before they are cleared below, from the vertices if there are any
    // and otherwise from mStart and mEnd.
    const double startZ = mVertices.empty() ? mStart.z : mVertices.front().pos.z;
    const double endZ = mVertices.empty() ? mEnd.z : mVertices.back().pos.z;
    DeletePieces();
    // The build works in the plan, and its spatial distances match plan distances only with flat
    // vertices. Inner heights are not put back: heights 2, 5 and 4 come out as 2, 0 and 4.
    for (WZColorVertex& vertex : mVertices)
        vertex.pos.z = 0.0;
    RouteBuilder(*this).Run();
    CObList list;
    for (const auto& piece : mPieces)
        list.AddTail(piece.get());
    // The path is made from whatever pieces exist, also when the build stopped early.
    mPath.BuildFromList(list);
    mStart.z = startZ;
    mEnd.z = endZ;
    if (!mVertices.empty()) {
        mVertices.front().pos.z = startZ;
        mVertices.back().pos.z = endZ;
    }
}
