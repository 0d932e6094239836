#pragma once
// A press on a composite object (a group, a turnout) means the simple piece under the point. These
// find it and, for a piece inside groups, let an edit of it replace the outermost group as a whole,
// so that one undo step restores the group as it was.

#include "objects/WZObject.h"

namespace qvx::track {

struct PickedPiece {
    WZObject* piece = nullptr;
    // The piece is the document's own object or a member of its groups; a part that a turnout
    // builds for itself is not, and editing it would be lost at the turnout's next rebuild.
    bool editable = true;
};

// Descends picked through the part under p until an object without parts is left. With
// toTurnoutEnds a turnout first moves p to its nearest end (only its ends can be joined).
PickedPiece PieceUnder(WZObject* picked, WZVector3& p, bool toTurnoutEnds);

// The member of copy (a copy of root, the group member lies in) that stands where member stands
// in root (a copy keeps its members' order); null when member is not inside root or copy differs.
WZObject* CounterpartIn(WZObject& copy, const WZObject& root, const WZObject& member);

} // namespace qvx::track
