#pragma once
// Small value operations on points, vectors and segments (a segment is a start and an end point)
// that the connection curve uses. None keeps state.

#include "foundation/WZVector3.h"


struct WZMatrix;
class WZObject;
class WZSpiral;

namespace qvx::curve {

// A start point followed by an end point.
struct Segment {
    WZVector3 a;
    WZVector3 b;
};

WZVector3 InterpolatePoints(const WZVector3& a, const WZVector3& b, double t);
WZVector3 MidPoint(const WZVector3& a, const WZVector3& b);
WZVector3 SegmentPointAt(const Segment& s, double t);
WZVector3 SegmentMidPoint(const Segment& s);
Segment MakeSegment(const WZVector3& a, const WZVector3& b);

WZVector3 ScalePointAbout(const WZVector3& p, const WZVector3& c, double k);
Segment ScaleSegment(const Segment& s, const WZVector3& c, double k);
// axis 0, 1, 2: only that coordinate, c + (v - c) k.
WZVector3 ScalePointAxis(const WZVector3& p, int axis, double c, double k);
Segment ScaleSegmentAxis(const Segment& s, int axis, double c, double k);

// Rotations about a centre with a cosine k and a sine s: in the plan (Z), the (y, z) plane (X) and
// the (x, z) plane (Y).
Segment RotateSegmentZ(const Segment& s, const WZVector3& c, double k, double sn);
Segment RotateSegmentX(const Segment& s, const WZVector3& c, double k, double sn);
Segment RotateSegmentY(const Segment& s, const WZVector3& c, double k, double sn);
WZVector3 RotateVectorX(const WZVector3& v, double a, double b);
WZVector3 RotateVectorY(const WZVector3& v, double a, double b);

Segment TransformSegment(const Segment& s, const WZMatrix& m);

// The point of the segment's line nearest p in plan, with the segment start's height.
WZVector3 PlanProjectOnSegment(const Segment& s, const WZVector3& p);
// Unit vector from start to end; length gets the segment's length.
WZVector3 SegmentDirection(const Segment& s, double* length = nullptr);
double SegmentLengthSquared(const Segment& s);
bool SegmentIsDegenerate(const Segment& s);
// The end nearer p (the start on a tie).
const WZVector3& NearerSegmentEnd(const Segment& s, const WZVector3& p);
// Distance from p to the segment's line; with clamp, to the nearer end when the foot lies outside.
double PointSegmentDistanceSquared(const Segment& s, const WZVector3& p, bool clamp);
double PointSegmentDistance(const Segment& s, const WZVector3& p, bool clamp);

// -1 when either line is degenerate or the two are parallel; otherwise the length of their common
// perpendicular, whose midpoint goes to mid.
double ClosestApproachOfLines(const Segment& first, const Segment& second, WZVector3& mid);

// ((p - start) . (end - start)) / |end - start|^2 in plan for a line object; 0 for a point-like one.
double PlanProjectionParameter(const WZObject& line, const WZVector3& p);
double PlanCross(const WZVector3& a, const WZVector3& b);

// Unit vectors; the plan form drops z. Vectors shorter than 1e-16 are left as they are.
WZVector3 NormalisePlan(const WZVector3& v);
WZVector3 Normalise(const WZVector3& v);
WZVector3 NormaliseWithLength(const WZVector3& v, double& length);
// Along a + b of two unit vectors; a plan perpendicular of b when they cancel.
WZVector3 UnitBisector(const WZVector3& a, const WZVector3& b);

// Outside +-1e10 or not a number; the sanitising forms set such values to 0.
bool ValueIsInvalid(double v);
double SanitiseValue(double v);
bool PointIsInvalid(const WZVector3& p);
// True when a coordinate was replaced.
bool SanitisePoint(WZVector3& p);

bool NearlyEqual(double a, double b);
// Per channel a + sqrt(num / den) (b - a), truncated, of two packed 24-bit colours.
unsigned int BlendColor(unsigned int a, unsigned int b, double num, double den);
float MaxFloat(float a, float b);

// Moves a spiral by p minus its easement origin.
void MoveSpiralOriginTo(WZSpiral& spiral, const WZVector3& p);

} // namespace qvx::curve
