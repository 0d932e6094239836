/*
 * Stands between the drawing tools and the plan view's window. The mapping and the client DC are
 * both cached: Refresh reads the mapping again and drops the DC, and DeviceContext makes a new one
 * when next asked. Scroll and ShowAt end in Refresh, because a DC prepared for the old origin or
 * zoom would put the tool's drawing in the wrong place.
 */
#include "app/planview/PlanToolView.h"

#include "app/planview/QvxView.h"
#include "document/QvxDoc.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/RectTracker.h"

CPlanToolView::CPlanToolView(CQvxView& view) : mView(view) {}

CPlanToolView::~CPlanToolView()
{
    // The document's tools must not keep a view that is gone.
    if (CQvxDoc* doc = mView.GetQvxDocument(); doc != nullptr && doc->Tools().PlanView() == this)
        doc->Tools().SetPlanView(nullptr);
}

// Gives the mapping as of the last Refresh; a change made directly on the view does not show here
// before the next one.
const CDrawContext& CPlanToolView::Context() const
{
    return mContext;
}

CDC* CPlanToolView::DeviceContext()
{
    // Without a window the result is null, so callers have to test it.
    if (!mDC && mView.m_hWnd) {
        mDC = std::make_unique<CClientDC>(&mView);
        mView.OnPrepareDC(mDC.get());
    }
    return mDC.get();
}

void CPlanToolView::SetCapture()
{
    mView.SetCapture();
}

bool CPlanToolView::HasCapture() const
{
    return mView.m_hWnd && CWnd::GetCapture() == &mView;
}

void CPlanToolView::ReleaseCapture()
{
    // Capture held by another window is left alone.
    if (HasCapture())
        ::ReleaseCapture();
}

CRect CPlanToolView::ClientRect() const
{
    CRect rect;
    if (mView.m_hWnd)
        mView.GetClientRect(&rect);
    return rect;
}

void CPlanToolView::PaintNow(bool erase)
{
    if (!mView.m_hWnd)
        return;
    // The tool's XOR drawing is on the old DC; the paint starts from a clean one.
    ReleaseDeviceContext();
    mView.Invalidate(erase ? TRUE : FALSE);
    mView.UpdateWindow();
}

void CPlanToolView::PostPaint()
{
    if (mView.m_hWnd)
        mView.Invalidate(FALSE);
}

void CPlanToolView::Scroll(int dx, int dy)
{
    mView.ScrollByPixels(dx, dy);
    Refresh();
}

bool CPlanToolView::TrackRubberBand(CPoint from, CRect& band)
{
    CRectTracker tracker;
    if (!tracker.TrackRubberBand(&mView, from, TRUE))
        return false;
    band = tracker.m_rect;
    // A drag up or to the left gives a rectangle with swapped edges.
    band.NormalizeRect();
    return true;
}

COLORREF CPlanToolView::ReadPixel(CPoint device)
{
    CClientDC dc(&mView);
    return dc.GetPixel(device);
}

void CPlanToolView::SetCursor(int cursorId)
{
    if (CQvxDoc* doc = mView.GetQvxDocument())
        doc->Info().Services().SetCursorResource(cursorId);
}

void CPlanToolView::ShowAt(double zoom, CPoint scrollOrigin)
{
    mView.ShowAt(zoom, scrollOrigin);
    Refresh();
}

void CPlanToolView::Refresh()
{
    ReleaseDeviceContext();
    mView.FillScreenContext(mContext);
}

void CPlanToolView::ReleaseDeviceContext()
{
    mDC.reset();
}
