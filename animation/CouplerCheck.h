#pragma once
// Whether two neighbouring cars are still within reach of each other's couplers: links that are out
// of reach are dropped from the records.

class WZGroup;

namespace qvx {

// Checks the links between car (number n) and other (number m). Two couplers are within reach when
// their starts lie closer in plan than twice the sum of their lengths. The front links checked only
// ever drop this car's links (apart from a car the other names on both sides); the rear check may
// also drop the other car's.
void CheckCouplingWith(WZGroup& car, WZGroup& other);

} // namespace qvx
