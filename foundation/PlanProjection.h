#pragma once
// Projection of model points onto the plan for the six view directions 0..5:
// (y, z), (-x, z), (x, y), (-y, z), (x, z), (-x, y), scaled by the zoom (logical units per metre).
// Every plan mapping of the program goes through these two routines.

#include "foundation/WZVector3.h"

#include <cstdint>

struct PlanPair {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Products are truncated toward zero; values beyond the 32-bit range are held at its ends. A view
// outside 0..5 leaves the output untouched.
PlanPair& ModelToDevice(double zoom, int view, PlanPair& out, const WZVector3& p);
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
