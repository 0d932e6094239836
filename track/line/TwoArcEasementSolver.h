#pragma once
// Lays the connecting straight of an easement connection between two arcs, so that each arc keeps
// room for an easement of a common length scale: a search over that scale, every step re-aiming
// the straight at both arcs pushed out by their easement shifts.

class WZCircle;
class WZLine;

class TwoArcEasementSolver {
public:
    static constexpr int kMaxSteps = 1000;
    // The search ends when one step moves the straight (or the gap) by no more than this.
    static constexpr double kSettled = 1e-10;

    // a: the arc at the straight's end; b: the arc at its start; factorA, factorB: their length factors.
    TwoArcEasementSolver(WZCircle& a, WZCircle& b, double factorA, double factorB);
    // Places the straight; rememberedShift is b's shift of the last step, carried from call to call.
    // Answers the steps taken; the straight keeps the last step's position.
    int Solve(WZLine& line, double& rememberedShift);
    // The change measure of the last step.
    double LastChange() const { return mChange; }
    // The easement lengths of the last step.
    double LengthA() const { return mLengthA; }
    double LengthB() const { return mLengthB; }

private:
    // Aims the straight at both arcs pushed out by the shifts of the lengths; answers a's shift.
    double PlaceBetween(WZLine& line, double& rememberedShift, double& shiftB) const;
    // Moves the shifts until the easements fitted to the straight have the wanted lengths.
    void CorrectShifts(WZLine& line, double shiftA, double shiftB) const;

    WZCircle& mA;
    WZCircle& mB;
    double mFactorA;
    double mFactorB;
    double mChange = 1.0;
    double mLengthA = 0.0;
    double mLengthB = 0.0;
};
