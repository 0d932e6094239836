#pragma once
// Smooth space curve through an ordered list of nodes: Hermite segments whose
// node tangents are estimated and solved, evaluated by fraction of chord length.

#include "foundation/WZVector3.h"

#include <cstdint>
#include <vector>

struct SplineNode {
    WZVector3 position;
    WZVector3 tangent;
    double segmentLength = 0.0;  // chord to the next node
    double loopExtent = 0.0;
    double largestCurvature = 0.0;
};

// Tridiagonal system sub x(i-1) + diag x(i) + super x(i+1) = rhs, solved in place.
struct TridiagonalSystem {
    explicit TridiagonalSystem(int n);
    int n;
    std::vector<double> sub, diag, super, rhs, scratch, solution;
    void Solve();
};

// Limits of the fraction step when a curve of length L is sampled about n times (n the detail), and
// the walk over the fractions 0..1 that drawing makes with them.
struct CurveStepLimits {
    CurveStepLimits(double length, double samples);
    // The step for a curvature: small curvatures step far, larger ones as the root of 1/k.
    double Step(double curvature) const;
    // Advances the position by the step for the curvature, clamped to the end; a position already at
    // the end goes past it, so that a walk while position <= end stops.
    double Next(double curvature);
    double curvatureConstant;
    double smallest;
    double largest;
    double step = 0.0;
    double position = 0.0;
    double end = 1.0;
};
using CurveDrawingStep = CurveStepLimits;

// Process-wide precision of the nearest-fraction search (1e-10 by default).
void SetCurveSearchPrecision(double precision);
double GetCurveSearchPrecision();

// Hermite blends with derivative outputs; any output pointer may be null.
void WZQuinticBlend(double t, const WZVector3& P0, const WZVector3& V0, const WZVector3& A0, const WZVector3& A1,
                    const WZVector3& V1, const WZVector3& P1, bool spatialCurvature, double* curvature,
                    WZVector3* tangent, WZVector3* third, WZVector3& point);
void WZCubicBlend(double t, const WZVector3& P0, const WZVector3& V0, const WZVector3& V1, const WZVector3& P1,
                  double* curvature, WZVector3* tangent, WZVector3* third, WZVector3& point);

class SplinePath {
public:
    int Init(int capacity, bool quintic);
    void AddNode(const WZVector3& p);
    int Fit(bool analyse);
    int FitBisector();
    void SetWeightedTangents();
    int Evaluate(double u, double* curvature, WZVector3* tangent, WZVector3* third, WZVector3& point) const;
    double ComputeLength(double* planLength);
    double NearestFraction2D(const WZVector3& q) const;
    double NearestFraction3D(const WZVector3& q) const;
    void NearestPoint2D(const WZVector3& q, WZVector3& out, double* fraction) const;
    int Analyse();
    double SolveTension(double a, double b);
    void Sample();
    void StartTangentEstimate(WZVector3& out) const;
    void EndTangentEstimate(WZVector3& out) const;

    // Settings.
    void SetClosed(bool on) { mClosed = on; }
    void SetCentralDifferences(bool on) { mCentral = on; }
    void SetOptimise(bool on) { mOptimise = on; }
    void SetAnalysisMode(int mode) { mAnalysisMode = mode; }
    void SetSolveTension(bool on) { mSolveTension = on; }
    void SetFitMethod(int method) { mFitMethod = method; }
    void SetTension(double t) { mTension = t; }
    void SetRadiusLimits(double r1, double r2)
    {
        mRadiusLimit[0] = r1;
        mRadiusLimit[1] = r2;
    }
    void SetGivenNodeTangent(int i, const WZVector3& t);
    // Overwrites the fitted tangent of an existing node.
    void SetNodeTangent(int i, const WZVector3& t)
    {
        if (i >= 0 && i < mCount)
            mNodes[static_cast<std::size_t>(i)].tangent = t;
    }
    void SetGivenStartTangent(const WZVector3& t) { mGivenStart = t; }
    void SetGivenEndTangent(const WZVector3& t) { mGivenEnd = t; }
    void SetEndSecondDerivatives(const WZVector3& start, const WZVector3& end)
    {
        mStartSecond = start;
        mEndSecond = end;
    }

    // Results.
    int GetCount() const { return mCount; }
    int GetCapacity() const { return mCapacity; }
    const SplineNode& Node(int i) const { return mNodes[static_cast<std::size_t>(i)]; }
    double GetChordTotal() const { return mChordTotal; }
    double GetFittedTotal() const { return mFittedTotal; }
    double GetSpatialLength() const { return mSpatialLength; }
    double GetPlanLength() const { return mPlanLength; }
    double GetLargestCurvature() const { return mLargestCurvature; }
    double GetLargestLoopExtent() const { return mLargestLoopExtent; }
    double GetTension() const { return mTension; }
    const std::vector<double>& SampleFractions() const { return mSampleFractions; }
    const std::vector<std::uint8_t>& SampleFlags() const { return mSampleFlags; }

private:
    // Totals the segments; false when there are too few nodes for anything more to fit.
    bool StartFit();
    void EstimateEnds();
    void SolveMagnitudesTwo();
    void SolveMagnitudesMany();
    int SegmentAt(double b) const;
    double NextStep(double curvature, const CurveStepLimits& limits) const;
    double NearestFraction(const WZVector3& q, bool spatial) const;
    void Refit();
    WZVector3 UnitChord(int i) const;

    std::vector<SplineNode> mNodes;
    std::vector<WZVector3> mGivenTangents;
    std::vector<double> mBefore;  // chord length before each node
    std::vector<double> mSampleFractions;
    std::vector<double> mSampleValues;
    std::vector<std::uint8_t> mSampleFlags;
    int mCapacity = 0;
    int mCount = 0;
    double mChordTotal = 0.0;
    double mFittedTotal = 0.0;
    double mLargestLoopExtent = 0.0;
    double mLargestCurvature = 0.0;
    double mTension = 0.0;
    double mRadiusLimit[2] = {0.0, 0.0};
    double mSpatialLength = 0.0;
    double mPlanLength = 0.0;
    bool mClosed = false;
    bool mCentral = false;
    bool mOptimise = false;
    int mAnalysisMode = 0;
    bool mSolveTension = false;
    int mFitMethod = 2;
    bool mQuintic = false;
    bool mBusy = false;
    WZVector3 mGivenStart;
    WZVector3 mGivenEnd;
    WZVector3 mStartSecond;
    WZVector3 mEndSecond;
};
