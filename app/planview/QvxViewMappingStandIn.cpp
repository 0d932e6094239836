// What the input needs of the view's mapping, scrolling, panning and resize tracker, in its least
// form: the document's zoom and direction, a scroll origin at 0, no panning and no tracker. The
// view's drawing side replaces this file.
#include "app/planview/QvxView.h"

#include "document/QvxDoc.h"

CPoint CQvxView::ScrollOrigin() const
{
    return CPoint(0, 0);
}

void CQvxView::FillScreenContext(CDrawContext& context) const
{
    context.mScrollOrigin = ScrollOrigin();
    const CQvxDoc* doc = GetQvxDocument();
    if (doc == nullptr)
        return;
    doc->mDocInfo.PrepareDrawContext(context);
    context.mZoom = doc->mDocInfo.mZoom;
    context.mViewDirection = doc->mDocInfo.mViewDirection;
}

void CQvxView::ScrollByPixels(int dx, int dy)
{
    if (m_hWnd)
        ScrollWindow(-dx, -dy);
}

void CQvxView::ShowAt(double zoom, CPoint)
{
    if (CQvxDoc* doc = GetQvxDocument())
        doc->Info().SetZoom(zoom);
    if (m_hWnd)
        Invalidate(TRUE);
}

bool CQvxView::IsPanning() const
{
    return false;
}

void CQvxView::PanMouseMove(CPoint) {}

bool CQvxView::StartResizeAt(CPoint)
{
    return false;
}
