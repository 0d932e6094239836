// The document's selection, kept in step with the objects' marks and the windows that mirror it.

#include "document/CDocInfo.h"

#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>

namespace {

// Text counts regardless, a line only while it shows its length, and a circle only if the caller's
// option is set. Groups fall to the default and give false, so SelectObject asks a group about its
// members itself.
bool IsSpecialKind(const WZObject* o, bool circleOption)
{
    switch (o->GetKind()) {
    case qvx::kKindText: return true;
    case qvx::kKindLine: return o->GetShowLength() != 0;
    case qvx::kKindCircle: return circleOption;
    default: return false;
    }
}

// What travels is the bare address, so an object named in a posted message must still exist when
// the window handles it.
LPARAM AsParam(const void* p)
{
    return reinterpret_cast<LPARAM>(p);
}

} // namespace

// Drops the message when the document has no windows or the target one is closed, so callers need
// no check of their own before notifying.
void CDocInfo::Notify(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam, bool send)
{
    IDocWindows* windows = Services().WindowsOf(*this);
    if (windows == nullptr || !windows->IsOpen(window))
        return;
    if (send)
        windows->Send(window, message, wParam, lParam);
    else
        windows->Post(window, message, wParam, lParam);
}

bool CDocInfo::HasDrawTool() const
{
    return mToolSet != nullptr && mToolSet->ToolOfKind(qvx::kToolDraw) != nullptr;
}

// Gives null at whichever link is absent: tool set, draw tool, current prototype or template.
// HasDrawTool can therefore be true while this returns null, which is why callers test the result
// again.
WZObject* CDocInfo::DrawToolTemplate() const
{
    const WZTool* draw = mToolSet != nullptr ? mToolSet->ToolOfKind(qvx::kToolDraw) : nullptr;
    const WZPrototypeObject* entry = draw != nullptr ? draw->GetCurrentPrototype() : nullptr;
    return entry != nullptr ? entry->GetTemplate() : nullptr;
}

// Returns the pointer it was given in every case, also when it is null or the document is locked,
// so the result does not tell whether anything was selected. With quiet set, the object does not
// become the current or property object and the main frame is not told; notify governs the object
// list. mSelection is not touched directly here, only the object's mark.
WZObject* CDocInfo::SelectObject(WZObject* object, BOOL notify, BOOL quiet, BOOL invalidate)
{
    if (object == nullptr || IsLocked())
        return object;
    object->SetTemporaryHighlight(FALSE);
    object->SetSelectionMark(TRUE, FALSE, TRUE);
    // The kind is tested before the cast, so the group call is reached only for real groups.
    const bool special = IsSpecialKind(object, mCircleOption) ||
                         (object->GetKind() == qvx::kKindGroup &&
                          static_cast<const WZGroup*>(object)->HasSpecialMemberWith(mCircleOption));
    // Selecting can only raise this flag. Lowering it takes the recount in DeselectObject or the
    // reset in DeselectAll.
    mSpecialContent = mSpecialContent || special;
    if (mIn3DMode)
        object->Refresh3D();
    if (!quiet) {
        SetCurrentObject(object, 70);
        mPropertyObject = object;
        mDataBarRefresh = true;
    }
    // Without a draw tool the object is still marked and, unless quiet, made current, but none of
    // the windows below hears of it.
    if (!HasDrawTool())
        return object;
    if (!quiet)
        Notify(DocWindow::MainFrame, qvx::kMsgObjectDataChanged, 0, AsParam(this), false);
    if (notify)
        Notify(DocWindow::ObjectList, qvx::kMsgObjectSelected, 0, object->GetNumber(), true);
    Notify(DocWindow::ReferencePointList, qvx::kMsgObjectSelected, 0, AsParam(object), true);
    if (object->GetKind() != qvx::kKindHandle) {
        if (invalidate)
            object->Invalidate(PlanContext(), nullptr, -1);
        if (Services().IsSectionalPaletteOpen())
            FindSectionalAttachPoint(object, object->GetEndPoint(), false);
    }
    Notify(DocWindow::MapWindow, qvx::kMsgMapObjectChanged, 0, AsParam(object), false);
    // The plan view is left out in 3D mode and for quiet calls, so a batch from SelectObjectList
    // reaches it once, with the last object.
    if (!quiet && notify && !mIn3DMode)
        Notify(DocWindow::PlanView, qvx::kMsgSelectionChanged, 0, 1, true);
    return object;
}

void CDocInfo::SelectObjectList(CObList& objects)
{
    // GetNext has already moved pos on when SelectObject is called, so pos is null exactly for the
    // last object. With three objects quiet is TRUE, TRUE, FALSE: the object list hears of all
    // three, while only the third becomes current and refreshes the data bar.
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        WZObject* object = static_cast<WZObject*>(objects.GetNext(pos));
        SelectObject(object, TRUE, pos != nullptr, TRUE);
    }
}

void CDocInfo::DeselectObject(WZObject* object, BOOL notify)
{
    if (object == nullptr)
        return;
    object->SetSelectionMark(FALSE, FALSE, TRUE);
    object->SetTemporaryHighlight(FALSE);
    object->SetDragging(FALSE);
    object->ClearPointSelection();
    // The flag does not record which object raised it, so it is cleared and then worked out again
    // from the objects listed after the mark came off.
    mSpecialContent = false;
    for (POSITION pos = mSelection.GetHeadPosition(); pos != nullptr;) {
        if (IsSpecialKind(static_cast<WZObject*>(mSelection.GetNext(pos)), mCircleOption))
            mSpecialContent = true;
    }
    // This goes out even when notify is FALSE. With notify set and objects still listed, a second
    // message at the end carries their count: with two left, the plan view gets 0 here and then 2.
    if (!mIn3DMode)
        Notify(DocWindow::PlanView, qvx::kMsgSelectionChanged, 0, 0, true);
    if (!HasDrawTool())
        return;
    // The draw tool's template takes over as property and current object, so neither keeps
    // pointing at the object just deselected. This also happens when notify is FALSE.
    if (WZObject* t = DrawToolTemplate()) {
        mPropertyObject = t;
        mDataBarRefresh = true;
        SetCurrentObject(t, 70);
    }
    if (!notify)
        return;
    Notify(DocWindow::MainFrame, qvx::kMsgObjectDataChanged, 0, AsParam(this), false);
    Notify(DocWindow::ObjectList, qvx::kMsgObjectDeselected, 0, object->GetNumber(), true);
    Notify(DocWindow::ReferencePointList, qvx::kMsgObjectDeselected, 0, 0, true);
    if (object->GetKind() != qvx::kKindHandle)
        object->Invalidate(PlanContext(), nullptr, -1);
    if (!mSelection.IsEmpty() && !mIn3DMode)
        Notify(DocWindow::PlanView, qvx::kMsgSelectionChanged, 0, static_cast<LPARAM>(mSelection.GetCount()), true);
}

// Empties the selection whether or not the document is locked. The view and dc serve only to draw
// handles and may both be null, as when the drawing is rescaled or everything is selected.
void CDocInfo::DeselectAll(BOOL clearPath, const CDrawContext* view, CDC* dc, BOOL invalidate)
{
    mSpecialContent = false;
    if (clearPath)
        mPath.RemoveAll();
    // Taking the head each time keeps no list position across the calls below, so a change to the
    // list during them cannot leave a stale one. The object is off the list and has dropped its
    // listing before its mark is cleared.
    while (!mSelection.IsEmpty()) {
        WZObject* object = static_cast<WZObject*>(mSelection.RemoveHead());
        object->ForgetSelectionListing();
        const bool handle = object->GetKind() == qvx::kKindHandle;
        // A handle is drawn once before and once after its marks are cleared, both times on the
        // caller's dc. Without a view or dc, or in 3D mode, it is not drawn at all, and it never
        // gets the UpdateAllViews call the other kinds get.
        const bool drawOff = handle && view != nullptr && dc != nullptr && !mIn3DMode;
        if (drawOff)
            object->DrawFeedback(*view, WZObject::sFeedbackColour, dc);
        object->SetSelectionMark(FALSE, FALSE, FALSE);
        object->SetTemporaryHighlight(FALSE);
        object->SetDragging(FALSE);
        object->ClearPointSelection();
        if (mIn3DMode)
            object->Refresh3D();
        if (drawOff)
            object->DrawFeedback(*view, WZObject::sFeedbackColour, dc);
        else if (!handle)
            UpdateAllViews(1, object);
    }
    if (!HasDrawTool())
        return;
    if (WZObject* t = DrawToolTemplate()) {
        mPropertyObject = t;
        mDataBarRefresh = true;
        // While a handle edit is under way the template becomes the property object only.
        // Otherwise it is first given the current layer and this document, so that it is up to
        // date before it becomes the current object.
        if (mHandleEditObject == 0) {
            t->SetLayer(mCurrentLayer, FALSE);
            t->SetDocument(this, FALSE);
            t->RefreshPlanBounds();
            t->SetTemplate(TRUE);
            SetCurrentObject(t, 70);
            Notify(DocWindow::MainFrame, qvx::kMsgObjectDataChanged, 0, AsParam(this), false);
        }
    }
    Notify(DocWindow::ObjectList, qvx::kMsgAllDeselected, 0, 0, false);
    Notify(DocWindow::ReferencePointList, qvx::kMsgAllDeselected, 0, 0, false);
    if (!mIn3DMode)
        Notify(DocWindow::PlanView, qvx::kMsgSelectionChanged, 0, 0, true);
}

// Works on mCurrentList, so with a group open only the members in that list are considered. The
// old selection and the path are cleared first, even if nothing qualifies afterwards.
void CDocInfo::SelectAll(BOOL includeHiddenLayers)
{
    if (IsLocked())
        return;
    DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // The objects are gathered before any is selected because SelectObjectList recognises the last
    // one by the end of its list; filtering has to be finished by then.
    CObList chosen;
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        WZObject* object = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        const WZLayer* layer = object->GetLayer();
        // A frozen layer shuts its objects out even when hidden layers are included.
        if (layer != nullptr && layer->mFrozen)
            continue;
        if (layer != nullptr && !layer->mVisible && !includeHiddenLayers)
            continue;
        // An object without a layer passes the two tests above, but fails this one as long as
        // there is a current layer.
        if (mOnlyCurrentLayerEditable && layer != mCurrentLayer)
            continue;
        chosen.AddTail(object);
    }
    SelectObjectList(chosen);
}

// Sets the mark and the flag only: no window is told, and the current object and data bar stay as
// they are.
void CDocInfo::MarkSelectedState(WZObject* object)
{
    if (object == nullptr || IsLocked())
        return;
    mSpecialContent = mSpecialContent || IsSpecialKind(object, mCircleOption);
    object->SetSelectionMark(TRUE, FALSE, TRUE);
}

void CDocInfo::DeselectHiddenLayerObjects()
{
    // Gathered first because DeselectObject may change mSelection, which would upset a walk over
    // it. Objects without a layer stay selected.
    CObList hidden;
    for (POSITION pos = mSelection.GetHeadPosition(); pos != nullptr;) {
        WZObject* object = static_cast<WZObject*>(mSelection.GetNext(pos));
        if (object->GetLayer() != nullptr && !object->GetLayer()->mVisible)
            hidden.AddTail(object);
    }
    for (POSITION pos = hidden.GetHeadPosition(); pos != nullptr;)
        DeselectObject(static_cast<WZObject*>(hidden.GetNext(pos)), TRUE);
}

void CDocInfo::SelectPathObjects()
{
    if (mPath.IsEmpty())
        return;
    // The walk runs over a copy, so it does not depend on mPath staying unchanged while objects
    // are deselected and selected.
    CObList path;
    path.AddTail(&mPath);
    for (POSITION pos = path.GetHeadPosition(); pos != nullptr;) {
        WZObject* pathObject = static_cast<WZObject*>(path.GetNext(pos));
        DeselectObject(pathObject, FALSE);
        // Objects are matched by number, not by address. If the number stands in the current list,
        // the path object itself is selected; if it is found inside a group or turnout, that
        // container is selected instead. The first hit ends the search, and a path object found
        // nowhere stays deselected.
        const int number = pathObject->GetNumber();
        for (POSITION at = mCurrentList->GetHeadPosition(); at != nullptr;) {
            WZObject* candidate = static_cast<WZObject*>(mCurrentList->GetNext(at));
            if (candidate->GetNumber() == number) {
                SelectObject(pathObject, TRUE, FALSE, TRUE);
                break;
            }
            const int kind = candidate->GetKind();
            if ((kind == qvx::kKindGroup || kind == qvx::kKindTurnout) && candidate->FindByNumber(number) != nullptr) {
                SelectObject(candidate, TRUE, FALSE, TRUE);
                break;
            }
        }
    }
}

bool CDocInfo::SelectionHasGroup() const
{
    if (mSelection.IsEmpty() || IsLocked())
        return false;
    for (POSITION pos = mSelection.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<const WZObject*>(mSelection.GetNext(pos))->GetKind() == qvx::kKindGroup)
            return true;
    }
    return false;
}

// The answer comes from the path; the selection only has to hold something. An empty path counts
// as top level, and a single path object that is not directly in mObjects makes the result false.
bool CDocInfo::IsSelectionTopLevel() const
{
    if (mSelection.IsEmpty())
        return false;
    if (mPath.IsEmpty())
        return true;
    for (POSITION pos = mPath.GetHeadPosition(); pos != nullptr;) {
        if (mObjects.Find(mPath.GetNext(pos)) == nullptr)
            return false;
    }
    return true;
}

void CDocInfo::GetSelectionExtents(WZVector3& upper, WZVector3& lower) const
{
    // The limits start inverted so that the first object replaces both: a box from 2 to 5 gives
    // lower 2 and upper 5. If nothing is selected or the document is locked, they come back still
    // inverted, with upper below lower.
    lower = WZVector3(999999999999.9, 999999999999.9, 999999999999.9);
    upper = WZVector3(-999999999999.9, -999999999999.9, -999999999999.9);
    if (mObjects.IsEmpty()) {
        upper = lower = mOrigin3D;
        return;
    }
    if (IsLocked())
        return;
    for (POSITION pos = mSelection.GetHeadPosition(); pos != nullptr;) {
        WZObject* object = static_cast<WZObject*>(mSelection.GetNext(pos));
        object->RefreshPlanBounds();
        WZVector3 hi;
        WZVector3 lo;
        object->GetExtents(hi, lo);
        lower = WZVector3(std::min(lower.x, lo.x), std::min(lower.y, lo.y), std::min(lower.z, lo.z));
        upper = WZVector3(std::max(upper.x, hi.x), std::max(upper.y, hi.y), std::max(upper.z, hi.z));
    }
}

void CDocInfo::GetWorkingExtents(WZVector3& upper, WZVector3& lower, WZVector3& size, WZVector3& centre) const
{
    // Either way of asking for the first selected object alone, not both.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool preferred = prefs != nullptr && prefs->mAlignToFirstSelectedObject != 0;
    if (preferred != (mAnchorObjectNumber != 0) && !mSelection.IsEmpty()) {
        const WZObject* first = static_cast<const WZObject*>(mSelection.GetHead());
        first->GetMinCorner(lower);
        first->GetMaxCorner(upper);
    } else {
        GetSelectionExtents(upper, lower);
    }
    // Corners at 2 and 6 along an axis give a size of 4 and a centre of 4.
    size = upper - lower;
    centre = (upper + lower) * 0.5;
}

// The title and kind are taken again only for a different object, for null, or when kindCode is
// 72, which forces it for the same object. Otherwise kindCode is stored only when there is no
// object to ask for its kind. The data bar refresh is requested in every case.
void CDocInfo::SetCurrentObject(WZObject* object, int kindCode)
{
    if (kindCode == 72 || object == nullptr || object != mCurrentObject) {
        mDataBarChanged = true;
        if (object != nullptr) {
            mCurrentObject = object;
            object->GetDisplayName(mCurrentObjectTitle);
            mCurrentObjectKind = object->GetKind();
        } else {
            mCurrentObject = nullptr;
            mCurrentObjectTitle.Empty();
            mCurrentObjectKind = kindCode;
        }
    }
    mDataBarRefresh = true;
}

// Starts the walk that GetNextSelected continues. Both share the one cursor in the document, so a
// second walk begun inside the first moves the first one along with it.
WZObject* CDocInfo::GetFirstSelected()
{
    if (IsLocked()) {
        mSelectionCursor = nullptr;
        return nullptr;
    }
    mSelectionCursor = mSelection.GetHeadPosition();
    return GetNextSelected();
}

WZObject* CDocInfo::GetNextSelected()
{
    if (IsLocked() || mSelectionCursor == nullptr)
        return nullptr;
    // The cursor already stands on the following entry when the object is returned, so taking the
    // returned object off the list leaves the walk intact.
    return static_cast<WZObject*>(mSelection.GetNext(mSelectionCursor));
}
