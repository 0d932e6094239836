/*
 * Gives the connection curve its arithmetic as free functions that return new values or write
 * through a reference. The unit vector functions all rest on NormaliseWithLength and so share its
 * rule for short vectors, and the point distance is the root of the squared one. Degenerate input
 * yields a fixed fallback, such as the start point, -1 or the unchanged vector, in place of a
 * division by zero.
 */
#include "track/curve/CurveGeometry.h"

#include "foundation/WZMatrix.h"
#include "objects/WZObject.h"
#include "track/spiral/WZSpiral.h"

#include <algorithm>
#include <cmath>

namespace qvx::curve {

namespace {

constexpr double kInvalidLimit = 1e10;
// Both limits are compared with squared lengths, so they stand for lengths of 1e-8 and 1e-16.
constexpr double kShortSq = 1e-16;
constexpr double kDegenerateSq = 1e-32;

// Returns a reference so that the caller can change the coordinate in place; an axis other than 0
// or 1 means z.
double& Axis(WZVector3& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

} // namespace

WZVector3 InterpolatePoints(const WZVector3& a, const WZVector3& b, double t)
{
    return a * (1.0 - t) + b * t;
}

WZVector3 MidPoint(const WZVector3& a, const WZVector3& b)
{
    return (a + b) * 0.5;
}

WZVector3 SegmentPointAt(const Segment& s, double t)
{
    return s.a + (s.b - s.a) * t;
}

WZVector3 SegmentMidPoint(const Segment& s)
{
    return MidPoint(s.a, s.b);
}

Segment MakeSegment(const WZVector3& a, const WZVector3& b)
{
    return Segment{a, b};
}

WZVector3 ScalePointAbout(const WZVector3& p, const WZVector3& c, double k)
{
    return c + (p - c) * k;
}

Segment ScaleSegment(const Segment& s, const WZVector3& c, double k)
{
    return Segment{ScalePointAbout(s.a, c, k), ScalePointAbout(s.b, c, k)};
}

WZVector3 ScalePointAxis(const WZVector3& p, int axis, double c, double k)
{
    WZVector3 out = p;
    double& v = Axis(out, axis);
    // With c = 2 and k = 3, a coordinate of 5 moves to 2 + 3 * 3 = 11.
    v = c + (v - c) * k;
    return out;
}

Segment ScaleSegmentAxis(const Segment& s, int axis, double c, double k)
{
    return Segment{ScalePointAxis(s.a, axis, c, k), ScalePointAxis(s.b, axis, c, k)};
}

namespace {

WZVector3 TurnZ(const WZVector3& p, const WZVector3& c, double k, double s)
{
    // With k = 0 and s = 1 the point one unit along x from c lands one unit along y from it, a
    // counter-clockwise quarter turn.
    return {c.x + (p.x - c.x) * k - (p.y - c.y) * s, c.y + (p.y - c.y) * k + (p.x - c.x) * s, p.z};
}

} // namespace

Segment RotateSegmentZ(const Segment& s, const WZVector3& c, double k, double sn)
{
    return Segment{TurnZ(s.a, c, k, sn), TurnZ(s.b, c, k, sn)};
}

Segment RotateSegmentX(const Segment& s, const WZVector3& c, double k, double sn)
{
    return Segment{RotatePointX(s.a, c, k, sn), RotatePointX(s.b, c, k, sn)};
}

Segment RotateSegmentY(const Segment& s, const WZVector3& c, double k, double sn)
{
    return Segment{RotatePointY(s.a, c, k, sn), RotatePointY(s.b, c, k, sn)};
}

// a is the cosine and b the sine; a = 0, b = 1 takes the y axis to minus z.
WZVector3 RotateVectorX(const WZVector3& v, double a, double b)
{
    return {v.x, a * v.y + b * v.z, a * v.z - b * v.y};
}

// Here a = 0, b = 1 takes the x axis to plus z.
WZVector3 RotateVectorY(const WZVector3& v, double a, double b)
{
    return {a * v.x - b * v.z, v.y, a * v.z + b * v.x};
}

Segment TransformSegment(const Segment& s, const WZMatrix& m)
{
    Segment out = s;
    WZMatrix::TransformPoint(out.a, m);
    WZMatrix::TransformPoint(out.b, m);
    return out;
}

WZVector3 PlanProjectOnSegment(const Segment& s, const WZVector3& p)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double lengthSq = dx * dx + dy * dy;
    if (!(lengthSq > kDegenerateSq))
        return s.a;
    // t is not clamped, so the foot may lie beyond an end: for a segment from (0, 0) to (10, 0)
    // and p = (15, 3), t is 1.5 and the result (15, 0).
    const double t = ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / lengthSq;
    return {s.a.x + dx * t, s.a.y + dy * t, s.a.z};
}

WZVector3 SegmentDirection(const Segment& s, double* length)
{
    double l = 0.0;
    const WZVector3 d = NormaliseWithLength(s.b - s.a, l);
    if (length != nullptr)
        *length = l;
    return d;
}

double SegmentLengthSquared(const Segment& s)
{
    return (s.b - s.a).LengthSq();
}

bool SegmentIsDegenerate(const Segment& s)
{
    return SegmentLengthSquared(s) < kShortSq;
}

// The result refers into s, so it is valid only as long as that segment lives.
const WZVector3& NearerSegmentEnd(const Segment& s, const WZVector3& p)
{
    return WZVector3::DistanceSq(s.b, p) < WZVector3::DistanceSq(s.a, p) ? s.b : s.a;
}

double PointSegmentDistanceSquared(const Segment& s, const WZVector3& p, bool clamp)
{
    const WZVector3 d = s.b - s.a;
    const double lengthSq = d.LengthSq();
    if (!(lengthSq > kDegenerateSq))
        return WZVector3::DistanceSq(p, s.a);
    const double t = WZVector3::Dot(p - s.a, d) / lengthSq;
    // For a segment from (0, 0, 0) to (10, 0, 0) and p = (13, 4, 0), t is 1.3: the clamped result
    // is 9 + 16 = 25, measured to the end, and the unclamped one 16, measured to the line.
    if (clamp && !(t > 0.0 && t < 1.0))
        return WZVector3::DistanceSq(p, NearerSegmentEnd(s, p));
    return WZVector3::DistanceSq(p, s.a + d * t);
}

double PointSegmentDistance(const Segment& s, const WZVector3& p, bool clamp)
{
    return std::sqrt(PointSegmentDistanceSquared(s, p, clamp));
}

double ClosestApproachOfLines(const Segment& first, const Segment& second, WZVector3& mid)
{
    const WZVector3 d1 = first.b - first.a;
    const WZVector3 d2 = second.b - second.a;
    if (d1.LengthSq() < kShortSq || d2.LengthSq() < kShortSq)
        return -1.0;
    const WZVector3 u1 = Normalise(d1), u2 = Normalise(d2);
    // For unit vectors the length of the cross product is the sine of the angle between them.
    if (WZVector3::Cross(u1, u2).Length() < 1e-13)
        return -1.0;
    // Parameters of the feet on the two lines of the common perpendicular.
    const WZVector3 w = first.a - second.a;
    const double b = WZVector3::Dot(u1, u2);
    const double d = WZVector3::Dot(u1, w), e = WZVector3::Dot(u2, w);
    const double denominator = 1.0 - b * b;
    // A sine just above 1e-13 passes the test before, yet b * b still rounds to 1, so this test is
    // what keeps the divisions below from a zero denominator.
    if (!(denominator > 0.0))
        return -1.0;
    // Example: the x axis and a line along y through (2, 3, 5) give b = 0, d = -2, e = -3, so s =
    // 2 and t = -3. The feet are (2, 0, 0) and (2, 0, 5), the distance 5 and mid (2, 0, 2.5).
    const double s = (b * e - d) / denominator;
    const double t = (e - b * d) / denominator;
    const WZVector3 p = first.a + u1 * s, q = second.a + u2 * t;
    mid = MidPoint(p, q);
    return WZVector3::Distance(p, q);
}

double PlanProjectionParameter(const WZObject& line, const WZVector3& p)
{
    const WZVector3& a = line.GetStartPoint();
    const WZVector3& b = line.GetEndPoint();
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSq = dx * dx + dy * dy;
    if (!(lengthSq > 1e-13))
        return 0.0;
    return ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq;
}

double PlanCross(const WZVector3& a, const WZVector3& b)
{
    // Negative when b lies counter-clockwise of a: (1, 0) and (0, 1) give -1, the opposite sign of
    // the usual cross product.
    return a.y * b.x - b.y * a.x;
}

WZVector3 NormaliseWithLength(const WZVector3& v, double& length)
{
    // Set before the short-vector test, so the caller gets the true length even when v comes back
    // unscaled.
    length = v.Length();
    if (!(v.LengthSq() >= kShortSq))
        return v;
    return v * (1.0 / length);
}

WZVector3 Normalise(const WZVector3& v)
{
    double length = 0.0;
    return NormaliseWithLength(v, length);
}

WZVector3 NormalisePlan(const WZVector3& v)
{
    return Normalise(WZVector3(v.x, v.y, 0.0));
}

WZVector3 UnitBisector(const WZVector3& a, const WZVector3& b)
{
    const WZVector3 sum = a + b;
    // Opposite directions have no bisector: (1, 0) and (-1, 0) add up to zero and give (0, -1).
    if (sum.LengthSq() < kShortSq)
        return NormalisePlan(WZVector3(-b.y, b.x, 0.0));
    return Normalise(sum);
}

bool ValueIsInvalid(double v)
{
    // Comparisons with NaN are false, so the negated range test counts NaN as invalid; the limits
    // themselves are valid.
    return !(v >= -kInvalidLimit && v <= kInvalidLimit);
}

double SanitiseValue(double v)
{
    return ValueIsInvalid(v) ? 0.0 : v;
}

bool PointIsInvalid(const WZVector3& p)
{
    return ValueIsInvalid(p.x) || ValueIsInvalid(p.y) || ValueIsInvalid(p.z);
}

bool SanitisePoint(WZVector3& p)
{
    // Has to be read before the next line overwrites the bad coordinates.
    const bool invalid = PointIsInvalid(p);
    p = {SanitiseValue(p.x), SanitiseValue(p.y), SanitiseValue(p.z)};
    return invalid;
}

bool NearlyEqual(double a, double b)
{
    // The tolerance is absolute: for values beyond about 1e5, neighbouring doubles lie further
    // apart than this, so only equal ones pass.
    return std::fabs(a - b) < 1e-11;
}

unsigned int BlendColor(unsigned int a, unsigned int b, double num, double den)
{
    // The root makes the blend rise fast at first: num / den = 0.25 gives f = 0.5, which turns
    // channels 0 and 200 into 100. A zero den or a negative ratio leaves a, and a ratio above 1 is
    // held by the clamp below.
    const double f = den != 0.0 && num / den > 0.0 ? std::sqrt(num / den) : 0.0;
    unsigned int out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        const double v = std::clamp(x + f * (y - x), 0.0, 255.0);
        out |= static_cast<unsigned int>(v) << shift;
    }
    return out;
}

float MaxFloat(float a, float b)
{
    return a > b ? a : b;
}

void MoveSpiralOriginTo(WZSpiral& spiral, const WZVector3& p)
{
    spiral.Translate(p - spiral.GetOrigin());
}

} // namespace qvx::curve
