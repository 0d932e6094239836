#pragma once
// Adding records to a group, and the object lists its animation set-up page offers for a record:
// the moving group, the axis, the index object and the object to align to.

#include "platform/core/Afx.h"

#include <vector>

class WZAnimation;
class WZAnimationData;
class WZGroup;
class WZObject;

namespace qvx {

// Appends the record, owned by the group from now on; null gives a group without records one at its
// defaults and does nothing otherwise. Answers 1.
int AddAnimation(WZGroup& group, WZAnimation* record);
int AddAnimationData(WZGroup& group, WZAnimationData* record);
// Takes the record out of the group's list and frees it; nothing for a record the group does not hold.
void RemoveAnimation(WZGroup& group, WZAnimation* record);
void RemoveAnimationData(WZGroup& group, WZAnimationData* record);
// Swaps the record with its neighbour towards the head (up) or the end; false when it stands first
// (up) or last, or is not the group's.
bool MoveAnimation(WZGroup& group, WZAnimation* record, bool up);
// Every older record of the group, its member groups and attached groups becomes an animation record
// of the same phase; the older lists go.
void ConvertAnimationData(WZGroup& group);

struct MotionEntry {
    CString text;
    WZObject* object = nullptr;
};

// The page's four lists, each with the entry of the record's own object (-1: none).
struct MotionLists {
    enum List { kMotion, kAxis, kIndex, kAlignTo, kLists };
    std::vector<MotionEntry> lists[kLists];
    int selected[kLists] = {-1, -1, -1, -1};
};

// Fills the lists from the group (with include, from its member and attached groups first, depth
// first): groups can move; lines and math bodies can be axes; lines and points can be index objects
// and, when the record does not already use them as axis or index, objects to align to. The moving
// object is offered for nothing else. Members of groups below root read "<object> / <group>".
void FillMotionLists(const WZAnimation& record, WZGroup& group, const WZGroup& root, bool include,
                     MotionLists& lists);

} // namespace qvx
