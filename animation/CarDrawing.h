#pragma once
// How much of a car the 3D view draws at the distance it is seen from: its trucks only while it is
// near, its coupler lines never as members but as plain lines while it is nearer still.

#include "objects/GroupAnimationOperations.h"

class CDrawContext;
class WZGroup;

namespace qvx {

// The detail table, one column per "Truck Visibility" choice ("Nearest", "Typical", "Farthest",
// "Always"). Trucks are drawn while the car's distance measure is below the first row's entry; coupler
// lines while the square root of the longer coupler's length times the second row's entry, over the
// projection factor, exceeds the distance measure.
struct CarDetailLimits {
    double trucks;
    double couplers;
};
inline constexpr double kAlwaysDrawn = 1e300;
inline constexpr CarDetailLimits kCarDetailTable[4] = {
    {250.0, 150.0}, {700.0, 400.0}, {2000.0, 1200.0}, {kAlwaysDrawn, kAlwaysDrawn}};
// The column the preference chooses (out-of-range values held to the ends).
const CarDetailLimits& CarDetailLimitsFor(int truckVisibility);

// The projection factor of a view: 1 at a 40 degree cone, less for a narrower one (which shows
// things larger), 1 when the view has no cone.
double ProjectionFactor(const CDrawContext& view);
// The car's distance measure: the model scale times the projection factor times the squared
// distance from the eye to the car's middle.
double CarDistanceMeasure(const WZGroup& car, const CDrawContext& view);
// What a car leaves out at a distance measure; the trucks are its first two member trucks.
CarDetail CarDetailAt(const WZGroup& car, double distance, double projection, const CarDetailLimits& limits);
// The car's couplers as plain lines in their own colours.
void DrawCouplerLines(WZGroup& car, const CDrawContext& view);

} // namespace qvx
