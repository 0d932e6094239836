#pragma once
// The path search of "Make path" and "Make crooked path": from the first picked piece, along pieces
// whose ends meet, to the second. Depth is held in an explicit stack (the order a recursive search
// would take), capped at kMaxDepth, so long layouts and cycles never exhaust the call stack.

#include "foundation/WZVector3.h"

#include <vector>

class CObList;
class WZObject;

namespace qvx::track {

class PathSearch {
public:
    static constexpr int kMaxDepth = 1000;
    static constexpr int kNotFound = 5032;

    // candidates: the document's current object list; viewDirection picks the plane spheres overlap in.
    PathSearch(const CObList& candidates, int viewDirection, bool crooked);

    // Extends path (which ends with from) to target. 0 and the path through target, or kNotFound with
    // path as it came. Visited flags of the candidates are cleared first.
    int Run(std::vector<WZObject*>& path, WZObject* from, WZObject* target);

    // The candidate when it continues current at current's pick end (its pick point then moves to its
    // far end), else null.
    WZObject* ContinuesFrom(WZObject* candidate, WZObject* current) const;

private:
    struct Frame;
    bool Overlaps(const WZObject& a, const WZObject& b) const;
    bool Skipped(const WZObject& candidate, const WZObject& current) const;
    // The leaves a candidate stands for, in visiting order (a group's members, a turnout's parts).
    void Expand(WZObject* candidate, std::vector<WZObject*>& out, int nesting) const;
    bool ClosesLoop(const WZObject& next, const std::vector<WZObject*>& path, const WZObject* current) const;
    void FillPending(Frame& frame) const;

    const CObList& mCandidates;
    int mViewDirection;
    bool mCrooked;
};

// Whether two directions (radians) agree within tolerance, compared directly, then both wrapped
// into (-pi, pi], then both into [0, 2 pi).
bool DirectionsMatch(double a, double b, double tolerance);

} // namespace qvx::track
