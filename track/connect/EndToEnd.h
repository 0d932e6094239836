#pragma once
// Track from one free end to another that leaves and meets each end along its direction, for ends a
// single arc cannot join: ends that do not face a common corner, or the two ends of a reversing loop.

#include "foundation/WZVector3.h"

#include <memory>
#include <optional>
#include <vector>

class IDocumentModel;
class WZObject;

namespace qvx::track {

// A free end: its point, the direction the track would run on out of it and the radius of the
// piece that ends there (0 for a straight).
struct EndPose {
    WZVector3 at;
    double outward = 0.0;
    double radius = 0.0;
};

// The rays running on out of both ends cross ahead of both: one arc at that corner joins them.
bool EndsFaceEachOther(const EndPose& a, const EndPose& b);

// Two arcs tangent to each other (a straight where one would not turn) from a to b, in the order of
// travel, graded evenly from a's height to b's; empty when no such pair exists (ends that coincide).
// Of the many pairs: the one that winds least while neither arc is tighter than leastRadius nor than
// the tighter curve the ends leave (when such a pair exists), and then the widest.
std::vector<std::unique_ptr<WZObject>> BiarcBetween(IDocumentModel* doc, const EndPose& a, const EndPose& b,
                                                    double leastRadius);

} // namespace qvx::track
