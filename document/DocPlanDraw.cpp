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

// Written only when a stored value changed, so that readers on other threads see no writes between
// changes.
const CDrawContext& CDocInfo::PlanContext() const
{
    if (mPlanContext.mZoom != mZoom)
        mPlanContext.mZoom = mZoom;
    if (mPlanContext.mViewDirection != mViewDirection)
        mPlanContext.mViewDirection = mViewDirection;
    if (mPlanContext.mColorMode != mColorMode)
        PrepareDrawContext(mPlanContext);
    return mPlanContext;
}

void CDocInfo::PrepareDrawContext(CDrawContext& view) const
{
    view.mColorMode = mColorMode;
}

void CDocInfo::SetVisibleRect(const CDrawContext& view, const RECT& client)
{
    const int direction = view.mViewDirection;
    const double zoom = view.mZoom;
    const POINT scroll = view.mScrollOrigin;
    if (direction < 0 || direction > 5 || !(zoom > 0.0)) {
        mVisibleMin = mVisibleMax = mVisibleCentre = WZVector3();
        return;
    }
    // The scroll origin is the logical point at the window's top left; logical y grows upwards.
    const double width = std::abs(static_cast<double>(client.right) - client.left);
    const double height = std::abs(static_cast<double>(client.bottom) - client.top);
    double u0 = scroll.x / zoom;
    double u1 = (scroll.x + width) / zoom;
    if (ReversesFirstAxis(direction)) {
        const double lower = -u1;
        u1 = -u0;
        u0 = lower;
    }
    mVisibleMin = WZVector3(u0, (scroll.y - height) / zoom, 0.0);
    mVisibleMax = WZVector3(u1, scroll.y / zoom, 0.0);
    mVisibleCentre = (mVisibleMin + mVisibleMax) * 0.5;
}

void CDocInfo::DrawQuad(const CDrawContext& view, CDC* dc, const WZVector3 points[4]) const
{
    if (dc == nullptr)
        return;
    POINT mapped[4];
    for (int i = 0; i < 4; ++i) {
        double u = 0.0;
        double v = 0.0;
        if (!Project(points[i], view.mViewDirection, u, v))
            return;
        mapped[i].x = WZObject::ToLogical(u * view.mZoom) - view.mScrollOrigin.x;
        mapped[i].y = WZObject::ToLogical(v * view.mZoom) - view.mScrollOrigin.y;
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

void CDocInfo::DrawPlanSegment(const CDrawContext& view, const WZVector3& a, const WZVector3& b, CDC* dc) const
{
    double u[2] = {0.0, 0.0};
    double v[2] = {0.0, 0.0};
    if (!Project(a, view.mViewDirection, u[0], v[0]) || !Project(b, view.mViewDirection, u[1], v[1]))
        return;
    LONG x[2];
    LONG y[2];
    for (int i = 0; i < 2; ++i) {
        x[i] = WZObject::ToLogical(u[i] * view.mZoom);
        y[i] = WZObject::ToLogical(v[i] * view.mZoom);
        if (mPanOffsetSet) {
            x[i] += mPanOffset.x;
            y[i] += mPanOffset.y;
        }
    }
    view.DrawLine2D(dc, x[0], y[0], x[1], y[1]);
}
