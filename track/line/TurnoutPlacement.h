#pragma once
// What placing a turnout on a straight piece asks of the turnout: its type, its route pieces, its
// first connection point and the moves and refits that follow. The turnout class answers it.

#include "foundation/WZVector3.h"

class WZObject;

class ITurnoutPlacement {
public:
    virtual ~ITurnoutPlacement() = default;
    // The type code of the turnout's geometry record (2 and 3 cannot be placed on a line).
    virtual int GetTypeCode() const = 0;
    // The main and the diverging route piece (the diverging one may be null).
    virtual WZObject* MainLeg() = 0;
    virtual WZObject* DivergingLeg() = 0;
    virtual WZVector3 FirstConnection() const = 0;
    // Turns the turnout about its start point; moves it in plan. Both bound it again.
    virtual void RotateAboutStart(double angle) = 0;
    virtual void TranslatePlan(double dx, double dy) = 0;
    // Takes the heights of the track at p and refits itself to its main route.
    virtual void MatchHeightsAndRefit(const WZVector3& p) = 0;
};
