#pragma once
// Whether two neighbouring cars are still within reach of each other's couplers: links that are out
// of reach are dropped from the records.

class CObList;
class WZGroup;

namespace qvx {

// Checks the links between car (number n) and other (number m). Two couplers are within reach when
// their starts lie closer in plan than twice the sum of their lengths. The front links checked only
// ever drop this car's links (apart from a car the other names on both sides); the rear check may
// also drop the other car's.
void CheckCouplingWith(WZGroup& car, WZGroup& other);

// Drops every link of the cars of the list (the top-level objects) that names no car of the list, or
// a car that does not name it back: couplings read from a file are kept only where both cars agree.
void DropOneSidedCouplings(const CObList& objects);

} // namespace qvx
