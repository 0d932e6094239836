#include "track/TrackJoin.h"

#include "objects/EditInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"
#include "track/line/WZLine.h"
#include "track/turnout/WZTurnout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace {

// Ends meet as the document's track links take them: within 1e-7 m in plan, and turned the same
// way within a thousandth of a radian.
constexpr double kJoinMeetSq = 1e-14;
constexpr double kJoinAngle = 0.001;
constexpr int kEndCapturePixels = 6;
// The widest open joint, and the kink a closed joint may keep: the play of a rail joiner.
constexpr double kOpenJointLimit = 0.01;
constexpr double kJointPlay = 0.05;

bool JoinableTrackPiece(const WZObject& o)
{
    const int kind = o.GetKind();
    return o.IsTrack() && kind != qvx::kKindGroup && kind != qvx::kKindText &&
           (o.GetLayer() == nullptr || o.GetLayer()->mVisible);
}

bool TrackEndIsFree(const IDocumentModel& doc, const WZObject& o, int end)
{
    const int link = o.GetLink(end);
    return link == 0 || doc.FindObjectByNumber(link) == nullptr;
}

const WZVector3& TrackEndPoint(const WZObject& o, int end)
{
    return end == 1 ? o.GetEndPoint() : o.GetStartPoint();
}

// How far the two outward directions at a joint are from running on into each other.
double Kink(double outwardA, double outwardB)
{
    return std::fabs(std::remainder(outwardA - outwardB - std::numbers::pi, 2.0 * std::numbers::pi));
}

// Two outward directions at a joint continue each other when they are opposite.
bool OutwardOpposed(double a, double b)
{
    return Kink(a, b) < kJoinAngle;
}

bool EndsMeetSmoothly(const WZObject& a, const WZObject& b)
{
    for (int mine = 0; mine < 2; ++mine) {
        for (int theirs = 0; theirs < 2; ++theirs) {
            const WZVector3& p = TrackEndPoint(a, mine);
            const WZVector3& q = TrackEndPoint(b, theirs);
            if (WZVector3::PlanDistanceSq(p, q) < kJoinMeetSq && OutwardOpposed(a.AngleAtPoint(p), b.AngleAtPoint(q)))
                return true;
        }
    }
    return false;
}


// One end a piece offers to the track around it: the point and the outward direction there.
struct OfferedEnd {
    WZObject* piece;
    WZVector3 at;
    double outward;
    // The simple piece that ends there: the piece itself, or a turnout's route part.
    WZObject* part = nullptr;
};

// A turnout's outer ends: the ends of its route parts where no other part runs on.
void TurnoutEnds(WZTurnout& turnout, std::vector<OfferedEnd>& out)
{
    std::vector<OfferedEnd> partEnds;
    for (int slot = 0; slot < WZTurnout::kSlots; ++slot) {
        WZObject* part = turnout.Part(static_cast<WZTurnout::Slot>(slot));
        if (part == nullptr)
            continue;
        for (const WZVector3& e : {part->GetStartPoint(), part->GetEndPoint()})
            partEnds.push_back({part, e, part->AngleAtPoint(e), part});
    }
    for (const OfferedEnd& e : partEnds) {
        const auto same = [&](const OfferedEnd& o) { return WZVector3::PlanDistanceSq(o.at, e.at) < kJoinMeetSq; };
        const bool inner = std::any_of(partEnds.begin(), partEnds.end(), [&](const OfferedEnd& o) {
            return o.piece != e.piece && same(o) && OutwardOpposed(o.outward, e.outward);
        });
        const bool listed = std::any_of(out.begin(), out.end(), same);
        if (!inner && !listed)
            out.push_back({&turnout, e.at, e.outward, e.part});
    }
}

std::vector<OfferedEnd> OfferedEndsOf(WZObject& o)
{
    std::vector<OfferedEnd> ends;
    if (auto* turnout = dynamic_cast<WZTurnout*>(&o)) {
        TurnoutEnds(*turnout, ends);
        return ends;
    }
    for (const WZVector3& e : {o.GetStartPoint(), o.GetEndPoint()}) {
        if (std::isfinite(e.x) && std::isfinite(e.y))
            ends.push_back({&o, e, o.AngleAtPoint(e), &o});
    }
    return ends;
}

// Two ends are one joint: the same point, running on into each other (or a kink both pieces allow).
bool Joined(const OfferedEnd& a, const OfferedEnd& b)
{
    return WZVector3::PlanDistanceSq(a.at, b.at) < kJoinMeetSq &&
           (OutwardOpposed(a.outward, b.outward) || (a.piece->IsKinkAllowed() && b.piece->IsKinkAllowed()));
}

// The ends of all pieces by plan cells a reach wide, so that near ends lie in neighbouring cells.
class EndCells {
public:
    EndCells(const std::vector<OfferedEnd>& ends, double cell) : mCell(cell)
    {
        for (size_t i = 0; i < ends.size(); ++i)
            mCells[Key(CellOf(ends[i].at.x), CellOf(ends[i].at.y))].push_back(i);
    }
    // The ends after i in a cell next to i's.
    template <typename Visit>
    void Near(const std::vector<OfferedEnd>& ends, size_t i, Visit visit) const
    {
        const long long cx = CellOf(ends[i].at.x), cy = CellOf(ends[i].at.y);
        for (long long dx = -1; dx <= 1; ++dx) {
            for (long long dy = -1; dy <= 1; ++dy) {
                const auto it = mCells.find(Key(cx + dx, cy + dy));
                if (it == mCells.end())
                    continue;
                for (size_t j : it->second) {
                    if (j > i && ends[j].piece != ends[i].piece)
                        visit(j);
                }
            }
        }
    }

private:
    long long CellOf(double v) const { return static_cast<long long>(std::clamp(std::floor(v / mCell), -4e18, 4e18)); }
    static unsigned long long Key(long long x, long long y)
    {
        return static_cast<unsigned long long>(x) * 0x9E3779B97F4A7C15ULL ^ static_cast<unsigned long long>(y);
    }
    double mCell;
    std::unordered_map<unsigned long long, std::vector<size_t>> mCells;
};

// Another track object of the document has an end on p.
bool EndHeld(const IDocumentModel& doc, const WZObject& piece, const WZVector3& p)
{
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (o == &piece || !o->IsTrack() || o->GetKind() == qvx::kKindText)
            continue;
        for (const OfferedEnd& e : OfferedEndsOf(*o)) {
            if (WZVector3::PlanDistanceSq(e.at, p) < kJoinMeetSq)
                return true;
        }
    }
    return false;
}

// The piece may move as a whole: none of its ends but the one at the joint is held.
bool FreeToMove(const IDocumentModel& doc, WZObject& piece, const WZVector3& joint, double reach)
{
    for (const OfferedEnd& e : OfferedEndsOf(piece)) {
        if (WZVector3::PlanDistanceSq(e.at, joint) >= reach * reach && EndHeld(doc, piece, e.at))
            return false;
    }
    return true;
}

// A changed copy of the piece takes its place in the document, with an undo record.
template <typename Edit>
WZObject* ReplaceEdited(IDocumentModel& doc, WZObject& piece, BOOL continued, Edit edit)
{
    std::unique_ptr<WZObject> copy(piece.CreateSame());
    if (copy == nullptr)
        return nullptr;
    copy->SetNumber(piece.GetNumber());
    edit(*copy);
    copy->RefreshPlanBounds();
    doc.RemoveObject(&piece, FALSE, TRUE);
    WZObject* placed = copy.release();
    doc.AddObject(placed, FALSE, TRUE);
    doc.RecordChange(&piece, placed, continued);
    doc.UpdateAllViews(1, placed);
    return placed;
}

// The way an open joint closes: which end moves, and how.
struct JointMove {
    const qvx::track::JointEnd* moving = nullptr;
    const qvx::track::JointEnd* staying = nullptr;
    bool wholePiece = false;
    double kink = 0.0;
};

// A straight held at its other end turns about it so that its end meets the other end.
double KinkAfterEndMove(const qvx::track::JointEnd& moving, const qvx::track::JointEnd& staying)
{
    const auto& line = static_cast<const WZLine&>(*moving.piece);
    const WZVector3 other = WZVector3::PlanDistanceSq(line.GetStartPoint(), moving.at) <
                                    WZVector3::PlanDistanceSq(line.GetEndPoint(), moving.at)
                                ? line.GetEndPoint()
                                : line.GetStartPoint();
    const double outward = std::atan2(staying.at.y - other.y, staying.at.x - other.x);
    return Kink(outward, staying.leaf->AngleAtPoint(staying.at));
}

std::optional<JointMove> ChooseMove(const IDocumentModel& doc, const qvx::track::JointEnd& first,
                                    const qvx::track::JointEnd& second, double reach)
{
    const double kink = Kink(first.leaf->AngleAtPoint(first.at), second.leaf->AngleAtPoint(second.at));
    for (const auto& [moving, staying] : {std::pair{&second, &first}, std::pair{&first, &second}}) {
        if (FreeToMove(doc, *moving->piece, moving->at, reach))
            return JointMove{moving, staying, true, kink};
    }
    for (const auto& [moving, staying] : {std::pair{&second, &first}, std::pair{&first, &second}}) {
        if (moving->piece->GetKind() == qvx::kKindLine && moving->piece == moving->leaf)
            return JointMove{moving, staying, false, KinkAfterEndMove(*moving, *staying)};
    }
    return std::nullopt;
}

void MoveEnd(WZObject& line, const WZVector3& from, const WZVector3& to)
{
    if (WZVector3::PlanDistanceSq(line.GetStartPoint(), from) < WZVector3::PlanDistanceSq(line.GetEndPoint(), from))
        line.SetStartPoint(to);
    else
        line.SetEndPoint(to);
}

} // namespace

namespace qvx::track {

double EndCaptureReach(const CDrawContext& view)
{
    RECT r{};
    const double logical = view.MarkerRectToLogical(POINT{0, 0}, kEndCapturePixels, r)
                               ? std::abs(r.right - r.left) / 2.0
                               : kEndCapturePixels;
    return logical / view.Zoom();
}

double OpenJointReach(const IDocumentModel& doc, const WZObject& piece)
{
    const double gauge = doc.TrackDimension(piece.GetLayer(), IDocumentModel::kRailGauge);
    return std::isfinite(gauge) && gauge > 0.0 ? std::min(gauge / 2.0, kOpenJointLimit) : kOpenJointLimit;
}

bool FormOpenJoint(const IDocumentModel& doc, const JointEnd& first, const JointEnd& second)
{
    if (first.piece == nullptr || second.piece == nullptr || first.leaf == nullptr || second.leaf == nullptr ||
        first.piece == second.piece || !first.leaf->IsTrack() || !second.leaf->IsTrack())
        return false;
    const double reach = OpenJointReach(doc, *first.leaf);
    return WZVector3::PlanDistanceSq(first.at, second.at) < reach * reach;
}

int MarkOpenJoints(const IDocumentModel& doc, const CObList& pieces)
{
    std::vector<OfferedEnd> ends;
    double reach = 0.0;
    for (POSITION pos = pieces.GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(pieces.GetNext(pos));
        o->SetAtOpenJoint(FALSE);
        if (o->GetKind() == qvx::kKindMesh || o->GetKind() == qvx::kKindText)
            continue;
        const std::vector<OfferedEnd> own = OfferedEndsOf(*o);
        ends.insert(ends.end(), own.begin(), own.end());
        reach = std::max(reach, OpenJointReach(doc, *o));
    }
    if (ends.empty())
        return 0;
    const EndCells cells(ends, reach);
    std::vector<bool> held(ends.size(), false);
    for (size_t i = 0; i < ends.size(); ++i) {
        cells.Near(ends, i, [&](size_t j) {
            if (Joined(ends[i], ends[j]))
                held[i] = held[j] = true;
        });
    }
    int joints = 0;
    for (size_t i = 0; i < ends.size(); ++i) {
        if (held[i])
            continue;
        const OfferedEnd& a = ends[i];
        const double within = OpenJointReach(doc, *a.piece);
        const double level = std::max(doc.TrackDimension(a.piece->GetLayer(), IDocumentModel::kRailGauge), within);
        cells.Near(ends, i, [&](size_t j) {
            const OfferedEnd& b = ends[j];
            if (held[j] || WZVector3::PlanDistanceSq(a.at, b.at) >= within * within ||
                !(std::fabs(a.at.z - b.at.z) < level))
                return;
            a.piece->SetAtOpenJoint(TRUE);
            b.piece->SetAtOpenJoint(TRUE);
            ++joints;
        });
    }
    return joints;
}

JointClosing CloseOpenJoint(IDocumentModel& doc, const JointEnd& first, const JointEnd& second)
{
    if (!FormOpenJoint(doc, first, second))
        return JointClosing::kNotNear;
    const std::optional<JointMove> move = ChooseMove(doc, first, second, OpenJointReach(doc, *first.leaf));
    if (!move)
        return JointClosing::kHeld;
    if (move->kink > kJointPlay)
        return JointClosing::kTooSharp;
    // Joints link only when the ends run on within a thousandth of a radian; a kink within the
    // play is allowed on both pieces, so that they link and trains run over it.
    const bool kinked = move->kink >= kJoinAngle;
    const WZObject* moved = ReplaceEdited(doc, *move->moving->piece, kinked, [&](WZObject& copy) {
        if (move->wholePiece)
            copy.Translate(move->staying->at - move->moving->at);
        else
            MoveEnd(copy, move->moving->at, move->staying->at);
        copy.SetKinkAllowed(kinked);
    });
    if (moved == nullptr)
        return JointClosing::kHeld;
    if (kinked)
        ReplaceEdited(doc, *move->staying->piece, FALSE, [](WZObject& copy) { copy.SetKinkAllowed(TRUE); });
    return JointClosing::kClosed;
}

std::optional<FreeEnd> FreeTrackEndNear(const IDocumentModel& doc, const WZVector3& p, double reach)
{
    std::optional<FreeEnd> best;
    double bestSq = reach * reach;
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (!JoinableTrackPiece(*o))
            continue;
        // A turnout offers every route end; only its start and through end keep link numbers.
        if (auto* turnout = dynamic_cast<WZTurnout*>(o)) {
            for (const OfferedEnd& e : OfferedEndsOf(*turnout)) {
                const double d = WZVector3::PlanDistanceSq(p, e.at);
                if (d <= bestSq && !EndHeld(doc, *o, e.at)) {
                    bestSq = d;
                    best = FreeEnd{o, -1, e.at, e.part};
                }
            }
            continue;
        }
        for (int end = 0; end < 2; ++end) {
            const double d = WZVector3::PlanDistanceSq(p, TrackEndPoint(*o, end));
            if (d <= bestSq && TrackEndIsFree(doc, *o, end)) {
                bestSq = d;
                best = FreeEnd{o, end, TrackEndPoint(*o, end), o};
            }
        }
    }
    return best;
}

std::optional<std::pair<FreeEnd, double>> NearestEndIfFree(const IDocumentModel& doc, WZObject& piece,
                                                           const WZVector3& p)
{
    const std::vector<OfferedEnd> ends = OfferedEndsOf(piece);
    const auto nearest = std::min_element(ends.begin(), ends.end(), [&](const OfferedEnd& a, const OfferedEnd& b) {
        return WZVector3::PlanDistanceSq(p, a.at) < WZVector3::PlanDistanceSq(p, b.at);
    });
    if (nearest == ends.end())
        return std::nullopt;
    const bool turnout = dynamic_cast<const WZTurnout*>(&piece) != nullptr;
    const int end = WZVector3::PlanDistanceSq(nearest->at, piece.GetEndPoint()) < kJoinMeetSq ? 1 : 0;
    const bool free = turnout ? !EndHeld(doc, piece, nearest->at) : TrackEndIsFree(doc, piece, end);
    if (!free)
        return std::nullopt;
    return std::pair{FreeEnd{&piece, turnout ? -1 : end, nearest->at, nearest->part}, nearest->outward};
}

void JoinTouchingEnds(WZObject& piece, IDocumentModel& doc)
{
    if (!piece.IsTrack())
        return;
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (o == &piece || !JoinableTrackPiece(*o))
            continue;
        if (EndsMeetSmoothly(piece, *o))
            piece.LinkNeighbour(o);
    }
}

} // namespace qvx::track
