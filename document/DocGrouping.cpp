// Editing many objects at once: grouping the selection, dissolving groups, resizing the selection,
// replacing an object by a copy before an edit, back-to-front order and polygons to splines. Every
// action the user can undo is one undo step.

#include "document/CDocInfo.h"

#include "foundation/ErrorCodes.h"
#include "objects/EditInterfaces.h"
#include "objects/ObjectHelpers.h"
#include "objects/ObjectListSerial.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "platform/core/StringTable.h"

#include <cmath>
#include <map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kNestedTooDeeply = 5683;
constexpr int kTooManyOpenGroups = 5108;
// The plan view enters (lParam the group) or leaves (0) one open-group level.
constexpr UINT kMsgGroupLevel = 0x883F;

bool IsOriginOrCameraKind(const WZObject* o)
{
    return o->GetKind() == qvx::kKindOrigin || o->GetKind() == qvx::kKindCamera;
}

// A snapshot, so that callers can change the list or the selection while they walk the objects.
std::vector<WZObject*> ListCopy(const CObList& list)
{
    std::vector<WZObject*> out;
    out.reserve(static_cast<size_t>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        out.push_back(static_cast<WZObject*>(list.GetNext(pos)));
    return out;
}

// The selected objects that stand in the list: an object replaced behind the selection's back stays
// selected, and resizing it would record an object the list does not hold.
std::vector<WZObject*> SelectedIn(const CObList& selection, const CObList& list)
{
    // The set makes each lookup cheap, and walking the selection keeps the result in selection
    // order.
    const std::vector<WZObject*> all = ListCopy(list);
    const std::unordered_set<const WZObject*> present(all.begin(), all.end());
    std::vector<WZObject*> out;
    for (WZObject* o : ListCopy(selection))
        if (present.contains(o))
            out.push_back(o);
    return out;
}

// An end of line meets an end of previous in plan: previous is extended over line; true when joined.
bool JoinCollinear(WZObject* previous, WZObject* line)
{
    if (previous == nullptr || previous->GetKind() != qvx::kKindLine || line->GetKind() != qvx::kKindLine)
        return false;
    WZVector3 a, b;
    previous->UnitDirection3D(a);
    line->UnitDirection3D(b);
    // The absolute value accepts lines drawn in opposite directions. A limit of 0.999 allows an
    // angle of about 2.6 degrees, and the negated test also refuses a NaN direction.
    if (!(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z) > 0.999))
        return false;
    // The distance is squared, so 1e-16 means the points lie less than 1e-8 apart.
    const auto meets = [](const WZVector3& p, const WZVector3& q) { return WZVector3::PlanDistanceSq(p, q) < 1e-16; };
    const WZVector3 ps = previous->GetStartPoint(), pe = previous->GetEndPoint();
    const WZVector3 ls = line->GetStartPoint(), le = line->GetEndPoint();
    // The far end of line replaces the end of previous that it touches. With previous from 0 to 5
    // and line from 8 to 5, the ends meet at 5 and previous then runs from 0 to 8. The line itself
    // is left alone; the caller disposes of it.
    if (meets(ls, pe))
        previous->SetEndPoint(le);
    else if (meets(le, pe))
        previous->SetEndPoint(ls);
    else if (meets(ls, ps))
        previous->SetStartPoint(le);
    else if (meets(le, ps))
        previous->SetStartPoint(ls);
    else
        return false;
    previous->RefreshPlanBounds();
    return true;
}

} // namespace

// Works in two passes. The first only collects places, so a group nested too deeply can stop the
// call before anything has changed. The second takes each object out of the list and puts it, or a
// copy of it, into the new group. Returns null when no group was made.
WZGroup* CDocInfo::GroupSelection(bool selectNewGroup, bool recordUndo, bool moveObjects)
{
    // The objects that take part, in current-list order with their places.
    const auto groupable = [&](const WZObject* o) {
        if (!o->IsSelected() || IsOriginOrCameraKind(o))
            return false;
        const WZLayer* layer = o->GetLayer();
        if (layer != nullptr && layer->mFrozen)
            return false;
        // An object without a layer can be grouped even when only the current layer is editable.
        return !(mOnlyCurrentLayerEditable && layer != nullptr && layer != mCurrentLayer);
    };
    // Positions are kept rather than objects, so the second pass needs no search; removing one
    // list element leaves the positions of the others valid.
    std::vector<POSITION> places;
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        const auto* o = static_cast<const WZObject*>(mCurrentList->GetNext(pos));
        if (!groupable(o))
            continue;
        if (o->GetKind() == qvx::kKindGroup &&
            static_cast<const WZGroup*>(o)->GetNestingDepth(0) >= kMaxGroupNesting) {
            // A text already in the table wins; the English one is entered only when the id is
            // missing.
            if (!StringTable::Contains(kNestedTooDeeply))
                StringTable::Set(kNestedTooDeeply, "One of the selected objects is a group nested too deeply.");
            Services().MessageBoxOf(kNestedTooDeeply, MB_OK);
            return nullptr;
        }
        places.push_back(at);
    }

    if (places.empty()) {
        FlushIntermediateActions();
        return nullptr;
    }
    // Deselected first: the objects leave the list (and, recorded, go to the undo ring) below.
    DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // An object recorded as removed belongs to the undo ring, so the group takes a copy of it.
    const bool move = moveObjects && !recordUndo;
    auto* group = new WZGroup(this);
    WZLayer* common = nullptr;
    bool oneLayer = true;
    WZObject* followingLast = nullptr;
    for (POSITION at : places) {
        auto* o = static_cast<WZObject*>(mCurrentList->GetAt(at));
        // Undo puts it back before the object that followed it.
        POSITION next = at;
        mCurrentList->GetNext(next);
        // Ends up as whatever followed the last object taken. With A B C D and B and C selected it
        // is first C, then D, and the group is later set to go before D.
        followingLast = next != nullptr ? static_cast<WZObject*>(mCurrentList->GetAt(next)) : nullptr;
        o->SetInsertBefore(followingLast);
        // Asked before the removal, while the list is still in the state the index may describe.
        // If it does, taking out one object keeps the index usable; otherwise it is dropped.
        const bool indexed = mPlanIndex.Describes(*mCurrentList);
        mCurrentList->RemoveAt(at);
        qvx::NoteObjectListChange();
        if (indexed)
            mPlanIndex.Removed(*mCurrentList, o);
        else
            mPlanIndex.Forget();
        if (o == mHoverObject)
            mHoverObject = nullptr;
        ForgetClearanceConflict(*o);
        if (o->CanCarryTrains())
            mConnectionsDirty = true;
        WZObject* member = move ? o : o->CreateSame();
        // The last argument says that more changes follow, so the removals and the new group's own
        // record below form one undo step.
        if (recordUndo)
            RecordChange(o, nullptr, TRUE);
        if (member == nullptr)
            continue;
        member->SetSelectionMark(FALSE, FALSE, FALSE);
        // The first member sets the layer the others are compared with. Members on different
        // layers, or a first member without one, put the group on the current layer.
        if (group->GetMemberCount() == 0)
            common = member->GetLayer();
        oneLayer = oneLayer && member->IsOnLayer(common);
        group->AddMember(member);
    }

    // No object could be copied, so the empty group is deleted here; it was not yet added to the
    // list.
    if (group->GetMemberCount() == 0) {
        FlushIntermediateActions();
        delete group;
        return nullptr;
    }
    AssignObjectNumber(group, FALSE, nullptr);
    group->SetLayer(oneLayer && common != nullptr ? common : mCurrentLayer, FALSE);
    group->RefreshPlanBounds();
    // The group is drawn where its last member was: a terrain grouped alone stays under what was
    // drawn over it.
    group->SetInsertBefore(followingLast);
    AddObject(group, TRUE, TRUE);
    if (recordUndo)
        RecordChange(nullptr, group, FALSE);
    if (selectNewGroup && !IsObjectListOpen())
        SelectObject(group, TRUE, FALSE, TRUE);
    WZVector3 mid;
    group->GetMidPoint(mid);
    group->SetMidPoint(mid);
    return group;
}

// Replaces each selected group by its members and selects the other objects again. With recordUndo
// the groups go to the undo record and the whole call is one step; without it they are deleted
// once dissolved.
void CDocInfo::Ungroup(bool selectMembers, bool recordUndo)
{
    mHiddenLayerNoticeShown = false;
    // Copied first because DeselectAll empties the selection this loop works from.
    const std::vector<WZObject*> selected = ListCopy(mSelection);
    DeselectAll(FALSE, nullptr, nullptr, FALSE);
    for (WZObject* o : selected) {
        if (o->GetKind() != qvx::kKindGroup) {
            SelectObject(o, TRUE, FALSE, FALSE);
            continue;
        }
        auto* group = static_cast<WZGroup*>(o);
        if (RemoveObject(group, FALSE, TRUE) == nullptr)
            continue;
        if (group == mHoverObject)
            mHoverObject = nullptr;
        // Highlight and dragging marks are cleared before recording, so an undo does not bring the
        // group back with them.
        if (recordUndo) {
            group->SetHighlighted(FALSE);
            group->SetDragging(FALSE);
            RecordChange(group, nullptr, TRUE);
        }
        group->Dissolve(selectMembers, recordUndo);
        // A recorded group is still needed for undo, so only an unrecorded one is deleted, and
        // only after Dissolve has dealt with its members.
        if (!recordUndo)
            delete group;
    }
    // Closes the undo step that the records above left open.
    if (recordUndo) {
        RecordChange(nullptr, nullptr, FALSE);
        FixDuplicateObjectNumbers();
    }
}

// Editing inside a group works on a copy that takes the group's place in the list. The source is
// kept with it in mOpenGroups, so LeaveGroup can record the pair or put the source back. Returns 0
// when the group was opened, otherwise an error code with the list unchanged.
int CDocInfo::OpenGroup(WZObject* group)
{
    if (group == nullptr || group->GetKind() != qvx::kKindGroup || mCurrentList->Find(group) == nullptr)
        return qvx::kErrNotFound;
    if (mUndoLevel >= kMaxUndoLevel) {
        if (!StringTable::Contains(kTooManyOpenGroups))
            StringTable::Set(kTooManyOpenGroups, "There are too many nested groups.\nYou may not open this one.");
        Services().MessageBoxOf(kTooManyOpenGroups, MB_OK);
        return kTooManyOpenGroups;
    }
    auto* copy = dynamic_cast<WZGroup*>(group->CreateSame());
    if (copy == nullptr)
        return qvx::kErrNotFound;
    DeselectAll(TRUE, nullptr, nullptr, TRUE);
    ClearHoverIfSame(group);
    copy->RefreshPlanBounds();
    ReplaceObject(copy, group, FALSE);
    // Pushed after the unrecorded replacement, so that edits inside the group are kept apart from
    // the outer level's history.
    PushUndoLevel();
    // Stores the outer list before mCurrentList moves to the copy's members; LeaveGroup gets back
    // to it from here. From then on, whatever works on mCurrentList acts inside the group.
    mOpenGroups.push_back(OpenGroupLevel{group, copy, mCurrentList});
    mCurrentList = &copy->Members();
    UpdateAllViews(1, copy);
    if (IDocWindows* windows = Services().WindowsOf(*this))
        windows->Send(DocWindow::PlanView, kMsgGroupLevel, 0, reinterpret_cast<LPARAM>(copy));
    return 0;
}

bool CDocInfo::LeaveGroup(bool keep)
{
    if (mOpenGroups.empty())
        return false;
    // Taken by value because the pop_back below destroys the entry.
    const OpenGroupLevel level = mOpenGroups.back();
    mOpenGroups.pop_back();
    DeselectAll(TRUE, nullptr, nullptr, TRUE);
    ClearHoverIfSame(level.copy);
    // The inner undo level goes and the outer list returns before anything is recorded, so that
    // the change to the group lands in the outer history.
    PopUndoLevel();
    mCurrentList = level.list;
    level.copy->RefreshPlanBounds();
    // The copy has stood in the outer list since OpenGroup, so keeping it needs only a record of
    // the pair.
    if (keep) {
        RecordChange(level.source, level.copy, FALSE);
        MarkModified();
        UpdateAllViews(1, level.copy);
    } else {
        // Discarding puts the source back first. The copy is deleted only when neither the list
        // nor the hover pointer refers to it.
        ReplaceObject(level.source, level.copy, FALSE);
        ClearHoverIfSame(level.copy);
        delete level.copy;
        level.source->RefreshPlanBounds();
        UpdateAllViews(1, level.source);
    }
    if (IDocWindows* windows = Services().WindowsOf(*this))
        windows->Send(DocWindow::PlanView, kMsgGroupLevel, 0, 0);
    return true;
}

void CDocInfo::OpenNextQueued()
{
    if (mOpenQueue.empty())
        return;
    // Sheets queue the innermost object first and their group after it: the way down starts at the back.
    const int number = mOpenQueue.back();
    mOpenQueue.pop_back();
    WZObject* object = nullptr;
    // Only the objects directly in the current list are searched, since each group on the way down
    // becomes the current list when it is opened.
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr && object == nullptr;) {
        auto* o = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (o->GetNumber() == number)
            object = o;
    }
    if (object == nullptr) {
        // The way down is gone (undone or deleted meanwhile).
        mOpenQueue.clear();
        return;
    }
    // One level is opened per call and the rest is left to a posted message. With 7, 5, 3 queued,
    // group 3 is opened, then group 5, and object 7 is selected. If a group cannot be opened, the
    // queue is dropped and that group is selected instead.
    if (!mOpenQueue.empty() && OpenGroup(object) == 0) {
        if (IDocWindows* windows = Services().WindowsOf(*this))
            windows->Post(DocWindow::PlanView, qvx::kMsgOpenQueued, 0, 0);
        return;
    }
    mOpenQueue.clear();
    SelectObject(object, TRUE, FALSE, TRUE);
}

void CDocInfo::ResizeSelection(double factor, bool asGroup)
{
    if (IsLocked())
        return;
    const std::vector<WZObject*> sources = SelectedIn(mSelection, *mCurrentList);
    // Some selected objects are no longer in the list, so the selection is rebuilt from those that
    // are.
    if (sources.size() != static_cast<size_t>(mSelection.GetCount())) {
        DeselectAll(TRUE, nullptr, nullptr, TRUE);
        for (WZObject* o : sources)
            SelectObject(o, TRUE, TRUE, FALSE);
    }
    // A single object gains nothing from a group and takes the simpler path below.
    asGroup = asGroup && sources.size() >= 2;
    CObList copies;
    CObList originals;
    if (asGroup) {
        // A temporary group of copies; the originals stay in the list until they are recorded.
        const std::vector<WZObject*> before = ListCopy(*mCurrentList);
        // Selects the new group, records nothing and fills it with copies, so the originals remain
        // untouched for the undo record.
        WZGroup* group = GroupSelection(true, false, false);
        if (group == nullptr)
            return;
        mPlanIndex.Forget();
        for (WZObject* o : sources)
            mCurrentList->AddTail(o);
        qvx::NoteObjectListChange();
        WZVector3 centre;
        group->GetCenter(centre);
        // All copies scale about one shared point, so their distances change too. With centres at
        // 0 and 10, centre 5 and factor 2, they end at -5 and 15; the ungrouped path would leave
        // them at 0 and 10 unless a resize point is set.
        group->ScaleAbout(factor, mResizeAboutPoint ? &mResizePoint : &centre);
        group->RefreshPlanBounds();
        DeselectAll(TRUE, nullptr, nullptr, TRUE);
        SelectObject(group, TRUE, FALSE, FALSE);
        // Deletes the temporary group and leaves its members selected, which is how the scaled
        // copies are found again below.
        Ungroup(true, false);
        // Originals are recorded as removed and copies as added, each with more to follow; the
        // empty record near the end closes the step.
        for (WZObject* o : sources) {
            RemoveObject(o, FALSE, TRUE);
            ClearHoverIfSame(o);
            RecordChange(o, nullptr, TRUE);
        }
        const std::vector<WZObject*> added = ListCopy(mSelection);
        for (WZObject* o : added) {
            RecordChange(nullptr, o, TRUE);
            copies.AddTail(o);
        }
        DeselectAll(TRUE, nullptr, nullptr, TRUE);
    } else {
        for (WZObject* o : sources) {
            WZObject* copy = o->CreateSame();
            // Skipping here, before either list is filled, keeps originals and copies in matching
            // order for ReplaceObjectList.
            if (copy == nullptr)
                continue;
            WZVector3 centre;
            o->GetCenter(centre);
            copy->ScaleAbout(factor, mResizeAboutPoint ? &mResizePoint : &centre);
            copy->RefreshPlanBounds();
            copy->SetSelectionMark(FALSE, FALSE, FALSE);
            originals.AddTail(o);
            copies.AddTail(copy);
            RecordChange(o, copy, TRUE);
        }
        DeselectAll(TRUE, nullptr, nullptr, TRUE);
        ReplaceObjectList(copies, originals, TRUE);
    }
    if (!copies.IsEmpty())
        RecordChange(nullptr, nullptr, FALSE);
    SelectObjectList(copies);
    UpdateLinkedTexts();
}

// Returns the copy to edit in place of object. An object in the current list is copied itself; a
// group member needs its whole container copied, and newTop then receives that container's copy.
// The copy enters the list only with recordUndo; otherwise the caller holds one that stands
// outside it.
WZObject* CDocInfo::ReplaceWithCopy(WZObject* object, WZObject** newTop, bool recordUndo, bool moreFollows)
{
    if (newTop != nullptr)
        *newTop = nullptr;
    if (object == nullptr)
        return nullptr;
    if (mCurrentList->Find(object) != nullptr) {
        WZObject* copy = object->CreateSame();
        if (copy == nullptr)
            return nullptr;
        if (recordUndo && ReplaceObject(copy, object, TRUE) != nullptr)
            RecordChange(object, copy, moreFollows ? TRUE : FALSE);
        return copy;
    }
    const int kind = object->GetKind();
    const int number = object->GetNumber();
    WZObject* container = nullptr;
    FindObjectByNumber(kind, number, true, &container, nullptr, nullptr);
    // A top-level object that carries the member's number hides it: renumber that one.
    for (int tries = 0; container == nullptr && tries < 64; ++tries) {
        WZObject* clash = FindObjectByNumber(qvx::kKindAny, number, false, nullptr, nullptr, nullptr);
        // Ends the search when no other object carries the number; the limit of 64 tries bounds
        // the loop in any case.
        if (clash == nullptr || clash == object)
            break;
        AssignObjectNumber(clash, FALSE, nullptr);
        FindObjectByNumber(kind, number, true, &container, nullptr, nullptr);
    }
    if (container == nullptr)
        return nullptr;
    WZObject* copy = container->CreateSame();
    if (copy == nullptr)
        return nullptr;
    const WZVector3 third = object->GetThirdPoint();
    copy->SetMidPoint(third);
    if (newTop != nullptr)
        *newTop = copy;
    if (recordUndo && ReplaceObject(copy, container, TRUE) != nullptr)
        RecordChange(container, copy, moreFollows ? TRUE : FALSE);
    // The container's copy has members of its own, so the counterpart of object is looked up by
    // number and kind. It can be null even though newTop is set.
    WZObject* inside = FindObjectInContainer(copy, number, kind, nullptr, nullptr);
    if (inside != nullptr)
        inside->SetMidPoint(third);
    return inside;
}

// Rebuilds the current list in the order of the sort keys: ascending for orientations 0 to 2,
// descending for 3 to 5. The document is marked as modified, but no undo record is made here.
void CDocInfo::SortAlongViewAxis(int orientation)
{
    if (orientation < 0 || orientation > 5)
        return;
    // A multimap keeps objects with equal keys, in the order they were inserted. The reverse walk
    // for orientations 3 to 5 therefore turns equal ones round as well.
    std::multimap<double, WZObject*> byKey;
    for (WZObject* o : ListCopy(*mCurrentList)) {
        o->RefreshPlanBounds();
        byKey.emplace(qvx::ViewAxisSortKey(*o, orientation), o);
    }
    // The plan index follows single removals, not a complete rebuild, so it is dropped before the
    // list is emptied.
    mPlanIndex.Forget();
    mCurrentList->RemoveAll();
    qvx::NoteObjectListChange(); // the order too decides which trigger text runs first
    if (orientation <= 2) {
        for (const auto& entry : byKey)
            mCurrentList->AddTail(entry.second);
    } else {
        for (auto it = byKey.rbegin(); it != byKey.rend(); ++it)
            mCurrentList->AddTail(it->second);
    }
    MarkModified();
}

void CDocInfo::ConvertPolygonsToSplines(bool cubic)
{
    const std::vector<WZObject*> selected = ListCopy(mSelection);
    DeselectAll(TRUE, nullptr, nullptr, TRUE);
    bool replaced = false;
    for (WZObject* o : selected) {
        if (o->GetKind() != qvx::kKindPolygon)
            continue;
        const auto* edges = dynamic_cast<const qvx::IPolygonEdges*>(o);
        WZObject* spline = edges != nullptr ? edges->MakeSpline(cubic) : nullptr;
        if (spline == nullptr)
            continue;
        // A spline that could not take the polygon's place belongs to nobody and is deleted here.
        if (ReplaceObject(spline, o, TRUE) == nullptr) {
            delete spline;
            continue;
        }
        SelectObject(spline, TRUE, FALSE, TRUE);
        spline->RefreshPlanBounds();
        RecordChange(o, spline, TRUE);
        spline->Invalidate(PlanContext(), nullptr, -1);
        replaced = true;
    }
    // With nothing replaced there is no open undo step to close.
    if (!replaced)
        return;
    RecordChange(nullptr, nullptr, FALSE);
    FixDuplicateObjectNumbers();
}

void CDocInfo::RouteToCurves()
{
    ConvertRoutes(false);
}

void CDocInfo::FlexTrackToObjects()
{
    ConvertRoutes(true);
}

// Works in two phases. First each selected route is taken out of the list and its pieces are
// gathered in produced; then the pieces are linked, numbered, added and selected in order. All
// records together make one undo step.
void CDocInfo::ConvertRoutes(bool toObjects)
{
    CObList produced;
    bool changed = false;
    for (WZObject* o : ListCopy(mSelection)) {
        auto* route = dynamic_cast<qvx::IRoute*>(o);
        if (route == nullptr)
            continue;
        CObList pieces;
        if (toObjects)
            route->ConvertRouteToObjects(pieces);
        else
            route->ConvertRouteToCurves(pieces);
        // An object that stands for no pieces (a spline that is no route) stays as it is.
        if (pieces.IsEmpty())
            continue;
        DeselectObject(o, TRUE);
        const bool removed = RemoveObject(o, FALSE, TRUE) != nullptr;
        // The pieces are drained in either case: they move on to produced, or are deleted when the
        // route could not be removed, since it then still stands in the list.
        while (!pieces.IsEmpty()) {
            CObject* piece = pieces.RemoveHead();
            if (removed)
                produced.AddTail(piece);
            else
                delete piece;
        }
        if (!removed)
            continue;
        ClearHoverIfSame(o);
        RecordChange(o, nullptr, TRUE);
        changed = true;
    }
    WZObject* previous = nullptr;
    for (POSITION pos = produced.GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(produced.GetNext(pos));
        // Both links start from zero, and LinkNeighbour then joins each piece to the one before
        // it.
        o->SetStartLink(0);
        o->SetEndLink(0);
        // Straight pieces in a row become one line: 0 to 1, 1 to 2 and 2 to 3 leave a single line
        // from 0 to 3. A merged piece was never added or recorded, so it can be deleted at once,
        // and previous stays the line to extend.
        if (toObjects && JoinCollinear(previous, o)) {
            delete o;
            continue;
        }
        if (previous != nullptr)
            previous->LinkNeighbour(o);
        AssignObjectNumber(o, TRUE, nullptr);
        o->RefreshPlanBounds();
        AddObject(o, TRUE, TRUE);
        SelectObject(o, TRUE, pos != nullptr, FALSE);
        RecordChange(nullptr, o, TRUE);
        previous = o;
        changed = true;
    }
    // Without any removed route or added piece no undo step was begun, so none is closed.
    if (!changed)
        return;
    RecordChange(nullptr, nullptr, FALSE);
    FixDuplicateObjectNumbers();
}
