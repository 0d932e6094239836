// The live resize of the selection: a press on a handle of the selection's tracker makes copies of
// the selected objects, the drag scales the copies, and letting go puts them in the document in
// place of their sources, in one undo step.

#include "app/planview/QvxView.h"

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/planview/ResizeTracker.h"
#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "platform/mfc/DC.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCurrentObjectKind = 70;
constexpr int kTextKind = 6;
constexpr int kTurnoutKind = 33;
constexpr UINT kMsgObjectDataChanged = 0x8841;
// Starting value for an inverted box, with its minimum at +1e12 and its maximum at -1e12, so the
// first object's corners replace both.
constexpr double kNoBox = 1e12;
constexpr COLORREF kCopyFeedback = RGB(255, 255, 255);

bool IsCorner(int handle)
{
    return handle >= CRectTracker::hitTopLeft && handle <= CRectTracker::hitBottomLeft;
}

bool DragsLeft(int handle)
{
    return handle == CRectTracker::hitTopLeft || handle == CRectTracker::hitBottomLeft || handle == CRectTracker::hitLeft;
}

bool DragsRight(int handle)
{
    return handle == CRectTracker::hitTopRight || handle == CRectTracker::hitBottomRight ||
           handle == CRectTracker::hitRight;
}

bool DragsTop(int handle)
{
    return handle == CRectTracker::hitTopLeft || handle == CRectTracker::hitTopRight || handle == CRectTracker::hitTop;
}

bool DragsBottom(int handle)
{
    return handle == CRectTracker::hitBottomLeft || handle == CRectTracker::hitBottomRight ||
           handle == CRectTracker::hitBottom;
}

// The point of the line through a and b nearest to p (in the plane; a point line gives a).
WZVector3 NearestOnLine(const WZVector3& a, const WZVector3& b, const WZVector3& p)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    if (!(length2 > 0.0))
        return a;
    // t is not held to 0..1, so the point may lie beyond a or b, as it must when the selection
    // grows. With a = (0,0), b = (4,2) and p = (4,0), t is 16 / 20 = 0.8 and the result is (3.2,
    // 1.6).
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
    return WZVector3(a.x + t * dx, a.y + t * dy, 0.0);
}

LONG Truncated(double v)
{
    // NaN passes through std::clamp and casting it to LONG is undefined, so it is caught first.
    if (std::isnan(v))
        return 0;
    return static_cast<LONG>(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0));
}

double Ratio(LONG now, LONG before)
{
    // An empty earlier side gives 1 instead of a division by zero; 150 after 100 gives 1.5. The
    // absolute value keeps a ratio from mirroring.
    return before != 0 ? std::fabs(static_cast<double>(now) / before) : 1.0;
}

} // namespace

bool CQvxView::StartResizeAt(CPoint point)
{
    if (!mSelectionTracker || !mTrackerShown || m_hWnd == nullptr)
        return false;
    const int hit = mSelectionTracker->HitTest(point);
    // Excludes hitNothing (-1) and hitMiddle (8). BeginResize stands last because it creates the
    // copies, which only a real handle may cause.
    if (hit < CRectTracker::hitTopLeft || hit > CRectTracker::hitLeft || !BeginResize(hit))
        return false;
    // Track runs its own message loop until the button is released or Escape is pressed; mouse
    // moves reach ResizeSelectionToTracker through AdjustRect. TRUE allows the rectangle to be
    // turned inside out.
    const BOOL accepted = mSelectionTracker->Track(this, point, TRUE);
    // Needed after a cancelled drag too, as it clears the picked flag on the sources and drops the
    // copies.
    EndResize(accepted != FALSE);
    ReleaseCapture();
    ReportMovedPoint(false);
    return true;
}

bool CQvxView::BeginResize(int handle)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || !mSelectionTracker || IsResizing() || m_hWnd == nullptr)
        return false;
    mSelectionBoxMax = WZVector3(-kNoBox, -kNoBox, -kNoBox);
    mSelectionBoxMin = WZVector3(kNoBox, kNoBox, kNoBox);
    for (POSITION pos = doc->mSelection.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc->mSelection.GetNext(pos));
        std::unique_ptr<WZObject> copy(object->CreateSame());
        // An object that yields no copy is left out of both lists and of the box, so the resize
        // passes it by.
        if (!copy)
            continue;
        copy->SetSelected(FALSE);
        copy->SetPicked(FALSE);
        WZVector3 low;
        WZVector3 high;
        object->GetMinCorner(low);
        object->GetMaxCorner(high);
        mSelectionBoxMin = WZVector3(std::min(mSelectionBoxMin.x, low.x), std::min(mSelectionBoxMin.y, low.y),
                                     std::min(mSelectionBoxMin.z, low.z));
        mSelectionBoxMax = WZVector3(std::max(mSelectionBoxMax.x, high.x), std::max(mSelectionBoxMax.y, high.y),
                                     std::max(mSelectionBoxMax.z, high.z));
        // The two lists grow together: the same index pairs a copy, owned here, with its source,
        // which is only pointed to. EndResize relies on this.
        mResizeCopies.push_back(std::move(copy));
        mResizeSources.push_back(object);
    }
    if (mResizeCopies.empty())
        return false;
    // The sources leave the picture while their copies are dragged.
    for (WZObject* source : mResizeSources)
        source->SetPicked(TRUE);
    mResizeHandle = handle;
    // False until the first scaling: ScaleResizeCopies then has no outline to erase, and EndResize
    // has nothing to commit.
    mResizeChanged = false;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CRect last = mSelectionTracker->m_rect;
    last.NormalizeRect();
    doc->DeviceToLogicalRect(&dc, last);
    mLastTrackerRect = last;
    const double z = std::max(doc->mZoom, 1.0);
    // The diagonal joins the dragged corner and its opposite. It is fixed here for the whole drag,
    // so the proportions stay those of the starting rectangle.
    const bool mainDiagonal = handle == CRectTracker::hitTopLeft || handle == CRectTracker::hitBottomRight;
    mResizeLine[0] = WZVector3(last.left / z, (mainDiagonal ? last.top : last.bottom) / z, 0.0);
    mResizeLine[1] = WZVector3(last.right / z, (mainDiagonal ? last.bottom : last.top) / z, 0.0);
    Invalidate(TRUE);
    // Painting at once matters for the XOR outlines: a later repaint would wipe them, and the next
    // erase would draw them instead.
    UpdateWindow();
    return true;
}

// Takes the tracker's rectangle in device pixels and replaces it with one that fits the scaled
// copies. The work in between is in logical units: minimum size, corner constraint and snapping,
// then scaling.
void CQvxView::ResizeSelectionToTracker(int handle, RECT& rect)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || doc->mViewSwitching || !mTrackerShown || m_hWnd == nullptr)
        return;
    // The first handle dragged holds for the whole drag.
    if (mResizeHandle < 0)
        mResizeHandle = handle;
    if (handle != mResizeHandle)
        return;
    CRect r(rect);
    const bool flipX = r.left > r.right;
    const bool flipY = r.top > r.bottom;
    r.NormalizeRect();
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CRect logical = r;
    doc->DeviceToLogicalRect(&dc, logical);
    // Logical y grows upwards: the device top is the logical maximum.
    if (logical.right - logical.left < 1) {
        if (DragsLeft(handle))
            logical.left = logical.right - 1;
        else
            logical.right = logical.left + 1;
    }
    if (logical.top - logical.bottom < 1) {
        if (DragsTop(handle))
            logical.top = logical.bottom + 1;
        else
            logical.bottom = logical.top - 1;
    }
    if (IsResizing()) {
        if (IsCorner(handle)) {
            LONG& x = DragsLeft(handle) ? logical.left : logical.right;
            LONG& y = DragsTop(handle) ? logical.top : logical.bottom;
            const double z = std::max(doc->mZoom, 1.0);
            const bool free = mResizeCopies.size() == 1 && doc->Services().IsShiftHeld();
            WZVector3 corner(x / z, y / z, 0.0);
            // Along the diagonal the proportions stay.
            if (!free)
                corner = NearestOnLine(mResizeLine[0], mResizeLine[1], corner);
            // Snapping follows the projection, so the grid has the last word even where that takes
            // the corner off the diagonal.
            doc->SnapToGrid(corner);
            x = Truncated(corner.x * z);
            y = Truncated(corner.y * z);
            if (CQvxApp* app = QvxApp(); app != nullptr && app->mMainFrame != nullptr && app->mMainFrame->m_hWnd)
                app->mMainFrame->UpdatePositionPanes(*doc, corner, true);
        }
        if (logical != CRect(mLastTrackerRect))
            ScaleResizeCopies(dc, handle, logical);
    }
    mLastTrackerRect = logical;
    doc->LogicalToDeviceRect(logical, &dc);
    CRect out(logical);
    out.NormalizeRect();
    if (flipX)
        std::swap(out.left, out.right);
    if (flipY)
        std::swap(out.top, out.bottom);
    rect = out;
}

// Ratios are taken against the previous rectangle and applied to copies already scaled, so they
// multiply: widths 100, 110 and 121 scale by 1.1 twice, 1.21 in all. The caller must have checked
// DocInfo() for null.
void CQvxView::ScaleResizeCopies(CDC& dc, int handle, RECT& logical)
{
    CDocInfo& doc = *DocInfo();
    const RECT last = mLastTrackerRect;
    const double widthRatio = Ratio(logical.right - logical.left, last.right - last.left);
    const double heightRatio = Ratio(logical.top - logical.bottom, last.top - last.bottom);
    // Each handle scales about the opposite corner or side of the selection's box.
    const WZVector3 centre(DragsLeft(handle) ? mSelectionBoxMax.x : mSelectionBoxMin.x,
                           DragsTop(handle) ? mSelectionBoxMin.y : mSelectionBoxMax.y, 0.0);
    SyncContext();
    // XOR with white inverts the pixels, so drawing an outline twice in the same place removes it.
    const int oldMode = dc.SetROP2(R2_XORPEN);
    CRect extent;
    bool any = false;
    for (const std::unique_ptr<WZObject>& copy : mResizeCopies) {
        if (mResizeCopies.size() == 1) {
            // The current object now points at a copy, so EndResize has to clear it before
            // destroying a rejected copy.
            doc.SetCurrentObject(copy.get(), kCurrentObjectKind);
            doc.Services().PostToMainFrame(kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(&doc), 0.0);
        }
        // Erases the previous step's outline; this must come before the scaling, while the copy
        // still has that shape.
        if (mResizeChanged)
            copy->DrawFeedback(mContext, kCopyFeedback, &dc);
        const int kind = copy->GetKind();
        // Turnouts are not scaled, yet they are still drawn and count towards the extent.
        if (kind != kTurnoutKind) {
            if (IsCorner(handle))
                copy->ScaleAbout(widthRatio, &centre);
            else if (kind == kTextKind)
                copy->ScaleByRectRatio(logical, last, nullptr);
            else if (DragsTop(handle) || DragsBottom(handle))
                copy->ScaleY(heightRatio, &centre);
            else
                copy->ScaleX(widthRatio, &centre);
        }
        copy->GetBounds(mContext);
        copy->DrawFeedback(mContext, kCopyFeedback, &dc);
        CRect r(copy->GetScreenRect());
        r.NormalizeRect();
        if (any)
            extent.UnionRect(extent, r);
        else
            extent = r;
        any = true;
    }
    dc.SetROP2(oldMode);
    mResizeChanged = true;
    // The dragged sides follow the copies; normalised, the logical maximum of y is the bottom.
    if (DragsLeft(handle))
        logical.left = extent.left;
    if (DragsRight(handle))
        logical.right = extent.right;
    // For copies spanning y 100 to 300, the normalised extent has top 100 and bottom 300, so
    // logical.top becomes 300.
    if (DragsTop(handle))
        logical.top = extent.bottom;
    if (DragsBottom(handle))
        logical.bottom = extent.top;
}

void CQvxView::EndResize(bool accepted)
{
    CQvxDoc* document = Document();
    if (document == nullptr || !IsResizing())
        return;
    CDocInfo& doc = document->Info();
    // Done on both paths: a cancelled drag shows the sources again, and accepted ones must not
    // stay hidden if undo brings them back.
    for (WZObject* source : mResizeSources)
        source->SetPicked(FALSE);
    if (accepted && mResizeChanged && !doc.IsLocked()) {
        CObList copies;
        CObList sources;
        for (size_t i = 0; i < mResizeCopies.size(); ++i) {
            copies.AddTail(mResizeCopies[i].get());
            sources.AddTail(mResizeSources[i]);
        }
        document->DeselectAll();
        // During this call mResizeCopies still owns the copies; the loop below hands them over one
        // by one. Its last argument is false only for the final pair, so three objects give true,
        // true, false.
        doc.ReplaceObjectList(copies, sources, TRUE);
        // The document owns the copies now and keeps the sources for undo.
        for (size_t i = 0; i < mResizeCopies.size(); ++i)
            doc.RecordChange(mResizeSources[i], mResizeCopies[i].release(), i + 1 < mResizeSources.size());
        doc.SelectObjectList(copies);
        doc.UpdateLinkedTexts();
    } else if (mResizeChanged) {
        // The current object may be one of the copies destroyed below, so it is cleared first.
        doc.SetCurrentObject(nullptr, kCurrentObjectKind);
        doc.mDataBarChanged = true;
        doc.mDataBarRefresh = true;
    }
    mResizeCopies.clear();
    mResizeSources.clear();
    mResizeHandle = -1;
    mResizeChanged = false;
    Invalidate(TRUE);
    SendMessage(kMsgSelectionChanged, 0, 1);
}
