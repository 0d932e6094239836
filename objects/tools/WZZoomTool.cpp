/*
 * Zooms and scrolls the plan view by mouse and by command, and remembers the views of each
 * direction in a ring. A command that computes a new scale passes it through Limit, stores it with
 * Push and lets Show bring it to host and view, after which Refresh repaints. Push must precede
 * Show, which reads the entry in use and, with a view, has CenterViewOn overwrite its position
 * with the corner reached. Stepping and the favourite use ShowEntry instead, which scrolls
 * straight to the stored position. A drag lives in the press point, the busy flag and an XOR band
 * until the button release picks a click or area zoom.
 */
#include "objects/tools/WZZoomTool.h"

#include "objects/DocumentModel.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/DragScratch.h"
#include "objects/tools/ToolShared.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kAtMaximumText = 5099;
constexpr int kAtMaximumShownMs = 2000;
constexpr int kZoomToolText = 5422;
// Tests are written as !(zoom > kSmallestZoom), so that NaN counts as too small as well.
constexpr double kSmallestZoom = 1e-6;

int ClampInt(double v)
{
    // NaN compares false against both bounds, so std::clamp would hand it through and its
    // conversion to int would be undefined.
    if (std::isnan(v))
        return 0;
    // Saturates instead of overflowing: 3e9 becomes 2147483647.
    return static_cast<int>(std::clamp(std::round(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The layout's extent along the plan's horizontal axis: x, or y for the views from the sides.
double LayoutExtent(const IDocumentModel& doc, int direction)
{
    const WZVector3 size = doc.mDrawingMax - doc.mDrawingMin;
    return std::fabs(direction == 0 || direction == 3 ? size.y : size.x);
}

} // namespace

WZZoomTool::WZZoomTool(WZToolSet& tools) : WZTool(tools, ToolConstantsOf(qvx::kToolZoom))
{
    mStatusTextId = kZoomToolText;
    StringTable::Set({{kAtMaximumText, "Zoom is at maximum."}, {kZoomToolText, "The Zoom Tool is active"}});
}

int WZZoomTool::Direction() const
{
    const IToolView* view = mTools.PlanView();
    const int direction = view != nullptr ? view->Context().mViewDirection : Document().PlanContext().mViewDirection;
    // The result indexes mHistory, so a direction outside the array must not get through; 7 and -1
    // both become 2.
    return direction >= 0 && direction < kDirections ? direction : 2;
}

double WZZoomTool::ViewZoom(const IToolView* view) const
{
    return view != nullptr ? view->Context().Zoom() : Document().PlanContext().Zoom();
}

CPoint WZZoomTool::Logical(const IToolView& view, int x, int y) const
{
    return view.Context().ToolPointToPlan(x, y);
}

bool WZZoomTool::CurrentView(int direction, double& zoom, WZVector3& position) const
{
    if (direction < 0 || direction >= kDirections || mHistory[direction].size == 0)
        return false;
    const History& h = mHistory[direction];
    zoom = h.zoom[h.Slot()];
    position = h.position[h.Slot()];
    return true;
}

// Adds no entry, so scrolling does not fill the ring, and a later step back returns to the last
// corner recorded. An empty history stays empty.
void WZZoomTool::RecordViewCorner(const WZVector3& corner)
{
    History& h = Current();
    if (h.size != 0)
        h.position[h.Slot()] = corner;
}

bool WZZoomTool::IsAtMaximum(int direction) const
{
    return direction >= 0 && direction < kDirections && mHistory[direction].atMaximum;
}

bool WZZoomTool::IsZoomInAvailable() const
{
    return !Current().atMaximum;
}

bool WZZoomTool::CanStepBack() const
{
    return Current().at > 0;
}

bool WZZoomTool::CanStepForward() const
{
    const History& h = Current();
    // In an empty history at and size are both 0, so 0 + 1 < 0 is false and no step is offered.
    return h.at + 1 < h.size;
}

void WZZoomTool::Push(History& h, double zoom, const WZVector3& position)
{
    if (h.size == 0) {
        h.size = 1;
        h.at = 0;
    } else {
        // Drops the entries after the one in use and makes room for one more: with size 5 and at
        // 2, size becomes 4 and the new view goes to at 3.
        h.size = h.at + 2;
        if (h.size > kHistorySize) {
            // In a full ring with at 31, size reaches 33. Moving first from 0 to 1 makes the slot
            // (1 + 31) % 32 = 0, so the oldest view is overwritten.
            h.first = (h.first + 1) % kHistorySize;
            h.size = kHistorySize;
        }
        h.at = h.size - 1;
    }
    h.zoom[h.Slot()] = zoom;
    h.position[h.Slot()] = position;
}

// Stores the view without showing it; ShowEntry does that. The direction may differ from the one
// on screen, so the cap is worked out for the argument and not for Direction().
void WZZoomTool::RestoreHistoryEntry(int direction, double zoom, const WZVector3& position)
{
    if (direction < 0 || direction >= kDirections)
        return;
    const double cap = kZoomExtentLimit / std::max(LayoutExtent(Document(), direction), 1.0);
    // Must come before the comparison with the cap, since NaN becomes 1 here. Infinity passes this
    // test and ends up as the cap.
    if (!(zoom > kSmallestZoom))
        zoom = 1.0;
    const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
    History& h = mHistory[direction];
    h.atMaximum = !(zoom <= cap);
    Push(h, std::min(zoom, cap), finite ? position : WZVector3());
}

void WZZoomTool::TellMaximum()
{
    CString text;
    StringTable::Lookup(kAtMaximumText, text);
    Services().ShowStatusText(text, kAtMaximumShownMs);
}

// The message appears only when the flag changes from false to true, so repeated fits past the cap
// stay quiet; a zoom within the cap clears the flag. For a 500 m layout the cap is 1e8 / 500 =
// 200000.
double WZZoomTool::Limit(double zoom)
{
    History& h = Current();
    // A layout narrower than a metre counts as one, so a point or a flat rectangle stays finite.
    const double cap = kZoomExtentLimit / std::max(LayoutExtent(Document(), Direction()), 1.0);
    if (!(zoom <= cap)) {
        if (!h.atMaximum)
            TellMaximum();
        h.atMaximum = true;
        return cap;
    }
    h.atMaximum = false;
    return zoom;
}

// Expects the entry to have been pushed. The zoom is raised to at least 1 and written back, so the
// history holds what is really shown: a fit of 0.4 is stored and shown as 1. Without a view the
// host gets the stored position as it stands.
void WZZoomTool::Show(IToolView* view, const WZVector3& plan, const CPoint* device)
{
    History& h = Current();
    double zoom = h.zoom[h.Slot()];
    if (!(zoom > kSmallestZoom))
        zoom = ViewZoom(view);
    zoom = std::max(zoom, 1.0);
    h.zoom[h.Slot()] = zoom;
    mTools.Host().SetDocumentZoom(zoom);
    if (view == nullptr) {
        mTools.Host().SetViewPosition(Direction(), h.position[h.Slot()]);
        return;
    }
    // CenterViewOn takes its zoom from the view's context, so the new zoom goes to the view first;
    // the old scroll only serves until CenterViewOn replaces it.
    view->ShowAt(zoom, view->Context().mScrollOrigin);
    CenterViewOn(*view, plan, device);
}

void WZZoomTool::CenterViewOn(IToolView& view, const WZVector3& plan, const CPoint* device)
{
    mTools.Host().ClearHighlight();
    const CRect client = view.ClientRect();
    const CPoint reference = device != nullptr ? *device : client.CenterPoint();
    const double zoom = view.Context().Zoom();
    // Solves plan * zoom - scroll = reference: plan x 10 at zoom 50 under device x 300 needs a
    // scroll of 200.
    const CPoint scroll(ClampInt(plan.x * zoom - reference.x), ClampInt(plan.y * zoom - reference.y));
    // Computed back from the rounded and clamped scroll, so the stored corner matches the screen:
    // 200 / 50 = 4 m. It replaces the position in the entry in use, so centring alone adds no step
    // to go back to.
    const WZVector3 position(scroll.x / zoom, scroll.y / zoom, 0.0);
    History& h = Current();
    if (h.size != 0)
        h.position[h.Slot()] = position;
    mTools.Host().SetViewPosition(Direction(), position);
    view.ShowAt(zoom, scroll);
}

void WZZoomTool::CenterOnCamera()
{
    if (IToolView* view = mTools.PlanView())
        CenterViewOn(*view, mTools.Host().CameraPosition(), nullptr);
}

void WZZoomTool::CenterOn3DOrigin()
{
    if (IToolView* view = mTools.PlanView())
        CenterViewOn(*view, mTools.Host().OriginOfCoordinates(), nullptr);
}

void WZZoomTool::Refresh(IToolView* view)
{
    Document().UpdateAllViews(0, nullptr);
    if (view == nullptr)
        return;
    view->PostPaint();
    // Rubber bands of the other tools follow the new scale.
    for (int kind : {qvx::kToolDraw, qvx::kToolConnect, qvx::kToolSelect}) {
        WZTool* tool = mTools.ToolOfKind(kind);
        if (tool != nullptr && tool->IsActive()) {
            mTools.Host().ClearHighlight();
            tool->RepeatMouseMove(*view);
        }
    }
}

void WZZoomTool::ZoomBy(IToolView* view, const CPoint* device, bool centreAfter, double factor)
{
    if (!(factor > 0.0) || !std::isfinite(factor))
        return;
    History& h = Current();
    // Returning before Push keeps a repeated view out of the ring. A factor below 1 still goes
    // through.
    if (h.atMaximum && factor > 1.0) {
        TellMaximum();
        return;
    }
    const double zoom = ViewZoom(view);
    WZVector3 centre = h.size != 0 ? h.position[h.Slot()] : mTools.Host().ViewPosition(Direction());
    if (view != nullptr) {
        const CRect client = view->ClientRect();
        const CPoint at = device != nullptr ? *device : client.CenterPoint();
        const CPoint logical = Logical(*view, at.x, at.y);
        // The plan point is taken at the old zoom: logical x 500 at zoom 50 is 10 m. After
        // doubling, Show scrolls to 10 * 100 - 300 = 700 for device x 300, so the point stays
        // under the cursor.
        centre = WZVector3(logical.x / zoom, logical.y / zoom, 0.0);
    }
    Push(Limit(zoom * factor), centre);
    if (view == nullptr) {
        Show(nullptr, centre, nullptr);
        Refresh(nullptr);
        return;
    }
    const bool centred = centreAfter || device == nullptr;
    Show(view, centre, centred ? nullptr : device);
    Refresh(view);
}

void WZZoomTool::ZoomByFactor(double factor)
{
    ZoomBy(mTools.PlanView(), nullptr, false, factor);
}

void WZZoomTool::ZoomToArea(IToolView& view, const CRect& logical)
{
    CRect band = logical;
    band.NormalizeRect();
    const double zoom = view.Context().Zoom();
    const CRect client = view.ClientRect();
    const WZVector3 centre((static_cast<double>(band.left) + band.right) / 2.0 / zoom,
                           (static_cast<double>(band.top) + band.bottom) / 2.0 / zoom, 0.0);
    const double width = static_cast<double>(band.right) - band.left;
    const double height = static_cast<double>(band.bottom) - band.top;
    // Either side may be zero: the fit is then as deep as the limit allows.
    const double fitX = width > 0.0 ? client.Width() / width : HUGE_VAL;
    const double fitY = height > 0.0 ? client.Height() / height : HUGE_VAL;
    // The smaller ratio keeps the whole band visible: a 200 by 100 band in an 800 by 600 window
    // gives 4 and 6, so zoom 50 becomes 200. If both sides are zero, the infinite factor becomes
    // the cap in Limit.
    Push(Limit(zoom * std::min(fitX, fitY)), centre);
    Show(&view, centre, nullptr);
    Refresh(&view);
}

void WZZoomTool::ZoomToAllObjects()
{
    IToolView* view = mTools.PlanView();
    IDocumentModel& doc = Document();
    if (view == nullptr)
        return;
    CRect all;
    bool any = false;
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(doc.mCurrentList->GetNext(pos));
        const WZLayer* layer = object->GetLayer();
        // An object without a layer counts as visible.
        if (layer != nullptr && !layer->mVisible)
            continue;
        CRect r(object->GetScreenRect());
        r.NormalizeRect();
        if (any)
            all.UnionRect(all, r);
        else
            all = r;
        any = true;
    }
    if (!any) {
        ZoomToDrawingArea();
        return;
    }
    mTools.Host().ClearHighlight();
    // The rectangles are kept in the document's plan mapping; the band is in the view's.
    const double scale = view->Context().Zoom() / doc.PlanContext().Zoom();
    ZoomToArea(*view, CRect(ClampInt(all.left * scale), ClampInt(all.top * scale), ClampInt(all.right * scale),
                            ClampInt(all.bottom * scale)));
    // Limit may have set the flag during the fit. Clearing it keeps zooming in available, and a
    // further step past the cap is caught by Limit again.
    Current().atMaximum = false;
}

void WZZoomTool::ZoomToDrawingArea()
{
    IToolView* view = mTools.PlanView();
    if (view == nullptr)
        return;
    const IDocumentModel& doc = Document();
    const CRect client = view->ClientRect();
    const int direction = Direction();
    CDrawContext mapping;
    // At zoom 1 a logical unit is a metre, so pixels per unit is already the zoom: a 400 by 200 m
    // area in an 800 by 600 window gives 2 and 3, and 2 is used.
    mapping.mZoom = 1.0;
    mapping.mViewDirection = direction;
    const POINT a = mapping.WorldToPlan(doc.mDrawingMin);
    const POINT b = mapping.WorldToPlan(doc.mDrawingMax);
    const double width = std::fabs(static_cast<double>(b.x) - a.x);
    const double height = std::fabs(static_cast<double>(b.y) - a.y);
    const double fitX = width > 0.0 ? client.Width() / width : HUGE_VAL;
    const double fitY = height > 0.0 ? client.Height() / height : HUGE_VAL;
    // The mapped corners can come in either order, so the top-left one is put together from the
    // smaller coordinates.
    const WZVector3 corner(std::min(a.x, b.x), std::min(a.y, b.y), 0.0);
    Push(Limit(std::min(fitX, fitY)), corner);
    Show(view, corner, &client.TopLeft());
    Refresh(view);
}

void WZZoomTool::ZoomToBox(const WZVector3& low, const WZVector3& high)
{
    IToolView* view = mTools.PlanView();
    if (view == nullptr)
        return;
    // Logical units of a millimetre keep the fit of a small plan exact; the box takes 90 % of the window.
    constexpr double kUnits = 1000.0;
    constexpr double kFill = 0.9;
    CDrawContext mapping;
    mapping.mZoom = kUnits;
    mapping.mViewDirection = Direction();
    const POINT a = mapping.WorldToPlan(low);
    const POINT b = mapping.WorldToPlan(high);
    const CRect client = view->ClientRect();
    const WZVector3 centre((static_cast<double>(a.x) + b.x) / 2.0 / kUnits,
                           (static_cast<double>(a.y) + b.y) / 2.0 / kUnits, 0.0);
    const double width = std::fabs(static_cast<double>(b.x) - a.x) / kUnits;
    const double height = std::fabs(static_cast<double>(b.y) - a.y) / kUnits;
    const double fitX = width > 0.0 ? client.Width() / width : HUGE_VAL;
    const double fitY = height > 0.0 ? client.Height() / height : HUGE_VAL;
    // For a box 10 m wide in an 800 pixel window, when the width decides, this gives 0.9 * 800 /
    // 10 = 72.
    Push(Limit(kFill * std::min(fitX, fitY)), centre);
    Show(view, centre, nullptr);
    Refresh(view);
}

// The tool keeps one favourite for all directions, as a copy that later views do not change.
void WZZoomTool::SetFavorite()
{
    double zoom = 1.0;
    WZVector3 position;
    if (!CurrentView(Direction(), zoom, position)) {
        zoom = ViewZoom(mTools.PlanView());
        position = WZVector3();
    }
    mFavoriteZoom = zoom;
    mFavoritePosition = position;
    mHasFavorite = true;
}

void WZZoomTool::ZoomToFavorite()
{
    Push(mHasFavorite ? mFavoriteZoom : 1.0, mHasFavorite ? mFavoritePosition : WZVector3());
    Current().atMaximum = false;
    ShowEntry();
}

// Stored positions are taken as top-left corners, so no reference point is needed: 4 m at zoom 50
// scrolls to 200. The entry itself stays unchanged.
void WZZoomTool::ShowEntry()
{
    IToolView* view = mTools.PlanView();
    const History& h = Current();
    const WZVector3 position = h.position[h.Slot()];
    const double zoom = std::max(h.zoom[h.Slot()], 1.0);
    mTools.Host().SetDocumentZoom(zoom);
    mTools.Host().SetViewPosition(Direction(), position);
    if (view != nullptr)
        view->ShowAt(zoom, CPoint(ClampInt(position.x * zoom), ClampInt(position.y * zoom)));
    Refresh(view);
}

void WZZoomTool::ZoomPrevious()
{
    if (!CanStepBack())
        return;
    // Only the index moves; the later entries remain for ZoomNext until a Push drops them.
    --Current().at;
    ShowEntry();
}

void WZZoomTool::ZoomNext()
{
    if (!CanStepForward())
        return;
    ++Current().at;
    ShowEntry();
}

// Draws in XOR mode, so a second call with the same band and scroll origin erases the first.
void WZZoomTool::DrawBand(CDC* dc, const CDrawContext& ctx)
{
    if (dc == nullptr)
        return;
    CPen pen(PS_SOLID, 0, RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&pen);
    const int oldMode = dc->SetROP2(R2_XORPEN);
    const CPoint a(mBand.left - ctx.mScrollOrigin.x, mBand.top - ctx.mScrollOrigin.y);
    const CPoint b(mBand.right - ctx.mScrollOrigin.x, mBand.bottom - ctx.mScrollOrigin.y);
    // Each corner once: a closed run of four lines leaves every pixel drawn a single time.
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, a.y);
    dc->LineTo(b.x, b.y);
    dc->LineTo(a.x, b.y);
    dc->LineTo(a.x, a.y);
    dc->SetROP2(oldMode);
    // The pen is a local object and must leave the device context before its destructor runs.
    dc->SelectObject(oldPen);
}

void WZZoomTool::EndBand(IToolView& view)
{
    // Without the flag, the XOR pass would draw a band where there is none to erase.
    if (mBandDrawn)
        DrawBand(view.DeviceContext(), view.Context());
    mBandDrawn = false;
}

int WZZoomTool::OnLButtonDown(IToolView& view, UINT flags, int x, int y)
{
    // After a first click has armed the tool, the next press ends the band instead of starting a
    // new one.
    if (mArmed)
        return OnLButtonUp(view, flags, x, y);
    mTools.Host().ClearHighlight();
    mPress = Logical(view, x, y);
    const double zoom = view.Context().Zoom();
    Document().SetMovedPoint(WZVector3(mPress.x / zoom, mPress.y / zoom, 0.0));
    view.SetCapture();
    mBusy = true;
    mBandDrawn = false;
    return 1;
}

int WZZoomTool::OnMouseMove(IToolView& view, UINT, int x, int y)
{
    const CPoint logical = Logical(view, x, y);
    const double zoom = view.Context().Zoom();
    Document().SetMovedPoint(WZVector3(logical.x / zoom, logical.y / zoom, 0.0));
    if (!view.HasCapture() || !mBusy)
        return 0;
    // Erases with the old rectangle, so it must run before mBand changes.
    EndBand(view);
    mBand = CRect(mPress, logical);
    DrawBand(view.DeviceContext(), view.Context());
    mBandDrawn = true;
    return 0;
}

int WZZoomTool::OnLButtonUp(IToolView& view, UINT, int x, int y)
{
    if (!view.HasCapture() || !mBusy)
        return 1;
    const CPoint logical = Logical(view, x, y);
    const double dx = static_cast<double>(logical.x) - mPress.x;
    const double dy = static_cast<double>(logical.y) - mPress.y;
    const double moved = dx * dx + dy * dy;
    const int option = qvx::Pref(&CWZPreferences::mCMCOption, 0);
    const double distance = qvx::Pref(&CWZPreferences::mCMCDistance, 3);
    // Option 0 wants the release on the press point, option 1 takes each release as a click, and
    // others compare squares: with distance 3, an offset of (2, 2) gives 8 < 9 and is a click,
    // while (3, 0) gives 9 and is a drag.
    const bool click = option == 0 ? moved < 1.0 : option == 1 || moved < distance * distance;
    // Capture and mBusy are kept, so the band follows the mouse with the button up.
    if (click && option != 0 && !mArmed) {
        mArmed = true;
        return 0;
    }
    // The band is erased while the context still has the scroll it was drawn with; after a zoom
    // the XOR lines would miss it.
    EndBand(view);
    view.ReleaseCapture();
    mArmed = false;
    mBusy = false;
    mTools.Host().ClearHighlight();
    if (click && option != 1) {
        const CPoint at(x, y);
        ZoomBy(&view, &at, qvx::Pref(&CWZPreferences::mCenterAfterZoom, 0) != 0, 2.0);
    } else {
        ZoomToArea(view, CRect(mPress, logical));
    }
    return 1;
}

// Works in two stages: during a drag it ends the drag and keeps the tool; when idle it returns to
// the previous tool, provided this one is current.
int WZZoomTool::Cancel(IToolView& view)
{
    qvx::FreeDragScratchObjects();
    if (mBusy) {
        EndBand(view);
        mTools.Host().PaintAnimations();
        mBusy = false;
        mArmed = false;
        view.ReleaseCapture();
        return 1;
    }
    if (mTools.CurrentTool() == this) {
        if (qvx::Pref(&CWZPreferences::mRemoveFloatingToolkit, 1) != 0)
            Services().HideToolKit();
        mTools.Host().RestorePreviousTool();
    }
    return 1;
}
