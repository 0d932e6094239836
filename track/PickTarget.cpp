/*
 * Walks nested objects in both directions. PieceUnder descends from a picked object to the part
 * under a point, while CounterpartIn climbs from a member to its root and repeats that route
 * downwards in a copy. Both are bounded by kMaxPickNesting: the first then returns the piece
 * reached so far, the second null.
 */
#include "track/PickTarget.h"

#include "objects/WZGroup.h"

#include <vector>

namespace qvx::track {

namespace {

// Groups nest no deeper than this when a press is taken down to a piece.
constexpr int kMaxPickNesting = 64;

int IndexIn(const CObList& list, const WZObject* member)
{
    int index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++index) {
        // GetNext returns the current member and moves pos on, so index still belongs to the
        // member compared.
        if (list.GetNext(pos) == member)
            return index;
    }
    return -1;
}

} // namespace

PickedPiece PieceUnder(WZObject* picked, WZVector3& p, bool toTurnoutEnds)
{
    PickedPiece found{picked, true};
    for (int depth = 0; found.piece != nullptr && depth < kMaxPickNesting; ++depth) {
        const bool turnout = found.piece->GetKind() == qvx::kKindTurnout;
        // p is the caller's variable, so the caller sees the moved point, and the hit test below
        // uses it too.
        if (turnout && toTurnoutEnds)
            p = found.piece->NearestVertex(p);
        WZObject* part = found.piece->HitTest(p, nullptr, FALSE);
        if (part == nullptr || part == found.piece)
            break;
        // Once a step leaves something other than a group, editable stays false: group to turnout
        // keeps it true, turnout to its part clears it.
        found.editable = found.editable && found.piece->GetKind() == qvx::kKindGroup;
        found.piece = part;
    }
    return found;
}

WZObject* CounterpartIn(WZObject& copy, const WZObject& root, const WZObject& member)
{
    std::vector<int> path;
    for (const WZObject* at = &member; at != &root; at = at->GetParent()) {
        const WZGroup* parent = at->GetParent();
        const int index = parent != nullptr ? IndexIn(parent->Members(), at) : -1;
        // Climbing past the topmost object without meeting root gives a null parent and so ends
        // here.
        if (index < 0 || static_cast<int>(path.size()) >= kMaxPickNesting)
            return nullptr;
        path.push_back(index);
    }
    if (path.empty())
        return nullptr;
    WZObject* at = &copy;
    // The path was gathered from the member upwards, so it is read backwards. For member 2 of a
    // group that is member 0 of root, path is {2, 0} and the descent takes 0, then 2.
    for (auto step = path.rbegin(); step != path.rend(); ++step) {
        if (at->GetKind() != qvx::kKindGroup)
            return nullptr;
        const CObList& members = static_cast<WZGroup*>(at)->Members();
        POSITION pos = members.FindIndex(*step);
        if (pos == nullptr)
            return nullptr;
        at = static_cast<WZObject*>(members.GetAt(pos));
    }
    return at->GetKind() == member.GetKind() ? at : nullptr;
}

} // namespace qvx::track
