#pragma once
// How much of a car the 3D view draws at the distance it is seen from: its trucks only while it is
// near, its coupler lines never as members but as plain lines while it is nearer still.

#include "objects/GroupAnimationOperations.h"

class CDrawContext;
class WZGroup;

namespace qvx {

// Trucks are drawn while the car's distance measure is below this.
constexpr double kTruckDetailLimit = 700.0;
// Coupler lines are drawn while the square root of the longer coupler's length times this, over the
// projection factor, exceeds the distance measure.
constexpr double kCouplerDetailFactor = 400.0;

// The projection factor of a view: 1 at a 40 degree cone, less for a narrower one (which shows
// things larger), 1 when the view has no cone.
double ProjectionFactor(const CDrawContext& view);
// The car's distance measure: the model scale times the projection factor times the squared
// distance from the eye to the car's middle.
double CarDistanceMeasure(const WZGroup& car, const CDrawContext& view);
// What a car leaves out at a distance measure; the trucks are its first two member trucks.
CarDetail CarDetailAt(const WZGroup& car, double distance, double projection);
// The car's couplers as plain lines in their own colours.
void DrawCouplerLines(WZGroup& car, const CDrawContext& view);

} // namespace qvx
