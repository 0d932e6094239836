// Object lists, the document's bounding sphere and object numbers.

#include "document/CDocInfo.h"
#include "document/Housekeeping.h"

#include "objects/AnimationInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectListSerial.h"
#include "objects/SceneryInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Keeps the list being edited, mCurrentList, and the object numbers in order. Adding, removing or
// replacing an object also updates the plan index or drops it, reports the change through
// NoteObjectListChange and, for an object that leaves, clears what still points to it, such as the
// path or the hover object. Objects that leave are not deleted here, so they can come back to
// their old place. Numbers of entering objects pass through NoteNumberEntering, which at most
// raises a flag; CheckObjectNumbers acts on that flag and repairs the whole document.
bool IsOriginOrCamera(const WZObject* o)
{
    return o->GetKind() == qvx::kKindOrigin || o->GetKind() == qvx::kKindCamera;
}

// Walks a list from both ends at once: undo and redo mostly touch objects near one end (the
// last added, the first deleted), which this finds in steps of their distance from that end.
POSITION FindNearEnds(const CObList& list, const CObject* object)
{
    POSITION front = list.GetHeadPosition();
    POSITION back = list.GetTailPosition();
    // Rounding up covers the middle of an odd list: five objects take three rounds, the third
    // looking at the middle one from both sides. An empty list gives no rounds, so the null
    // positions are not passed to GetPrev or GetNext.
    for (INT_PTR steps = (list.GetCount() + 1) / 2; steps > 0; --steps) {
        POSITION here = back;
        if (list.GetPrev(back) == object)
            return here;
        here = front;
        if (list.GetNext(front) == object)
            return here;
    }
    return nullptr;
}

WZObject* FindInList(const CObList& list, int number)
{
    // Number 0 stands for no object, so an unset link finds nothing, even when unnumbered objects
    // are in the list.
    if (number == 0)
        return nullptr;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        WZObject* o = static_cast<WZObject*>(list.GetNext(pos));
        if (o->GetNumber() == number)
            return o;
    }
    return nullptr;
}

} // namespace

void CDocInfo::GrowBoundingSphere(WZSphere& sphere, const WZObject* object) const
{
    object->MergeBoundingSphere(&sphere);
}

void CDocInfo::LinkNeighbours(WZObject* object)
{
    // Both link numbers are copied before the loop starts, so whatever LinkEnds does to the
    // object's links cannot change which second neighbour is looked up. Neighbours are sought only
    // at the top level of the current list.
    for (int number : {object->GetStartLink(), object->GetEndLink()}) {
        WZObject* other = FindInList(*mCurrentList, number);
        if (other != nullptr && other != object && other->GetKind() != qvx::kKindText &&
            object->GetKind() != qvx::kKindText)
            object->LinkEnds(other);
    }
}

// Takes the object into the current list, at the place remembered in its insert-before pointer or
// else at the tail, and returns it. With link set it is also joined to the neighbours its link
// numbers name, but only in the document's own list and not for groups.
WZObject* CDocInfo::AddObject(WZObject* object, BOOL link, BOOL markModified)
{
    if (object == nullptr)
        return nullptr;
    // While mUndoLevel is not 0, an origin or camera stays out of the list; the caller still gets
    // it back and the document can still be marked modified.
    if (!(mUndoLevel != 0 && IsOriginOrCamera(object))) {
        NoteNumberEntering(object);
        GrowBoundingSphere(mBoundingSphere, object);
        // RemoveObject stored the follower here, so undoing a deletion restores the order. If that
        // follower has itself left the list, the search gives null and the object goes to the
        // tail.
        WZObject* before = object->GetInsertBefore();
        POSITION at = before ? FindNearEnds(*mCurrentList, before) : nullptr;
        // Asked before the insertion, because the answer must be about the list as the index last
        // saw it; afterwards the list already holds one object more.
        const bool indexed = mPlanIndex.Describes(*mCurrentList);
        if (at != nullptr)
            mCurrentList->InsertBefore(at, object);
        else
            mCurrentList->AddTail(object);
        // A place inside the list has no order number between its neighbours': the index starts over.
        if (indexed && at == nullptr)
            mPlanIndex.Appended(*mCurrentList, object);
        else
            mPlanIndex.Forget();
        // The remembered place is used up by one insertion. A pointer left here could name an
        // object that is long gone by the next time this one is added.
        object->SetInsertBefore(nullptr);
        qvx::NoteObjectListChange();
        object->GetDocumentIfReady();
        if (mIn3DMode)
            object->Refresh3D();
        if (link && mCurrentList == &mObjects && object->GetKind() != qvx::kKindGroup)
            LinkNeighbours(object);
    }
    if (markModified)
        MarkModified();
    return object;
}

// Like AddObject, but puts the object first in the list. It ignores the remembered insert-before
// place, links no neighbours and marks the document modified without asking.
WZObject* CDocInfo::AddObjectAtHead(WZObject* object)
{
    if (object == nullptr)
        return nullptr;
    if (!(mUndoLevel != 0 && IsOriginOrCamera(object))) {
        NoteNumberEntering(object);
        // As in AddObject, the index is questioned before the list changes. An insertion at the
        // head can be told to the index, so it need not be dropped.
        const bool indexed = mPlanIndex.Describes(*mCurrentList);
        mCurrentList->AddHead(object);
        qvx::NoteObjectListChange();
        if (indexed)
            mPlanIndex.Prepended(*mCurrentList, object);
        else
            mPlanIndex.Forget();
        object->GetDocumentIfReady();
        if (mIn3DMode)
            object->Refresh3D();
    }
    MarkModified();
    return object;
}

namespace {

// The path names only objects of the document: one leaving it (or a group or turnout, whose parts
// may be on it) ends the path.
void ForgetPathOf(CDocInfo& doc, const WZObject& object)
{
    if (doc.mPath.IsEmpty())
        return;
    const int kind = object.GetKind();
    // Parts of a group or turnout are not looked for on the path one by one; the kind alone is
    // enough to clear it. For other kinds the object itself must be on the path.
    if (doc.mPath.Find(const_cast<WZObject*>(&object)) != nullptr || kind == qvx::kKindGroup || kind == qvx::kKindTurnout)
        doc.mPath.RemoveAll();
}

} // namespace

// Takes the object out of the current list and returns it, still alive, to the caller; null means
// it was not there. With unlink set, its neighbours in the document's own list are released from
// it, while its own link numbers are kept for a later AddObject.
WZObject* CDocInfo::RemoveObject(WZObject* object, BOOL unlink, BOOL markModified)
{
    if (object == nullptr)
        return nullptr;
    if (object->CanCarryTrains())
        mConnectionsDirty = true;
    POSITION pos = FindNearEnds(*mCurrentList, object);
    if (pos == nullptr)
        return nullptr;
    // The follower is noted before the node goes, since it is the mark by which AddObject finds
    // the old place again. For the last object it is null, which means the tail.
    POSITION next = pos;
    mCurrentList->GetNext(next);
    object->SetInsertBefore(next ? static_cast<WZObject*>(mCurrentList->GetAt(next)) : nullptr);
    const bool indexed = mPlanIndex.Describes(*mCurrentList);
    ForgetPathOf(*this, *object);
    mCurrentList->RemoveAt(pos);
    qvx::NoteObjectListChange();
    if (indexed)
        mPlanIndex.Removed(*mCurrentList, object);
    else
        mPlanIndex.Forget();
    if (auto* animated = dynamic_cast<qvx::IAnimatedContents*>(object); animated != nullptr && mIn3DMode)
        animated->ResetAnimation();
    ForgetWatersOf(*object);
    ForgetClearanceConflict(*object);
    if (unlink && mCurrentList == &mObjects && object->GetKind() != qvx::kKindText) {
        // Both numbers are saved first and written back after Unlink, so the removed object still
        // knows its neighbours. When it returns, LinkNeighbours reads these numbers to join the
        // ends again.
        const int startLink = object->GetStartLink();
        const int endLink = object->GetEndLink();
        if (WZObject* start = FindInList(*mCurrentList, startLink)) {
            object->Unlink(start);
            object->SetStartLink(startLink);
        }
        if (WZObject* end = FindInList(*mCurrentList, endLink)) {
            object->Unlink(end);
            object->SetEndLink(endLink);
        }
    }
    if (object == mHoverObject)
        mHoverObject = nullptr;
    if (markModified)
        MarkModified();
    return object;
}

// A water that leaves the document (or leaves with its group) is no longer stepped.
void CDocInfo::ForgetWatersOf(WZObject& object)
{
    auto* contents = dynamic_cast<qvx::ISceneryContents*>(&object);
    // Most removals stop here: with no water being stepped, or an object that has no scenery
    // contents, there is nothing to collect.
    if (mWatersToStep.IsEmpty() || contents == nullptr)
        return;
    CObList waters;
    contents->CollectWater(waters);
    // A water that is not being stepped gives a null position and is passed over.
    for (POSITION pos = waters.GetHeadPosition(); pos != nullptr;)
        if (POSITION at = mWatersToStep.Find(waters.GetNext(pos)))
            mWatersToStep.RemoveAt(at);
}

void CDocInfo::ForgetClearanceConflict(const WZObject& object)
{
    if (mClearanceConflicts.empty())
        return;
    // A group's members may be in the list of conflicts as well, so the whole list is dropped
    // instead of searching the group. Any other object is struck out by its address.
    if (object.GetKind() == qvx::kKindGroup)
        mClearanceConflicts.clear();
    else
        std::erase(mClearanceConflicts, &object);
}

void CDocInfo::RemoveObjectList(CObList& list)
{
    // GetNext moves on before RemoveObject runs, so the walk stays valid even if the list handed
    // in is the current list itself and the node just read disappears.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        RemoveObject(static_cast<WZObject*>(list.GetNext(pos)), TRUE, TRUE);
}

namespace {

// What a replacement changes besides the list: connections, the 3D state and a moved group's couplers.
void PrepareReplacement(CDocInfo& doc, WZObject& newObject, WZObject& oldObject)
{
    // Either side is enough: track giving way to something else breaks connections just as new
    // track may make them.
    if (newObject.CanCarryTrains() || oldObject.CanCarryTrains())
        doc.mConnectionsDirty = true;
    doc.ForgetWatersOf(oldObject);
    ForgetPathOf(doc, oldObject);
    if (doc.mIn3DMode) {
        newObject.Refresh3D();
        if (auto* animated = dynamic_cast<qvx::IAnimatedContents*>(&oldObject))
            animated->ResetAnimation();
    }
    // A group replaced by a version of itself at the same place keeps its couplers as they are;
    // only a change of place resets them.
    if (newObject.GetKind() == qvx::kKindGroup && !qvx::SamePlace(newObject, oldObject))
        static_cast<WZGroup&>(newObject).ResetCouplers();
}

} // namespace

// Puts the new object into the old one's slot, so the order of the list stays the same. It returns
// the new object, or null when either is null or the old one is not in the current list. The old
// object is not deleted.
WZObject* CDocInfo::ReplaceObject(WZObject* newObject, WZObject* oldObject, BOOL markModified)
{
    if (newObject == nullptr || oldObject == nullptr)
        return nullptr;
    PrepareReplacement(*this, *newObject, *oldObject);
    POSITION pos = FindNearEnds(*mCurrentList, oldObject);
    if (pos == nullptr)
        return nullptr;
    ReplaceAt(pos, newObject, oldObject);
    if (markModified)
        MarkModified();
    return newObject;
}

// The part of a replacement that needs the position already known. ReplaceObject finds it by
// search and ReplaceObjectList by its own walk; both must call PrepareReplacement first, as this
// does not touch connections, waters or the path.
void CDocInfo::ReplaceAt(POSITION pos, WZObject* newObject, WZObject* oldObject)
{
    NoteNumberEntering(newObject);
    mCurrentList->SetAt(pos, newObject);
    qvx::NoteObjectListChange();
    if (mPlanIndex.Describes(*mCurrentList))
        mPlanIndex.Replaced(*mCurrentList, oldObject, newObject);
    if (oldObject == mHoverObject)
        mHoverObject = nullptr;
    ForgetClearanceConflict(*oldObject);
}

// Replaces objects pair by pair, the first new one for the first old one and so on; what is left
// over in the longer list is ignored. The document is marked once here, which is why the single
// replacements are called with FALSE.
void CDocInfo::ReplaceObjectList(CObList& newList, CObList& oldList, BOOL markModified)
{
    if (markModified)
        MarkModified();
    // Few pairs are found from the list's ends; many in one walk of the list, so that replacing
    // the whole drawing stays linear.
    constexpr INT_PTR kFewPairs = 16;
    POSITION n = newList.GetHeadPosition();
    POSITION o = oldList.GetHeadPosition();
    if (oldList.GetCount() <= kFewPairs) {
        while (n != nullptr && o != nullptr)
            ReplaceObject(static_cast<WZObject*>(newList.GetNext(n)), static_cast<WZObject*>(oldList.GetNext(o)), FALSE);
        return;
    }
    // Maps each old object to its successor, so the walk below needs one lookup per object in the
    // drawing. If an old object is listed twice, emplace keeps its first successor.
    std::unordered_map<const CObject*, WZObject*> newOf;
    while (n != nullptr && o != nullptr) {
        auto* newObject = static_cast<WZObject*>(newList.GetNext(n));
        newOf.emplace(oldList.GetNext(o), newObject);
    }
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on, so the node to overwrite has to be kept separately.
        const POSITION here = pos;
        auto* oldObject = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        const auto it = newOf.find(oldObject);
        if (it == newOf.end())
            continue;
        PrepareReplacement(*this, *it->second, *oldObject);
        ReplaceAt(here, it->second, oldObject);
    }
}

void CDocInfo::RecomputeExtents(BOOL refresh)
{
    if (mExtentsFrozen)
        return;
    // A radius below 0.01 counts as not set and is taken from the favourite value.
    if (mMinimumRadius < 0.01)
        mMinimumRadius = mFavoriteMinimumRadius;
    for (POSITION pos = mLayers.GetHeadPosition(); pos != nullptr;) {
        WZLayer* layer = static_cast<WZLayer*>(mLayers.GetNext(pos));
        layer->mTerrainMark = 0;
        // mKeepLayerMarks spares the track marks for one run only, as it is cleared at the end of
        // this method. The terrain marks are reset regardless.
        if (!mKeepLayerMarks)
            layer->mHasTrackMark = 0;
    }
    // The sphere starts as a point at the visible centre and grows with each object, so an empty
    // document ends up with radius 0 there.
    mExtentsSphere.center = mVisibleCentre;
    mExtentsSphere.radius = mExtentsSphere.radiusSq = 0.0;
    auto visit = [&](CObList& list, bool display) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            WZObject* object = static_cast<WZObject*>(list.GetNext(pos));
            object->RefreshPlanBounds();
            object->MergeBoundingSphere(&mExtentsSphere);
            if (display && refresh && mHandleEditObject == 0)
                object->SetHighlighted(FALSE);
        }
    };
    visit(mObjects, true);
    // When another list than the document's own is being edited, its objects count towards the
    // extents too, but their highlighting is left alone.
    if (mCurrentList != &mObjects)
        visit(*mCurrentList, false);
    mBoundingSphere = mExtentsSphere;
    mKeepLayerMarks = false;
}

// Gives the object the next number and returns it, 0 for null. With recurse, a group's members are
// numbered before the group: starting at 50, members 7 and 9 become 50 and 51, the group 52, and
// the next number is 53. The map then holds 7 to 50 and 9 to 51.
int CDocInfo::AssignObjectNumber(WZObject* object, BOOL recurse, std::map<int, int>* map)
{
    if (object == nullptr)
        return 0;
    if (object->GetKind() == qvx::kKindGroup) {
        std::map<int, int> local;
        // Nested groups write into the caller's map, so the outermost group ends up with the pairs
        // from all levels below it.
        std::map<int, int>& numbers = map ? *map : local;
        WZGroup* group = static_cast<WZGroup*>(object);
        if (recurse) {
            for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;) {
                WZObject* member = static_cast<WZObject*>(group->Members().GetNext(pos));
                const int old = member->GetNumber();
                const int renumbered = AssignObjectNumber(member, TRUE, &numbers);
                if (old != 0)
                    numbers[old] = renumbered;
                if (group->GetStartLink() == old && old != 0)
                    group->SetStartLink(renumbered);
            }
        }
        group->SetNumber(mNextObjectNumber);
        // Noting the number as fresh lets NoteNumberEntering accept a simple object that carries
        // it without asking for a full check.
        mFreshNumbers.insert(mNextObjectNumber);
        // Only the outermost call, which got no map, rewrites references. Before that point a
        // reference could name a member that has not been renumbered yet.
        if (map == nullptr && recurse)
            group->RemapReferences(numbers);
        return mNextObjectNumber++;
    }
    object->SetNumber(mNextObjectNumber);
    mFreshNumbers.insert(mNextObjectNumber);
    return mNextObjectNumber++;
}

void CDocInfo::TakeNextFreeNumber(WZObject* object, const int* numbers, int count)
{
    int candidate = mNextObjectNumber;
    bool changed = true;
    // Raising the candidate may make it equal to a number already passed, so the scan repeats
    // until a whole pass changes nothing. With 10 and 11 taken and 10 as the start, the first pass
    // gives 11, the second 12, and the third confirms it.
    while (changed) {
        changed = false;
        for (int i = count - 1; i >= 0; --i) {
            if (numbers[i] == candidate) {
                ++candidate;
                changed = true;
            }
        }
    }
    object->SetNumber(candidate);
    mNextObjectNumber = candidate + 1;
}

int CDocInfo::CountObjects() const
{
    // FixDuplicateObjectNumbers sizes its arrays by this sum, so CountObjects of an object must
    // agree with what its CollectNumbers writes.
    int count = 0;
    for (POSITION pos = mObjects.GetHeadPosition(); pos != nullptr;)
        count += static_cast<const WZObject*>(mObjects.GetNext(pos))->CountObjects();
    return count;
}

WZObject* CDocInfo::FindObjectByNumber(int number) const
{
    return FindInList(*mCurrentList, number);
}

// Removes one occurrence of an object that the document holds more than once, first from the top
// level, else from the first object that admits to holding it. It is not deleted, because another
// entry still points to it. Returns 1 if an occurrence was dropped, else 0.
int CDocInfo::DropDuplicateObject(WZObject* object)
{
    if (POSITION pos = mObjects.Find(object)) {
        mPlanIndex.Forget();
        mObjects.RemoveAt(pos);
        qvx::NoteObjectListChange();
        return 1;
    }
    for (POSITION pos = mObjects.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<WZObject*>(mObjects.GetNext(pos))->ForgetReference(object))
            return 1;
    }
    return 0;
}

// Keeps at least 500 spare places and allocates 1000, so small growth costs nothing: a first call
// with 100 gives 1100 places, enough up to a count of 600. Growing discards the old contents and
// may move the arrays, so pointers into them must be taken afterwards.
void CDocInfo::EnsureNumberScratch(int count)
{
    if (static_cast<int>(mNumberScratch.size()) >= count + 500)
        return;
    mNumberScratch.assign(static_cast<size_t>(count) + 1000, nullptr);
    mNumberScratch2.assign(static_cast<size_t>(count) + 1000, 0);
}

void CDocInfo::NoteNumberEntering(const WZObject* object)
{
    const int number = object->GetNumber();
    if (number <= 0 || mTrustEntering)
        return;
    const bool simple = object->GetKind() != qvx::kKindGroup && object->GetKind() != qvx::kKindTurnout;
    // A fresh number is good for one entry. Erasing it means that a second object arriving with
    // the same number raises the flag. Groups and turnouts do not get this shortcut, since their
    // parts bring numbers of their own.
    if (simple && mFreshNumbers.erase(number) == 1)
        return;
    mNumbersDirty = true;
}

void CDocInfo::CheckObjectNumbers()
{
    if (mNumbersDirty)
        FixDuplicateObjectNumbers();
}

// Drops repeated entries of the same object and gives new numbers to different objects that share
// one, then tells the user. Returns how many entries were dropped and how many objects were
// renumbered.
std::pair<int, int> CDocInfo::FixDuplicateObjectNumbers()
{
    mNumbersDirty = false;
    mFreshNumbers.clear();
    int n = CountObjects();
    if (n <= 0)
        return {0, 0};
    EnsureNumberScratch(n);
    WZObject** objects = mNumberScratch.data();
    int* numbers = mNumberScratch2.data();
    for (POSITION pos = mObjects.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mObjects.GetNext(pos))->CollectNumbers(objects, numbers);
    // CollectNumbers moves the objects pointer forward, so its distance from the start is the
    // number of entries really written. The smaller value keeps the steps below away from unfilled
    // places.
    n = std::min(n, static_cast<int>(objects - mNumberScratch.data()));
    // Two orders are needed: by address, equal objects stand side by side; in collected order, it
    // can be decided who keeps a shared number. The numbers are sorted on their own and no longer
    // match the objects by index.
    std::vector<WZObject*> byAddress(mNumberScratch.begin(), mNumberScratch.begin() + n);
    std::vector<WZObject*> inOrder = byAddress;
    std::sort(byAddress.begin(), byAddress.end(), std::less<WZObject*>());
    std::sort(mNumberScratch2.begin(), mNumberScratch2.begin() + n);
    // Numbers held by the undo rings are never handed out again: an object coming back by undo or
    // redo would otherwise meet a new object with its number.
    int highest = n > 0 ? mNumberScratch2[static_cast<size_t>(n) - 1] : 0;
    for (const auto& ring : mUndoRings) {
        if (ring)
            highest = std::max(highest, ring->MaxHeldNumber());
    }
    mNextObjectNumber = highest + 1;

    std::vector<WZObject*> duplicates;
    int d = 0;
    for (int i = n - 1; i > 0; --i) {
        // An object collected three times matches its left neighbour twice and so is dropped
        // twice, leaving one entry.
        if (byAddress[static_cast<size_t>(i)] != byAddress[static_cast<size_t>(i) - 1])
            continue;
        DropDuplicateObject(byAddress[static_cast<size_t>(i)]);
        duplicates.push_back(byAddress[static_cast<size_t>(i)]);
        ++d;
    }
    int found = 0;
    int changed = 0;
    const int* sorted = mNumberScratch2.data();
    for (int i = n - 1; i > 0; --i) {
        const int number = sorted[i];
        // Handles each run of equal numbers once, at its upper end. In 3, 5, 5, 5, 8 only the last
        // 5 passes: the 8 has no equal to its left, and the other fives see another 5 on their
        // right.
        if (number != sorted[i - 1] || (i + 1 < n && sorted[i + 1] == number))
            continue;
        bool first = true;
        std::vector<WZObject*> seen;
        for (int k = n - 1; k >= 0; --k) {
            WZObject* o = inOrder[static_cast<size_t>(k)];
            // An object that was held twice also put its number into the array twice. Leaving it
            // out here keeps that from being reported as a clash between two objects.
            if (o->GetNumber() != number ||
                std::find(duplicates.begin(), duplicates.end(), o) != duplicates.end() ||
                std::find(seen.begin(), seen.end(), o) != seen.end())
                continue;
            seen.push_back(o);
            ++found;
            if (mDuplicateNumberObjects.Find(o) == nullptr)
                mDuplicateNumberObjects.AddTail(o);
            // The walk runs backwards, so the object collected last keeps the number and the
            // earlier ones get new ones.
            if (first) {
                first = false;
                continue;
            }
            TakeNextFreeNumber(o, sorted, n);
            // Either of the two may be a mesh's outline: the mesh keeps both.
            NoteNewNumber(number, o->GetNumber(), true);
            ++changed;
        }
    }
    if (d + found == 0)
        return {0, 0};
    CString text;
    CString part;
    if (d > 0) {
        part.Format(5624u, d, d == 1 ? " was" : "s were");
        text += part;
    }
    if (found > 0) {
        part.Format(5624u, found, " numbers were");
        text += part;
        part.Format(5676u, changed, changed == 1 ? " was" : "s were");
        text += part;
        CString hint;
        hint.LoadString(5457);
        text += hint;
    }
    CString closing;
    closing.LoadString(5674);
    text += closing;
    Services().MessageBox(text, MB_OK, 0);
    MarkModified();
    return {d, changed};
}

// Rebuilds the index from number to rolling stock for the current list's top-level groups. At the
// first number met twice it tells the user and returns false, and the index then holds only the
// groups before the clash.
bool CDocInfo::CheckRollingStockNumbers()
{
    mRollingStockIndex.clear();
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        WZObject* object = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (object->GetKind() != qvx::kKindGroup)
            continue;
        const WZLayer* layer = object->GetLayer();
        // Stock on a layer shown neither in the plan nor in 3D does not count; a group without a
        // layer does.
        if (layer != nullptr && !layer->mVisible && !layer->mAlwaysVisible3D)
            continue;
        WZGroup* group = static_cast<WZGroup*>(object);
        if (!group->IsRollingStock())
            continue;
        if (!mRollingStockIndex.emplace(group->GetNumber(), group).second) {
            Services().MessageBox("Rolling stock with same object number detected!", MB_OK, 0);
            return false;
        }
    }
    return true;
}
