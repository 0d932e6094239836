#pragma once
// A car's body: a copy of the car in its own frame (first pivot at the origin, the car along y,
// level, resting on the railhead), with its couplers found and aimed along the car and its trucks
// square to it. The car and its body point at each other, and so do their member groups.

class WZGroup;
class WZObject;

namespace qvx {

// Builds the car's body and keeps it in the car's record. Null without a record, for a truck or
// when either pivot is missing. In 3D mode an existing body is kept; otherwise it is made again.
WZGroup* BuildCarBody(WZGroup& car);
// Car and body point at each other, and each member group of the car at the body's group of the
// same number; the body is marked as following its car.
void LinkCarBody(WZGroup& car);
// Points the coupler line from its start along the car (away from the nearer pivot's side) turned
// by angle, keeping its plan length and end height.
void AimCoupler(WZGroup& car, WZObject& coupler, double angle);

} // namespace qvx
