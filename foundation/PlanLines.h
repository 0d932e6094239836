#pragma once
// Plan intersection of two lines given by their end points, and the small numeric and text helpers
// of the part-library sections and the track and polygon code.

#include "foundation/WZVector3.h"

#include <string>

namespace qvx {

// Result of IntersectLines2D and LineSlope when the plan lines are parallel or vertical.
constexpr int kLinesParallel = 3;

// Intersects the unbounded plan lines a0-a1 and b0-b1: 0 with the point in out, or kLinesParallel.
// The height is taken along a at the plan distance from a0; out.z stays as the caller set it when a
// has no length.
int IntersectLines2D(WZVector3& out, const WZVector3& a0, const WZVector3& a1, const WZVector3& b0,
                     const WZVector3& b1);

// (y1 - y0) / (x1 - x0) into slope: 0, or kLinesParallel (slope untouched) for a vertical line.
int LineSlope(double& slope, double x0, double y0, double x1, double y1);

// Arc sine and arc cosine in radians with the argument clamped to -1..1.
double ClampedAsin(double x);
double ClampedAcos(double x);
double ClampToRange(double value, double low, double high);

// Removes leading and trailing spaces and tabs.
std::string TrimBlanks(const std::string& text);
// Removes a trailing line break: one or two of carriage return and line feed.
void DropTrailingLineBreak(std::string& text);

} // namespace qvx
