#pragma once
// WZSplineCurve: the control-point curve record of polygon smoothing and of spline track: control
// points with their closed flag and fitting mode, fitted by the foundation's spline path and
// evaluated by fraction of its length. A spline also gives it end tangents, end curvatures and the
// options of its page; a zero vector means "not given".

#include "foundation/SplinePath.h"
#include "platform/core/Afx.h"

#include <vector>

class WZSplineCurve {
public:
    WZSplineCurve() = default;
    explicit WZSplineCurve(int capacity);
    void AddControlPoint(const WZVector3& p);
    // Fits the curve through the control points: modes 0 and 1 refine (1 with node-solving passes),
    // higher modes run the full fit. False when there is nothing to fit.
    bool Fit();
    // The point at fraction t of the curve, with its curvature.
    WZVector3 Evaluate(double t, double& curvature) const;
    // Fraction of the curve per metre of its length.
    double Scale() const;

    // ---------------------------------------------------------------- spline track
    // Sizes the arrays for n nodes and empties the curve (quintic: with end curvatures).
    int Size(int n, bool quintic);
    void FreeArrays();
    // Refits through the nodes added since Size by the fit of the spline type.
    void FitSpline();
    // Evaluates at a fraction of the length; the span index. Any output may be null.
    int EvaluateAt(double u, double* curvature, WZVector3* tangent, WZVector3* second, WZVector3& point) const;
    // The fraction whose point lies nearest p in the plan.
    double NearestFraction(const WZVector3& p) const;
    void ComputeLengths();
    int NodeCount() const { return mPath.GetCount(); }
    int NodeCapacity() const { return mPath.GetCapacity(); }
    const SplineNode& Node(int i) const { return mPath.Node(i); }
    void SetGivenNodeTangent(int i, const WZVector3& t) { mPath.SetGivenNodeTangent(i, t); }
    double Length3D() const { return mPath.GetSpatialLength(); }
    double Length2D() const { return mPath.GetPlanLength(); }
    bool IsQuintic() const { return mQuintic; }

    // Strictly inside +-1e10 on every axis, with a squared length above 1e-32.
    static bool IsUsable(const WZVector3& v);
    // Unit directions at the ends: the given tangent, else the end node's, else the end chord, else +x.
    WZVector3 StartDirection() const;
    WZVector3 EndDirection() const;
    // The outward heading at the start, and the heading at the end.
    double StartHeading() const;
    double EndHeading() const;
    // Writes a point at an index clamped into the control points.
    void SetControlPoint(int index, const WZVector3& p);
    void SetStartTangent(const WZVector3& t);
    void SetEndTangent(const WZVector3& t);
    void SetStartCurvature(const WZVector3& c);
    void SetEndCurvature(const WZVector3& c);
    // The plan part of the curvature vector to zero.
    void ClearStartCurvature() { mStartCurvature.x = mStartCurvature.y = 0.0; }
    void ClearEndCurvature() { mEndCurvature.x = mEndCurvature.y = 0.0; }

    bool closed = false;
    BYTE mode = 0;
    double length = 0.0;

    std::vector<WZVector3> mControlPoints;
    WZVector3 mStartTangent;
    WZVector3 mEndTangent;
    WZVector3 mStartCurvature;
    WZVector3 mEndCurvature;
    double mStraightenFraction = 0.5;
    double mFixedRadius = 0.0;
    double mMaxRadius = 0.0;
    BYTE mType = 0;
    BYTE mCatmullRom = 0;
    BYTE mStraighten = 0;
    BYTE mBendsPerSegment = 0;
    BYTE mOptimize = 0;
    BYTE mStartFree = 1;
    BYTE mEndFree = 1;
    BYTE mQuinticEnds = 0;
    BYTE m3DCurvature = 0;

private:
    SplinePath mPath;
    bool mQuintic = false;
};
