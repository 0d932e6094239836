// Two tangent arcs between two free ends (a biarc): each is tangent to its end's direction; of all
// such pairs, the one that winds least and then has the widest tighter arc.

#include "track/connect/EndToEnd.h"

#include "track/PlanMath.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace qvx::track {

namespace {

// Below this (metres) two points are one and a piece is not laid.
constexpr double kShortestPiece = 1e-6;
// A turn below this (radians) is laid as a straight.
constexpr double kLeastArcTurn = 1e-9;

WZVector3 HeadingVector(double angle)
{
    return {std::cos(angle), std::sin(angle), 0.0};
}

double DotOnPlan(const WZVector3& a, const WZVector3& b)
{
    return a.x * b.x + a.y * b.y;
}

// The piece from p, leaving along t, to q: its turn (radians, left positive) and signed radius
// (0 for a straight). False when q lies straight behind p.
bool BiarcPieceShape(const WZVector3& p, const WZVector3& t, const WZVector3& q, double& turn, double& radius)
{
    const WZVector3 c = Flat(q - p);
    const double chordSq = DotOnPlan(c, c);
    turn = 2.0 * std::atan2(PlanCross(t, c), DotOnPlan(t, c));
    radius = 0.0;
    if (std::fabs(turn) < kLeastArcTurn)
        return true;
    // The centre lies on the normal to t at p, as far from q as from p.
    const double across = PlanCross(t, c);
    if (std::fabs(across) < 1e-12 * chordSq)
        return false;
    radius = chordSq / (2.0 * across);
    return true;
}

double BiarcPieceLength(const WZVector3& p, double turn, double radius, const WZVector3& q)
{
    return radius == 0.0 ? PlanDistance(p, q) : std::fabs(radius * turn);
}

std::unique_ptr<WZObject> BiarcPiece(IDocumentModel* doc, const WZVector3& p, const WZVector3& t, const WZVector3& q)
{
    double turn = 0.0;
    double r = 0.0;
    if (!BiarcPieceShape(p, t, q, turn, r))
        return nullptr;
    if (r == 0.0)
        return std::make_unique<WZLine>(p, q, doc);
    WZVector3 centre = p + WZVector3(-t.y, t.x, 0.0) * r;
    centre.z = (p.z + q.z) / 2.0;
    // Arcs run counter-clockwise from their start: a right-hand turn starts at q.
    const WZVector3& from = r > 0.0 ? p : q;
    const WZVector3& to = r > 0.0 ? q : p;
    auto arc = std::make_unique<WZCircle>(doc);
    arc->SetCentre(centre);
    arc->SetRadius(std::fabs(r));
    arc->SetStartPoint(from);
    arc->SetEndPoint(to);
    arc->SetArcStartAngle(PlanAngle(centre, from));
    arc->SetArcEndAngle(PlanAngle(centre, to));
    return arc;
}

// One biarc: its joint, how far it turns in all (radians, left positive) and its tighter radius.
struct BiarcTry {
    WZVector3 joint;
    double turn = 0.0;
    double turning = 0.0;
    double tighter = 0.0;
};

// The biarc through joint j, when the pieces from p1 along t1 and from p2 back along -t2 meet
// there running on into each other.
std::optional<BiarcTry> TryJoint(const WZVector3& p1, const WZVector3& t1, const WZVector3& p2, const WZVector3& t2,
                                 const WZVector3& j)
{
    double turn1 = 0.0;
    double r1 = 0.0;
    double turn2 = 0.0;
    double r2 = 0.0;
    if (!BiarcPieceShape(p1, t1, j, turn1, r1) || !BiarcPieceShape(p2, t2 * -1.0, j, turn2, r2))
        return std::nullopt;
    const double out1 = std::atan2(t1.y, t1.x) + turn1;
    const double out2 = std::atan2(-t2.y, -t2.x) + turn2;
    if (std::cos(out1 - out2) > -1.0 + 1e-9)
        return std::nullopt;
    const double endless = std::numeric_limits<double>::infinity();
    return BiarcTry{j, turn1 - turn2, std::fabs(turn1) + std::fabs(turn2), std::min(r1 != 0.0 ? std::fabs(r1) : endless, r2 != 0.0 ? std::fabs(r2) : endless)};
}

// The biarc from p1 along t1 to p2 arriving along t2 that winds least among those whose tighter arc
// is at least as wide as wanted (all of them when none is), has no arc looping round more than it
// needs, and of those the widest. A tangent
// length d1 at p1 (either way) fixes d2 at p2, the tangents' ends lying d1 + d2 apart, and the joint
// divides them as d1 to d2; d1 is tried over six decades of the ends' distance.
std::optional<WZVector3> ChosenJoint(const WZVector3& p1, const WZVector3& t1, const WZVector3& p2, const WZVector3& t2,
                                     double wanted)
{
    constexpr int kTries = 600;
    const WZVector3 v = Flat(p2 - p1);
    const double vv = DotOnPlan(v, v);
    const double span = std::sqrt(vv);
    std::vector<BiarcTry> tries;
    for (const double way : {1.0, -1.0}) {
        for (int i = 0; i < kTries; ++i) {
            const double d1 = way * span * std::pow(10.0, -3.0 + 6.0 * i / (kTries - 1));
            const double below = DotOnPlan(v, t2) - d1 * (DotOnPlan(t1, t2) - 1.0);
            if (std::fabs(below) < 1e-15)
                continue;
            const double d2 = (vv / 2.0 - d1 * DotOnPlan(v, t1)) / below;
            if (std::fabs(d1 + d2) < kShortestPiece)
                continue;
            const WZVector3 q1 = p1 + t1 * d1;
            const WZVector3 q2 = p2 - t2 * d2;
            if (const auto tried = TryJoint(p1, t1, p2, t2, Flat(q1 + (q2 - q1) * (d1 / (d1 + d2)))))
                tries.push_back(*tried);
        }
    }
    if (tries.empty())
        return std::nullopt;
    // Wide enough, then the least winding, then no arc running a loop round more than needed.
    const auto keep = [&](auto wanting) { std::erase_if(tries, [&](const BiarcTry& t) { return !wanting(t); }); };
    if (std::ranges::any_of(tries, [&](const BiarcTry& t) { return t.tighter >= wanted; }))
        keep([&](const BiarcTry& t) { return t.tighter >= wanted; });
    const double least = std::fabs(std::ranges::min_element(tries, {}, [](const BiarcTry& t) { return std::fabs(t.turn); })->turn);
    keep([&](const BiarcTry& t) { return std::fabs(t.turn) < least + std::numbers::pi; });
    const double leastTurning = std::ranges::min_element(tries, {}, &BiarcTry::turning)->turning;
    keep([&](const BiarcTry& t) { return t.turning <= leastTurning + std::numbers::pi; });
    const auto best = std::ranges::max_element(tries, {}, &BiarcTry::tighter);
    return best->joint;
}

} // namespace

bool EndsFaceEachOther(const EndPose& a, const EndPose& b)
{
    const WZVector3 u = HeadingVector(a.outward);
    const WZVector3 w = HeadingVector(b.outward);
    const double det = PlanCross(u, w);
    if (std::fabs(det) < 1e-9)
        return false;
    // a.at + s u = b.at + k w.
    const WZVector3 d = Flat(b.at - a.at);
    const double s = PlanCross(d, w) / det;
    const double k = PlanCross(d, u) / det;
    return s > 0.0 && k > 0.0;
}

namespace {

// Where the two arcs meet; none when they do not exist.
std::optional<WZVector3> BiarcJoint(const EndPose& a, const EndPose& b, double leastRadius)
{
    const WZVector3 t1 = HeadingVector(a.outward);
    const WZVector3 t2 = HeadingVector(b.outward) * -1.0;
    if (PlanDistance(a.at, b.at) < kShortestPiece)
        return std::nullopt;
    // As wide as the layer asks and as the tighter curve the ends leave.
    const double curve = a.radius > 0.0 && b.radius > 0.0 ? std::min(a.radius, b.radius) : std::max(a.radius, b.radius);
    const double wanted = std::max(leastRadius, curve);
    std::optional<WZVector3> joint = ChosenJoint(a.at, t1, b.at, t2, wanted);
    if (!joint)
        return std::nullopt;
    // The joint's height follows the even grade from a to b.
    double turn[2] = {};
    double radius[2] = {};
    if (!BiarcPieceShape(a.at, t1, *joint, turn[0], radius[0]) ||
        !BiarcPieceShape(b.at, t2 * -1.0, *joint, turn[1], radius[1]))
        return std::nullopt;
    const double first = BiarcPieceLength(a.at, turn[0], radius[0], *joint);
    const double total = first + BiarcPieceLength(b.at, turn[1], radius[1], *joint);
    joint->z = total > 0.0 ? a.at.z + (b.at.z - a.at.z) * first / total : a.at.z;
    return joint;
}

} // namespace

std::vector<std::unique_ptr<WZObject>> BiarcBetween(IDocumentModel* doc, const EndPose& a, const EndPose& b,
                                                    double leastRadius)
{
    std::vector<std::unique_ptr<WZObject>> pieces;
    const std::optional<WZVector3> joint = BiarcJoint(a, b, leastRadius);
    if (!joint)
        return pieces;
    for (const EndPose& end : {a, b}) {
        if (PlanDistance(end.at, *joint) > kShortestPiece)
            pieces.push_back(BiarcPiece(doc, end.at, HeadingVector(end.outward), *joint));
    }
    return pieces;
}

} // namespace qvx::track
