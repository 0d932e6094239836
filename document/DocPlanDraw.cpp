// Plan drawing helpers of the document: the visible world rectangle, filled quadrilaterals and
// world segments in the current view direction.

#include "document/CDocInfo.h"

#include "foundation/CoordGuard.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"

#include <cmath>
#include <cstdlib>

namespace {

// The plane coordinates of a world point in a view direction (first axis, second axis); false for a
// direction outside 0..5.
bool Project(const WZVector3& p, int direction, double& u, double& v)
{
    switch (direction) {
    case 0: u = p.y; v = p.z; return true;
    case 1: u = -p.x; v = p.z; return true;
    case 2: u = p.x; v = p.y; return true;
    case 3: u = -p.y; v = p.z; return true;
    case 4: u = p.x; v = p.z; return true;
    case 5: u = -p.x; v = p.y; return true;
    default: return false;
    }
}

bool ReversesFirstAxis(int direction)
{
    return direction == 1 || direction == 3 || direction == 5;
}

} // namespace

void CDocInfo::SetVisibleRect(const RECT& client)
{
    if (mViewDirection < 0 || mViewDirection > 5 || !(mZoom > 0.0)) {
        mVisibleMin = mVisibleMax = mVisibleCentre = WZVector3();
        return;
    }
    // The scroll origin is the logical point at the window's top left; logical y grows upwards.
    const double width = std::abs(static_cast<double>(client.right) - client.left);
    const double height = std::abs(static_cast<double>(client.bottom) - client.top);
    double u0 = mScrollOrigin.x / mZoom;
    double u1 = (mScrollOrigin.x + width) / mZoom;
    if (ReversesFirstAxis(mViewDirection)) {
        const double lower = -u1;
        u1 = -u0;
        u0 = lower;
    }
    mVisibleMin = WZVector3(u0, (mScrollOrigin.y - height) / mZoom, 0.0);
    mVisibleMax = WZVector3(u1, mScrollOrigin.y / mZoom, 0.0);
    mVisibleCentre = (mVisibleMin + mVisibleMax) * 0.5;
}

void CDocInfo::DrawQuad(CDC* dc, const WZVector3 points[4]) const
{
    if (dc == nullptr)
        return;
    POINT mapped[4];
    for (int i = 0; i < 4; ++i) {
        double u = 0.0;
        double v = 0.0;
        if (!Project(points[i], mViewDirection, u, v))
            return;
        mapped[i].x = WZObject::ToLogical(u * mZoom) - mScrollOrigin.x;
        mapped[i].y = WZObject::ToLogical(v * mZoom) - mScrollOrigin.y;
    }
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs != nullptr && prefs->mIsWinNT != 0) {
        dc->Polygon(mapped, 4);
        dc->Polyline(mapped, 4);
        return;
    }
    // Older graphics coordinates are 16 bits wide: keep the corners within their range.
    POINT clamped[20];
    const int count = GdiClampPoints(clamped, mapped, 4);
    if (count < 2)
        return;
    dc->Polygon(clamped, count);
    dc->Polyline(clamped, count);
}

void CDocInfo::DrawPlanSegment(const WZVector3& a, const WZVector3& b, CDC* dc) const
{
    double u[2] = {0.0, 0.0};
    double v[2] = {0.0, 0.0};
    if (!Project(a, mViewDirection, u[0], v[0]) || !Project(b, mViewDirection, u[1], v[1]))
        return;
    LONG x[2];
    LONG y[2];
    for (int i = 0; i < 2; ++i) {
        x[i] = WZObject::ToLogical(u[i] * mZoom);
        y[i] = WZObject::ToLogical(-v[i] * mZoom);
        if (mPanOffsetSet) {
            x[i] += mPanOffset.x;
            y[i] += mPanOffset.y;
        }
    }
    DrawLine2D(dc, x[0], y[0], x[1], y[1]);
}
