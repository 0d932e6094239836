/*
 * Maps plan points back to model space and measures distances in the plane of a view, where the
 * coordinate along the viewing axis is ignored. The visible rectangle becomes a bounding circle or
 * box, and a bounding sphere is then tested against it in that plane. The box takes its centre
 * from the circle routine, so both treat the mirrored horizontal axis alike. Nothing is stored
 * between calls.
 */
#include "foundation/PlanProjection.h"

#include <cmath>
#include <limits>

namespace {

bool IsView(int view)
{
    return view >= 0 && view <= 5;
}

// The horizontal axis of views 1, 3 and 5 runs against the model axis.
bool NegatesHorizontal(int view)
{
    return view == 1 || view == 3 || view == 5;
}

}  // namespace

int DeviceToModel(const PlanPair& device, double zoom, double third, int view, WZVector3& out)
{
    if (!IsView(view))
        return view;
    const double a = zoom != 0.0 ? device.x / zoom : 0.0;
    const double b = zoom != 0.0 ? device.y / zoom : 0.0;
    switch (view) {
    case 0: out = {third, a, b}; break;
    case 1: out = {-a, third, b}; break;
    case 2: out = {a, b, third}; break;
    case 3: out = {third, -a, b}; break;
    case 4: out = {a, third, b}; break;
    default: out = {-a, b, third}; break;
    }
    return view;
}

double PlaneDistanceSquared(const WZVector3& a, int view, const WZVector3& b)
{
    const WZVector3 d = a - b;
    switch (view) {
    case 0:
    case 3: return d.y * d.y + d.z * d.z;
    case 1:
    case 4: return d.x * d.x + d.z * d.z;
    default: return d.x * d.x + d.y * d.y;
    }
}

double PlaneDistance(const WZVector3& a, int view, const WZVector3& b)
{
    return std::sqrt(PlaneDistanceSquared(a, view, b));
}

double PointSegmentDistance(const WZVector3& a, const WZVector3& b, const WZVector3& p, int view, bool clamp)
{
    WZVector3 ab = b - a;
    if (clamp) {
        const double lengthSq = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
        const WZVector3 ap = p - a;
        const double t = lengthSq > 0.0 ? (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / lengthSq : 0.0;
        // Written as a negation so that a t that is not a number also takes the end-point branch.
        // A segment of no length has t = 0 and gives the distance to a.
        if (!(t > 0.0 && t < 1.0)) {
            const WZVector3 pa = a - p, pb = b - p;
            const bool nearA = pa.x * pa.x + pa.y * pa.y + pa.z * pa.z <= pb.x * pb.x + pb.y * pb.y + pb.z * pb.z;
            return PlaneDistanceSquared(nearA ? a : b, view, p);
        }
    }
    WZVector3 pa = a - p;
    // The axis the view looks along does not count.
    double* hiddenAb = view == 0 || view == 3 ? &ab.x : view == 2 || view == 5 ? &ab.z : &ab.y;
    double* hiddenPa = view == 0 || view == 3 ? &pa.x : view == 2 || view == 5 ? &pa.z : &pa.y;
    *hiddenAb = *hiddenPa = 0.0;
    const double lengthSq = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    if (lengthSq <= 1e-32)
        return PlaneDistanceSquared(a, view, p);
    // The length of the cross product is the parallelogram's area, base times height, so its
    // square over the squared base is the squared distance.
    const WZVector3 cross(pa.y * ab.z - pa.z * ab.y, pa.z * ab.x - pa.x * ab.z, pa.x * ab.y - pa.y * ab.x);
    return (cross.x * cross.x + cross.y * cross.y + cross.z * cross.z) / lengthSq;
}

ViewCircle ViewBoundingCircle(double left, double top, double right, double bottom, int view)
{
    double h = (left + right) / 2.0;
    const double v = (top + bottom) / 2.0;
    // The rectangle is in plan coordinates, so the sign is turned back to reach the model: 2 to 6
    // in view 1 gives x = -4.
    if (NegatesHorizontal(view))
        h = -h;
    ViewCircle circle;
    switch (view) {
    case 0:
    case 3: circle.centre = {0.0, h, v}; break;
    case 1:
    case 4: circle.centre = {h, 0.0, v}; break;
    default: circle.centre = {h, v, 0.0}; break;
    }
    const double w = (left - right) / 2.0;
    const double t = (top - bottom) / 2.0;
    // Half the diagonal, so the corners lie on the circle: a rectangle of 6 by 8 gives 5.
    circle.radius = std::sqrt(w * w + t * t);
    return circle;
}

bool CircleReachesView(const ViewCircle& circle, int view, const WZVector3& centre, double radius)
{
    return PlaneDistance(centre, view, circle.centre) <= circle.radius + radius;
}

ViewBox ViewBoundingBox(double left, double top, double right, double bottom, int view)
{
    ViewBox box;
    box.centre = ViewBoundingCircle(left, top, right, bottom, view).centre;
    // The absolute value lets the sides come in either order.
    box.halfWidth = std::fabs(right - left) / 2.0;
    box.halfHeight = std::fabs(bottom - top) / 2.0;
    return box;
}

bool BoxReachesView(const ViewBox& box, int view, const WZVector3& centre, double radius)
{
    const WZVector3 d = centre - box.centre;
    double across = d.x;
    double down = d.y;
    switch (view) {
    case 0:
    case 3:
        across = d.y;
        down = d.z;
        break;
    case 1:
    case 4: down = d.z; break;
    default: break;
    }
    // Near a corner this accepts a sphere that just misses the rectangle, but it does not reject
    // one that reaches it.
    return std::fabs(across) <= box.halfWidth + radius && std::fabs(down) <= box.halfHeight + radius;
}
