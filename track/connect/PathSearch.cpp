/*
 * Finds a chain of pieces joined end to end by a depth-first search with backtracking over a
 * candidate list. Run keeps one frame for each piece it has entered; FillPending feeds the frame
 * the leaves of the next nearby candidate, and ContinuesFrom decides whether a leaf joins on. The
 * direction of travel is stored in the pieces: a piece's pick point marks the end the path leaves
 * by, so the starting piece needs its pick point set before Run. Visited flags, also on the
 * pieces, keep a piece that led nowhere from being entered a second time.
 */
#include "track/connect/PathSearch.h"

#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "track/turnout/WZTurnout.h"

#include <cmath>
#include <iterator>
#include <span>

namespace qvx::track {

namespace {

// A squared distance: ends less than 1e-7 apart on the plan count as meeting.
constexpr double kMeetSq = 1e-14;
// In radians, about 0.06 degrees.
constexpr double kSmoothJoin = 0.001;
// Groups nested deeper than this are damage, not drawings.
constexpr int kMaxSearchNesting = 64;

// Takes off one turn at a time, so the input must be finite and of modest size; DirectionsMatch
// checks with Finite first. Both -pi and pi give pi.
double WrapSigned(double a)
{
    while (a <= -kPi)
        a += 2.0 * kPi;
    while (a > kPi)
        a -= 2.0 * kPi;
    return a;
}

double WrapPositive(double a)
{
    while (a < 0.0)
        a += 2.0 * kPi;
    while (a >= 2.0 * kPi)
        a -= 2.0 * kPi;
    return a;
}

// The bound of 1e6 also limits the wrapping loops, to about 160,000 turns.
bool Finite(double a)
{
    return std::isfinite(a) && std::fabs(a) < 1e6;
}

bool BothJoinAnyAngle(const WZObject& a, const WZObject& b)
{
    return a.IsKinkAllowed() && b.IsKinkAllowed();
}

} // namespace

bool DirectionsMatch(double a, double b, double tolerance)
{
    if (!Finite(a) || !Finite(b))
        return false;
    if (std::fabs(a - b) < tolerance)
        return true;
    if (std::fabs(WrapSigned(a) - WrapSigned(b)) < tolerance)
        return true;
    return std::fabs(WrapPositive(a) - WrapPositive(b)) < tolerance;
}

// One level of the search: the piece the path ends with, where its walk through the candidate list
// stands, and the leaves of the candidate being visited.
struct PathSearch::Frame {
    WZObject* current = nullptr;
    // The next candidate to fetch; null once the list is used up.
    POSITION pos = nullptr;
    std::vector<WZObject*> pending;
    // The object of the plan the pending leaves belong to (a turnout or group as a whole).
    WZObject* owner = nullptr;
    size_t next = 0;
};

// The list is held by reference, so it must outlive the search and stay unchanged while Run walks
// it.
PathSearch::PathSearch(const CObList& candidates, int viewDirection, bool crooked)
    : mCandidates(candidates), mViewDirection(viewDirection), mCrooked(crooked)
{
}

// A cheap test that spares the joint checks for pieces far apart. Touching counts: radii 5 and 3
// with centres 8 apart give 64 <= 64. A negative radius is taken as zero.
bool PathSearch::Overlaps(const WZObject& a, const WZObject& b) const
{
    const WZVector3 d = a.mCenter - b.mCenter;
    double u = d.x, v = d.y;
    if (mViewDirection == 0 || mViewDirection == 3)
        u = d.y, v = d.z;
    else if (mViewDirection == 1 || mViewDirection == 4)
        u = d.x, v = d.z;
    const double reach = std::max(a.mRadius, 0.0) + std::max(b.mRadius, 0.0);
    return u * u + v * v <= reach * reach;
}

bool PathSearch::Skipped(const WZObject& candidate, const WZObject& current) const
{
    if (&candidate == &current)
        return true;
    const WZLayer* layer = candidate.GetLayer();
    if (layer != nullptr && layer->IsEditLocked())
        return true;
    // Track may carry the path across layers; anything else must share the current piece's layer.
    if (!candidate.IsTrack() && layer != current.GetLayer())
        return true;
    switch (candidate.GetKind()) {
    case kKindPoint:
    case kKindText:
    case kKindHandle:
    case kKindOrigin:
    case kKindCamera:
    case kKindImage: return true;
    default: return false;
    }
}

// Appends to out without clearing it. A group adds its members but not itself, so an empty one
// adds nothing and FillPending moves on to the next candidate.
void PathSearch::Expand(WZObject* candidate, std::vector<WZObject*>& out, int nesting) const
{
    if (nesting > kMaxSearchNesting)
        return;
    if (auto* group = dynamic_cast<WZGroup*>(candidate)) {
        for (POSITION pos = group->GetFirstMemberPosition(); pos != nullptr;)
            Expand(static_cast<WZObject*>(group->Members().GetNext(pos)), out, nesting + 1);
        return;
    }
    if (auto* turnout = dynamic_cast<WZTurnout*>(candidate)) {
        // The parts in visiting order; a wye has no main line, only types above 2 the second route.
        static constexpr WZTurnout::Slot kOrder[] = {WZTurnout::kMainLine,       WZTurnout::kClosureCurve,
                                                     WZTurnout::kLeadLine,       WZTurnout::kDivergingLeg,
                                                     WZTurnout::kClosureCurve2,  WZTurnout::kDivergingLeg2,
                                                     WZTurnout::kLeadLine2,      WZTurnout::kSlipPiece,
                                                     WZTurnout::kSlipPiece2};
        const int type = turnout->GetType();
        // Type 1 gives entries 0 to 3, type 3 gives 0 to 8 and type 4 gives 1 to 8.
        const size_t first = type == 4 ? 1 : 0;
        const size_t last = type > 2 ? std::size(kOrder) : 4;
        const std::span<const WZTurnout::Slot> slots(kOrder + first, kOrder + last);
        for (WZTurnout::Slot slot : slots) {
            if (WZObject* part = turnout->Part(slot))
                out.push_back(part);
        }
        return;
    }
    out.push_back(candidate);
}

// Tests the candidate's start, then its end, against the current pick end. The first end that
// meets decides: if it joins at a kink that is not allowed, the other end is not tried.
WZObject* PathSearch::ContinuesFrom(WZObject* candidate, WZObject* current) const
{
    const WZVector3 end = current->GetThirdPoint();
    const double heading = current->AngleAtPoint(end);
    for (int side = 0; side < 2; ++side) {
        const WZVector3 meet = side == 0 ? candidate->GetStartPoint() : candidate->GetEndPoint();
        // Written as a negated less-than so that a distance that is not a number is refused too.
        if (!(WZVector3::PlanDistanceSq(meet, end) < kMeetSq))
            continue;
        const bool smooth = mCrooked || BothJoinAnyAngle(*candidate, *current) ||
                            DirectionsMatch(candidate->AngleAtPoint(meet) + kPi, heading, kSmoothJoin);
        if (!smooth)
            return nullptr;
        // The pick point moves to the far end, where the next level goes on from. It stays moved
        // even if Run then rejects the piece.
        candidate->SetMidPoint(side == 0 ? candidate->GetEndPoint() : candidate->GetStartPoint());
        return candidate;
    }
    return nullptr;
}

// Tells whether the far end of next would run smoothly into a piece already on the path. The
// current piece is left out because next has just been joined to it.
bool PathSearch::ClosesLoop(const WZObject& next, const std::vector<WZObject*>& path, const WZObject* current) const
{
    const WZVector3 end = next.GetThirdPoint();
    for (const WZObject* earlier : path) {
        if (earlier == current)
            continue;
        for (const WZVector3& meet : {earlier->GetStartPoint(), earlier->GetEndPoint()}) {
            if (!(WZVector3::PlanDistanceSq(meet, end) < kMeetSq))
                continue;
            if (BothJoinAnyAngle(next, *earlier) ||
                DirectionsMatch(next.AngleAtPoint(end) + kPi, earlier->AngleAtPoint(meet), kSmoothJoin))
                return true;
        }
    }
    return false;
}

// Loads the leaves of one candidate at a time. If pending is still empty on return, the list is
// used up, which Run takes as a dead end.
void PathSearch::FillPending(Frame& frame) const
{
    frame.pending.clear();
    frame.next = 0;
    while (frame.pos != nullptr && frame.pending.empty()) {
        auto* candidate = static_cast<WZObject*>(mCandidates.GetNext(frame.pos));
        if (candidate == nullptr || Skipped(*candidate, *frame.current) || !Overlaps(*candidate, *frame.current))
            continue;
        frame.owner = candidate;
        Expand(candidate, frame.pending, 0);
    }
}

int PathSearch::Run(std::vector<WZObject*>& path, WZObject* from, WZObject* target)
{
    if (from == nullptr || target == nullptr)
        return kNotFound;
    for (POSITION pos = mCandidates.GetHeadPosition(); pos != nullptr;) {
        std::vector<WZObject*> leaves;
        Expand(static_cast<WZObject*>(mCandidates.GetNext(pos)), leaves, 0);
        for (WZObject* leaf : leaves)
            leaf->SetVisited(FALSE);
    }
    const size_t kept = path.size();
    std::vector<Frame> stack;
    stack.push_back(Frame{from, mCandidates.GetHeadPosition(), {}, nullptr, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.pending.size())
            FillPending(top);
        if (top.next >= top.pending.size()) {
            // Every candidate failed: the piece this level added leaves the path again.
            stack.pop_back();
            // The bottom frame stands for the starting piece, which the caller put on the path, so
            // popping it removes nothing.
            if (!stack.empty() && path.size() > kept)
                path.pop_back();
            continue;
        }
        WZObject* leaf = top.pending[top.next++];
        if (leaf->IsVisited() || leaf == top.current || ContinuesFrom(leaf, top.current) == nullptr)
            continue;
        // A turnout clicked as the end of the path is reached by any of its routes.
        if (leaf == target || top.owner == target) {
            path.push_back(leaf);
            return 0;
        }
        // Tested after the target, so the target itself may close a loop or lie one step past the
        // depth limit.
        if (ClosesLoop(*leaf, path, top.current) || static_cast<int>(stack.size()) >= kMaxDepth)
            continue;
        leaf->SetVisited(TRUE);
        path.push_back(leaf);
        // Adding a frame can move the others in memory, so top must not be used after this; the
        // loop fetches it again.
        stack.push_back(Frame{leaf, mCandidates.GetHeadPosition(), {}, nullptr, 0});
    }
    path.resize(kept);
    return kNotFound;
}

} // namespace qvx::track
