// WZSpline: plan and 3D drawing and the bounds every drawing relies on.

#include "track/spline/WZSpline.h"

int WZSpline::Draw2D(const CDrawContext&, CPen*, CDC*)
{
    return 0;
}

void WZSpline::Draw3D(CDrawContext&, int, COLORREF) {}

void WZSpline::GetBounds(const CDrawContext&)
{
    if (GetVertexCount() > 0) {
        mStart = ControlPoint(0);
        mEnd = ControlPoint(GetVertexCount() - 1);
    }
    Rebuild();
}

std::vector<WZSpline::Sample> WZSpline::SampleCurve(double, bool) const
{
    return {};
}
