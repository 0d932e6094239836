#pragma once
// Small helpers shared by the document and the drawing code, with the system's fixed tolerances.

#include "foundation/WZVector3.h"

#include <cstdint>

// Two points coincide in plan below a squared distance of 1e-14 (the plan test's tolerance).
bool PointsCoincide2D(const WZVector3& a, const WZVector3& b);
// Squared distance below 1e-16 in the plane of a view orientation (0..5).
bool PointsCoincideInView(const WZVector3& a, const WZVector3& b, int view);
// Every component strictly between -1e10 and 1e10.
bool IsFinitePoint(const WZVector3& p);
// The foot of p on the line through s and e (not limited to the segment); s for a degenerate one.
WZVector3 ProjectPointOnSegmentLine(const WZVector3& s, const WZVector3& e, const WZVector3& p);
WZVector3 TriangleCentroid(const WZVector3& a, const WZVector3& b, const WZVector3& c);
// The model direction of a view orientation's horizontal axis.
WZVector3 ViewAxis(int view);

// Halves away from zero.
int NearestInt(double x);
double Clamp01(double x);
// True when the angles differ by less than the tolerance directly, within (-pi, pi], or within [0, 2pi).
bool AnglesEqual(double a, double b, double tolerance);

// A colour (red in the low byte) as grey: each channel weighted and rounded, their sum in all three;
// the top byte is kept.
std::uint32_t GreyColour(std::uint32_t colour, float weight = 0.3f);
