/*
 * Keeps the two record lists of a group and prepares the choices its set-up page offers for a
 * record. The lists are created on first use and own their records, so taking a record out also
 * frees it. ConvertAnimationData replaces WZAnimationData records with WZAnimation ones by way of
 * AddAnimation. FillMotionLists only reads: it walks a group, and on request the groups below it,
 * and sorts the objects into four lists by kind and by the numbers stored in the record.
 */
#include "animation/GroupRecords.h"

#include "animation/WZAnimation.h"
#include "animation/WZAnimationData.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"

#include <cstdlib>

namespace qvx {

// The record must not be in a list yet: this is not checked, and the group frees it on removal.
int AddAnimation(WZGroup& group, WZAnimation* record)
{
    if (group.mAnimations == nullptr)
        group.mAnimations = new CObList;
    if (record == nullptr) {
        if (!group.mAnimations->IsEmpty())
            return 1;
        record = new WZAnimation(&group);
    }
    // Done for passed and newly made records alike, so a record that came from elsewhere belongs
    // to this group and its document before it is listed.
    record->SetOwner(&group, group.GetDocument());
    group.mAnimations->AddTail(record);
    return 1;
}

// Works like AddAnimation, except that the record is not tied to the group here; the Reset call in
// ResetAnimations hands it the group.
int AddAnimationData(WZGroup& group, WZAnimationData* record)
{
    if (group.mAnimationData == nullptr)
        group.mAnimationData = new CObList;
    if (record == nullptr) {
        if (!group.mAnimationData->IsEmpty())
            return 1;
        record = new WZAnimationData();
    }
    group.mAnimationData->AddTail(record);
    return 1;
}

void RemoveAnimation(WZGroup& group, WZAnimation* record)
{
    // Searches by pointer value, so a record the group does not hold is neither read nor freed.
    // After a successful removal the caller's pointer is dead.
    POSITION pos = group.mAnimations != nullptr ? group.mAnimations->Find(record) : nullptr;
    if (pos == nullptr)
        return;
    group.mAnimations->RemoveAt(pos);
    delete record;
}

void RemoveAnimationData(WZGroup& group, WZAnimationData* record)
{
    POSITION pos = group.mAnimationData != nullptr ? group.mAnimationData->Find(record) : nullptr;
    if (pos == nullptr)
        return;
    group.mAnimationData->RemoveAt(pos);
    delete record;
}

bool MoveAnimation(WZGroup& group, WZAnimation* record, bool up)
{
    CObList* list = group.mAnimations;
    POSITION pos = list != nullptr ? list->Find(record) : nullptr;
    if (pos == nullptr)
        return false;
    // Starts at the record's own node; GetPrev or GetNext then moves it to the neighbour, and the
    // returned element is not needed. It becomes null at either end of the list.
    POSITION other = pos;
    if (up)
        list->GetPrev(other);
    else
        list->GetNext(other);
    if (other == nullptr)
        return false;
    // The nodes stay and their contents change places: in A, B, C, moving B up writes A into the
    // second node and B into the first, giving B, A, C.
    list->SetAt(pos, list->GetAt(other));
    list->SetAt(other, record);
    return true;
}

namespace {

// The groups among the objects of a list, in order.
template <class Visit> void VisitGroupsOf(const CObList* list, Visit visit)
{
    if (list == nullptr)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(list->GetNext(pos));
        if (object->GetKind() == kKindGroup)
            visit(*static_cast<WZGroup*>(object));
    }
}

void Offer(MotionLists& lists, MotionLists::List which, WZObject& object, const CString& text, bool chosen)
{
    std::vector<MotionEntry>& list = lists.lists[which];
    // The size before the entry is added is the index it will get: with three entries present, the
    // new one is number 3. If several entries are chosen, the last one wins.
    if (chosen)
        lists.selected[which] = static_cast<int>(list.size());
    list.push_back({text, &object});
}

} // namespace

void FillMotionLists(const WZAnimation& record, WZGroup& group, const WZGroup& root, bool include,
                     MotionLists& lists)
{
    // The groups below fill the lists first, so the entries of the group passed in by the caller
    // come last.
    if (include) {
        const auto visit = [&](WZGroup& member) { FillMotionLists(record, member, root, true, lists); };
        VisitGroupsOf(&group.Members(), visit);
        VisitGroupsOf(group.mAttachedObjects, visit);
    }
    CString groupName;
    group.GetDisplayName(groupName);
    const auto textOf = [&](const WZObject& object) {
        CString text;
        object.GetDisplayName(text);
        if (&group != &root)
            text += " / " + groupName;
        return text;
    };
    // A motion number of -1 picks the root group. The comparison by number ignores the sign, so -7
    // and 7 both pick object 7, and an object numbered 0 is not matched that way.
    const auto isMotion = [&](const WZObject& object) {
        return (record.mMotionNumber == -1 && &object == &root) ||
               (object.GetNumber() != 0 && std::abs(record.mMotionNumber) == object.GetNumber());
    };
    // 0 means that the record names no object; without the test it would match every object
    // numbered 0.
    const auto is = [](const WZObject& object, int number) { return number != 0 && object.GetNumber() == number; };

    Offer(lists, MotionLists::kMotion, group, groupName, isMotion(group));
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(group.Members().GetNext(pos));
        const int kind = object->GetKind();
        // With include a member group has offered itself already.
        if (kind == kKindGroup) {
            // Without include, member groups are offered as moving groups one level deep, and
            // their contents are not searched.
            if (!include)
                Offer(lists, MotionLists::kMotion, *object, textOf(*object), isMotion(*object));
            continue;
        }
        if (isMotion(*object))
            continue;
        const CString text = textOf(*object);
        if (kind == kKindLine || kind == kKindMath)
            Offer(lists, MotionLists::kAxis, *object, text, is(*object, record.mAxisNumber));
        // A math body can only be an axis, so it is done here. A point skips the axis list and a
        // line goes through all the tests. A line already used as the axis, for example, is listed
        // under axis and index but not under align-to.
        if (kind != kKindLine && kind != kKindPoint)
            continue;
        Offer(lists, MotionLists::kIndex, *object, text, is(*object, record.mReferenceNumber));
        if (!is(*object, record.mAxisNumber) && !is(*object, record.mReferenceNumber))
            Offer(lists, MotionLists::kAlignTo, *object, text, is(*object, record.mAlignmentNumber));
    }
}

void ConvertAnimationData(WZGroup& group)
{
    const auto convertIn = [](WZGroup& member) { ConvertAnimationData(member); };
    // The groups below are converted first, each into its own list. New records go behind the
    // WZAnimation records a group already has, in their old order.
    VisitGroupsOf(&group.Members(), convertIn);
    VisitGroupsOf(group.mAttachedObjects, convertIn);
    if (group.mAnimationData == nullptr)
        return;
    for (POSITION pos = group.mAnimationData->GetHeadPosition(); pos != nullptr;) {
        auto* data = static_cast<WZAnimationData*>(group.mAnimationData->GetNext(pos));
        AddAnimation(group, WZAnimation::FromAnimationData(*data, &group));
        // The list holds plain pointers and does not free its elements, so each record is deleted
        // here once its replacement exists.
        delete data;
    }
    delete group.mAnimationData;
    // Other code tests this pointer to see whether there is a list, so it must not keep the freed
    // address.
    group.mAnimationData = nullptr;
}

} // namespace qvx
