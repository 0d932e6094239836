#pragma once
// WZSplineCurve: the control-point curve record of polygon smoothing: control points with their
// closed flag and fitting mode, fitted by the foundation's spline path and evaluated by fraction.

#include "foundation/SplinePath.h"
#include "platform/core/Afx.h"

class WZSplineCurve {
public:
    explicit WZSplineCurve(int capacity);
    void AddControlPoint(const WZVector3& p);
    // Fits the curve through the control points: modes 0 and 1 refine (1 with node-solving passes),
    // higher modes run the full fit. False when there is nothing to fit.
    bool Fit();
    // The point at fraction t of the curve, with its curvature.
    WZVector3 Evaluate(double t, double& curvature) const;
    // Fraction of the curve per metre of its length.
    double Scale() const;

    bool closed = false;
    BYTE mode = 0;
    double length = 0.0;

private:
    SplinePath mPath;
};
