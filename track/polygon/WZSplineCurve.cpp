#include "track/polygon/WZSplineCurve.h"

WZSplineCurve::WZSplineCurve(int capacity)
{
    mPath.Init(capacity, false);
    mPath.SetTension(1.0);
}

void WZSplineCurve::AddControlPoint(const WZVector3& p)
{
    mPath.AddNode(p);
}

bool WZSplineCurve::Fit()
{
    mPath.SetClosed(closed);
    mPath.SetFitMethod(mode <= 1 ? mode : 2);
    const int fitted = mode <= 1 ? mPath.FitBisector() : mPath.Fit(false);
    if (fitted == 0 && mPath.GetCount() < 2)
        return false;
    length = mPath.GetChordTotal();
    return length > 0.0;
}

WZVector3 WZSplineCurve::Evaluate(double t, double& curvature) const
{
    WZVector3 point;
    curvature = 0.0;
    mPath.Evaluate(t, &curvature, nullptr, nullptr, point);
    return point;
}

double WZSplineCurve::Scale() const
{
    return length > 0.0 ? 1.0 / length : 0.0;
}
