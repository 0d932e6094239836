// The document's side of its tools: making a tool current, selecting tools, methods and sub-items by
// command, and the states of those commands.

#include "document/QvxDoc.h"
#include "document/ToolCommands.h"
#include "objects/TrackWork.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/ToolKitBar.h"
#include "objects/tools/ToolShared.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZZoomTool.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>

namespace {

// Methods of the connect tool: once 32 has run at once, SelectTool goes straight on to 30.
constexpr int kMethodSetFixedRadius = 32;
constexpr int kMethodFixedRadiusEasements = 30;

// Methods whose showing tells the main frame the tool changed.
bool AnnouncesToolChange(int methodId)
{
    switch (methodId) {
    case 1: case 2: case 4: case 6: case 9: case 11: case 33: return true;
    default: return false;
    }
}

bool IsSubItemCommand(int commandId)
{
    return commandId >= qvx::kFirstSubCommand && commandId <= qvx::kLastSubCommand;
}

} // namespace

void CQvxDoc::DeselectAll()
{
    mDocInfo.DeselectAll(TRUE, nullptr, nullptr, TRUE);
}

void CQvxDoc::ClearHighlight()
{
    WZObject* hover = mDocInfo.mHoverObject;
    if (hover == nullptr)
        return;
    // The pointer is cleared before the views are told, so a repaint started by the update finds
    // no hover object.
    mDocInfo.mHoverObject = nullptr;
    hover->SetTemporaryHighlight(FALSE);
    mDocInfo.UpdateAllViews(1, hover);
}

void CQvxDoc::HighlightObject(WZObject* object)
{
    // A locked plan marks nothing under the mouse, as it selects nothing.
    if (object == nullptr || object == mDocInfo.mHoverObject || mDocInfo.IsLocked())
        return;
    // Takes the mark off the previous object first, so at most one object is lit as the hover
    // object.
    ClearHighlight();
    mDocInfo.mHoverObject = object;
    object->SetTemporaryHighlight(TRUE);
    mDocInfo.UpdateAllViews(1, object);
}

const CObject* CQvxDoc::RememberedTurnoutData(int index) const
{
    // Slots run from 0 to 8, and a slot that holds no record also answers null. The record stays
    // owned by the document state, so the caller must not delete it.
    if (index < 0 || index >= 9)
        return nullptr;
    return mDocInfo.mTurnoutSettings[index].get();
}

// The switch runs in a fixed order: the old tool is deactivated, the new one is stored and
// activated, then its current entry is shown and the bars and main frame are told.
// ShowToolPrototype works on the stored current tool, so it must come after the store.
void CQvxDoc::SetCurrentTool(WZTool* tool, bool refreshToolKit)
{
    if (tool == nullptr)
        return;
    WZToolSet& tools = *mToolSet;
    WZTool* current = tools.CurrentTool();
    // A running mouse action ends first (release, Escape or the right button): switching away would
    // leave its object unfinished and the mouse captured.
    if (current != nullptr && current->IsBusy())
        return;
    // Remembered only on entering the zoom family. Choosing zoom while zoom is current would
    // otherwise store zoom as its own predecessor, and RestorePreviousTool could not get back to
    // the drawing tool.
    if (tool->GetKind() == qvx::kToolZoom && (current == nullptr || current->GetKind() != qvx::kToolZoom))
        tools.SetPreviousTool(current);
    if (current != nullptr)
        current->Deactivate(false);
    tools.SetCurrentTool(tool);
    tool->Activate();
    // During an edit the entry is not shown, because that would make its template the current
    // object in place of the one being edited.
    if (!HasEditedObject())
        ShowToolPrototype(tool->GetCurrentPrototype());
    IProgramServices& services = Services();
    services.MarkToolBarsForUpdate();
    if (refreshToolKit && services.IsToolKitVisible()) {
        services.ShowToolKit();
    } else if (const IToolKitBar* bar = services.ToolKitBar(); bar != nullptr && bar->HasWindow()) {
        services.RepaintToolKit();
    }
    services.PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&mDocInfo), 0.0);
}

// Puts the entry's template in the data bar, then has the current tool select the entry by method
// id and select its present sub-item again. The entry should belong to the current tool, since the
// selection goes there and not to the entry's owner.
void CQvxDoc::ShowToolPrototype(WZPrototypeObject* entry)
{
    if (entry == nullptr || IsConnectionBusy())
        return;
    if (WZObject* templ = entry->GetTemplate())
        mDocInfo.SetCurrentObject(templ, qvx::kDataBarObject);
    if (WZTool* tool = mToolSet->CurrentTool()) {
        tool->SelectPrototype(entry->GetMethodId());
        if (WZPrototypeObject* current = mToolSet->CurrentTool()->GetCurrentPrototype())
            current->SelectSubItem(current->GetSubItem(), 0);
    }
    if (AnnouncesToolChange(entry->GetMethodId()))
        Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&mDocInfo), 0.0);
    Services().RecalcLayout();
}

void CQvxDoc::SelectToolFamily(int kind, bool refreshToolKit)
{
    // A family without a tool gives null, which SetCurrentTool ignores.
    SetCurrentTool(mToolSet->ToolOfKind(kind), refreshToolKit);
}

void CQvxDoc::RestorePreviousTool()
{
    WZTool* previous = mToolSet->PreviousTool();
    WZTool* current = mToolSet->CurrentTool();
    if (previous == nullptr || current == nullptr || current->GetKind() != qvx::kToolZoom)
        return;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool removeFloating = prefs != nullptr && prefs->mRemoveFloatingToolkit != 0;
    // With the preference on and the toolkit showing, the refresh is false, so the toolkit is not
    // shown anew; in the other cases it is true.
    SetCurrentTool(previous, !(removeFloating && Services().IsToolKitVisible()));
}

// Makes the family current, then either runs the method at once or makes its entry the active one.
// The loop makes at most two passes: method 32 of the connect tool comes round once more as 30,
// and 30 cannot ask for another pass.
void CQvxDoc::SelectTool(int kind, int method, int subCommand)
{
    WZToolSet& tools = *mToolSet;
    for (;;) {
        WZTool* current = tools.CurrentTool();
        if (HasEditedObject() || IsConnectionBusy() || (current != nullptr && current->IsBusy()))
            return;
        IProgramServices& services = Services();
        if (services.IsToolKitVisible())
            services.HideToolKit();
        if (current == nullptr || current->GetKind() != kind) {
            WZTool* family = tools.ToolOfKind(kind);
            if (family == nullptr)
                return;
            SetCurrentTool(family, false);
            // SetCurrentTool returns no result, so comparing the current tool is how a switch that
            // did not happen is noticed.
            if (tools.CurrentTool() != family)
                return;
        }
        // A method no tool holds (a close cancelled with a sub-item command, say) changes nothing.
        WZPrototypeObject* entry = tools.CurrentTool()->GetPrototype(method, true);
        if (entry == nullptr)
            return;
        // True means the method did its work at once and leaves no mode to activate. A zoom method
        // then hands back to the tool it replaced, which is why zoom is handled before the connect
        // case.
        if (entry->RunImmediate(&mDocInfo)) {
            const int toolKind = tools.CurrentTool()->GetKind();
            if (toolKind == qvx::kToolZoom) {
                RestorePreviousTool();
                return;
            }
            if (toolKind != qvx::kToolConnect || method != kMethodSetFixedRadius)
                return;
            kind = qvx::kToolConnect;
            method = kMethodFixedRadiusEasements;
            subCommand = 0;
            continue;
        }
        WZTool* tool = tools.CurrentTool();
        // The outgoing entry restores its toolbar while it is still the tool's current one;
        // ShowToolPrototype below may select another.
        if (WZPrototypeObject* old = tool->GetCurrentPrototype())
            old->RestoreToolbar(&mDocInfo);
        entry = tools.CurrentTool()->GetPrototype(method, true);
        if (entry != nullptr && !HasEditedObject())
            ShowToolPrototype(entry);
        // Read back from the tool instead of using entry, since the showing is skipped when an
        // object is in edit and the tool may then still hold its earlier entry.
        WZPrototypeObject* chosen = tools.CurrentTool()->GetCurrentPrototype();
        if (chosen == nullptr)
            return;
        chosen->Activate(&mDocInfo);
        chosen->UpdateCursor(&mDocInfo, 0);
        if (chosen->GetKeyCount() != 0) {
            chosen->SelectByCommand(subCommand);
            services.RecalcLayout();
        }
        return;
    }
}

void CQvxDoc::RunLayoutWizard()
{
    CInScopeLock lock(&DocumentMutex());
    DeselectAll();
    mDocInfo.Services().RunNewLayoutWizard(mDocInfo);
    SelectToolFamily(qvx::kToolSelect, false);
}

// True means the id belongs to the tools, not that something changed: SelectTool may have refused
// because a tool is busy. The command table is searched before the families and entries, so an id
// found there takes its method and sub-item from the row.
bool CQvxDoc::RunToolCommand(int commandId)
{
    WZToolSet& tools = *mToolSet;
    if (commandId == kLayoutWizardCommand) {
        RunLayoutWizard();
        return true;
    }
    if (const ToolCommand* row = FindToolCommand(commandId)) {
        SelectTool(row->toolKind, row->methodId, row->subCommand);
        return true;
    }
    for (int kind = 0; kind < qvx::kToolKinds; ++kind) {
        if (ToolConstantsOf(kind).commandId == commandId) {
            SelectToolFamily(kind, true);
            return true;
        }
    }
    if (IsSubItemCommand(commandId)) {
        WZTool* tool = tools.CurrentTool();
        WZPrototypeObject* entry = tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
        // The entry may handle the command itself; only when it declines is the id taken as a
        // choice of sub-item. Without a current entry the command is still claimed and does
        // nothing.
        if (entry != nullptr && !entry->HandleSubCommand(commandId, &mDocInfo))
            entry->SelectByCommand(commandId);
        return true;
    }
    for (const auto& entry : tools.Entries()) {
        if (entry->GetCommandId() != commandId)
            continue;
        if (WZTool* owner = tools.ToolForMethod(entry->GetMethodId()))
            SelectTool(owner->GetKind(), entry->GetMethodId(), 0);
        return true;
    }
    return false;
}

// Gives the state without regard to a running edit; RouteToolQuery adds that restriction and sets
// the check mark of entry commands, which is reported as false here.
std::optional<CQvxDoc::CommandState> CQvxDoc::ToolCommandState(int commandId)
{
    if (commandId == kLayoutWizardCommand)
        return CommandState{true, false};
    const WZToolSet& tools = *mToolSet;
    const WZTool* current = tools.CurrentTool();
    if (IsSubItemCommand(commandId)) {
        const WZPrototypeObject* entry = current != nullptr ? current->GetCurrentPrototype() : nullptr;
        // A sub-item is checked when the command for the entry's present sub-item is the one asked
        // about.
        return CommandState{entry != nullptr, entry != nullptr && entry->CommandForKey(entry->GetSubItem()) == commandId};
    }
    for (int kind = 0; kind < qvx::kToolKinds; ++kind) {
        if (ToolConstantsOf(kind).commandId == commandId)
            return CommandState{tools.ToolOfKind(kind) != nullptr, current != nullptr && current->GetKind() == kind};
    }
    const ToolCommand* row = FindToolCommand(commandId);
    for (const auto& entry : tools.Entries()) {
        // An entry matches by its own command or by the method of the table row, so a menu item
        // and a toolkit button for the same method share one availability.
        if (entry->GetCommandId() == commandId || (row != nullptr && entry->GetMethodId() == row->methodId))
            return CommandState{entry->IsAvailable(&mDocInfo), false};
    }
    if (row == nullptr)
        return std::nullopt;
    // A method whose class is not there yet.
    return CommandState{false, false};
}

WZObject* CQvxDoc::PickObject(const CDrawContext& view, CPoint logical, WZObject* exclude, bool byIdentity)
{
    // The hover highlight shares its mark with dragging, which picking passes over: the object under
    // the mouse stays pickable while it is highlighted.
    WZObject* hover = mDocInfo.mHoverObject;
    // Remembers whether the mark was really on, so that a hover object whose mark is off is not
    // lit by the restore below.
    const bool lit = hover != nullptr && hover->IsTemporarilyHighlighted();
    if (lit)
        hover->SetTemporaryHighlight(FALSE);
    WZObject* found = mDocInfo.FindObjectAt(view.DeviceToWorld(logical), IsEditingHandles(), exclude, true, false,
                                            false, false, byIdentity);
    if (lit)
        hover->SetTemporaryHighlight(TRUE);
    return found;
}

WZObject* CQvxDoc::ReplaceObject(WZObject* newObject, WZObject* oldObject)
{
    return mDocInfo.ReplaceObject(newObject, oldObject, TRUE);
}

void CQvxDoc::DeselectObject(WZObject* object)
{
    mDocInfo.DeselectObject(object, TRUE);
}

void CQvxDoc::ConnectTrackEnds()
{
    // Both marks are set before the joining starts, and they are set even when there is no track
    // work object to do it.
    mDocInfo.mLinksStale = true;
    mDocInfo.mTrackListDirty = true;
    if (qvx::ITrackWork* work = mDocInfo.TrackWork())
        work->ConnectTrackEnds(false);
}

void CQvxDoc::RelinkSelection()
{
    if (qvx::ITrackWork* work = mDocInfo.TrackWork())
        work->RelinkSelection();
}

// The pieces a drawing method made (some of them groups of their own) become one group, selected.
// Nothing is recorded: the caller records the group as the drawing's one undo step.
WZObject* CQvxDoc::RegroupSelection()
{
    mDocInfo.Ungroup(true, false);
    return mDocInfo.GroupSelection(true, false, true);
}

double CQvxDoc::RiserClearance() const
{
    return mDocInfo.mRiserClearance;
}

// Adds up the layers under the rail top. With rail 0.002, ties 0.001, ballast 0.003 and roadbed
// 0.005 switched on and no second ballast, the result is 0.011. A height whose switch is 0 adds
// nothing, and a null track or one without a layer gives 0.
double CQvxDoc::TrackBuildUp(const WZObject* track) const
{
    const WZLayer* layer = track != nullptr ? track->GetLayer() : nullptr;
    if (layer == nullptr)
        return 0.0;
    double height = mDocInfo.TrackDimension(layer, CDocInfo::kRailHeight) +
                    mDocInfo.TrackDimension(layer, CDocInfo::kTieAboveBallast);
    if (layer->mBallast != 0)
        height += layer->mBallastHeight;
    if (layer->mSecondBallast != 0)
        height += layer->mLowerBallastHeight;
    if (layer->mRoadbed != 0)
        height += layer->mRoadbedHeight;
    return height;
}

void CQvxDoc::SetParallelOffset(double metres)
{
    mDocInfo.mParallelDistance = metres;
    mDocInfo.MarkModified();
}

void CQvxDoc::SetDocumentZoom(double zoom)
{
    mDocInfo.SetZoom(zoom);
}

void CQvxDoc::SetViewPosition(int direction, const WZVector3& position)
{
    if (direction < 0 || direction >= 6)
        return;
    mDocInfo.mViewCentre[direction] = position;
    // The scale stored with the position is the document's zoom at this moment, so a caller
    // changing both must call SetDocumentZoom first or the old zoom is kept for this direction.
    // Directions outside 0 to 5 are ignored.
    mDocInfo.mPlanScale[direction] = mDocInfo.mZoom;
}

bool CQvxDoc::Move3DOriginTo(const WZVector3& point)
{
    if (HasEditedObject() || IsEditingHandles())
        return false;
    CInScopeLock lock(&DocumentMutex());
    // The origin and camera markers are taken away and drawn again at the new place, shown
    // afterwards even when they were hidden.
    mDocInfo.MakeOriginAndCamera(false);
    mDocInfo.mOrigin3D = point;
    mDocInfo.MakeOriginAndCamera(true);
    UpdateAllViews(nullptr);
    return true;
}

WZVector3 CQvxDoc::ViewPosition(int direction) const
{
    // An unknown direction gets a default vector, which the caller cannot tell from a stored
    // position.
    return direction >= 0 && direction < 6 ? mDocInfo.mViewCentre[direction] : WZVector3();
}

bool CQvxDoc::ZoomToolView(WZVector3& centre, double& planScale) const
{
    // The cast gives null both when there is no zoom tool and when the tool is of another class;
    // either way the answer is false and the outputs stay untouched.
    const auto* zoom = dynamic_cast<const WZZoomTool*>(mToolSet->ToolOfKind(qvx::kToolZoom));
    return zoom != nullptr && zoom->CurrentView(2, planScale, centre);
}
