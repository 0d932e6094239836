#pragma once
// Plane curves solved numerically: the base of the clothoid, with a bracketed
// Newton iteration and an interval-halving search for the nearest point.

#include "foundation/WZVector3.h"

// Evaluation record filled by the curve and read by the solvers.
struct EquationPoint {
    WZVector3 difference;  // curve point minus query point
    WZVector3 query;       // query point in the curve's local frame
    WZVector3 point;       // curve point
    WZVector3 d1;          // unit tangent with respect to arc length
    WZVector3 d2;          // rate of change of the tangent
    double parameter = 0.0;
    double target = 0.0;
    double f = 0.0;       // difference . d1
    double fPrime = 0.0;  // difference . d2 + |d1|^2
    double direction = 1.0;
    double cosA = 1.0;
    double sinA = 0.0;
};

// Process-wide solver tolerance (1e-8 at start).
void SetSolverTolerance(double tolerance);
double GetSolverTolerance();

// Process-wide switch of the diagnostic beep on solver failures, and the hooks it uses.
void SetDiagBeep(int on);
void SetSolverBeepHooks(void (*beep)(int hz, int ms), bool (*drawingFrame)());

// Counters of the Newton solver shown by the diagnostics dialog.
struct SolverStatistics {
    double meanIterations = 0.0;
    long long totalIterations = 0;
    long long solves = 0;
    int failures = 0;
    bool reportFailures = false;
};
SolverStatistics GetSolverStatistics();
void ResetSolverStatistics();
void SetSolverReportFailures(bool on);

class CEquation {
public:
    using TermsFn = int (CEquation::*)(double s, EquationPoint& rec, double* distance);

    CEquation();
    virtual ~CEquation() = default;

    virtual int LocalPointAt(double s, WZVector3& out) = 0;
    virtual int PointAndCentreAt(double s, WZVector3& p, WZVector3* centre) = 0;
    virtual int Evaluate(double s, EquationPoint& rec) = 0;
    virtual int NearestPoint(const WZVector3& query, WZVector3& p, EquationPoint& rec, bool use3D) = 0;
    virtual int AddWorldOffsetAt(double s, WZVector3& p) = 0;
    virtual int EvaluateWorld(double s, WZVector3& p, EquationPoint& rec) = 0;
    virtual int DistanceTerms3D(double s, EquationPoint& rec, double* distance);
    virtual int DistanceTerms2D(double s, EquationPoint& rec, double* distance);
    virtual int SolveNewton(double& s, double lo, double hi, EquationPoint& rec, TermsFn terms);
    virtual int SolveByHalving(double& s, double lo, double hi, EquationPoint& rec, TermsFn terms);
    virtual int Update() = 0;
    virtual void FillFrame(EquationPoint& rec) const = 0;

    double GetCosAngle() const { return mCos; }
    double GetSinAngle() const { return mSin; }
    double GetAngle() const { return mAngle; }
    double GetTolerance() const { return mTolerance; }
    void SetTolerance(double t) { mTolerance = t; }
    void SetAngle(double angle, double sinA, double cosA)
    {
        mAngle = angle;
        mSin = sinA;
        mCos = cosA;
    }
    double GetDirection() const { return mDirection; }
    void SetDirection(double d) { mDirection = d; }
    void ReverseDirection() { mDirection = -mDirection; }
    bool IsReversed() const { return mDirection < 0.0; }

protected:
    double mDirection = 1.0;
    double mAngle = 0.0;
    double mSin = 0.0;
    double mCos = 1.0;
    double mTolerance;
};
