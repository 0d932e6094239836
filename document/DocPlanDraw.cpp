// Plan drawing helpers of the document: the visible world rectangle, filled quadrilaterals and
// world segments in the current view direction.

#include "document/CDocInfo.h"

#include "foundation/CoordGuard.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"

#include <cmath>
#include <cstdlib>

namespace {

bool ReversesFirstAxis(int direction)
{
    return direction == 1 || direction == 3 || direction == 5;
}

// Whether an outline drawn over a polygon just filled on a screen adds no pixel: a copy leaves what
// the polygon's own closed outline put there, and with these ends and joins the open outline of
// the same points lies inside the closed one.
bool OutlineRepeatsPolygon(const CDrawContext& view, CDC* dc)
{
    if (view.mPrinting || dc->IsPrinting() || dc->GetROP2() != R2_COPYPEN)
        return false;
    EXTLOGPEN pen{};
    if (::GetObject(::GetCurrentObject(dc->GetSafeHdc(), OBJ_PEN), sizeof pen, &pen) < static_cast<int>(sizeof(LOGPEN)))
        return false;
    const DWORD cap = pen.elpPenStyle & PS_ENDCAP_MASK;
    const DWORD join = pen.elpPenStyle & PS_JOIN_MASK;
    return cap == PS_ENDCAP_FLAT || (cap == PS_ENDCAP_ROUND && join == PS_JOIN_ROUND);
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
    if (view.mViewDirection < 0 || view.mViewDirection > 5)
        return;
    POINT mapped[4];
    for (int i = 0; i < 4; ++i) {
        mapped[i] = view.WorldToPlan(points[i]);
        mapped[i].x -= view.mScrollOrigin.x;
        mapped[i].y -= view.mScrollOrigin.y;
    }
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool outline = !OutlineRepeatsPolygon(view, dc);
    if (prefs != nullptr && prefs->mIsWinNT != 0) {
        dc->Polygon(mapped, 4);
        if (outline)
            dc->Polyline(mapped, 4);
        return;
    }
    // Older graphics coordinates are 16 bits wide: keep the corners within their range.
    POINT clamped[20];
    const int count = GdiClampPoints(clamped, mapped, 4);
    if (count < 2)
        return;
    dc->Polygon(clamped, count);
    if (outline)
        dc->Polyline(clamped, count);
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
