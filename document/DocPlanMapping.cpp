// The document's plan mapping: world to logical units, the scroll origin, lines on the plan DC,
// the drawing's extents, the scroll bars and the colour each object is drawn in.

#include "document/CDocInfo.h"

#include "document/Housekeeping.h"
#include "foundation/PlanProjection.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Wnd.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Bound used by Clamp16, kept inside the signed 16-bit range that ends at 32767.
constexpr int kOldCoordinateLimit = 30000;
// Start value for a minimum search, and negated for a maximum search, so the first real coordinate
// replaces it.
constexpr double kExtentsStart = 999999999999.9;

// Adds in 64 bits and saturates instead of wrapping: 2147483647 plus 10 stays 2147483647. Callers
// that subtract widen the value to long long before negating it, because the negative of the
// smallest LONG does not fit in a LONG.
LONG Sum(long long a, long long b)
{
    const long long v = a + b;
    return static_cast<LONG>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

LONG Clamp16(LONG v)
{
    return std::clamp<LONG>(v, -kOldCoordinateLimit, kOldCoordinateLimit);
}

bool NegatesHorizontal(int view)
{
    return view == 1 || view == 3 || view == 5;
}

// Object kinds that do not widen the drawing's extents: text, origin, light, camera, image, view point.
bool CountsForExtents(int kind)
{
    switch (kind) {
    case 6: case 8: case 12: case 13: case 40: case 47: return false;
    default: return true;
    }
}

constexpr COLORREF kSelectedPaintColour = RGB(240, 0, 240);
constexpr COLORREF kPaintColour = RGB(0, 210, 255);
constexpr COLORREF kDraggedColour = RGB(190, 190, 190);
constexpr int kClothoidKind = 48;
constexpr int kSpiralKind = 3;

} // namespace

// Each edge saturates on its own, so a rectangle pushed against the integer limit shrinks rather
// than wraps. The result is normalized even if the rectangle came in with its edges reversed.
void CDocInfo::OffsetClamped(RECT& r, POINT by)
{
    r.left = Sum(r.left, by.x);
    r.right = Sum(r.right, by.x);
    r.top = Sum(r.top, by.y);
    r.bottom = Sum(r.bottom, by.y);
    CRect normal(r);
    normal.NormalizeRect();
    r = normal;
}

// Missing preferences count as 32-bit graphics, which leaves coordinates unclamped in
// LogicalToDeviceRect.
bool CDocInfo::GraphicsAre32Bit()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs == nullptr || prefs->mIsWinNT != 0;
}

POINT* CDocInfo::WorldToLogical(const WZVector3& p, POINT* out) const
{
    // The pair starts from what out already holds, so out must be initialised before the call;
    // WorldToScroll passes zeros.
    PlanPair plan{out->x, out->y};
    ModelToDevice(mZoom, mViewDirection, plan, p);
    out->x = plan.x;
    out->y = plan.y;
    return out;
}

// Works from the preview origin, not from mScrollOrigin, and flips y: with an origin y of 500 and
// a plan y of 120 the result is 380.
POINT* CDocInfo::WorldToScroll(const WZVector3& p, POINT* out) const
{
    POINT plan{0, 0};
    WorldToLogical(p, &plan);
    out->x = Sum(mPreviewOrigin.x, plan.x);
    out->y = Sum(mPreviewOrigin.y, -static_cast<long long>(plan.y));
    return out;
}

// Undoes ScrolledToLogicalRect as long as no edge saturates.
void CDocInfo::LogicalToScrolledRect(RECT& r) const
{
    r.left = Sum(r.left, -static_cast<long long>(mScrollOrigin.x));
    r.right = Sum(r.right, -static_cast<long long>(mScrollOrigin.x));
    r.top = Sum(r.top, -static_cast<long long>(mScrollOrigin.y));
    r.bottom = Sum(r.bottom, -static_cast<long long>(mScrollOrigin.y));
}

void CDocInfo::ScrolledToLogicalRect(RECT& r) const
{
    r.left = Sum(r.left, mScrollOrigin.x);
    r.right = Sum(r.right, mScrollOrigin.x);
    r.top = Sum(r.top, mScrollOrigin.y);
    r.bottom = Sum(r.bottom, mScrollOrigin.y);
}

void CDocInfo::ScrolledToLogicalPoints(POINT* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        points[i].x = Sum(points[i].x, mScrollOrigin.x);
        points[i].y = Sum(points[i].y, mScrollOrigin.y);
    }
}

void CDocInfo::GetScrollOrigin(int out[2]) const
{
    out[0] = mScrollOrigin.x;
    out[1] = mScrollOrigin.y;
}

// Converts the points in place. Without a DC only the scroll origin is taken off, and the points
// stay in logical units.
void CDocInfo::LogicalToDevicePoints(POINT* points, int count, CDC* dc) const
{
    for (int i = 0; i < count; ++i) {
        points[i].x = Sum(points[i].x, -static_cast<long long>(mScrollOrigin.x));
        points[i].y = Sum(points[i].y, -static_cast<long long>(mScrollOrigin.y));
    }
    if (dc != nullptr)
        dc->LPtoDP(points, count);
}

void CDocInfo::LogicalToDeviceRect(RECT& r, CDC* dc) const
{
    LogicalToScrolledRect(r);
    // The clamp has to come after the scroll shift and before LPtoDP: a far-off logical position
    // may still be in range once it is relative to the scroll origin.
    if (!GraphicsAre32Bit()) {
        r.left = Clamp16(r.left);
        r.top = Clamp16(r.top);
        r.right = Clamp16(r.right);
        r.bottom = Clamp16(r.bottom);
    }
    if (dc != nullptr)
        dc->LPtoDP(&r);
}

// Reverses the order of LogicalToDeviceRect: the DC mapping is undone first, because the scroll
// origin is in logical units.
void CDocInfo::DeviceToLogicalRect(CDC* dc, RECT& r) const
{
    if (dc != nullptr)
        dc->DPtoLP(&r);
    ScrolledToLogicalRect(r);
}

void CDocInfo::DeviceToLogicalPoint(CDC* dc, POINT& p) const
{
    if (dc != nullptr)
        dc->DPtoLP(&p);
    ScrolledToLogicalPoints(&p, 1);
}

void CDocInfo::DrawLine2D(CDC* dc, int x1, int y1, int x2, int y2)
{
    CDrawContext line;
    line.mScrollOrigin = mScrollOrigin;
    line.mNoLineExtension = mNoLineExtension;
    // The end-pixel request holds for one line: it is handed to the temporary context and cleared
    // here, so the next call draws without it unless it is set again.
    line.mEndPixel = mEndPixel;
    mEndPixel = false;
    line.DrawLine2D(dc, x1, y1, x2, y2);
}

// The bounds come back through the arguments, and the return value is 0 on every path. An empty
// document gives zero for both corners.
int CDocInfo::GetDrawingExtents(WZVector3& lower, WZVector3& upper) const
{
    lower = WZVector3(kExtentsStart, kExtentsStart, kExtentsStart);
    upper = lower * -1.0;
    if (mObjects.IsEmpty()) {
        lower = upper = WZVector3();
        return 0;
    }
    for (POSITION pos = mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(mObjects.GetNext(pos));
        const WZLayer* layer = object->GetLayer();
        // A hidden layer still counts here when it is always visible in 3D; objects without a
        // layer count too.
        if (layer != nullptr && !layer->mVisible && !layer->mAlwaysVisible3D)
            continue;
        if (!CountsForExtents(object->GetKind()))
            continue;
        WZVector3 lo, hi;
        // GetExtents takes the upper corner first, the reverse of this method's own parameter
        // order.
        object->GetExtents(hi, lo);
        lower = WZVector3(std::min(lower.x, lo.x), std::min(lower.y, lo.y), std::min(lower.z, lo.z));
        upper = WZVector3(std::max(upper.x, hi.x), std::max(upper.y, hi.y), std::max(upper.z, hi.z));
    }
    return 0;
}

// Unlike GetDrawingExtents, this joins screen rectangles, takes in every object kind and skips
// hidden layers even if they are always visible in 3D. Without a visible object the result is all
// zeros.
void CDocInfo::GetVisibleBoundsRect(RECT& out) const
{
    out = RECT{0, 0, 0, 0};
    bool any = false;
    for (POSITION pos = mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(mObjects.GetNext(pos));
        const WZLayer* layer = object->GetLayer();
        if (layer != nullptr && !layer->mVisible)
            continue;
        CRect r(object->GetScreenRect());
        r.NormalizeRect();
        // UnionRect ignores empty rectangles, so the first one is copied as it is; a lone object
        // with a flat rectangle still sets the result.
        if (any)
            ::UnionRect(&out, &out, &r);
        else
            out = r;
        any = true;
    }
}

void CDocInfo::ComputeScrollExtents()
{
    PlanPair a, b;
    // A zoom below 1 and an unknown view direction are replaced, so the extents can be computed
    // before the view is set up.
    const double zoom = std::max(mZoom, 1.0);
    const int view = mViewDirection >= 0 && mViewDirection <= 5 ? mViewDirection : 2;
    ModelToDevice(zoom, view, a, mDrawingMin);
    ModelToDevice(zoom, view, b, mDrawingMax);
    // The distance is absolute because a view may reverse an axis: -300 and 200 give 500. Equal
    // ends give 1, so the size is never zero, and the upper limit keeps a range from -width to
    // width within an int.
    const auto span = [](std::int32_t p, std::int32_t q) {
        const long long d = std::llabs(static_cast<long long>(p) - q);
        return static_cast<LONG>(std::clamp<long long>(d, 1, INT_MAX / 2));
    };
    mExtentSize = SIZE{span(a.x, b.x), span(a.y, b.y)};
}

void CDocInfo::UpdateScrollBars(CDC* dc, int x, int y)
{
    mPendingScroll = false;
    // Stored before the window check, so the new origin takes hold even when no plan window
    // exists.
    mScrollOrigin = mScrollOriginCopy = POINT{x, y};
    CWnd* view = mPlanViewWindow;
    if (view == nullptr || view->m_hWnd == nullptr)
        return;
    const double zoom = std::max(mZoom, 1.0);
    if (!mIn3DMode && !mViewSwitching && dc != nullptr) {
        // Measuring 10000 pixels at once keeps the fraction that a single pixel would lose to
        // integer rounding. If they map to 25000 logical units at zoom 100, a pixel is 2.5 units
        // or 0.025 metres. PixelMetres reads the vertical value for line widths.
        CSize unit(10000, 10000);
        dc->DPtoLP(&unit);
        mPixelSize[0] = std::fabs(unit.cx / 10000.0 / zoom);
        mPixelSize[1] = std::fabs(unit.cy / 10000.0 / zoom);
    }
    CRect client;
    view->GetClientRect(&client);
    if (dc != nullptr)
        dc->DPtoLP(&client);
    ScrolledToLogicalRect(client);
    client.NormalizeRect();
    const LONG width = mExtentSize.cx;
    const LONG height = mExtentSize.cy;
    // The extents come from ComputeScrollExtents; until it has run with a result, the visible
    // rectangle and the bars are left as they are.
    if (width <= 0 || height <= 0)
        return;
    // Only the size matters here, since SetVisibleRect takes the position from the scroll origin
    // in the mapping.
    RECT visible{0, 0, client.Width(), client.Height()};
    CDrawContext mapping;
    mapping.mZoom = zoom;
    mapping.mViewDirection = mViewDirection;
    mapping.mScrollOrigin = mScrollOrigin;
    SetVisibleRect(mapping, visible);
    mHorzBarShown = mVertBarShown = true;
    if (!mViewSwitching) {
        view->ShowScrollBar(SB_HORZ, TRUE);
        view->ShowScrollBar(SB_VERT, mVertBarShown);
    }
    // A page is never larger than the drawing, and a line step is a tenth of it: a page of 800
    // gives 80.
    mScrollPage = SIZE{std::min(width, static_cast<LONG>(client.Width())),
                       std::min(height, static_cast<LONG>(client.Height()))};
    mScrollLine = SIZE{mScrollPage.cx / 10, mScrollPage.cy / 10};
    mBothBarsShown = mHorzBarShown && mVertBarShown;
    if (!mViewSwitching) {
        SCROLLINFO h{};
        h.cbSize = sizeof(h);
        h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        h.nMin = mNegativeExtension ? -width : 0;
        h.nMax = width;
        h.nPage = static_cast<UINT>(mScrollPage.cx);
        // In a reversed view the drawing lies at negative x, so the width is added to bring the
        // thumb into range: with a width of 5000, x = -5000 becomes 0.
        h.nPos = NegatesHorizontal(mViewDirection) ? Sum(x, width) : x;
        view->SetScrollInfo(SB_HORZ, &h, TRUE);
        SCROLLINFO v = h;
        v.nMin = mNegativeExtension ? -height : 0;
        v.nMax = height;
        v.nPage = static_cast<UINT>(mScrollPage.cy);
        // Logical y grows upwards but the bar counts downwards. With a height of 3000, y = 3000
        // puts the thumb at 0 and y = 1000 at 2000; with negative extension y = 1000 gives -1000.
        v.nPos = mNegativeExtension ? Sum(0, -static_cast<long long>(y)) : Sum(height, -static_cast<long long>(y));
        view->SetScrollInfo(SB_VERT, &v, TRUE);
    }
    RefreshHandleBounds();
    view->Invalidate(TRUE);
    if (!mIn3DMode)
        NotifyMapReset();
}

// During a plan paint without a group editor the colour follows the selection and tool state;
// otherwise the colour mode decides. The object must not be null.
COLORREF CDocInfo::GetObjectColor(WZObject* object)
{
    const WZTool* connect = mToolSet != nullptr ? mToolSet->ToolOfKind(qvx::kToolConnect) : nullptr;
    const WZTool* select = mToolSet != nullptr ? mToolSet->ToolOfKind(qvx::kToolSelect) : nullptr;
    if (mPlanPainting && mGroupEditor == nullptr) {
        int code = object->GetKind();
        // The connect tool's current prototype takes precedence over the object's own kind.
        if (connect != nullptr && connect->GetCurrentPrototype() != nullptr)
            code = connect->GetCurrentPrototype()->GetMethodId();
        const bool connecting = connect != nullptr && connect->IsBusy() && (code == 18 || code == 19);
        if (!mSelection.IsEmpty() || connecting)
            return kSelectedPaintColour;
        const bool dragging = select != nullptr && select->IsBusy();
        return dragging ? kDraggedColour : kPaintColour;
    }
    const WZLayer* layer = object->GetLayer();
    // A mode that finds no layer, no preferences or no fitting object breaks out of the switch and
    // falls back to the object's own colour.
    switch (mColorMode) {
    case 5: return object->GetStatusColor(PlanContext());
    case 1:
        if (layer != nullptr)
            return layer->mColor;
        break;
    case 4:
        if (layer != nullptr && object->CanCarryTrains())
            return layer->mRailColor;
        break;
    case 2:
        if (const CWZPreferences* prefs = CWZPreferences::Instance())
            return prefs->GetObjectTypeColor(object->GetKind() == kClothoidKind ? kSpiralKind : object->GetKind());
        break;
    default: break;
    }
    const COLORREF own = object->GetColor();
    // Mode 0 greys everything except objects that can carry trains, which keep their own colour.
    return mColorMode == 0 && !object->CanCarryTrains() ? qvx::ColorToGray(own) : own;
}

void CDocInfo::NotifyMapReset()
{
    Notify(DocWindow::MapWindow, kMsgMapReset, 0, 0, false);
}

void CDocInfo::NotifyMapObjectAdded(WZObject* object)
{
    // The object travels as a raw pointer in the message parameter; a null one sends nothing.
    if (object != nullptr)
        Notify(DocWindow::MapWindow, kMsgMapObjectAdded, 0, reinterpret_cast<LPARAM>(object), false);
}

void CDocInfo::NotifyMapObjectChanged(WZObject* object)
{
    Notify(DocWindow::MapWindow, kMsgMapObjectChanged, 0, reinterpret_cast<LPARAM>(object), false);
}
