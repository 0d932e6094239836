// Mirror, flip, rotate, tilt, roll and resize of the selection.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/ToolView.h"
#include "objects/tools/WZSelectTool.h"
#include "objects/tools/WZToolSet.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr UINT kTiltCaption = 5163;
constexpr UINT kRollCaption = 5514;
const char* const kCannotTilt = "Only lines, polygons and points may be tilted or rolled.\nPlease change any other "
                                "objects to lines using\nEdit / Transform / Convert to Lines.";

const char* const kGroupToLines =
    "This group contains objects which are not lines.\nDo you wish to convert all embedded objects to lines?";
constexpr int kTiltAroundLine = 34246;
constexpr int kTiltUp = 34247;
constexpr int kTiltDown = 34359;
// The first of three consecutive ids: 34494 to 34496 give modes 0 to 2, in the order rotate, tilt,
// roll.
constexpr int kRotateFreehand = 34494;

bool TiltsAboutEdge(const WZObject& object)
{
    const int kind = object.GetKind();
    return kind == qvx::kKindGroup || kind == qvx::kKindPolygon || kind == qvx::kKindSpline;
}

bool OnUnlockedLayer(const WZObject& object)
{
    // An object without a layer counts as unlocked.
    const WZLayer* layer = object.GetLayer();
    return layer == nullptr || !layer->IsEditLocked();
}

std::vector<WZObject*> UnlockedSelection(const CQvxDoc& doc)
{
    std::vector<WZObject*> objects;
    for (WZObject* object : doc.SelectedObjects()) {
        if (OnUnlockedLayer(*object))
            objects.push_back(object);
    }
    return objects;
}

// The mirror point of a mode: the object's centre with one coordinate on the edge the mode names.
WZVector3 MirrorPoint(const WZObject& object, int mode)
{
    // Gives a point on the side of the box where the copy is to lie. For a box from y 2 to y 6,
    // mode 1 puts y at 6, so the mirrored copy reaches from 6 to 10 and touches the original.
    WZVector3 point;
    object.GetCenter(point);
    WZVector3 upper;
    WZVector3 lower;
    object.GetMaxCorner(upper);
    object.GetMinCorner(lower);
    switch (mode) {
    case 1: point.y = upper.y; break;
    case 2: point.y = lower.y; break;
    case 3: point.x = lower.x; break;
    case 4: point.x = upper.x; break;
    case 5: point.z = upper.z; break;
    default: point.z = lower.z; break;
    }
    return point;
}

// The pairs of modes must match MirrorPoint: 1 and 2 set y, 3 and 4 set x, the rest set z. A mode
// moved in one function only would mirror about the centre instead of an edge.
void MirrorByMode(WZObject& copy, int mode, const WZVector3& point)
{
    if (mode <= 2)
        copy.MirrorY(point);
    else if (mode <= 4)
        copy.MirrorX(point);
    else
        copy.MirrorZ(point);
}

// Command id to mirror mode.
int MirrorModeOf(int id)
{
    switch (id) {
    case 34731: return 1;
    case 34730: return 2;
    case 34737: return 3;
    case 34733: return 4;
    case 34735: return 5;
    case 34738: return 6;
    default: return 0;
    }
}

// Command id to turn axis: 0 rotate, 1 tilt, 2 roll; -1 for other ids.
int TurnAxisOf(int id)
{
    // Two ids lead to each axis because the prompting and the repeating command share this
    // mapping. The result also indexes mTurnAngles, so -1 must be turned away first.
    switch (id) {
    case 34265:
    case 34229: return 0;
    case 34479:
    case 34480: return 1;
    case 34478:
    case 34477: return 2;
    default: return -1;
    }
}

// The middle of the box around all the objects.
WZVector3 CommonCentre(const std::vector<WZObject*>& objects)
{
    // Seeds beyond any real coordinate, so the first object replaces them. Boxes from x 0 to 2 and
    // from 6 to 10 give 5, the middle of the whole, not 4.5, the mean of their centres.
    WZVector3 low(1e300, 1e300, 1e300);
    WZVector3 high(-1e300, -1e300, -1e300);
    for (const WZObject* object : objects) {
        WZVector3 upper;
        WZVector3 lower;
        object->GetCorners(upper, lower);
        low = WZVector3(std::min(low.x, lower.x), std::min(low.y, lower.y), std::min(low.z, lower.z));
        high = WZVector3(std::max(high.x, upper.x), std::max(high.y, upper.y), std::max(high.z, upper.z));
    }
    return objects.empty() ? WZVector3() : (low + high) * 0.5;
}

} // namespace

void DocCommands::OnMirror(int id)
{
    const int mode = MirrorModeOf(id);
    if (mode != 0)
        MirrorSelection(mode);
}

// Adds mirrored copies and leaves the originals in place, unlike FlipSelection, which replaces
// them. Each object is mirrored at the edge of its own box, not of the selection's.
void DocCommands::MirrorSelection(int mode)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    CObList copies;
    // The list is built once before the loop, so copies added to the document are not mirrored in
    // turn.
    for (WZObject* object : UnlockedSelection(mDoc)) {
        WZObject* copy = object->CreateSame();
        if (copy == nullptr)
            continue;
        info.AssignObjectNumber(copy, TRUE, nullptr);
        MirrorByMode(*copy, mode, MirrorPoint(*object, mode));
        copy->RefreshPlanBounds();
        copy->SetSelectionMark(FALSE, FALSE, FALSE);
        info.AddObject(copy, TRUE, TRUE);
        copies.AddTail(copy);
        // TRUE keeps the undo step open for the next copy; the call with two nulls and FALSE after
        // the loop closes it, so one Undo takes back all the copies.
        info.RecordChange(nullptr, copy, TRUE);
    }
    // Nothing was recorded, so there is no step to close and the selection stays as it was.
    if (copies.IsEmpty())
        return;
    info.RecordChange(nullptr, nullptr, FALSE);
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    info.SelectObjectList(copies);
    info.SetCurrentObject(nullptr, 70);
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
}

// Id 34213 flips in y and 34214 in x; any other id flips in z.
void DocCommands::OnFlip(int id) { FlipSelection(id == 34213 ? 0 : id == 34214 ? 1 : -1); }

void DocCommands::FlipSelection(int mode)
{
    if (mDoc.IsEditInProgress())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // A turnout flip gets the first try; when it reports true the general flip must not run as
    // well.
    if (FlipTurnout(mode))
        return;
    // Each copy is mirrored through its source's own centre, so it stays in place instead of
    // landing beside it.
    mDoc.ReplaceByCopies(UnlockedSelection(mDoc), [mode](const WZObject& source, WZObject& copy) {
        WZVector3 centre;
        source.GetCenter(centre);
        if (mode < 0)
            copy.MirrorZ(centre);
        else if (mode == 0)
            copy.MirrorY(centre);
        else
            copy.MirrorX(centre);
        return true;
    });
}

void DocCommands::OnPromptAndTurn(int id)
{
    const int axis = TurnAxisOf(id);
    if (axis < 0)
        return;
    if (axis == 0 && (mDoc.HasEditedObject() || mDoc.SelectedObjects().empty()))
        return;
    CDocInfo& info = mDoc.mDocInfo;
    const UINT caption = axis == 1 ? kTiltCaption : axis == 2 ? kRollCaption : 0;
    // The last angle used for this axis is offered as the starting value.
    double angle = info.mTurnAngles[axis];
    // A cancelled prompt or an angle that is not finite leaves the stored angle as it was.
    if (!info.Services().PromptAngle(info, caption, angle) || !std::isfinite(angle))
        return;
    // Must be stored before the turn: TurnSelection takes its angle from here, and so does a later
    // OnRepeatTurn.
    info.mTurnAngles[axis] = angle;
    TurnSelection(axis);
}

// Turns again by the angle last stored for the axis, without asking.
void DocCommands::OnRepeatTurn(int id)
{
    const int axis = TurnAxisOf(id);
    if (axis < 0)
        return;
    // In 3D the key belongs to the view's navigation; no object turns.
    if (axis == 0 && mDoc.mDocInfo.mIn3DMode)
        return;
    if (axis == 0 && mDoc.SelectedObjects().empty())
        return;
    TurnSelection(axis);
}

void DocCommands::OnFreehandTurn(int id)
{
    const int mode = id - kRotateFreehand;
    CDocInfo& info = mDoc.mDocInfo;
    if (mode < 0 || mode > 2 || mDoc.IsEditInProgress() || info.mLoading)
        return;
    // A running turn holds the selection as its own copies: the command again ends it.
    const WZSelectTool* select = SelectTool();
    const bool turning = select != nullptr && select->IsTurning();
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    // Freehand rotation works in the plan only. An empty selection is accepted while a turn is
    // running, since the command must still be able to end it.
    if (mode == 0 && (info.mIn3DMode || (selected.empty() && !turning)))
        return;
    if (mode != 0 && !info.IsLocked()) {
        for (const WZObject* object : selected) {
            if (!object->CanTilt()) {
                info.Services().MessageBox(kCannotTilt, MB_OK, 0);
                return;
            }
        }
    }
    StartFreehand(mode);
}

void DocCommands::StartFreehand(int mode)
{
    WZToolSet& tools = mDoc.Tools();
    WZSelectTool* select = SelectTool();
    IToolView* view = tools.PlanView();
    if (select == nullptr || view == nullptr)
        return;
    if (!select->IsTurning() && mDoc.SelectedObjects().empty())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // A running turn is ended whatever mode is asked for; a new one needs the command again.
    if (select->IsTurning()) {
        select->EndFreehand(*view);
        return;
    }
    if (WZTool* current = tools.CurrentTool(); current != select) {
        // The current tool is noted before the switch, as afterwards it would be the select tool
        // itself.
        tools.SetPreviousTool(current);
        mDoc.SelectToolFamily(qvx::kToolSelect, true);
    }
    // Checked again because the click must reach the select tool only if the switch really made it
    // current.
    if (tools.CurrentTool() == select)
        select->HandleClick(*view, mode);
}

void DocCommands::TurnSelection(int axis)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    // One object that cannot tilt stops the command before anything has turned, so a selection is
    // never tilted in part.
    if (axis != 0) {
        for (const WZObject* object : selected) {
            if (!object->CanTilt()) {
                info.Services().MessageBox(kCannotTilt, MB_OK, 0);
                return;
            }
        }
    }
    const double angle = info.mTurnAngles[axis];
    // Several objects turn as one set about their common centre, so joined pieces stay joined.
    const bool aboutCentre = info.mRotationCentreSet || selected.size() > 1;
    // A centre set by the user wins, even for a single object. Without one, several objects share
    // their common centre and a single object turns about its own, found in the callback.
    const WZVector3 centre = info.mRotationCentreSet ? info.mRotationCentre : CommonCentre(selected);
    mDoc.ReplaceByCopies(selected, [axis, angle, aboutCentre, centre](const WZObject& source, WZObject& copy) {
        WZVector3 pivot = centre;
        if (!aboutCentre)
            source.GetCenter(pivot);
        if (axis == 0)
            copy.RotateZByAngle(angle, pivot);
        else if (axis == 1)
            copy.RotateXByAngle(angle, pivot);
        else
            copy.RotateYByAngle(angle, pivot);
        return true;
    });
}

void DocCommands::OnResizeByFactor(int)
{
    if (mDoc.HasEditedObject())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CWZPreferences* prefs = CWZPreferences::Instance();
    // Without preferences the prompt starts at 1.0, the factor is not remembered and the selection
    // is resized as a group.
    double factor = prefs != nullptr ? prefs->mResizeFactor : 1.0;
    if (AskPositive("Resize factor", nullptr, factor)) {
        if (prefs != nullptr)
            prefs->SetResizeFactor(factor);
        mDoc.mDocInfo.ResizeSelection(factor, prefs == nullptr || prefs->mResizeObectsAsGroup != 0);
        mDoc.UpdateAllViews(nullptr);
    }
    // Posted whether or not a factor was accepted.
    mDoc.mDocInfo.Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&mDoc.mDocInfo),
        0.0);
}

// The prompt works on a copy, so value changes only when true is returned and the caller's number
// survives a cancel or a bad entry.
bool DocCommands::AskPositive(const char* label, IDocumentModel* lengthsOf, double& value)
{
    double entered = value;
    if (!mDoc.mDocInfo.Services().PromptNumber(label, lengthsOf, entered))
        return false;
    // The value divides or scales later: zero, negative or not a number would lose the drawing.
    if (!std::isfinite(entered) || entered <= 0.0) {
        mDoc.mDocInfo.Services().MessageBox("The value in the field is not valid.", MB_OK | MB_ICONEXCLAMATION, 0);
        return false;
    }
    value = entered;
    return true;
}

void DocCommands::OnTiltAtClick(int id)
{
    if (!mDoc.MayEditSelection())
        return;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    const WZSelectTool* tool = SelectTool();
    // Tilting at a click takes exactly one object, as the clicked point picks the line on it to
    // turn about.
    if (selected.size() != 1 || tool == nullptr || !TiltsAboutEdge(*selected.front()))
        return;
    CDocInfo& info = mDoc.mDocInfo;
    double angle = info.mTurnAngles[1];
    // Angles are in radians; up and down are quarter turns in opposite directions and need no
    // prompt.
    if (id == kTiltUp)
        angle = -std::numbers::pi / 2;
    else if (id == kTiltDown)
        angle = std::numbers::pi / 2;
    else if (id == kTiltAroundLine &&
             (!info.Services().PromptAngle(info, kTiltCaption, angle) || !std::isfinite(angle)))
        return;
    // Shared with the tilt commands: after a tilt up, OnRepeatTurn tilts by the same quarter turn.
    info.mTurnAngles[1] = angle;
    CInScopeLock lock(&mDoc.DocumentMutex());
    TiltObject(*selected.front(), tool->ClickPoint(), angle);
}

// All the work is done on a copy, and each false return comes before the document is touched, so a
// refused tilt leaves object, selection and undo as they were.
bool DocCommands::TiltObject(WZObject& object, const WZVector3& point, double angle)
{
    CDocInfo& info = mDoc.mDocInfo;
    std::unique_ptr<WZObject> tilted;
    if (object.GetKind() == qvx::kKindPolygon) {
        // A polygon alone tilts as the only member of a group made for the turn.
        WZGroup holder(&info);
        WZObject* copy = object.CreateSame();
        holder.AddMember(copy);
        const int result = holder.TiltAboutPickedLine(angle, point, nullptr, nullptr, nullptr);
        // Taken out on success and failure alike, before holder goes at the end of the block, so
        // that tilted is the copy's one owner and frees it when the tilt was refused.
        holder.RemoveMember(copy);
        tilted.reset(copy);
        if (result != 0)
            return false;
    } else if (auto* group = dynamic_cast<WZGroup*>(&object)) {
        if (group->CanTilt()) {
            tilted.reset(group->CreateSame());
        } else {
            // A group with members that cannot tilt is converted only with the user's consent;
            // anything but OK ends the command.
            if (info.Services().MessageBox(kGroupToLines, MB_OKCANCEL, 0) != IDOK)
                return false;
            CObList pieces;
            group->CollectPieces(pieces);
            for (POSITION pos = pieces.GetHeadPosition(); pos != nullptr;) {
                auto* piece = static_cast<WZObject*>(pieces.GetNext(pos));
                // The pieces belong to this function: the first becomes the result and the others
                // are deleted here.
                if (tilted == nullptr)
                    tilted.reset(piece);
                else
                    delete piece;
            }
        }
        auto* tiltedGroup = dynamic_cast<WZGroup*>(tilted.get());
        // Also ends here when there were no pieces, since the cast of a null pointer gives null. A
        // nonzero result means that no tilt was made.
        if (tiltedGroup == nullptr || tiltedGroup->TiltAboutPickedLine(angle, point, nullptr, nullptr, nullptr) != 0)
            return false;
    } else {
        return false;
    }
    tilted->RefreshPlanBounds();
    tilted->SetSelectionMark(FALSE, FALSE, FALSE);
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // Ownership passes to the document here. Release only after the last return that can fail, or
    // the copy would leak.
    WZObject* copy = tilted.release();
    info.ReplaceObject(copy, &object, TRUE);
    // One record holds the original and its replacement, and FALSE closes the step, so a single
    // Undo brings the original back.
    info.RecordChange(&object, copy, FALSE);
    info.SelectObject(copy, TRUE, FALSE, TRUE);
    info.SetCurrentObject(nullptr, 70);
    mDoc.SetModifiedFlag(TRUE);
    mDoc.UpdateAllViews(nullptr);
    return true;
}
