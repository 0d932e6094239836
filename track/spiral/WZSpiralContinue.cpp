// WZSpiral::ContinueCurveAt: an easement that runs into a curve at one of its points.

#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"
#include "track/spiral/WZSpiral.h"

#include <algorithm>
#include <cmath>

namespace {

double PlanAngle(const WZVector3& v)
{
    return std::atan2(v.y, v.x);
}

// The unit plan vector from p toward the curve's centre of curvature there.
WZVector3 TowardCentre(const WZObject& curve, const WZVector3& p, const WZVector3& tangent, double radius)
{
    WZVector3 n(-tangent.y, tangent.x, 0.0);
    // A curve leaves its tangent on the side of its centre, so the foot of a point slightly ahead
    // on the tangent shows which side that is. At radius 100 the step is 0.01 and the foot lies
    // only about 5e-7 off the tangent, which is enough for a sign.
    const double h = std::min(0.01 * radius, 0.01);
    const WZVector3 ahead = p + WZVector3(tangent.x, tangent.y, 0.0) * h;
    WZVector3 onCurve;
    curve.NearestPointOnObject(onCurve, ahead);
    if ((onCurve.x - ahead.x) * n.x + (onCurve.y - ahead.y) * n.y < 0.0)
        n = n * -1.0;
    return n;
}

// Turns the spiral so that it leaves its end along the curve's direction, its end on p.
void PlaceEndOn(WZSpiral& spiral, const WZVector3& p, double direction)
{
    spiral.RefreshPlanBounds();
    const WZVector3 end = spiral.GetEndPoint();
    // Turning about the end leaves the spiral's own angle there at direction minus pi, so it runs
    // into p against the curve's tangent.
    spiral.RotateZByAngle(-(spiral.AngleAtPoint(end) - direction + M_PI), end);
    spiral.RefreshPlanBounds();
    const WZVector3 moved = spiral.GetEndPoint();
    // The refresh has recomputed the end after the turn, so the shift is measured from that point
    // and not from the pivot.
    spiral.Translate2D(p.x - moved.x, p.y - moved.y);
    spiral.RefreshPlanBounds();
}

} // namespace

WZSpiral* WZSpiral::ContinueCurveAt(const WZObject& curve, WZSpiral* spiral, const CurvePoint& at)
{
    const double curvature = curve.CurvatureAt(at.point);
    // The negated comparison makes a NaN curvature count as straight too.
    if (!(std::fabs(curvature) > 1e-12) || !std::isfinite(curvature))
        return spiral;
    const double radius = 1.0 / std::fabs(curvature);
    WZVector3 tangent;
    curve.TangentAtPoint(tangent, at.point);
    const double planLength = std::sqrt(tangent.PlanLengthSq());
    if (!(planLength > 1e-12))
        return spiral;
    tangent = WZVector3(tangent.x / planLength, tangent.y / planLength, 0.0);
    IDocumentModel* doc = curve.GetDocument();
    WZCircle arc(doc);
    arc.SetRadius(radius);
    arc.SetCentre(at.point + TowardCentre(curve, at.point, tangent, radius) * radius);
    const double length =
        qvx::track::ConnectionSettingsOf(doc).maxFactor * radius * at.percentage * 0.01;
    if (spiral == nullptr) {
        // The caller owns the new spiral.
        spiral = new WZSpiral(arc);
        if (doc != nullptr)
            doc->AssignObjectNumber(spiral, FALSE, nullptr);
    }
    spiral->mDoc = doc;
    // SetRadius limits the turn, which depends on the length, so the length goes in first.
    spiral->SetLength(length);
    spiral->SetRadius(radius);
    spiral->RefreshPlanBounds();
    const double direction = PlanAngle(tangent);
    PlaceEndOn(*spiral, at.point, direction);
    // With the right hand the end circle's centre falls on the arc's centre; with the wrong one it
    // lies across the tangent, two radii away. Flipping the hand moves the end and its direction,
    // so the placement is repeated.
    if (std::sqrt(WZVector3::PlanDistanceSq(spiral->mArcCentre, arc.GetCentre())) > 0.01 * length) {
        spiral->FlipHand();
        PlaceEndOn(*spiral, at.point, direction);
    }
    return spiral;
}
