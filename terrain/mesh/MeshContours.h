#pragma once
// Contour lines of a mesh surface: the surface cut by horizontal planes at regular elevations, the
// crossing segments of every face chained into lines, closed lines ending on their first point.

#include "foundation/Progress.h"
#include "foundation/WZVector3.h"

#include <vector>

class MeshSurface;

namespace qvx {

constexpr int kMaxContourLevels = 10000;

struct ContourLine {
    int level = 0;  // counted from the lowest elevation
    std::vector<WZVector3> points;
};

enum class ContourResult { Made, Refused, Cancelled };

// Levels at lowest, lowest + spacing, ... below the maximum. Refused when a value is not a finite
// number, the spacing is not above 0 or the range holds more than kMaxContourLevels levels. The
// faces are walked once for all levels; the progress counts the nodes walked and may cancel.
ContourResult TraceContours(const MeshSurface& surface, double lowest, double maximum, double spacing,
                            std::vector<ContourLine>& lines, IProgress* progress);

}  // namespace qvx
