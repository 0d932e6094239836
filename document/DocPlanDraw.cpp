// Plan drawing helpers of the document: the visible world rectangle and world segments in the
// current view direction.

#include "document/CDocInfo.h"

#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Line styles give widths in screen pixels and drawing multiplies by the zoom (logical units per metre),
// so the line-width factor is a pixel's size in metres. Before the view measured it, a pixel is a
// logical unit.
double PixelMetres(const CDocInfo& doc)
{
    const double pixel = doc.mPixelSize[1];
    if (pixel > 0.0 && std::isfinite(pixel))
        return pixel;
    return 1.0 / std::max(doc.mZoom, 1.0);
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
    if (mPlanContext.mColorMode != mColorMode || mPlanContext.mLineWidthFactor != PixelMetres(*this))
        PrepareDrawContext(mPlanContext);
    return mPlanContext;
}

void CDocInfo::PrepareDrawContext(CDrawContext& view) const
{
    view.mColorMode = mColorMode;
    view.mLineWidthFactor = PixelMetres(*this);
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

void CDocInfo::DrawPlanSegment(const CDrawContext& view, const WZVector3& a, const WZVector3& b, CDC* dc) const
{
    if (view.mViewDirection < 0 || view.mViewDirection > 5)
        return;
    POINT ends[2] = {view.WorldToPlan(a), view.WorldToPlan(b)};
    if (mPanOffsetSet) {
        for (POINT& p : ends) {
            p.x += mPanOffset.x;
            p.y += mPanOffset.y;
        }
    }
    view.DrawLine2D(dc, ends[0].x, ends[0].y, ends[1].x, ends[1].y);
}
