/*
 * Finds position, travel direction and signed curvature at a distance along a piece of track, with
 * a separate sampler for each family of geometry. SampleTrack picks the sampler by the piece's
 * class, or by its kind number for the parametric curves, and hands the result on only once it is
 * finite. Lines, arcs and spirals are worked out from their own geometry, while parametric curves
 * go through a chord table built afresh on each call. TrackPathLength tests the classes in the
 * same order and measures alike, so its result bounds the distances SampleTrack accepts.
 */
#include "track/TrackSample.h"

#include "objects/ObjectKinds.h"
#include "track/circle/WZHelix.h"
#include "track/line/WZLine.h"
#include "track/spiral/WZSpiral.h"

#include <array>
#include <cmath>

namespace qvx {

namespace {

bool IsFiniteVector(const WZVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Arcs and helices: the whole angle they turn through, counter-clockwise from the start angle.
double ArcAngle(const WZCircle& arc)
{
    if (const auto* helix = dynamic_cast<const WZHelix*>(&arc))
        return helix->TotalAngle();
    return arc.SingleSweep();
}

double ArcPathLength(const WZCircle& arc)
{
    // Unrolled, the path is the long side of a right triangle with the plan length and the climb
    // as its legs. Radius 100 turning through 0.3 gives 30 in plan, and with a rise of 40 the
    // length is 50.
    const double plan = arc.GetRadius() * ArcAngle(arc);
    const double rise = arc.GetEndPoint().z - arc.GetStartPoint().z;
    return std::sqrt(plan * plan + rise * rise);
}

bool SampleLine(const WZObject& line, int fromEnd, double d, TrackSample& out)
{
    const WZVector3 from = fromEnd == 0 ? line.GetStartPoint() : line.GetEndPoint();
    const WZVector3 to = fromEnd == 0 ? line.GetEndPoint() : line.GetStartPoint();
    double length = 0.0;
    const WZVector3 u = (to - from).NormalizeWithLength(length);
    // The negated test turns away a NaN length as well as a line whose ends coincide, which has no
    // direction.
    if (!(length > 0.0) || d > length)
        return false;
    out.point = from + u * d;
    out.direction = u;
    out.curvature = 0.0;
    return true;
}

bool SampleArc(const WZCircle& arc, int fromEnd, double d, TrackSample& out)
{
    const double radius = arc.GetRadius();
    const double angle = ArcAngle(arc);
    const double length = ArcPathLength(arc);
    if (!(radius > 0.0) || !(angle > 0.0) || !(length > 0.0) || d > length)
        return false;
    // Height grows evenly with the angle, so a share of the length is the same share of the sweep.
    // With length 200 and d 50, along is 0.25 from the start and 0.75 from the end.
    const double along = fromEnd == 0 ? d / length : 1.0 - d / length;
    const double theta = arc.GetArcStartAngle() + angle * along;
    const double z0 = arc.GetStartPoint().z;
    const double riseRate = (arc.GetEndPoint().z - z0) / angle;
    const WZVector3& c = arc.GetCentre();
    out.point = WZVector3(c.x + radius * std::cos(theta), c.y + radius * std::sin(theta), z0 + riseRate * angle * along);
    const double sign = fromEnd == 0 ? 1.0 : -1.0;
    // The derivative of the point by angle, reversed for travel from the end. All three parts are
    // per radian, so the slope is already in proportion before normalising.
    WZVector3 tangent(-radius * std::sin(theta) * sign, radius * std::cos(theta) * sign, riseRate * sign);
    out.direction = tangent.Normalize();
    // The sweep is counter-clockwise from the start, hence a left turn; met from the end it bends
    // right. Radius 50 gives 0.02 or -0.02.
    out.curvature = sign / radius;
    return true;
}

bool SampleSpiral(const WZSpiral& spiral, int fromEnd, double d, TrackSample& out)
{
    const double first = spiral.GetStartLength();
    const double last = spiral.GetLength();
    const double length = last - first;
    if (!(length > 0.0) || d > length)
        return false;
    // The spiral's own length scale may begin above 0. With first 20 and last 80, d 10 means s 30
    // from the start and 70 from the end.
    const double s = fromEnd == 0 ? first + d : last - d;
    double curvature = 0.0;
    out.point = spiral.PointAndCurvatureAt(s, curvature);
    WZVector3 tangent = spiral.TangentAt(s);
    // The plan part is brought to unit length before a height part is set, so that the latter acts
    // as a slope against it.
    tangent.z = 0.0;
    double planLength = 0.0;
    tangent = tangent.NormalizeWithLength(planLength);
    const double rise = (spiral.GetEndPoint().z - spiral.GetStartPoint().z) / last;
    tangent.z = rise;
    tangent.Normalize();
    out.direction = fromEnd == 0 ? tangent : tangent * -1.0;
    out.curvature = fromEnd == 0 ? curvature : -curvature;
    return planLength > 0.0;
}

// Clothoids, connection curves and splines: their own parameter 0..1, measured along by a table of
// chords fine enough that it differs from the path length by far less than a truck's placing needs.
constexpr int kParameterSteps = 128;

bool IsParametricKind(const WZObject& piece)
{
    const int kind = piece.GetKind();
    return kind == kKindClothoid || kind == kKindCurve || kind == kKindSpline;
}

WZVector3 PointAt(const WZObject& piece, double t)
{
    WZVector3 p;
    piece.PointAtParameter(p, std::clamp(t, 0.0, 1.0));
    return p;
}

// Entry i is the summed chord length from parameter 0 to i / 128, so entries never decrease and
// the last is the piece's length.
std::array<double, kParameterSteps + 1> ChordTable(const WZObject& piece)
{
    std::array<double, kParameterSteps + 1> table{};
    WZVector3 last = PointAt(piece, 0.0);
    for (int i = 1; i <= kParameterSteps; ++i) {
        const WZVector3 p = PointAt(piece, static_cast<double>(i) / kParameterSteps);
        table[i] = table[i - 1] + (p - last).Length();
        last = p;
    }
    return table;
}

// Signed plan curvature of the circle through three points (left turns positive).
double CurvatureThrough(const WZVector3& a, const WZVector3& b, const WZVector3& c)
{
    // The cross product is twice the triangle's signed area, and curvature is four times the area
    // over the product of the sides. Points (1,0), (0,1), (-1,0) give cross 2 and product 4, so 1.
    // Coinciding points give 0.
    const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    const double product = std::sqrt(WZVector3::PlanDistanceSq(a, b) * WZVector3::PlanDistanceSq(b, c) *
                                     WZVector3::PlanDistanceSq(a, c));
    return product > 0.0 ? 2.0 * cross / product : 0.0;
}

bool SampleParametric(const WZObject& piece, int fromEnd, double d, TrackSample& out)
{
    const auto table = ChordTable(piece);
    const double length = table.back();
    if (!(length > 0.0) || d > length)
        return false;
    const double s = fromEnd == 0 ? d : length - d;
    const auto it = std::upper_bound(table.begin(), table.end(), s);
    // The entry before the first one above s opens the chord that holds s. At s equal to the
    // length the search runs off the table, and the clamp brings it back to the last chord.
    const int i = std::clamp(static_cast<int>(it - table.begin()) - 1, 0, kParameterSteps - 1);
    const double span = table[i + 1] - table[i];
    // Interpolates within the chord: with 4.8 at entry 10, 5.3 at entry 11 and s 5.0, t is 10.4 /
    // 128.
    const double t = (i + (span > 0.0 ? (s - table[i]) / span : 0.0)) / kParameterSteps;
    constexpr double h = 0.25 / kParameterSteps;
    out.point = PointAt(piece, t);
    // Second-order differences, one-sided at the ends of the parameter range.
    WZVector3 tangent;
    if (t - h < 0.0)
        tangent = PointAt(piece, t + h) * 4.0 - out.point * 3.0 - PointAt(piece, t + 2 * h);
    else if (t + h > 1.0)
        tangent = out.point * 3.0 - PointAt(piece, t - h) * 4.0 + PointAt(piece, t - 2 * h);
    else
        tangent = PointAt(piece, t + h) - PointAt(piece, t - h);
    if (!(tangent.LengthSq() > 0.0))
        return false;
    tangent.Normalize();
    // The outer points lie one table step either side. Near an end the middle is moved inwards,
    // since PointAt clamps its parameter and two of the three points would otherwise coincide and
    // read as straight.
    const double middle = std::clamp(t, 4 * h, 1.0 - 4 * h);
    const double curvature =
        CurvatureThrough(PointAt(piece, middle - 4 * h), PointAt(piece, middle), PointAt(piece, middle + 4 * h));
    out.direction = fromEnd == 0 ? tangent : tangent * -1.0;
    out.curvature = fromEnd == 0 ? curvature : -curvature;
    return true;
}

} // namespace

bool SampleTrack(const WZObject& piece, int fromEnd, double d, TrackSample& out)
{
    if (!(d >= 0.0) || (fromEnd != 0 && fromEnd != 1))
        return false;
    // Sampled into a local, so the caller's out stays untouched whenever the answer is false.
    TrackSample sample;
    bool found = false;
    if (const auto* spiral = dynamic_cast<const WZSpiral*>(&piece))
        found = SampleSpiral(*spiral, fromEnd, d, sample);
    else if (const auto* arc = dynamic_cast<const WZCircle*>(&piece))
        found = SampleArc(*arc, fromEnd, d, sample);
    else if (dynamic_cast<const WZLine*>(&piece) != nullptr)
        found = SampleLine(piece, fromEnd, d, sample);
    else if (IsParametricKind(piece))
        found = SampleParametric(piece, fromEnd, d, sample);
    if (!found || !IsFiniteVector(sample.point) || !IsFiniteVector(sample.direction) || !std::isfinite(sample.curvature))
        return false;
    out = sample;
    return true;
}

double TrackPathLength(const WZObject& piece)
{
    if (const auto* spiral = dynamic_cast<const WZSpiral*>(&piece))
        return std::max(0.0, spiral->GetLength() - spiral->GetStartLength());
    if (const auto* arc = dynamic_cast<const WZCircle*>(&piece))
        return ArcPathLength(*arc);
    if (dynamic_cast<const WZLine*>(&piece) != nullptr)
        return (piece.GetEndPoint() - piece.GetStartPoint()).Length();
    if (IsParametricKind(piece)) {
        const double length = ChordTable(piece).back();
        return std::isfinite(length) ? length : 0.0;
    }
    return 0.0;
}

} // namespace qvx
