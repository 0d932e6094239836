// Turning the selection with the select tool: an arm from the selection's centre follows the mouse,
// turned copies stand in for the objects meanwhile, and the release keeps them as one undo step.

#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "objects/tools/SelectToolShared.h"
#include "objects/tools/WZSelectTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace qvx;
using namespace qvx::select;

namespace {

// The arm direction that counts as no turn: straight along +y. TurnTo subtracts it, so an arm
// pointing along +x (angle 0) turns the objects by -90 degrees and one pointing along -x by +90.
constexpr double kQuarterTurn = std::numbers::pi / 2.0;
// Shift keeps the arm on 15-degree steps.
constexpr double kArmStep = std::numbers::pi / 12.0;

} // namespace

void WZSelectTool::StartRotation(IToolView& view, int axisMode, int x, int y)
{
    WZVector3 centre;
    if (!SelectionCentre(centre))
        return;
    // The pick comes after SelectionCentre, so a press on empty space still has the selection's
    // centre to turn about.
    if (WZObject* under = mTools.Host().PickObject(view.Context(), Logical(view, x, y), nullptr, false))
        under->NearestPointOnObject(centre, ModelOf(view, Logical(view, x, y)));
    BeginTurn(view, axisMode, centre);
}

void WZSelectTool::HandleClick(IToolView& view, int mode)
{
    WZVector3 centre;
    if (SelectionCentre(centre))
        BeginTurn(view, mode, centre);
}

void WZSelectTool::EndFreehand(IToolView& view)
{
    // A turn whose arm never moved is ended with keep false: the sources go back and no change is
    // recorded.
    if (mTurning)
        EndTurning(view, mTurnMoved);
}

// The first selected object's centre, or the middle of the selection's ends when more are selected.
bool WZSelectTool::SelectionCentre(WZVector3& centre) const
{
    const IDocumentModel& doc = Document();
    if (doc.mSelection.IsEmpty())
        return false;
    // The box starts inside out, so the first point sets both corners. It spans the start and end
    // points, not the drawn bounds: lines (0,0,0)-(10,0,0) and (10,0,0)-(10,6,0) give the centre
    // (5,3,0).
    WZVector3 low(HUGE_VAL, HUGE_VAL, HUGE_VAL);
    WZVector3 high(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(doc.mSelection.GetNext(pos));
        for (const WZVector3& p : {object->GetStartPoint(), object->GetEndPoint()}) {
            low = WZVector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = WZVector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    }
    if (doc.mSelection.GetCount() == 1)
        static_cast<const WZObject*>(doc.mSelection.GetHead())->GetCenter(centre);
    else
        centre = (low + high) * 0.5;
    return true;
}

void WZSelectTool::BeginTurn(IToolView& view, int axisMode, const WZVector3& centre)
{
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    host.ClearHighlight();
    if (mTurning || mBusy || doc.mSelection.IsEmpty() || !IsSanePoint(centre))
        return;
    mAxisMode = axisMode >= 0 && axisMode <= 2 ? axisMode : 0;
    mTurnAngle = kQuarterTurn;
    mTurnCentre = centre;
    // The selection is copied first because DeselectAll empties the list this loop walks.
    std::vector<WZObject*> sources;
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;)
        sources.push_back(static_cast<WZObject*>(doc.mSelection.GetNext(pos)));
    host.DeselectAll();
    for (WZObject* source : sources) {
        WZObject* copy = source->CreateSame();
        if (copy == nullptr)
            continue;
        // Any result other than the copy counts as a refusal. The copy then still belongs to this
        // method, and its source stays out of the turn.
        if (host.ReplaceObject(copy, source) != copy) {
            delete copy;
            continue;
        }
        copy->GetBounds(doc.PlanContext());
        doc.UpdateAllViews(1, copy);
        // Source and copy share one index in the two lists, and TurnTo and EndTurning rely on that
        // pairing.
        mTurnSources.push_back(source);
        mTurnCopies.push_back(copy);
    }
    if (mTurnCopies.empty())
        return;
    mTurning = true;
    mTurnMoved = false;
    mBusy = true;
    view.SetCapture();
}

void WZSelectTool::TurnTo(IToolView& view, const WZVector3& cursor, bool shift)
{
    const double dx = cursor.x - mTurnCentre.x;
    const double dy = cursor.y - mTurnCentre.y;
    // A cursor on the centre gives no direction. Writing the test as a negated comparison also
    // turns away NaN, which fails every comparison.
    if (!(dx * dx + dy * dy > 0.0) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    double angle = std::atan2(dy, dx);
    // An arm at 50 degrees is 3.33 steps, rounds to 3 and stands at 45, which makes a turn of -45
    // degrees.
    if (shift)
        angle = std::round(angle / kArmStep) * kArmStep;
    mTurnAngle = angle;
    mTurnMoved = true;
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    for (size_t i = 0; i < mTurnSources.size(); ++i) {
        // Each move turns a new copy of the untouched source by the full angle, so rounding errors
        // do not pile up from one move to the next.
        WZObject* fresh = mTurnSources[i]->CreateSame();
        if (fresh == nullptr)
            continue;
        const double turn = mTurnAngle - kQuarterTurn;
        if (mAxisMode == 1)
            fresh->RotateXByAngle(turn, mTurnCentre);
        else if (mAxisMode == 2)
            fresh->RotateYByAngle(turn, mTurnCentre);
        else
            fresh->RotateZByAngle(turn, mTurnCentre);
        fresh->GetBounds(doc.PlanContext());
        if (host.ReplaceObject(fresh, mTurnCopies[i]) != fresh) {
            delete fresh;
            continue;
        }
        // The views are told of the old copy while it still exists; the delete has to come after.
        doc.UpdateAllViews(1, mTurnCopies[i]);
        delete mTurnCopies[i];
        mTurnCopies[i] = fresh;
        doc.UpdateAllViews(1, fresh);
    }
    view.PostPaint();
}

void WZSelectTool::EndTurning(IToolView& view, bool keep)
{
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    host.DeselectAll();
    for (size_t i = 0; i < mTurnCopies.size(); ++i) {
        WZObject* copy = mTurnCopies[i];
        WZObject* source = mTurnSources[i];
        if (keep) {
            // The last argument says that more pairs follow: with three pairs it is true, true,
            // false. That joins the changes into one undo step.
            doc.RecordChange(source, copy, i + 1 < mTurnCopies.size());
            doc.SelectObject(copy, TRUE, i + 1 < mTurnCopies.size(), TRUE);
        } else if (host.ReplaceObject(source, copy) == source) {
            doc.UpdateAllViews(1, source);
            delete copy;
            doc.SelectObject(source, TRUE, i + 1 < mTurnCopies.size(), TRUE);
        }
    }
    mTurnCopies.clear();
    mTurnSources.clear();
    mTurning = false;
    ReleaseMouse(view);
    view.PostPaint();
}
