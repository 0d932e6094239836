#pragma once
// The builders of a turnout's parts, one per type, working in the turnout's own frame (origin at
// its start, the through route along +x) and placing the parts turned by its heading.

#include "foundation/WZVector3.h"

#include <initializer_list>

class WZTurnout;
class WZTurnoutData;

class TurnoutGeometry {
public:
    // olderDocument: the turnout is being read from a document older than version 189, whose
    // curved turnouts placed the frog by another rule.
    explicit TurnoutGeometry(WZTurnout& turnout, bool olderDocument = false);

    // Builds the parts of the record's type (an unknown type as Straight); 0, or 5032 with the
    // parts untouched when the record gives no geometry.
    int Build(WZTurnoutData& d);

    // The closure curve fit for radius r between the through route and a leg from (x1, 0) at
    // the angle side * alpha: the tangent points on the through route and on the leg and the
    // centre, in the local frame. tries is the number of radii tried (at most 998).
    struct Fit {
        double radius;
        WZVector3 onMain;
        WZVector3 onLeg;
        WZVector3 centre;
        int tries;
    };
    static Fit FitClosureCurve(double r, double x1, double alpha, double side, double legEndX,
                               double minX, bool limitToLeg);

private:
    WZVector3 Place(double x, double y, double z) const;
    double PlaceAngle(double a) const;
    void Line(int slot, WZVector3 a, WZVector3 b);
    void Arc(int slot, WZVector3 centre, double r, double a0, double a1, double z0, double z1);
    void ArcThrough(int slot, WZVector3 centre, double r, WZVector3 start, WZVector3 end);
    void Empty(std::initializer_list<int> slots);

    int BuildStraight(WZTurnoutData& d);
    void BuildSecondRoute(WZTurnoutData& d, bool wye);
    int BuildSnap(WZTurnoutData& d);
    int BuildOffset(WZTurnoutData& d);
    int BuildCurved(WZTurnoutData& d);
    int BuildCrossing(WZTurnoutData& d, int type);
    void SlipCurve(int slot, double tangentX, bool below, double alpha, double x1);

    WZTurnout& mTurnout;
    bool mOlderDocument;
    double mX0 = 0.0;
    double mY0 = 0.0;
    double mZ0 = 0.0;
    double mZE = 0.0;
    double mCos = 1.0;
    double mSin = 0.0;
};
