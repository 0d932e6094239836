// The connection tool's picks, rubber band, release and cancel.

#include "track/connect/WZConnectTool.h"

#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"
#include "objects/tools/DragScratch.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZToolSet.h"
#include "platform/core/StringTable.h"
#include "preferences/CWZPreferences.h"
#include "track/circle/WZCircle.h"
#include "track/curve/WZCurve.h"
#include "track/KindChecks.h"
#include "track/TrackJoin.h"
#include "track/connect/ConnectColours.h"

#include <cmath>

using namespace qvx::track;

namespace qvx::track {

bool IsPathMethod(int method)
{
    return method == kMethodPath || method == kMethodCrookedPath;
}

} // namespace qvx::track

namespace {

constexpr COLORREF kBandColour = RGB(0, 210, 255);
constexpr COLORREF kPathBandColour = RGB(0, 255, 0);
constexpr COLORREF kPathStartColour = RGB(240, 0, 240);
using qvx::track::kHookColour;
constexpr COLORREF kSnapCircleColour = RGB(0, 255, 255);
// The one view direction in which a press is accepted as a pick.
constexpr int kTopView = 2;
constexpr int kStatusMs = -5000;
constexpr int kCurrentObjectReset = 72;
constexpr int kCancelDisplay = 70;
// Stored as the second leaf's kind when the second press hits nothing.
constexpr int kNoLeafKind = 72;

using qvx::track::IsKind;

bool IsOneOf(int method, std::initializer_list<int> methods)
{
    for (int m : methods) {
        if (m == method)
            return true;
    }
    return false;
}

bool NeverConnected(const WZObject* object)
{
    return IsKind(object, qvx::kKindFractalPlant) || IsKind(object, qvx::kKindSprite) || IsKind(object, qvx::kKindMesh);
}

// The kinds a method cannot start from or end on (spirals, splines, turnouts for some methods).
bool KindRefusedByMethod(const WZObject* object, int m)
{
    if (IsKind(object, qvx::kKindSpiral) && IsOneOf(m, {27, 28, 29, 30, 66, 67, 69}))
        return true;
    if (IsKind(object, qvx::kKindSpline) && IsOneOf(m, {64, 65, 66, 67, 69}))
        return true;
    return IsKind(object, qvx::kKindTurnout) && IsOneOf(m, {64, 65});
}

// A null object or a missing layer counts as not locked, so callers that need an object must test
// for null themselves.
bool LayerLocked(const WZObject* object)
{
    return object != nullptr && object->GetLayer() != nullptr && object->GetLayer()->IsEditLocked();
}

void SetStrings()
{
    StringTable::Set({
        {kConnectActive, "The Connect Tool is active"},
        {kMsgNoPath, "No path was found between the selected objects."},
        {kMsgParallel, "The lines are parallel and cannot be connected."},
        {kMsgNotParallel, "The turnout and tangent track are not parallel."},
        {kMsgSecondInGroup, "The second line cannot be a member of a group."},
        {kMsgTooClose, "Lines are too close to each other for the selected turnout."},
        {kMsgCannotConnect, "Could not connect the two lines reasonably."},
        {kMsgNoRoom, "There is not enough room to make\nthe connection with the chosen turnout."},
        {kMsgNoSpace, "Insufficient space between the tracks for connection with turnout"},
    });
}

} // namespace

WZConnectTool::WZConnectTool(WZToolSet& tools) : WZTool(tools, ToolConstantsOf(qvx::kToolConnect))
{
    mStatusTextId = kConnectActive;
    SetStrings();
}

// The two ends are static and outlive the tool, so they are cleared here rather than left pointing
// at old picks.
WZConnectTool::~WZConnectTool()
{
    WZObject::SetConnectFrom(nullptr);
    WZObject::SetConnectTo(nullptr);
}

// Gives 0 when no entry is chosen, so callers need no null test of their own.
int WZConnectTool::Method() const
{
    return mCurrentEntry != nullptr ? mCurrentEntry->GetMethodId() : 0;
}

int WZConnectTool::MethodType() const
{
    return mCurrentEntry != nullptr ? mCurrentEntry->GetSubItem() : 0;
}

CPoint WZConnectTool::Logical(const IToolView& view, int x, int y) const
{
    return view.Context().ToolPointToPlan(x, y);
}

// Converts in two steps, from tool position to plan and from plan to world.
WZVector3 WZConnectTool::WorldOf(const IToolView& view, int x, int y) const
{
    return view.Context().DeviceToWorld(Logical(view, x, y));
}

// The exclude object is passed over by the pick. SecondPick uses this so that the first object is
// not found again.
WZObject* WZConnectTool::PickAt(IToolView& view, const WZVector3& world, WZObject* exclude) const
{
    const CDrawContext& ctx = view.Context();
    const POINT plan = ctx.WorldToPlan(world);
    return Tools().Host().PickObject(ctx, CPoint(plan.x, plan.y), exclude, true);
}

WZLine& WZConnectTool::Band() const
{
    // The tool's first feedback line is a straight once the line kind is registered, which the
    // track library does before any tool is made.
    return static_cast<WZLine&>(*mFeedback[0]);
}

// Flips mBandDrawn on each call: the same call puts the band on and takes it off again. The band's
// ends must therefore not change between the two calls. Without a line as feedback it does nothing
// and leaves the flag alone.
void WZConnectTool::DrawBand(IToolView& view)
{
    if (dynamic_cast<WZLine*>(mFeedback[0].get()) == nullptr)
        return;
    Band().RefreshPlanBounds();
    const COLORREF colour = IsPathMethod(Method()) ? kPathBandColour : kBandColour;
    Band().DrawFeedback(view.Context(), colour, view.DeviceContext());
    mBandDrawn = !mBandDrawn;
}

void WZConnectTool::SnapToVertex(WZObject& object, const WZVector3& at) const
{
    object.SetMidPoint(object.NearestVertex(at));
}

// Goes down through nested groups by hit testing at the outer object's pick point, so that point
// must be set before the call. When no member is hit, the group reached so far is the answer. The
// limit of 64 levels stops a group that contains itself.
WZObject* WZConnectTool::LeafOf(WZObject* object) const
{
    WZObject* leaf = object;
    for (int depth = 0; leaf != nullptr && leaf->IsGroup() && depth < 64; ++depth) {
        WZObject* member = leaf->HitTest(object->GetThirdPoint(), nullptr, FALSE);
        if (member == nullptr || member == leaf)
            break;
        leaf = member;
    }
    return leaf;
}

void WZConnectTool::Refuse(IToolView& view, bool releaseCapture)
{
    Services().Beep();
    if (releaseCapture)
        view.ReleaseCapture();
}

// The object is what was clicked and the leaf the piece inside it. Some tests look at the leaf, so
// that a line inside a group can still start a crossover, ladder or curve. A null object is
// refused here, which lets FirstPick use the leaf afterwards without a test.
bool WZConnectTool::RefusedFirst(const WZObject* object, const WZObject* leaf) const
{
    const int m = Method();
    if (object == nullptr || LayerLocked(object))
        return true;
    if ((m == kMethodCrossover || m == kMethodLadder) && !IsKind(object, qvx::kKindTurnout) &&
        !IsKind(leaf, qvx::kKindLine))
        return true;
    if ((m == kMethodPolygons || m == kMethodTerrain) && !IsKind(object, qvx::kKindPolygon))
        return true;
    if (IsOneOf(m, {kMethodSCurve, kMethodSCurveFixed, kMethodCurve, kMethodCurveFixed}) && !IsKind(leaf, qvx::kKindLine))
        return true;
    return KindRefusedByMethod(object, m) || NeverConnected(object);
}

bool WZConnectTool::RefusedSecond(const WZObject* object) const
{
    const int m = Method();
    if ((m == kMethodPolygons || m == kMethodTerrain) && !IsKind(object, qvx::kKindPolygon))
        return true;
    // The direct methods refuse a pair of kinds 1 and 2, whichever was picked first.
    if ((m == kMethodDirect || m == kMethodDirectFixed) && object != nullptr &&
        ((IsKind(object, 2) && IsKind(mFirstLeaf, 1)) || (IsKind(object, 1) && IsKind(mFirstLeaf, 2))))
        return true;
    if (IsOneOf(m, {27, 28, 29, 30, 66, 67}) && IsKind(object, 1) && IsKind(mFirstLeaf, 1)) {
        // The first line lying on the second: nothing to connect.
        // Measured to the segment, not its carrier: collinear lines apart are still connected.
        const auto* second = static_cast<const WZLine*>(object);
        // Stays true only if both ends of the first line lie on the second. With the second from x
        // = 0 to 10, a first line from 2 to 5 is refused, while one from 12 to 15 on the same
        // carrier is outside the span and goes on.
        bool onIt = true;
        for (const WZVector3& end : {mFirstLeaf->GetStartPoint(), mFirstLeaf->GetEndPoint()}) {
            WZVector3 foot;
            second->NearestPointOnObject(foot, end);
            onIt = onIt && second->IsWithinPlanSpan(end) && std::hypot(foot.x - end.x, foot.y - end.y) < 1e-5;
        }
        if (onIt)
            return true;
    }
    return NeverConnected(object) || KindRefusedByMethod(object, m);
}

// Sends a press to the first or second pick according to mPickState. It also resets the flags that
// belong to a single press, which the picks rely on. A press while a connection is already being
// dragged changes nothing more.
int WZConnectTool::OnLButtonDown(IToolView& view, UINT flags, int x, int y)
{
    if (Tools().Host().IsLockedForEditing() || mCurrentEntry == nullptr)
        return 1;
    // In click-move-click the connection is already on the mouse, so this press does the work of a
    // release.
    if (mClickMoveClick)
        return OnLButtonUp(view, flags, x, y);
    if (view.Context().mViewDirection != kTopView) {
        Services().Beep();
        return 1;
    }
    mLast = CPoint(x, y);
    const bool shift = Services().IsShiftHeld();
    mReplaceSelection = !shift;
    view.SetCapture();
    mCapturedView = &view;
    const WZVector3 world = WorldOf(view, x, y);
    mPathContinuation = false;
    mScrolled = false;
    mAbortFlag = 0;
    // A Shift press after a finished path carries that path on: the saved first pick is put back
    // and the state set to kFirstPicked, so this same press is handled as the second pick. It
    // needs a selection and the leaf saved by OnLButtonUp.
    if (IsPathMethod(Method()) && mPickState == kIdle && shift && !Document().mSelection.IsEmpty() &&
        mSavedFirstLeaf != nullptr) {
        mPickState = kFirstPicked;
        Tools().mInput.connectionBusy = true;
        mBusy = true;
        mBandDrawn = false;
        mPathContinuation = true;
        mFirstObject = mSavedFirstObject;
        mFirstLeaf = mSavedFirstLeaf;
    }
    if (mPickState == kIdle)
        return FirstPick(view, flags, world);
    if (mPickState == kFirstPicked)
        return SecondPick(view, flags, x, y, world);
    return 1;
}

// Takes the object under the mouse as the start, settles the exact pick point on it and starts the
// rubber band there. The pick point goes on the object before LeafOf, which hit tests at that
// point, and is replaced by the exact one once the leaf is known.
int WZConnectTool::FirstPick(IToolView& view, UINT flags, const WZVector3& world)
{
    // Drops the picks of an earlier connection and sets the state to idle, so a refusal below
    // leaves no old pick object behind.
    ReleasePicks(&view);
    mPress = mLast;
    const int m = Method();
    WZObject* object = PickAt(view, world, m == kMethodTerrain ? nullptr : nullptr);
    // With nothing under the mouse, a from-point method starts from mFreeStart, a member of the
    // tool shrunk to the pressed point. It belongs to the tool, so ReleasePicks and DrawPicks
    // treat it apart.
    if (object == nullptr && MethodType() == kTypeFromPoint) {
        mFreeStart.SetDocument(&Document(), TRUE);
        mFreeStart.SetLayer(Document().mCurrentLayer, TRUE);
        mFreeStart.mStart = mFreeStart.mEnd = world;
        mFreeStart.SetToolFeedback(TRUE);
        object = &mFreeStart;
    }
    // Groups and turnouts are taken at their nearest vertex, other objects where they were
    // pressed.
    if (IsKind(object, qvx::kKindTurnout) || (object != nullptr && object->IsGroup()))
        SnapToVertex(*object, world);
    else if (object != nullptr)
        object->SetMidPoint(world);
    WZObject* leaf = object != nullptr ? LeafOf(object) : nullptr;
    if (RefusedFirst(object, leaf)) {
        Refuse(view, !IsOneOf(m, {45, 46, 58, 59}));
        return 1;
    }
    mFirstObject = object;
    mFirstLeaf = leaf;
    mFirstLeafKind = leaf->GetKind();
    mHoverPick = object;
    // Paths are made of single pieces, so the leaf stands in for the group or turnout that was
    // clicked.
    if (IsPathMethod(m))
        mFirstObject = leaf;
    const bool alt = Services().IsAltHeld();
    // Decides between the nearest point along the leaf and its nearest vertex. Holding Alt, a
    // group, a turnout under the crossover method and the methods listed here all go to the
    // vertex.
    const bool onPoint = !alt && !IsOneOf(m, {18, 19, 31}) && !object->IsGroup() &&
                         !(m == kMethodCrossover && IsKind(object, qvx::kKindTurnout));
    WZVector3 pick;
    if (onPoint)
        mFirstLeaf->NearestPointOnObject(pick, world);
    else
        pick = mFirstLeaf->NearestVertex(world);
    const bool snapped = !onPoint && m != kMethodPolygons && m != kMethodTerrain;
    // Object and leaf get the same pick point, because later steps read it from either of them.
    mFirstObject->SetMidPoint(pick);
    mFirstLeaf->SetMidPoint(pick);
    const char* hint = IsPathMethod(m)        ? "Click the object which ends the path"
                       : m == kMethodEnds      ? "Click the second object"
                       : m == kMethodCrossover ? "Click the tangent track for\nthe other side of the crossover"
                                               : "Point to the next object,\nthen press and move to adjust.\nPress Esc to cancel.";
    Services().ShowStatusText(hint, kStatusMs);
    // The band starts with no length; the mouse move replayed below stretches it.
    Band().mStart = Band().mEnd = pick;
    Tools().mInput.connectionBusy = true;
    mBusy = true;
    Tools().Host().ClearHighlight();
    // Marked, not picked: a picked object is left out of the plan's painting.
    mFirstLeaf->SetSecondarySelected(TRUE, FALSE, FALSE);
    mFirstLeaf->SetSelected(FALSE);
    mPickState = kFirstPicked;
    // Must follow the change of state, since DrawPicks draws nothing unless the state is
    // kFirstPicked.
    DrawPicks(view.Context(), view.DeviceContext());
    mBandDrawn = false;
    // Replays the last position so that the band shows at once, without waiting for the mouse to
    // move.
    OnMouseMove(view, 0, mLast.x, mLast.y);
    // The path methods show the inverse of their start colour: RGB(240, 0, 240) becomes RGB(15,
    // 255, 15).
    if (snapped)
        Services().ShowShrinkingCircle(pick, IsPathMethod(m) ? ~kPathStartColour & 0xFFFFFF : kSnapCircleColour);
    return 1;
}

// Takes the second object, settles its pick point and hands over to the builder for the method.
// Special methods are tried before the general StartConnection. Several refusals return with the
// state still kFirstPicked, so the user can press again on something else; the others go back to
// idle through EndBusy.
int WZConnectTool::SecondPick(IToolView& view, UINT flags, int x, int y, const WZVector3& world)
{
    const int m = Method();
    const bool crossover = m == kMethodCrossover && (IsKind(mFirstObject, qvx::kKindTurnout) || IsKind(mFirstLeaf, 1));
    Tools().Host().PaintAnimations();
    mLinesToLines = false;
    WZObject* const savedFirstObject = mFirstObject;
    WZObject* const savedFirstLeaf = mFirstLeaf;
    // The first object is excluded, so a press on it finds whatever else lies there or nothing.
    // The terrain method excludes nothing.
    WZObject* object = PickAt(view, world, m == kMethodTerrain ? nullptr : mFirstObject);
    if (object == &mFreeStart)
        object = nullptr;
    if (object != nullptr && RefusedSecond(object)) {
        Refuse(view, IsKind(object, qvx::kKindSpline) || IsKind(object, qvx::kKindTurnout));
        return 1;
    }
    if (IsKind(object, qvx::kKindTurnout) || (object != nullptr && object->IsGroup()))
        SnapToVertex(*object, world);
    else if (object != nullptr)
        object->SetMidPoint(world);
    mSecondObject = object;
    mSecondLeaf = object != nullptr ? LeafOf(object) : nullptr;
    // Set before the checks below, with kNoLeafKind for an empty press.
    mSecondLeafKind = mSecondLeaf != nullptr ? mSecondLeaf->GetKind() : kNoLeafKind;
    if (IsPathMethod(m))
        mSecondObject = mSecondLeaf;
    if (mSecondLeaf != nullptr && mSecondLeaf != mFirstLeaf) {
        // The band comes off before the second leaf is marked.
        if (mBandDrawn)
            DrawBand(view);
        mSecondLeaf->SetSecondarySelected(TRUE, FALSE, FALSE);
        mSecondLeaf->SetSelected(FALSE);
        Tools().Host().ClearHighlight();
        mHoverPick = mSecondObject;
    }
    if (mPathContinuation && (mSecondLeaf == nullptr || Document().mSelection.Find(mSecondLeaf) == nullptr)) {
        mFirstObject = savedFirstObject;
        mFirstLeaf = savedFirstLeaf;
    } else if (mPathContinuation) {
        mReplaceSelection = true;
    }
    // Nothing usable was hit. A path method ends here on a Shift press and otherwise waits for
    // another press. Other methods wait too, except the from-point type, which goes on without a
    // second object.
    if (mSecondObject == nullptr || LayerLocked(mSecondObject)) {
        mCurrentEntry->UpdateCursor(&Document(), 0);
        if (IsPathMethod(m)) {
            if (Services().IsShiftHeld())
                EndBusy(view);
            Services().Beep();
            return 1;
        }
        if (MethodType() != kTypeFromPoint) {
            TellNotItself(view, world);
            Services().Beep();
            return 1;
        }
        mSecondObject = mSecondLeaf = nullptr;
    }
    if (mSecondObject != nullptr) {
        const bool vertex = Services().IsAltHeld() || m == kMethodEnds || (mSecondObject->IsGroup() && !IsPathMethod(m));
        WZVector3 pick;
        if ((crossover || m == kMethodLadder) && !IsKind(mSecondLeaf, qvx::kKindLine)) {
            Services().Beep();
            return 1;
        }
        // Crossovers and ladders use the nearest point on the line even when Alt is held.
        if (vertex && !crossover && m != kMethodLadder)
            pick = mSecondLeaf->NearestVertex(world);
        else
            mSecondLeaf->NearestPointOnObject(pick, world);
        mSecondLeaf->SetMidPoint(pick);
        // CreateConnection builds its straight from the band's ends, so the band has to end on the
        // vertex and not where the mouse is.
        if (vertex)
            Band().mEnd = pick;
    }
    if (mFirstLeaf == nullptr) {
        ResetAfterFailedPick(view);
        return 1;
    }
    if (IsOneOf(m, {45, 46, 58, 59}) && !IsKind(mSecondLeaf, qvx::kKindLine)) {
        ResetAfterFailedPick(view);
        return 1;
    }
    // For two parallel lines these methods stop with a message, after the picks and the mouse have
    // been let go.
    if (IsOneOf(m, {29, 30, 67}) && IsKind(mFirstLeaf, 1) && IsKind(mSecondLeaf, 1) &&
        static_cast<WZLine*>(mFirstLeaf)->IsParallel(*static_cast<WZLine*>(mSecondLeaf))) {
        ReleasePicks(&view);
        EndBusy(view);
        Services().MessageBoxOf(kMsgParallel, MB_OK);
        return 1;
    }
    // A plain click starts a new path and clears the selection; with Shift the pieces already
    // selected stay.
    if (IsPathMethod(m) && !Services().IsShiftHeld())
        Tools().Host().DeselectAll();
    // If the two picks form an open joint, closing it takes the place of drawing a connection.
    if (m == kMethodEnds && FormOpenJoint(Document(), {mFirstObject, mFirstLeaf, mFirstLeaf->GetThirdPoint()},
                                          {mSecondObject, mSecondLeaf, mSecondLeaf->GetThirdPoint()}))
        return CloseJoint(view);
    if (m == kMethodPolygons)
        return JoinPolygons(view);
    if (m == kMethodTerrain)
        return ConnectTerrainPolygons(view);
    if (m == kMethodLadder)
        return BuildLadder(view, flags);
    if (FreeEndPick a, b; FreeEndsToJoin(a, b))
        return ConnectFreeEnds(view, a, b);
    if (crossover)
        return BuildCrossover(view);
    if (IsPathMethod(m) && Services().IsShiftHeld() && !TruncatePathAtSecond())
        return 1;
    if (!IsPathMethod(m))
        return StartConnection(view, flags, x, y);
    // A path method has nothing to drag: this state only lets the button release through, and
    // OnLButtonUp then runs MakePath.
    mPickState = kConnecting;
    return 1;
}

// The second press skips the first object, so a press on it finds nothing: say why, or a user who
// closes a loop onto the same turnout hears only a beep.
void WZConnectTool::TellNotItself(IToolView& view, const WZVector3& world)
{
    // Picks again with nothing excluded, and stays silent unless the object found is the first
    // one.
    if (mFirstObject == nullptr || PickAt(view, world, nullptr) != mFirstObject)
        return;
    Services().ShowStatusText(kNotItselfHint, kStatusMs);
}

// A Shift click on a piece of the path ends the path just before it.
bool WZConnectTool::TruncatePathAtSecond()
{
    CObList& selection = Document().mSelection;
    if (selection.Find(mSecondLeaf) == nullptr)
        return true;
    // The selection is split in its own order: once the clicked leaf is met, it and the pieces
    // after it are deselected. With A, B, C, D selected and a click on C, A and B are kept.
    CObList kept;
    bool found = false;
    for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(selection.GetNext(pos));
        found = found || object == mSecondLeaf;
        if (found)
            Tools().Host().DeselectObject(object);
        else
            kept.AddTail(object);
    }
    // If the click was on the first selected piece nothing is kept, and the first pick stays as it
    // was.
    if (!kept.IsEmpty()) {
        mFirstObject = mFirstLeaf = static_cast<WZObject*>(kept.GetHead());
    }
    selection.RemoveAll();
    selection.AddTail(&kept);
    return true;
}

// Creates the connection, gives it its two ends and starts its drag. The ends are stored before
// the press because PressConnection reads mSource and mTarget.
int WZConnectTool::StartConnection(IToolView& view, UINT flags, int x, int y)
{
    mCurrentEntry->UpdateCursor(&Document(), 0);
    WZObject* source = nullptr;
    WZObject* target = nullptr;
    mConnection = CreateConnection(source, target);
    if (mConnection == nullptr) {
        ResetAfterFailedPick(view);
        return 1;
    }
    mSource = source;
    mTarget = target;
    mConnectPress = CPoint(x, y);
    // Remembered for ArmsClickMoveClick, which works only between two lines.
    mLinesToLines = IsKind(mFirstLeaf, qvx::kKindLine) && IsKind(mSecondLeaf, qvx::kKindLine);
    mConnection->SetToolFeedback(TRUE);
    WZObject::SetConnectFrom(source);
    WZObject::SetConnectTo(target);
    // Curves still take the ends through their own call; splines read the ones above.
    if (auto* curve = dynamic_cast<WZCurve*>(mConnection.get()))
        curve->SetupConnection(source, target, Method());
    PressConnection(view, flags, x, y);
    if (mBusy && mAbortFlag == 0) {
        mPickState = kConnecting;
        // Runs one drag step at the pressed position, so the connection takes shape before the
        // mouse moves.
        OnMouseMove(view, flags, x, y);
    } else if (mAbortFlag != 0) {
        // Cancel stops early when the tool is not busy, so the flag is set to make it clean up in
        // full.
        mBusy = true;
        Cancel(view);
    }
    return 1;
}

// Clears the leaves as well as the objects, which ReleasePicks would leave set.
void WZConnectTool::ResetAfterFailedPick(IToolView& view)
{
    mFirstObject = mSecondObject = mFirstLeaf = mSecondLeaf = nullptr;
    EndBusy(view);
    Tools().Host().DeselectAll();
    Services().Beep();
}

// Back to idle with the mouse free: the common end of builders, resets and failed picks.
void WZConnectTool::EndBusy(IToolView& view)
{
    // Leaves the picks and mConnection alone; callers that must drop them do so themselves.
    mPickState = kIdle;
    Tools().mInput.connectionBusy = false;
    mBusy = false;
    view.ReleaseCapture();
    mCapturedView = nullptr;
    Document().SetCurrentObject(nullptr, kCurrentObjectReset);
    Services().PostToMainFrame(qvx::kMsgCurrentObjectChanged, 0, 0, 0.0);
}

// The objects the hover never highlights for the current method.
bool WZConnectTool::HoverRefused(const WZObject& object) const
{
    const int m = Method();
    if (LayerLocked(&object))
        return true;
    if ((m == kMethodCrossover || m == kMethodLadder) && !IsKind(&object, qvx::kKindTurnout) &&
        !IsKind(&object, qvx::kKindLine))
        return true;
    if (IsKind(&object, qvx::kKindSpiral) && IsOneOf(m, {27, 29, 34, 35}))
        return true;
    if (IsKind(&object, qvx::kKindSpline) && IsOneOf(m, {27, 29, 34, 35, 64, 65, 66, 67, 69}))
        return true;
    return IsKind(&object, qvx::kKindTurnout) && IsOneOf(m, {64, 65});
}

// Moves the highlight to the object under the mouse. An object that is already highlighted or
// picked changes nothing, while one the method refuses takes the old highlight away and gets none.
// With look false no object is searched for.
void WZConnectTool::UpdateHover(IToolView& view, const WZVector3& world, bool look)
{
    if (mCurrentEntry == nullptr)
        return;
    // The highlight draws under the rubber band: take the band off meanwhile.
    const bool band = mPickState == kFirstPicked && mBandDrawn && !mScrolled;
    if (band)
        DrawBand(view);
    IToolHost& host = Tools().Host();
    WZObject* object = look ? PickAt(view, world, nullptr) : nullptr;
    if (look && object == nullptr) {
        host.ClearHighlight();
        mHoverPick = nullptr;
    } else if (object != nullptr && object != host.HoverObject() && object != mFirstObject && object != mHoverPick) {
        host.ClearHighlight();
        if (!HoverRefused(*object))
            host.HighlightObject(object);
    }
    if (band)
        DrawBand(view);
}

// Drives the hover while idle, the rubber band after the first pick and the connection after the
// second. Without the mouse capture only the hover runs.
int WZConnectTool::OnMouseMove(IToolView& view, UINT flags, int x, int y)
{
    // A flags value of -1 asks for a repeat at the last position.
    if (flags == static_cast<UINT>(-1)) {
        x = mLast.x;
        y = mLast.y;
        flags = 0;
    }
    mLast = CPoint(x, y);
    if (mPickState == kIdle)
        UpdateHover(view, WorldOf(view, x, y), true);
    if (!view.HasCapture())
        return 0;
    if (mPickState == kFirstPicked) {
        UpdateHover(view, WorldOf(view, x, y), true);
        // The old band is taken off before its end moves; after a scroll this is skipped.
        if (mBandDrawn && !mScrolled)
            DrawBand(view);
        mBandDrawn = false;
        const CRect client = view.ClientRect();
        if (client.PtInRect(CPoint(x, y)) || !Tools().Host().AutoScrollAllowed()) {
            const WZVector3 world = WorldOf(view, x, y);
            // The band's free end lies at the current layer's default elevation, or at zero
            // without a layer.
            const double elevation = Document().mCurrentLayer != nullptr ? Document().mCurrentLayer->mDefaultElevation : 0.0;
            Band().mEnd = WZVector3(world.x, world.y, elevation);
            TangentBandFromArc();
            DrawBand(view);
            mScrolled = false;
        } else {
            // The mouse has left the window and scrolling is allowed, so the view moves and no
            // band is drawn.
            mScrolled = ScrollTowards(view, x, y);
        }
        return 1;
    }
    if (mPickState == kConnecting && mConnection != nullptr && Method() != kMethodEnds) {
        // The dragging mark is set for every method but kMethodEnds; the drag itself is the same.
        mConnection->SetDragging(TRUE);
        DragConnection(view, flags, x, y);
    } else if (mPickState == kConnecting && mConnection != nullptr) {
        DragConnection(view, flags, x, y);
    }
    return 1;
}

// Finishes a connection or a path when the button comes up after the second pick. The release
// after the first pick falls through to the state test and leaves the band on the mouse.
int WZConnectTool::OnLButtonUp(IToolView& view, UINT flags, int x, int y)
{
    Tools().Host().ClearHighlight();
    Tools().Host().HideAnimations();
    const int m = Method();
    // If the mouse capture was lost in the meantime, the connection is given up rather than
    // finished.
    if (!view.HasCapture()) {
        Cancel(view);
        if (!IsPathMethod(m))
            ReleasePicks(&view);
        Tools().Host().ShowAnimations();
        return 0;
    }
    if (mPickState != kConnecting)
        return 0;
    if (ArmsClickMoveClick(x, y)) {
        // The connection stays on the mouse; the next press finishes it.
        mClickMoveClick = true;
        Tools().Host().ShowAnimations();
        return 0;
    }
    mClickMoveClick = false;
    Tools().mInput.connectionBusy = false;
    // Saved before ReleasePicks can clear them, so that a later Shift press can carry the path on.
    mSavedFirstObject = mFirstObject;
    mSavedFirstLeaf = mFirstLeaf;
    mBusy = false;
    if (IsPathMethod(m)) {
        if (mFirstLeaf != nullptr && MakePath(view) != 0) {
            Tools().Host().ShowAnimations();
            view.PaintNow(false);
            return 0;
        }
    } else {
        // Other methods forget the saved picks, so a Shift press has only a finished path to
        // continue.
        mSavedFirstObject = mSavedFirstLeaf = nullptr;
        // Clears the picked objects but not mSource and mTarget, which ReleaseConnection still
        // reads through LineRequest.
        ReleasePicks(&view);
        if (mConnection != nullptr) {
            mConnection->SetSimpleDrawing(FALSE);
            // Cleared just before the call because ReleaseConnection treats a set flag as a
            // refusal.
            mAbortFlag = 0;
            ReleaseConnection(view, flags, x, y);
        }
        mFirstObject = mSecondObject = mFirstLeaf = mSecondLeaf = nullptr;
    }
    view.PaintNow(false);
    mPickState = kIdle;
    Tools().mInput.connectionBusy = false;
    mBusy = false;
    view.ReleaseCapture();
    mCapturedView = nullptr;
    Tools().Host().ShowAnimations();
    return 0;
}

// From an arc the rubber band leaves tangentially; the easement methods keep it clear of the arc by
// half the easement shift for the band's length.
void WZConnectTool::TangentBandFromArc()
{
    auto* arc = dynamic_cast<WZCircle*>(mFirstLeaf);
    auto* band = dynamic_cast<WZLine*>(mFeedback[0].get());
    if (arc == nullptr || band == nullptr || !(IsKind(arc, qvx::kKindCircle) || IsKind(arc, qvx::kKindHelix)) ||
        IsOneOf(Method(), {kMethodEnds, kMethodPath, kMethodCrookedPath}))
        return;
    double offset = 0.0;
    // The easement length is taken from the band's present length and limited by the arc. A shift
    // of 0.4 gives an offset of 0.2.
    if (IsOneOf(Method(), {kMethodEasement, kMethodEasementFixed, kMethodQuintic, kMethodQuinticFixed}))
        offset = arc->GetEasementShift(arc->LimitEasementLength(band->Length2D())) / 2.0;
    band->SetTangentFromEnd(arc, offset, mTangentSide);
    mTangentSide = false;
}

// Decides whether a release leaves the connection on the mouse. Option 0 turns this off and option
// 1 applies it to each release; other values ask that the mouse is still near the press. With a
// distance of 4, a move of 3 and 2 gives 13 < 16 and arms it, while 4 and 0 gives 16 and does not.
bool WZConnectTool::ArmsClickMoveClick(int x, int y) const
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (!mLinesToLines || mClickMoveClick || prefs == nullptr || prefs->mCMCOption == 0 ||
        !IsOneOf(Method(), {kMethodDirect, kMethodEasement, kMethodQuintic}))
        return false;
    const long dx = x - mConnectPress.x, dy = y - mConnectPress.y;
    const long reach = prefs->mCMCDistance;
    return prefs->mCMCOption == 1 || dx * dx + dy * dy < reach * reach;
}

int WZConnectTool::OnLButtonDblClk(IToolView& view, UINT flags, int x, int y)
{
    // Cancel returns early when the tool is not busy, so the picks and the connection are dropped
    // explicitly below.
    Cancel(view);
    ReleasePicks(&view);
    view.PostPaint();
    mConnection.reset();
    return 1;
}

int WZConnectTool::OnRButtonUp(IToolView& view, UINT flags, int x, int y)
{
    if (view.HasCapture())
        return 0;
    if (mConnection != nullptr)
        mConnection->OnPlanRelease(view.Context(), static_cast<int>(kHookColour), view.DeviceContext(), flags, x, y);
    return 1;
}

// Drops the connection in progress and returns 1, or returns 0 when there was none. The shared
// ends and the drag scratch objects are cleared in both cases.
int WZConnectTool::Cancel(IToolView& view)
{
    WZObject::SetConnectFrom(nullptr);
    WZObject::SetConnectTo(nullptr);
    qvx::FreeDragScratchObjects();
    if (!mBusy)
        return 0;
    Tools().Host().PaintAnimations();
    if (IsPathMethod(Method()) && mBandDrawn && !mScrolled)
        DrawBand(view);
    mBandDrawn = false;
    Tools().Host().ClearHighlight();
    mClickMoveClick = false;
    // Runs before ReleasePicks, which sets the object pointers to null. An object that is its own
    // leaf is visited twice, which does no harm because the marks are only being cleared.
    for (WZObject* picked : {mFirstLeaf, mSecondLeaf, mFirstObject, mSecondObject}) {
        if (picked == nullptr)
            continue;
        picked->SetSecondarySelected(FALSE, FALSE, FALSE);
        picked->SetPicked(FALSE);
        picked->SetSelected(FALSE);
        picked->SetDragging(FALSE);
        Document().UpdateAllViews(1, picked);
    }
    ReleasePicks(&view);
    // The document does not own an unfinished connection, so dropping it here destroys it.
    mConnection.reset();
    mFirstObject = mSecondObject = mFirstLeaf = mSecondLeaf = nullptr;
    EndBusy(view);
    Document().SetCurrentObject(nullptr, kCancelDisplay);
    view.PostPaint();
    return 1;
}

void WZConnectTool::OnEscape(IToolView& view)
{
    // The first Escape cancels the connection in progress; with none in progress it clears the
    // selection.
    if (Cancel(view) == 0)
        Tools().Host().DeselectAll();
}

void WZConnectTool::RepeatMouseMove(IToolView& view)
{
    if (mConnection != nullptr && mBusy)
        OnMouseMove(view, mConnection->IsFeedbackDrawn() ? qvx::kFlagRedrawBand : 0, mLast.x, mLast.y);
}

void WZConnectTool::DrawPicks(const CDrawContext& context, CDC* dc)
{
    // The first pick stays marked until the second: a repaint between them must not hide it.
    if (mPickState != kFirstPicked || mFirstObject == nullptr || dc == nullptr)
        return;
    // An undo or delete since the pick may have taken the object away.
    IDocumentModel& doc = Document();
    // Compares pointers only, so the object is not read before it is known to be in a list. The
    // free start is in neither list and is let through by name.
    if (mFirstObject != &mFreeStart && doc.mObjects.Find(mFirstObject) == nullptr &&
        doc.mCurrentList->Find(mFirstObject) == nullptr)
        return;
    mFirstObject->DrawFeedback(context, IsPathMethod(Method()) ? kPathStartColour : kBandColour, dc);
}

void WZConnectTool::Deactivate(bool clearSelection)
{
    // Cancelling needs a view, and the one holding the capture is the one the connection was
    // started in.
    if (mCapturedView != nullptr)
        Cancel(*mCapturedView);
    WZTool::Deactivate(clearSelection);
}

// Takes the marks off both picks and returns to idle. The leaf pointers are left set, so callers
// that are done with them must clear them.
void WZConnectTool::ReleasePicks(IToolView* view)
{
    IDocumentModel& doc = Document();
    for (WZObject** picked : {&mFirstObject, &mSecondObject}) {
        WZObject* object = *picked;
        if (object == nullptr || object == &mFreeStart)
            continue;
        if (doc.mObjects.Find(object) != nullptr || doc.mCurrentList->Find(object) != nullptr) {
            Tools().Host().DeselectObject(object);
            object->SetSelected(FALSE);
        }
        object->SetSecondarySelected(FALSE, FALSE, FALSE);
        object->SetPicked(FALSE);
    }
    for (WZObject* leaf : {mFirstLeaf, mSecondLeaf}) {
        if (leaf != nullptr && leaf != &mFreeStart) {
            leaf->SetSecondarySelected(FALSE, FALSE, FALSE);
            leaf->SetPicked(FALSE);
        }
    }
    mFirstObject = mSecondObject = nullptr;
    mHoverPick = nullptr;
    mPickState = kIdle;
    // For a path method the selection is the path made so far, so it is kept.
    if (!IsPathMethod(Method()))
        Tools().Host().DeselectAll();
}

void RegisterConnectTool()
{
    RegisterToolFactory(qvx::kToolConnect, [](WZToolSet& tools) -> WZTool* { return new WZConnectTool(tools); });
}
