#pragma once
// The arithmetic of the contour-line profile graph: the height range kept around the vertices, the
// plot box with its scales, the grid heights and the heights a drag or a snap gives. Kept apart from
// the window so that degenerate profiles (no length, one height, a tiny window) can be tried alone.

#include "platform/core/Afx.h"
#include "platform/gdi/Geometry.h"

#include <span>
#include <vector>

namespace qvx::ui {

struct ContourHeightRange {
    double minimum = 0.0;
    double maximum = 0.0;
    bool lockMin = false;
    bool lockMax = false;
};

// Unlocked limits move out to the grid (half feet, or quarter metres when metric) so that every
// height lies inside; a range left empty gets one step above its minimum.
ContourHeightRange WidenedRange(ContourHeightRange range, std::span<const double> heights, bool metric);

// The nearest multiple of the step, halves away from zero; no snapping for a step that is not positive.
double SnappedHeight(double height, double step);

// The labelled grid heights (metres) that lie within the range.
std::vector<double> GridHeights(const ContourHeightRange& range, bool metric);

struct ContourPlot {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    double horizontalScale = 0.0; // pixels per metre along the line; 0 for a line of no length
    double verticalScale = 0.0;   // pixels per metre of height
    double minimum = 0.0;
    double maximum = 0.0;

    int XAt(double distance) const;
    int YAt(double height) const;
    // The height a marker dragged to y stands for, within the range.
    double HeightAtY(int y) const;
};

// The plot inside the graph's frame, left of it room for labels labelWidth wide.
ContourPlot MakeContourPlot(const RECT& frame, int labelWidth, double length, const ContourHeightRange& range);

} // namespace qvx::ui
