/*
 * Moves truck points along the track of a document. TrackIndex sorts the pieces into plan cells,
 * once by their ends and once by their boxes, and hands out rough candidates; TrackFollower makes
 * the exact tests. Snap projects a free point onto the nearest piece, while Follow spends a
 * distance piece by piece, with EnterNext choosing the next piece at a joint and Settle working
 * out position, direction and curvature from the path distance. Build must run before the searches
 * and again when pieces change, because the index holds plain pointers to them.
 */
#include "animation/TrackFollow.h"

#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "track/TrackSample.h"
#include "track/circle/WZHelix.h"
#include "track/line/WZLine.h"

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

constexpr double kCell = 0.25;
constexpr double kCellLimit = 1e15;
constexpr long long kMaxBoxCells = 256;
// Ends of linked pieces meet within 1e-7 in plan; a little more lets rounding pass.
constexpr double kEndMeetPlan = 1e-5;
constexpr double kEndMeetHeight = 0.01;
// A point is put on a piece no farther than this in plan.
constexpr double kSnapReach = 0.05;
constexpr double kRouteProbe = 1e-4;

long long CellOf(double v)
{
    // The clamp keeps the conversion in the range of long long; coordinates beyond the limit share
    // the outermost cell. With cells of 0.25, 0.6 falls in cell 2 and -0.1 in cell -1.
    return static_cast<long long>(std::clamp(std::floor(v / kCell), -kCellLimit, kCellLimit));
}

// Different cells can share a key, so a lookup may return pieces from elsewhere and its callers
// must test distances themselves.
unsigned long long CellKey(long long x, long long y)
{
    return static_cast<unsigned long long>(x) * 0x9E3779B97F4A7C15ULL ^ static_cast<unsigned long long>(y);
}

bool FiniteVector(const WZVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool EndsMeet(const WZVector3& a, const WZVector3& b)
{
    return WZVector3::PlanDistanceSq(a, b) < kEndMeetPlan * kEndMeetPlan && std::fabs(a.z - b.z) < kEndMeetHeight;
}

// The plan box of a piece: its ends and points along its path.
bool PlanBox(const WZObject& piece, double& x0, double& y0, double& x1, double& y1)
{
    const double length = TrackPathLength(piece);
    std::vector<WZVector3> points{piece.GetStartPoint(), piece.GetEndPoint()};
    constexpr int kSteps = 16;
    for (int i = 0; length > 0.0 && i <= kSteps; ++i) {
        TrackSample s;
        if (SampleTrack(piece, 0, length * i / kSteps, s))
            points.push_back(s.point);
    }
    if (piece.GetKind() == kKindTurnout) {
        for (int i = 0; i < piece.GetEndCount(); ++i)
            points.push_back(piece.GetEndByIndex(i));
    }
    x0 = y0 = 1e300;
    x1 = y1 = -1e300;
    for (const WZVector3& p : points) {
        if (!FiniteVector(p))
            return false;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Arcs bulge between samples by less than this.
    const double grow = kSnapReach + std::max(x1 - x0, y1 - y0) * 0.02;
    x0 -= grow;
    y0 -= grow;
    x1 += grow;
    y1 += grow;
    return true;
}

// Lines and plain arcs: the path distance of the point nearest p in plan, in closed form; false
// for other pieces.
bool ProjectExactly(const WZObject& piece, const WZVector3& p, double length, double& along)
{
    if (dynamic_cast<const WZLine*>(&piece) != nullptr) {
        const WZVector3 a = piece.GetStartPoint();
        const WZVector3 d = piece.GetEndPoint() - a;
        const double planSq = d.PlanLengthSq();
        if (!(planSq > 0.0))
            return false;
        // The fraction of the way in plan is scaled by the full path length, which also holds on a
        // grade because a line rises evenly.
        along = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / planSq, 0.0, 1.0) * length;
        return true;
    }
    const auto* arc = dynamic_cast<const WZCircle*>(&piece);
    // On a helix one plan angle can belong to several turns, so it is left to the sampled search.
    if (arc == nullptr || dynamic_cast<const WZHelix*>(&piece) != nullptr)
        return false;
    const double sweep = arc->SingleSweep();
    const WZVector3& c = arc->GetCentre();
    if (!(sweep > 0.0) || (p.x == c.x && p.y == c.y))
        return false;
    constexpr double kTurn = 6.283185307179586;
    double angle = std::fmod(std::atan2(p.y - c.y, p.x - c.x) - arc->GetArcStartAngle(), kTurn);
    if (angle < 0.0)
        angle += kTurn;
    // Beyond the arc the nearer end wins: with a sweep of 1.0, an angle of 2.0 is 1.0 past the end
    // and 4.28 before the start, so it goes to the end; 6.0 goes to the start.
    if (angle > sweep)
        angle = angle - sweep < kTurn - angle ? sweep : 0.0;
    along = angle / sweep * length;
    return true;
}

// Path distance along the piece of its point nearest p: the best of even samples, then refined.
bool ProjectOnto(const WZObject& piece, const WZVector3& p, double& along, TrackSample& at)
{
    const double length = TrackPathLength(piece);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    if (ProjectExactly(piece, p, length, along))
        return SampleTrack(piece, 0, along, at);
    // Samples 5 cm apart at most find the right stretch of any piece a truck runs on (radii well
    // above that); the refinement then settles within it.
    const int steps = static_cast<int>(std::clamp(length / 0.05, 8.0, 256.0));
    const auto distance = [&](double s, TrackSample& out) {
        if (!SampleTrack(piece, 0, std::clamp(s, 0.0, length), out))
            return 1e300;
        // Height counts only slightly: 0.1 off in height weighs like about 0.003 in plan, enough
        // to tell stacked turns of a helix apart.
        return WZVector3::PlanDistanceSq(out.point, p) + 1e-3 * (out.point.z - p.z) * (out.point.z - p.z);
    };
    double best = 1e300;
    double bestS = 0.0;
    for (int i = 0; i <= steps; ++i) {
        TrackSample s;
        const double d = distance(length * i / steps, s);
        if (d < best) {
            best = d;
            bestS = length * i / steps;
        }
    }
    double lo = std::max(0.0, bestS - length / steps);
    double hi = std::min(length, bestS + length / steps);
    // Each pass drops the outer third next to the worse probe, starting from one sample step on
    // either side of the best sample.
    for (int i = 0; i < 80 && hi - lo > 1e-12; ++i) {
        const double m1 = lo + (hi - lo) / 3.0;
        const double m2 = hi - (hi - lo) / 3.0;
        TrackSample s1;
        TrackSample s2;
        if (distance(m1, s1) < distance(m2, s2))
            hi = m2;
        else
            lo = m1;
    }
    along = 0.5 * (lo + hi);
    return distance(along, at) < 1e299;
}

} // namespace

void TrackIndex::Build(const CObList& pieces)
{
    mPieces.clear();
    mEnds.clear();
    mBoxes.clear();
    mLarge.clear();
    for (POSITION pos = pieces.GetHeadPosition(); pos != nullptr;) {
        auto* piece = static_cast<WZObject*>(pieces.GetNext(pos));
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        if (piece == nullptr || !PlanBox(*piece, x0, y0, x1, y1))
            continue;
        const int index = static_cast<int>(mPieces.size());
        mPieces.push_back(piece);
        // Ends are entered before the size test below, so large pieces are still found at their
        // joints.
        for (int i = 0; i < piece->GetEndCount(); ++i) {
            const WZVector3 e = piece->GetEndByIndex(i);
            if (FiniteVector(e))
                mEnds[CellKey(CellOf(e.x), CellOf(e.y))].push_back(index);
        }
        const long long cx0 = CellOf(x0), cx1 = CellOf(x1), cy0 = CellOf(y0), cy1 = CellOf(y1);
        // A box of about 4 by 4 units reaches 256 cells. A larger piece goes into mLarge, which
        // PiecesNear adds for every point, instead of filling the map.
        if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxBoxCells) {
            mLarge.push_back(index);
            continue;
        }
        for (long long cx = cx0; cx <= cx1; ++cx)
            for (long long cy = cy0; cy <= cy1; ++cy)
                mBoxes[CellKey(cx, cy)].push_back(index);
    }
}

void TrackIndex::PiecesWithEndNear(const WZVector3& p, std::vector<WZObject*>& out) const
{
    out.clear();
    const long long cx = CellOf(p.x), cy = CellOf(p.y);
    // An end meeting p may lie just across a cell border, so the eight neighbouring cells are read
    // too. The result is rough; Accepts does the exact end test.
    for (long long dx = -1; dx <= 1; ++dx) {
        for (long long dy = -1; dy <= 1; ++dy) {
            const auto it = mEnds.find(CellKey(cx + dx, cy + dy));
            if (it == mEnds.end())
                continue;
            for (int index : it->second)
                if (std::find(out.begin(), out.end(), mPieces[index]) == out.end())
                    out.push_back(mPieces[index]);
        }
    }
}

void TrackIndex::PiecesNear(const WZVector3& p, std::vector<WZObject*>& out) const
{
    out.clear();
    std::vector<int> found;
    // One cell is enough here, since Build entered each box in every cell it touches.
    const auto it = mBoxes.find(CellKey(CellOf(p.x), CellOf(p.y)));
    if (it != mBoxes.end())
        found = it->second;
    found.insert(found.end(), mLarge.begin(), mLarge.end());
    // Registry order, so the search picks the same piece as a walk over the whole list.
    std::sort(found.begin(), found.end());
    for (int index : found)
        out.push_back(mPieces[index]);
}

void TrackFollower::Reverse(TrackContact& contact)
{
    contact.mForward = !contact.mForward;
    contact.mDirection = contact.mDirection * -1.0;
    contact.mCurvature = -contact.mCurvature;
}

void TrackFollower::Settle(TrackContact& contact) const
{
    TrackSample s;
    const double length = TrackPathLength(*contact.mTrack);
    const double along = std::clamp(contact.mAlong, 0.0, length);
    // Going backward, SampleTrack counts from the other end: on a piece of length 1.0 an mAlong of
    // 0.3 is sampled at 0.7 in direction 1. When the sample fails the contact stays unchanged.
    if (!SampleTrack(*contact.mTrack, contact.mForward ? 0 : 1, contact.mForward ? along : length - along, s))
        return;
    contact.mAlong = along;
    contact.mPosition = s.point + WZVector3(0, 0, contact.mHeight);
    contact.mDirection = s.direction;
    contact.mCurvature = s.curvature;
}

bool TrackFollower::SnapOnto(TrackContact& contact, WZObject* piece) const
{
    if (piece == nullptr)
        return false;
    const WZVector3 ground = contact.mPosition - WZVector3(0, 0, contact.mHeight);
    WZObject* part = piece;
    if (piece->GetKind() == kKindTurnout) {
        // Route following is switched on only for this hit test, so that it yields the part the
        // turnout is set to; the document's own setting is put back afterwards.
        const bool following = mDoc.mRouteFollowing;
        mDoc.mRouteFollowing = true;
        part = piece->HitTest(ground, nullptr, TRUE);
        mDoc.mRouteFollowing = following;
    }
    double along = 0.0;
    TrackSample at;
    if (part == nullptr || !ProjectOnto(*part, ground, along, at))
        return false;
    // The contact is not written until this test has passed, so a failed try leaves it as it was.
    if (WZVector3::PlanDistanceSq(at.point, ground) > kSnapReach * kSnapReach)
        return false;
    // Settle overwrites the direction, so the wanted one is saved first; if the piece runs against
    // it, the contact is turned round.
    const WZVector3 wanted = contact.mDirection;
    contact.mTrack = part;
    contact.mOwner = part != piece ? piece : nullptr;
    contact.mAlong = along;
    contact.mForward = true;
    Settle(contact);
    if (WZVector3::Dot(contact.mDirection, wanted) < 0.0)
        Reverse(contact);
    return true;
}

int TrackFollower::Snap(TrackContact& contact, WZObject* hint)
{
    if (hint != nullptr && hint->CanCarryTrains() && SnapOnto(contact, hint))
        return 0;
    const WZVector3 ground = contact.mPosition - WZVector3(0, 0, contact.mHeight);
    std::vector<WZObject*> near;
    mIndex.PiecesNear(ground, near);
    WZObject* best = nullptr;
    double bestDistance = 1e300;
    for (WZObject* piece : near) {
        // Trials run on copies. SnapOnto limits the distance in plan only, so the comparison below
        // includes height to choose between tracks lying above each other.
        TrackContact trial = contact;
        if (!SnapOnto(trial, piece))
            continue;
        const double d = WZVector3::DistanceSq(trial.mPosition, contact.mPosition);
        if (d < bestDistance) {
            bestDistance = d;
            best = piece;
        }
    }
    if (best == nullptr || !SnapOnto(contact, best)) {
        contact.mTrack = nullptr;
        return kFollowNoTrack;
    }
    return 0;
}

bool TrackFollower::Accepts(const WZObject* part, const WZVector3& end) const
{
    // A piece already in the trail is refused, so one Follow cannot turn back onto track it has
    // just left.
    if (part == nullptr || std::find(mTrail.begin(), mTrail.end(), part) != mTrail.end())
        return false;
    return EndsMeet(part->GetStartPoint(), end) || EndsMeet(part->GetEndPoint(), end);
}

// A turnout stands for its route part under a point just past the end; other pieces for themselves.
WZObject* TrackFollower::ResolveRoute(WZObject* piece, const WZVector3& end, const WZVector3& travel) const
{
    if (piece == nullptr || piece->GetKind() != kKindTurnout)
        return piece;
    const bool following = mDoc.mRouteFollowing;
    mDoc.mRouteFollowing = true;
    // Exactly at the joint several parts touch, so the hit test looks 0.0001 further on, inside
    // the part being entered.
    WZObject* part = piece->HitTest(end + travel * kRouteProbe, nullptr, TRUE);
    mDoc.mRouteFollowing = following;
    return part;
}

bool TrackFollower::EnterNext(TrackContact& contact, const WZVector3& end, const WZVector3& travel)
{
    std::vector<WZObject*> candidates;
    // The turnout being left comes first, since the next part may be another part of the same
    // turnout.
    if (contact.mOwner != nullptr)
        candidates.push_back(contact.mOwner);
    std::vector<WZObject*> near;
    mIndex.PiecesWithEndNear(end, near);
    candidates.insert(candidates.end(), near.begin(), near.end());
    // A closed piece (a whole circle) runs on into itself.
    const WZObject* own = contact.mTrack;
    // The length test keeps a piece of almost no length, whose ends also coincide, from counting
    // as a loop.
    if (EndsMeet(own->GetStartPoint(), own->GetEndPoint()) && TrackPathLength(*own) > 1e-6) {
        contact.mAlong = contact.mForward ? 0.0 : TrackPathLength(*own);
        return true;
    }
    for (WZObject* candidate : candidates) {
        if (candidate == contact.mTrack)
            continue;
        WZObject* part = ResolveRoute(candidate, end, travel);
        if (part == contact.mTrack || !Accepts(part, end))
            continue;
        contact.mOwner = part != candidate ? candidate : nullptr;
        contact.mTrack = part;
        contact.mForward = EndsMeet(part->GetStartPoint(), end);
        contact.mAlong = contact.mForward ? 0.0 : TrackPathLength(*part);
        return true;
    }
    return false;
}

int TrackFollower::Follow(TrackContact& contact, double distance)
{
    mTrail.clear();
    if (!std::isfinite(distance) || distance < 0.0 || !FiniteVector(contact.mPosition)) {
        contact.mTrack = nullptr;
        return kFollowNoTrack;
    }
    if (contact.mTrack == nullptr && Snap(contact, nullptr) != 0)
        return kFollowNoTrack;
    // Copied after the snap, so a failed walk goes back to the snapped place rather than to the
    // joint where the track ran out.
    const TrackContact start = contact;
    double remaining = distance;
    mTrail.push_back(contact.mTrack);
    while (true) {
        const double length = TrackPathLength(*contact.mTrack);
        const double target = contact.mForward ? contact.mAlong + remaining : contact.mAlong - remaining;
        if (target >= 0.0 && target <= length) {
            contact.mAlong = target;
            Settle(contact);
            return 0;
        }
        // The distance left after the joint: from 0.9 on a piece of 1.0, moving 0.3 forward gives
        // target 1.2 and leaves 0.2; from 0.1 moving 0.3 backward gives -0.2 and also leaves 0.2.
        remaining = contact.mForward ? target - length : -target;
        contact.mAlong = contact.mForward ? length : 0.0;
        Settle(contact);
        const WZVector3 end = contact.mPosition - WZVector3(0, 0, contact.mHeight);
        // A walk of 1024 pieces ends at this joint and still counts as on the track; the distance
        // left is dropped.
        if (static_cast<int>(mTrail.size()) >= kTrailSize)
            return 0;
        if (!EnterNext(contact, end, contact.mDirection)) {
            contact = start;
            contact.mTrack = nullptr;
            return kFollowNoTrack;
        }
        mTrail.push_back(contact.mTrack);
    }
}

} // namespace qvx
