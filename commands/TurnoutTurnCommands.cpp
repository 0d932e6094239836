// Turning a turnout onto its next end, and its diverging route to the other side.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/WZSelectTool.h"
#include "track/turnout/WZTurnout.h"

#include <memory>
#include <numbers>
#include <vector>

namespace {

// Ends of two pieces meet closer than this in plan.
constexpr double kEndsMeet = 1e-8;

// An object without a layer counts as changeable; only an edit lock on its layer refuses the
// change.
bool MayChange(const WZObject& object)
{
    const WZLayer* layer = object.GetLayer();
    return layer == nullptr || !layer->IsEditLocked();
}

// The heading pointing out of the object at its end at p.
double OutwardAt(const WZObject& object, const WZVector3& p)
{
    // A plain object answers for itself. For a turnout, the route part with the end nearest p
    // takes over, since the heading differs from one route to another; the turnout itself is kept
    // when no part is found.
    const WZObject* piece = &object;
    if (const auto* turnout = dynamic_cast<const WZTurnout*>(&object)) {
        WZVector3 end;
        if (const WZObject* part = turnout->FindNearestRouteEnd(p, &end))
            piece = part;
    }
    // p need not match an end exactly: the nearer end decides, and a tie counts as the start.
    const bool atEnd =
        WZVector3::PlanDistanceSq(piece->GetEndPoint(), p) < WZVector3::PlanDistanceSq(piece->GetStartPoint(), p);
    return piece->GetEndAngle(atEnd ? TRUE : FALSE);
}

// The order matters, because StandingEnd falls back on the first entry. A turnout lists its route
// ends by index, anything else its start and then its end.
std::vector<WZVector3> EndsOf(const WZObject& object)
{
    if (const auto* turnout = dynamic_cast<const WZTurnout*>(&object)) {
        std::vector<WZVector3> ends;
        for (int i = 0; i < turnout->GetEndCount(); ++i)
            ends.push_back(turnout->GetRouteEndPoint(i));
        return ends;
    }
    return {object.GetStartPoint(), object.GetEndPoint()};
}

// A turnout steps through its route ends by index, so repeated commands can reach a diverging end
// too; other objects go to the vertex farthest from p.
WZVector3 NextEndAfter(const WZObject& object, const WZVector3& p)
{
    if (const auto* turnout = dynamic_cast<const WZTurnout*>(&object))
        return turnout->GetRouteEndPoint(turnout->NextEnd(p));
    return object.FarthestVertex(p);
}

// The limit is compared with a squared distance, so 1e-8 means vertices less than 0.0001 apart.
// The object itself is skipped, as it would otherwise meet its own ends.
bool TouchesOtherTrack(const CDocInfo& info, const WZObject& object, const WZVector3& p)
{
    for (POSITION pos = info.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        const auto* other = static_cast<const WZObject*>(info.mCurrentList->GetNext(pos));
        if (other != &object && other->IsTrack() && WZVector3::PlanDistanceSq(other->NearestVertex(p), p) < kEndsMeet)
            return true;
    }
    return false;
}

// Needs at least one point, because the search starts from the front; of equally near points the
// earlier one wins.
WZVector3 NearestOf(const std::vector<WZVector3>& points, const WZVector3& p)
{
    WZVector3 best = points.front();
    for (const WZVector3& q : points) {
        if (WZVector3::PlanDistanceSq(q, p) < WZVector3::PlanDistanceSq(best, p))
            best = q;
    }
    return best;
}

// The end the object stands on: the one meeting other track, else the one nearest the sectional
// builder's attach point while the builder is open, else its first.
WZVector3 StandingEnd(const CDocInfo& info, const WZObject& object, bool builderOpen)
{
    const std::vector<WZVector3> ends = EndsOf(object);
    for (const WZVector3& end : ends) {
        if (TouchesOtherTrack(info, object, end))
            return end;
    }
    return builderOpen ? NearestOf(ends, info.mSectionalAttachPoint) : ends.front();
}

// Turns and moves the copy so that its next end lies where the end it stands on was, facing the same
// way out; false when that end is the one it stands on.
bool AttachAtNextEnd(const CDocInfo& info, const WZObject& source, WZObject& copy, bool builderOpen)
{
    // Both ends and their headings are read from the source, which stays put while the copy moves.
    const WZVector3 standing = StandingEnd(info, source, builderOpen);
    const WZVector3 next = NextEndAfter(source, standing);
    if (WZVector3::PlanDistanceSq(standing, next) < kEndsMeet)
        return false;
    // Turning about the next end keeps that end in place, so the plain difference of the two
    // points completes the move. With the standing end at (0, 0) heading out at pi and the next at
    // (10, 0) heading out at 0, the copy turns by pi about (10, 0) and shifts by (-10, 0).
    copy.RotateZByAngle(OutwardAt(source, standing) - OutwardAt(source, next), next);
    copy.Translate2D(standing.x - next.x, standing.y - next.y);
    // Picked after the move, so that the copy's new ends are compared with the attach point.
    if (builderOpen)
        copy.SetMidPoint(NearestOf(EndsOf(copy), info.mSectionalAttachPoint));
    return true;
}

// The turnout switched to its other hand and built again there.
bool SwitchHand(WZTurnout& turnout)
{
    turnout.SetLeftHand(!turnout.IsLeftRoute());
    return turnout.Rebuild() == 0;
}

} // namespace

void DocCommands::OnRotateToNextEnd(int)
{
    if (!mDoc.MayEditSelection())
        return;
    CDocInfo& info = mDoc.mDocInfo;
    const bool builderOpen = info.Services().IsSectionalPaletteOpen();
    std::vector<WZObject*> objects = mDoc.SelectedObjects();
    // The piece at the builder's attach point stands in only when nothing is selected.
    if (objects.empty() && builderOpen) {
        WZObject* piece = info.FindObjectAt(info.mSectionalAttachPoint, false, nullptr, false, false, false, false, false);
        if (piece != nullptr)
            objects.push_back(piece);
    }
    if (objects.empty())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    const std::vector<WZObject*> turned =
        mDoc.ReplaceByCopies(objects, [&info, builderOpen](const WZObject& source, WZObject& copy) {
            return MayChange(source) && AttachAtNextEnd(info, source, copy, builderOpen);
        });
    // The attach point follows only a single turned piece; after several there is no one piece to
    // follow.
    if (builderOpen && turned.size() == 1)
        info.FindSectionalAttachPoint(turned.front(), turned.front()->GetThirdPoint(), false);
}

// True tells that the selection was one changeable turnout, even if the rebuild then failed and
// nothing was flipped.
bool DocCommands::FlipTurnout(int mode)
{
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (selected.size() != 1 || selected.front()->GetKind() != qvx::kKindTurnout || !MayChange(*selected.front()))
        return false;
    CDocInfo& info = mDoc.mDocInfo;
    const std::vector<WZObject*> flipped = mDoc.ReplaceByCopies(selected, [mode](const WZObject& source, WZObject& copy) {
        auto* turnout = dynamic_cast<WZTurnout*>(&copy);
        if (turnout == nullptr)
            return false;
        // Mode 0 adds a half turn to the change of hand: the turnout then faces the other way
        // while its diverging route stays on the same side. Other modes change the hand alone.
        if (mode == 0) {
            WZVector3 centre;
            source.GetCenter(centre);
            turnout->RotateZByAngle(-std::numbers::pi, centre);
        }
        return SwitchHand(*turnout);
    });
    if (!flipped.empty() && info.Services().IsSectionalPaletteOpen())
        info.FindSectionalAttachPoint(flipped.front(), info.mSectionalAttachPoint, false);
    return true;
}

// A selection goes to FlipSelection; without one, the turnout under the select tool's click is
// switched here.
void DocCommands::OnMoveRoutingSide(int)
{
    if (!mDoc.MayEditSelection())
        return;
    if (!mDoc.SelectedObjects().empty()) {
        FlipSelection(1);
        return;
    }
    const WZSelectTool* tool = SelectTool();
    if (tool == nullptr)
        return;
    CDocInfo& info = mDoc.mDocInfo;
    const WZVector3 click = tool->ClickPoint();
    CInScopeLock lock(&mDoc.DocumentMutex());
    auto* turnout = dynamic_cast<WZTurnout*>(info.FindObjectAt(click, false, nullptr, false, false, false, false, false));
    if (turnout == nullptr || !MayChange(*turnout))
        return;
    // The copy is owned here until it has been rebuilt, so a failed rebuild discards it and leaves
    // the drawn turnout untouched.
    std::unique_ptr<WZTurnout> copy(static_cast<WZTurnout*>(turnout->CreateSame()));
    if (copy == nullptr || !SwitchHand(*copy))
        return;
    copy->RefreshPlanBounds();
    // The end nearest the click, taken from the rebuilt copy because the diverging end has moved,
    // also serves as the builder's attach point below.
    WZVector3 end;
    copy->FindNearestRouteEnd(click, &end);
    copy->SetMidPoint(end);
    copy->SetSelectionMark(FALSE, FALSE, FALSE);
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // Ownership is given up before the copy replaces the old turnout, or it would be deleted on
    // return.
    WZTurnout* placed = copy.release();
    info.ReplaceObject(placed, turnout, TRUE);
    info.RecordChange(turnout, placed, FALSE);
    if (info.Services().IsSectionalPaletteOpen())
        info.FindSectionalAttachPoint(placed, end, false);
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
}
