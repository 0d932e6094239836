#include "objects/DrawContext.h"

#include "foundation/CoordGuard.h"
#include "foundation/PlanProjection.h"
#include "objects/TrackDrawState.h"
#include "objects/WZObject.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <climits>

CDrawContext::CDrawContext() = default;

CDrawContext::~CDrawContext() = default;

POINT CDrawContext::WorldToPlan(const WZVector3& p) const
{
    PlanPair plan;
    ModelToDevice(Zoom(), mViewDirection, plan, p);
    return POINT{WZObject::ToLogical(plan.x), WZObject::ToLogical(plan.y)};
}

WZVector3 CDrawContext::DeviceToWorld(CPoint device) const
{
    WZVector3 world;
    DeviceToModel(PlanPair{device.x, device.y}, Zoom(), 0.0, mViewDirection, world);
    return world;
}

CPoint CDrawContext::ToolPointToPlan(int x, int y) const
{
    const auto held = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    return CPoint(held(static_cast<long long>(x) + mScrollOrigin.x), held(static_cast<long long>(y) + mScrollOrigin.y));
}

WZVector3 CDrawContext::ToolPointToWorld(int x, int y) const
{
    return DeviceToWorld(ToolPointToPlan(x, y));
}

double CDrawContext::PickTolerance(bool handleMode) const
{
    return PixelPickTolerance(mZoom, handleMode);
}

namespace {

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

// A logical coordinate less the scroll origin plus the device offset, held within 32 bits.
LONG Scrolled(LONG v, LONG origin, LONG offset)
{
    const long long scrolled = static_cast<long long>(v) - origin + offset;
    return static_cast<LONG>(std::clamp<long long>(scrolled, INT_MIN, INT_MAX));
}

// The logical point one device pixel to the right of p.
POINT OnePixelRight(CDC* dc, POINT p)
{
    dc->LPtoDP(&p);
    p.x += 1;
    dc->DPtoLP(&p);
    return p;
}

} // namespace

void CDrawContext::DrawLine2D(CDC* dc, int x1, int y1, int x2, int y2) const
{
    if (dc == nullptr)
        return;
    const bool endPixel = mEndPixel;
    mEndPixel = false;
    POINT a{Scrolled(x1, mScrollOrigin.x, mDeviceOffset.x), Scrolled(y1, mScrollOrigin.y, mDeviceOffset.y)};
    POINT b{Scrolled(x2, mScrollOrigin.x, mDeviceOffset.x), Scrolled(y2, mScrollOrigin.y, mDeviceOffset.y)};
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Older graphics coordinates are 16 bits wide: clip the segment into their range.
    if (prefs != nullptr && prefs->mIsWinNT == 0 && !GdiClipSegment(a, b))
        return;
    if (a.x == b.x && a.y == b.y && !mNoLineExtension)
        b = OnePixelRight(dc, b);
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
    // Lines leave out their last pixel: one more segment up to the next pixel covers it.
    if (endPixel)
        b = OnePixelRight(dc, b);
    dc->LineTo(b.x, b.y);
}

void CDrawContext::LogicalToScrolledPoints(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        points[i].x = Scrolled(points[i].x, mScrollOrigin.x, mDeviceOffset.x);
        points[i].y = Scrolled(points[i].y, mScrollOrigin.y, mDeviceOffset.y);
    }
}

double PixelPickTolerance(double zoom, bool handleMode)
{
    // Half a pixel would ask a user to hit a drawn line's centre exactly.
    const double pixels = handleMode ? 4.0 : 3.0;
    if (!(zoom > 0.0))
        return 9.9e10;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int precision = prefs != nullptr ? prefs->mPrecisionToSelect : 0;
    const double factor = precision == 1 ? 1.5 : precision == 2 ? 2.0 : 1.0;
    // The zoom counts plan units (thousandths of an inch) a metre; a pixel of the screen is several.
    return pixels * kPlanUnitsPerPixel / zoom * factor;
}

void CDrawContext::DrawQuad(CDC* dc, const WZVector3 points[4]) const
{
    if (dc == nullptr)
        return;
    if (mViewDirection < 0 || mViewDirection > 5)
        return;
    POINT mapped[4];
    for (int i = 0; i < 4; ++i) {
        mapped[i] = WorldToPlan(points[i]);
        mapped[i].x -= mScrollOrigin.x;
        mapped[i].y -= mScrollOrigin.y;
    }
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool outline = !OutlineRepeatsPolygon(*this, dc);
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

TrackDrawState& CDrawContext::TrackState() const
{
    if (!mTrackState)
        mTrackState = std::make_unique<TrackDrawState>();
    return *mTrackState;
}
