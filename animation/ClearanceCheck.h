#pragma once
// Where pieces of track come too close: side by side at about the same height (horizontal
// clearance), one over the other where they cross (vertical clearance), and helices whose turns lie
// too close above each other. Offending pieces are marked (the two conflict flags the track drawing
// shows) and listed. The limits come from the pieces' layers.

#include <vector>

class CObList;
class WZObject;

namespace qvx {

class IProgress;

struct ClearanceResult {
    // The pieces found, each once per conflict it takes part in (the first of the pair first).
    std::vector<WZObject*> conflicts;
    bool cancelled = false;
};

// How the pairs are found: every piece with every later one, or by plan cells (the same pairs).
enum class ClearancePairs { kCells, kEveryPair };

// Limits are taken a relative 1e-9 smaller, so that pieces exactly at a limit pass. Reads no view
// state and changes none; progress counts pieces and may cancel between them (marks found so far
// stay).
ClearanceResult CheckClearances(const CObList& pieces, IProgress* progress,
                                ClearancePairs pairs = ClearancePairs::kCells);

} // namespace qvx
