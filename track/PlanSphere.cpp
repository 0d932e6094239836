/*
 * Turns a rectangle in view units into an object's model-space centre and radius, dividing by the
 * zoom and zeroing the axis the view direction looks along.
 */
#include "track/PlanSphere.h"

#include <cmath>

void qvx::track::SetSphereFromPlanRect(WZObject& object, const CDrawContext& view, const RECT& r)
{
    const double zoom = view.Zoom();
    const double xl = r.left / zoom, xr = r.right / zoom, yt = r.top / zoom, yb = r.bottom / zoom;
    const double h = (xl + xr) * 0.5, v = (yt + yb) * 0.5;
    switch (view.mViewDirection) {
    case 0:
    case 3: object.mCenter = WZVector3(0.0, h, v); break;
    case 2:
    case 5: object.mCenter = WZVector3(h, v, 0.0); break;
    default: object.mCenter = WZVector3(h, 0.0, v); break;
    }
    // At zoom 1, a 6 by 8 rectangle gives 100 / 4 = 25, radius 5.
    object.mRadiusSq = ((xl - xr) * (xl - xr) + (yt - yb) * (yt - yb)) / 4.0;
    object.mRadius = std::sqrt(object.mRadiusSq);
}
