// Connect between two free ends that one arc cannot join: ends that do not face a common corner, or
// an arc or a turnout's route end led back to a turnout (a reversing loop). The connection leaves
// and meets each end along its direction and leaves the picked pieces as they are.

#include "track/connect/WZConnectTool.h"

#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"
#include "objects/tools/WZToolSet.h"
#include "track/KindChecks.h"
#include "track/PlanMath.h"
#include "track/TrackJoin.h"
#include "track/connect/EndToEnd.h"
#include "track/turnout/WZTurnout.h"

#include <cmath>

using namespace qvx::track;

namespace {

// The free end of the picked object nearest its pick, as an end pose.
std::optional<std::pair<FreeEnd, double>> PickedEnd(const IDocumentModel& doc, WZObject* object, const WZObject* leaf)
{
    if (object == nullptr || leaf == nullptr)
        return std::nullopt;
    return NearestEndIfFree(doc, *object, leaf->GetThirdPoint());
}

// The radius of a curved piece; 0 for a straight or anything else.
double RadiusOf(const WZObject* piece)
{
    return IsArcKind(piece) ? piece->GetRadius() : 0.0;
}

// Straights picked nearer their free ends than the corner their lines cross at want the two arcs;
// picked at the corner they want the arc there, which trims them.
bool PickedByTheirEnds(const WZObject& first, const WZObject& second, const WZVector3& end1, const WZVector3& end2)
{
    WZLine a(first.GetStartPoint(), first.GetEndPoint(), nullptr);
    WZLine b(second.GetStartPoint(), second.GetEndPoint(), nullptr);
    WZVector3 corner;
    if (a.Intersect(corner, &b, FALSE) != 0)
        return true;
    const WZVector3 pick1 = first.GetThirdPoint();
    const WZVector3 pick2 = second.GetThirdPoint();
    return PlanDistance(pick1, end1) < PlanDistance(pick1, corner) && PlanDistance(pick2, end2) < PlanDistance(pick2, corner);
}

} // namespace

bool WZConnectTool::FreeEndsToJoin(FreeEndPick& a, FreeEndPick& b) const
{
    const int m = Method();
    if (m != kMethodDirect && m != kMethodEasement)
        return false;
    const auto first = PickedEnd(Document(), mFirstObject, mFirstLeaf);
    const auto second = PickedEnd(Document(), mSecondObject, mSecondLeaf);
    if (!first || !second || mFirstObject == mSecondObject)
        return false;
    a = {{first->first.point, first->second, RadiusOf(first->first.part)}, first->first.part};
    b = {{second->first.point, second->second, RadiusOf(second->first.part)}, second->first.part};
    const bool lines = IsKind(mFirstLeaf, qvx::kKindLine) && IsKind(mSecondLeaf, qvx::kKindLine);
    const bool turnout = IsKind(mFirstObject, qvx::kKindTurnout) || IsKind(mSecondObject, qvx::kKindTurnout);
    // A piece picked by its end (a turnout's part is short: any pick on it will do).
    const auto byItsEnd = [](const WZObject* object, const WZObject* leaf, const WZVector3& end) {
        return IsKind(object, qvx::kKindTurnout) || PlanDistance(leaf->GetThirdPoint(), end) <= leaf->Length2D() / 4.0;
    };
    if (turnout && !lines)
        return byItsEnd(mFirstObject, mFirstLeaf, a.pose.at) && byItsEnd(mSecondObject, mSecondLeaf, b.pose.at);
    // Parallel straights keep their U-turn or reverse curve.
    return lines && !static_cast<const WZLine*>(mFirstLeaf)->IsParallel(*static_cast<const WZLine*>(mSecondLeaf)) &&
           !EndsFaceEachOther(a.pose, b.pose) && PickedByTheirEnds(*mFirstLeaf, *mSecondLeaf, a.pose.at, b.pose.at);
}

// Two tangent arcs, for the eased connection too: no spiral fits between them yet.
std::vector<std::unique_ptr<WZObject>> WZConnectTool::FreeEndPieces(const FreeEndPick& a, const FreeEndPick& b) const
{
    IDocumentModel& doc = Document();
    const double leastRadius = doc.mCurrentLayer != nullptr ? doc.mCurrentLayer->mMinRadius : 0.0;
    return BiarcBetween(&doc, a.pose, b.pose, leastRadius);
}

int WZConnectTool::ConnectFreeEnds(IToolView& view, const FreeEndPick& a, const FreeEndPick& b)
{
    IDocumentModel& doc = Document();
    WZObject* style = mFirstLeaf;
    ReleasePicks(&view);
    EndBuilder(view);
    Tools().Host().DeselectAll();
    auto pieces = FreeEndPieces(a, b);
    if (pieces.empty()) {
        Services().MessageBoxOf(kMsgCannotConnect, MB_OK);
        return 1;
    }
    WZObject* previous = nullptr;
    for (auto& made : pieces) {
        // One undo step: every piece but the last says more follows.
        const bool more = &made != &pieces.back();
        WZObject* piece = made.release();
        piece->SetStyleIndex(style->GetStyleIndex());
        piece->SetWidth(style->GetWidth());
        piece->SetTrack(style->IsTrack(), FALSE);
        AddLadderPiece(piece, more);
        if (previous != nullptr)
            piece->LinkEnds(previous);
        // The ends of the connection join the pieces they leave.
        JoinTouchingEnds(*piece, doc);
        previous = piece;
    }
    view.PaintNow(true);
    return 1;
}

// "Connect with turnout" clicked first near a straight's free end (a siding) and then on another
// straight (the main line): the turnout goes on the main line, which it splits and keeps on both
// sides, heading the way a train runs into the siding, far enough back for a gentle lead; its
// diverging route is led on to the siding's end.
bool WZConnectTool::SidingEndToJoin(WZObject& siding, const WZLine& main, const WZVector3& pick, FreeEndPick& end) const
{
    const auto free = NearestEndIfFree(Document(), siding, pick);
    if (!free || !IsKind(&siding, qvx::kKindLine) || PlanDistance(pick, free->first.point) > siding.Length2D() / 4.0)
        return false;
    // The siding's end runs on toward the main line, as a siding leaving it does.
    WZVector3 foot;
    main.NearestPointOnObject(foot, free->first.point);
    const WZVector3 toMain = Flat(foot - free->first.point);
    const double gap = std::sqrt(toMain.PlanLengthSq());
    if (!(toMain.x * std::cos(free->second) + toMain.y * std::sin(free->second) > 0.01 * gap))
        return false;
    end = {{free->first.point, free->second, 0.0}, free->first.part};
    return true;
}

int WZConnectTool::BranchToSiding(WZLine& main, const FreeEndPick& siding)
{
    IDocumentModel& doc = Document();
    std::unique_ptr<WZTurnout> t = NewConnectTurnout(doc.mCurrentLayer);
    if (t == nullptr) {
        Services().MessageBoxOf(kMsgCannotConnect, MB_OK);
        return 0;
    }
    WZVector3 foot;
    main.NearestPointOnObject(foot, siding.pose.at);
    double heading = main.GetHeading();
    if (std::cos(heading - siding.pose.outward - qvx::kPi) < 0.0)
        heading += qvx::kPi;
    const WZVector3 along(std::cos(heading), std::sin(heading), 0.0);
    const double back = t->Length3D() + 2.0 * PlanDistance(foot, siding.pose.at);
    const WZVector3 start = foot - along * back;
    LayAtPick(*t, main, start, start + along, siding.pose.at);
    const double leastRadius = doc.mCurrentLayer != nullptr ? doc.mCurrentLayer->mMinRadius : 0.0;
    const auto lead = [&](const WZTurnout& laid) {
        const WZVector3 d = laid.GetRouteEndPoint(2);
        const WZObject* leg = laid.Part(WZTurnout::kDivergingLeg);
        return leg != nullptr ? BiarcBetween(&doc, {d, leg->AngleAtPoint(d), RadiusOf(leg)}, siding.pose, leastRadius)
                              : std::vector<std::unique_ptr<WZObject>>{};
    };
    if (!main.IsWithinPlanSpan(t->GetStartPoint()) || lead(*t).empty()) {
        Services().MessageBoxOf(kMsgNoRoom, MB_OK);
        return 0;
    }
    main.InsertTurnout(*t, t->GetStartPoint(), TRUE);
    t->TakeNewNumbers(doc);
    WZTurnout* placed = t.release();
    doc.AddObject(placed, TRUE, TRUE);
    doc.RecordChange(nullptr, placed, TRUE);
    doc.UpdateAllViews(1, placed);
    auto pieces = lead(*placed);
    for (auto& made : pieces) {
        const bool more = &made != &pieces.back();
        WZObject* piece = made.release();
        piece->SetTrack(placed->IsTrack(), FALSE);
        AddLadderPiece(piece, more);
        JoinTouchingEnds(*piece, doc);
    }
    return 0;
}
