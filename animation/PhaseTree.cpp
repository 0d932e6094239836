/*
 * Builds the animation bar's tree of groups and phases, tells the state of a phase item and
 * carries out a click on it. BuildPhaseTree takes the top groups with records and lets FillGroup
 * gather phases from them and their marked members. Items store group numbers, which
 * PhaseItemState and ClickPhase look up again through groupOf on each call. Playing itself is left
 * to StartPhase, TogglePhase and IsAnimating.
 */
#include "animation/PhaseTree.h"

#include "animation/GroupPhases.h"
#include "objects/ObjectKinds.h"

#include <algorithm>

namespace qvx {

namespace {

// Member groups whose phases the bar lists with their parent's.
constexpr unsigned short kListedMemberFlags = 0x0001 | 0x0200;

// Looks down only through members that carry at least one of the listed flags, the same ones
// FillGroup visits. mHidden is not looked at here, so a group can get a branch that lists no
// phase.
bool HasRecords(const WZGroup& group)
{
    if (group.HasAnimationList1Entries() || group.HasAnimationList2Entries())
        return true;
    for (POSITION pos = group.GetFirstMemberPosition(); pos != nullptr;) {
        auto* member = dynamic_cast<const WZGroup*>(group.GetNextMember(pos));
        if (member != nullptr && (member->mGroupFlags & kListedMemberFlags) != 0 && HasRecords(*member))
            return true;
    }
    return false;
}

void InsertSorted(std::vector<PhaseTreeItem>& items, PhaseTreeItem item)
{
    // The list must already be sorted, which holds as long as items enter only through here. Equal
    // names go behind those present. Compare minds case, so "Door" stands before "air".
    const auto at = std::upper_bound(items.begin(), items.end(), item, [](const PhaseTreeItem& a, const PhaseTreeItem& b) {
        return a.text.Compare(b.text) < 0;
    });
    items.insert(at, std::move(item));
}

void AddPhase(PhaseTreeItem& branch, const CString& phase, int group)
{
    for (PhaseTreeItem& child : branch.children) {
        // The isPhase test keeps a phase apart from a member group's branch that happens to have
        // the same text.
        if (child.isPhase && child.text == phase) {
            // Appended without looking for duplicates, so the first number stays that of the group
            // that brought the phase in first, which is the one asked for the state.
            child.groups.push_back(group);
            return;
        }
    }
    PhaseTreeItem item;
    item.isPhase = true;
    item.text = phase;
    item.groups.push_back(group);
    InsertSorted(branch.children, std::move(item));
}

// The group's own records come before those of its members, so in a merged phase an outer group
// that has it stands ahead of its members.
void FillGroup(const WZGroup& group, PhaseTreeItem& branch)
{
    ForEachAnimationData(group, [&](const WZAnimationData& d) {
        if (!d.mHidden)
            AddPhase(branch, d.mPhase, group.GetNumber());
    });
    ForEachAnimation(group, [&](const WZAnimation& a) {
        if (!a.mHidden)
            AddPhase(branch, a.mPhase, group.GetNumber());
    });
    for (POSITION pos = group.GetFirstMemberPosition(); pos != nullptr;) {
        auto* member = dynamic_cast<const WZGroup*>(group.GetNextMember(pos));
        if (member == nullptr || (member->mGroupFlags & kListedMemberFlags) == 0)
            continue;
        // Each group's own switch decides for its direct members. Without it their phases fall
        // into the current branch, so "Open" in a group and in its member becomes one item with
        // two numbers.
        if (!IsShowingHierarchy(group)) {
            FillGroup(*member, branch);
            continue;
        }
        PhaseTreeItem own;
        member->GetDisplayName(own.text);
        own.groups.push_back(member->GetNumber());
        // Filled before it is inserted, since the insertion moves the branch away.
        FillGroup(*member, own);
        InsertSorted(branch.children, std::move(own));
    }
}

// A phase just started counts as current before the step that takes it up.
bool IsCurrentPhase(const WZGroup& group, const CString& phase)
{
    const GroupPhaseState& pending = group.mPhaseState;
    return group.mCurrentPhase == phase || (pending.changePending && pending.pendingPhase == phase);
}

} // namespace

bool IsShowingHierarchy(const WZGroup& group)
{
    return group.GetFlag1Bit0400() != FALSE;
}

void ToggleShowHierarchy(WZGroup& group)
{
    group.SetFlag1Bit0400(group.GetFlag1Bit0400() == FALSE);
}

std::vector<PhaseTreeItem> BuildPhaseTree(const CObList& objects)
{
    std::vector<PhaseTreeItem> roots;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(objects.GetNext(pos));
        auto* group = object != nullptr && object->GetKind() == kKindGroup ? dynamic_cast<WZGroup*>(object) : nullptr;
        if (group == nullptr || !HasRecords(*group))
            continue;
        PhaseTreeItem branch;
        group->GetDisplayName(branch.text);
        branch.groups.push_back(group->GetNumber());
        FillGroup(*group, branch);
        InsertSorted(roots, std::move(branch));
    }
    return roots;
}

PhaseState PhaseItemState(const PhaseTreeItem& item, const GroupByNumber& groupOf)
{
    // The first group speaks for the whole item, even if others in the list are in another state.
    if (!item.isPhase || item.groups.empty())
        return kPhaseStopped;
    const WZGroup* group = groupOf(item.groups.front());
    if (group == nullptr)
        return kPhaseStopped;
    bool stopping = false;
    const bool running = IsAnimating(*group, &stopping);
    if (running && stopping)
        return kPhaseStopping;
    // IsAnimating answers for the group, not for one phase, so the name is tested as well: while a
    // group runs "Up", its item "Down" shows stopped.
    return running && IsCurrentPhase(*group, item.text) ? kPhaseRunning : kPhaseStopped;
}

// The first group decides whether the click stops or starts. If that group is gone, nothing
// happens to the others either.
int ClickPhase(const PhaseTreeItem& item, bool shift, const GroupByNumber& groupOf, IAnimationEvents* events)
{
    if (!item.isPhase || item.groups.empty())
        return 0;
    WZGroup* reference = groupOf(item.groups.front());
    if (reference == nullptr)
        return 0;
    bool stopping = false;
    bool running = IsAnimating(*reference, &stopping);
    // With shift, a phase coming to rest counts as not running and is started again below; without
    // it, TogglePhase halts it at once.
    if (running && stopping)
        running = !shift;
    int started = 0;
    std::vector<int> handled;
    for (const int number : item.groups) {
        // Each group is handled once. For the numbers 5, 5, 9 a second toggle of group 5 would
        // turn its coming to rest into an immediate stop.
        if (std::find(handled.begin(), handled.end(), number) != handled.end())
            continue;
        handled.push_back(number);
        WZGroup* group = groupOf(number);
        if (group == nullptr)
            continue;
        // Asked for each group: one that is in another phase is started even though the first
        // group is being stopped.
        if (running && IsCurrentPhase(*group, item.text)) {
            // No recursion, because member groups merged into this item have numbers of their own
            // in the list.
            TogglePhase(*group, item.text, false, false, events);
            continue;
        }
        StartPhase(*group, item.text, false, events);
        ++started;
    }
    return started;
}

} // namespace qvx
