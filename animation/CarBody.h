#pragma once
// A car's body: a copy of the car in its own frame (first pivot at the origin, the car along y,
// level, resting on the railhead), with its couplers found and aimed along the car and its trucks
// square to it. The car and its body point at each other, and so do their member groups. The body
// holds no polygons: it shares its car's, which are most of a car's memory.

#include "foundation/WZVector3.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

class WZGroup;
class WZObject;

namespace qvx {

// One face of a pick box, corners in order around it.
using PickQuad = std::array<WZVector3, 4>;

// Half a car's pick box: both long sides, top, bottom and the outer end, drawn under the pick name
// of the coupler at that end.
struct CarPickHalf {
    int couplerNumber = 0;
    std::array<PickQuad, 5> faces;
};

// Builds the car's body and keeps it in the car's record. Null without a record, for a truck or
// when either pivot is missing. In 3D mode an existing body is kept; otherwise it is made again.
WZGroup* BuildCarBody(WZGroup& car);
// Car and body point at each other, and each member group of the car at the body's group of the
// same number; the body is marked as following its car.
void LinkCarBody(WZGroup& car);
// Points the coupler line from its start along the car (away from the nearer pivot's side) turned
// by angle, keeping its plan length and end height.
void AimCoupler(WZGroup& car, WZObject& coupler, double angle);

// The two halves of the box a click on a car in 3D hits (front half first): along the line
// between the coupler starts, each coupler's length past its end, as wide and tall as the body,
// from the railhead under the pivot nearer the front. None without a body, either coupler or
// either pivot. Outside 3D mode the record's pivots are looked up again first.
std::optional<std::array<CarPickHalf, 2>> CarPickBoxes(WZGroup& car);
// Draws those boxes under the car's and each coupler's pick names; false when the car has no
// record or no body (the car is then drawn as any group).
bool DrawCarPickBoxes(WZGroup& car);

// The car and the cars coupled to it, each once, from the car outwards (neighbours by number, found by
// the caller).
std::vector<const WZGroup*> TrainCars(const WZGroup& car, const std::function<const WZGroup*(int)>& carByNumber);

// The length of the car's train (model metres): per car, its trucks' starts apart plus both trucks'
// lengths, else its body's length, else its coupler starts apart; summed over the cars coupled to it
// (neighbours by number, found by the caller).
double TrainLength(const WZGroup& loco, const std::function<const WZGroup*(int)>& carByNumber);

} // namespace qvx
