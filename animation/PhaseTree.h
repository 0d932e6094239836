#pragma once
// The animation bar's contents: a branch for every animated top group listing its phases by name
// (the phases of marked member groups merged in), the state a phase shows, and what a click on a
// phase does. Items hold group numbers: a group deleted meanwhile is passed over.

#include "animation/AnimationTick.h"
#include "platform/core/Afx.h"

#include <functional>
#include <vector>

class CObList;
class WZGroup;

namespace qvx {

struct PhaseTreeItem {
    bool isPhase = false;
    CString text;
    // A group with two records of one phase stands twice; the first one tells the state.
    std::vector<int> groups;
    std::vector<PhaseTreeItem> children;
};

enum PhaseState { kPhaseStopped = 1, kPhaseRunning = 2, kPhaseStopping = 3 };

using GroupByNumber = std::function<WZGroup*(int number)>;

// A group whose listed member groups stand as branches of their own under its branch; otherwise
// their phases merge with the group's by name.
bool IsShowingHierarchy(const WZGroup& group);
void ToggleShowHierarchy(WZGroup& group);

// The branches of the top groups of the list that have records, sorted by display name; phases in
// each branch sorted by name, records hidden from the bar left out.
std::vector<PhaseTreeItem> BuildPhaseTree(const CObList& objects);

// The state image of a phase item; a group item and a gone group show stopped.
PhaseState PhaseItemState(const PhaseTreeItem& item, const GroupByNumber& groupOf);

// A click on a phase item: the phase that runs in a group comes to rest (stops at once when already
// coming to rest); elsewhere it starts. Shift on a phase coming to rest starts it again. The number
// of groups started.
int ClickPhase(const PhaseTreeItem& item, bool shift, const GroupByNumber& groupOf, IAnimationEvents* events);

} // namespace qvx
