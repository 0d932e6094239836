#include "objects/DrawContext.h"

#include "objects/WZObject.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"

CDrawContext::~CDrawContext() = default;

POINT CDrawContext::WorldToPlan(const WZVector3& p) const
{
    const double z = Zoom();
    double u = p.x;
    double v = p.y;
    switch (mViewDirection) {
    case 0: u = p.y; v = p.z; break;
    case 1: u = -p.x; v = p.z; break;
    case 3: u = -p.y; v = p.z; break;
    case 4: u = p.x; v = p.z; break;
    case 5: u = -p.x; v = p.y; break;
    default: break;
    }
    return POINT{WZObject::ToLogical(u * z), WZObject::ToLogical(v * z)};
}

WZVector3 CDrawContext::DeviceToWorld(CPoint device) const
{
    const double z = Zoom();
    return WZVector3(device.x / z, device.y / z, 0.0);
}

double CDrawContext::PickTolerance(bool handleMode) const
{
    return HalfPixelPickTolerance(mZoom, handleMode);
}

void CDrawContext::DrawLine2D(CDC* dc, int x1, int y1, int x2, int y2) const
{
    if (dc == nullptr)
        return;
    dc->MoveTo(x1 - mScrollOrigin.x, y1 - mScrollOrigin.y);
    dc->LineTo(x2 - mScrollOrigin.x, y2 - mScrollOrigin.y);
}

void CDrawContext::LogicalToScrolledPoints(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        points[i].x -= mScrollOrigin.x;
        points[i].y -= mScrollOrigin.y;
    }
}

double HalfPixelPickTolerance(double zoom, bool handleMode)
{
    const double pixels = handleMode ? 1.0 : 0.5;
    if (!(zoom > 0.0))
        return 9.9e10;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int precision = prefs != nullptr ? prefs->mPrecisionToSelect : 0;
    const double factor = precision == 1 ? 1.5 : precision == 2 ? 2.0 : 1.0;
    return pixels / zoom * factor;
}
