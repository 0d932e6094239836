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
