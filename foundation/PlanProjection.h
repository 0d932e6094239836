#pragma once
// Projection of model points onto the plan for the six view directions 0..5:
// (y, z), (-x, z), (x, y), (-y, z), (x, z), (-x, y), scaled by the zoom (logical units per metre).
// Every plan mapping of the program goes through these two routines.

#include "foundation/WZVector3.h"

#include <cmath>
#include <cstdint>
#include <limits>

struct PlanPair {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

namespace qvx::detail {

inline std::int32_t Truncate(double v)
{
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(v))
        return 0;
    if (v <= lo)
        return std::numeric_limits<std::int32_t>::min();
    if (v >= hi)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

} // namespace qvx::detail

// Products are truncated toward zero; values beyond the 32-bit range are held at its ends. A view
// outside 0..5 leaves the output untouched. Inline: a large plan maps millions of points a paint.
inline PlanPair& ModelToDevice(double zoom, int view, PlanPair& out, const WZVector3& p)
{
    double a = 0.0, b = 0.0;
    switch (view) {
    case 0: a = p.y; b = p.z; break;
    case 1: a = -p.x; b = p.z; break;
    case 2: a = p.x; b = p.y; break;
    case 3: a = -p.y; b = p.z; break;
    case 4: a = p.x; b = p.z; break;
    case 5: a = -p.x; b = p.y; break;
    default: return out;
    }
    out.x = qvx::detail::Truncate(a * zoom);
    out.y = qvx::detail::Truncate(b * zoom);
    return out;
}
// The inverse: the plan point and the third coordinate (on the hidden axis) give a model point;
// returns the view. A view outside 0..5 leaves the output untouched; a zoom of 0 maps to 0.
int DeviceToModel(const PlanPair& device, double zoom, double third, int view, WZVector3& out);

// Distance of two model points in the plane a view shows: (y, z) for 0 and 3, (x, z) for 1 and 4,
// (x, y) for 2, 5 and anything else.
double PlaneDistanceSquared(const WZVector3& a, int view, const WZVector3& b);
double PlaneDistance(const WZVector3& a, int view, const WZVector3& b);
// Squared distance in the plane a view shows from p to the segment a..b: to the nearer end when
// clamped and p lies beyond an end (t outside (0, 1), measured in 3D), else to the line through the
// ends. A segment that is a point in the plane (one along the view axis) gives the distance to a.
double PointSegmentDistance(const WZVector3& a, const WZVector3& b, const WZVector3& p, int view, bool clamp);

// The circle round the visible part of the plan, in model metres.
struct ViewCircle {
    WZVector3 centre;
    double radius = 0.0;
};
// left, top, right, bottom: the visible logical rectangle divided by the zoom (plan metres).
ViewCircle ViewBoundingCircle(double left, double top, double right, double bottom, int view);
// Whether a bounding sphere (centre, radius) reaches into the circle in the plane of the view.
bool CircleReachesView(const ViewCircle& circle, int view, const WZVector3& centre, double radius);

// The visible part of the plan as a rectangle in the plane of the view: its centre in model metres
// and half its width and height. The circle round a wide window holds nearly twice its area.
struct ViewBox {
    WZVector3 centre;
    double halfWidth = 0.0;
    double halfHeight = 0.0;
};
// As ViewBoundingCircle, from the same rectangle.
ViewBox ViewBoundingBox(double left, double top, double right, double bottom, int view);
// Whether a bounding sphere reaches into the rectangle widened by its radius, in the plane of the view.
bool BoxReachesView(const ViewBox& box, int view, const WZVector3& centre, double radius);
