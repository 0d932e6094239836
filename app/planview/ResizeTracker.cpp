/*
 * Hooks the plan view into MFC's rectangle tracking, so that each adjustment of a dragged handle
 * first passes through the view, which may change the rectangle.
 */
#include "app/planview/ResizeTracker.h"

#include "app/planview/QvxView.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColors.h"

CResizeTracker::CResizeTracker(const RECT& device, CQvxView* view, int mode)
    : CRectTracker(&device, solidLine | resizeOutside), mView(view), mMode(mode)
{
    m_sizeMin = CSize(kMinimumPixels, kMinimumPixels);
}

CRect CResizeTracker::HandleRect(int handle) const
{
    CRect r;
    handleRect(handle, &r);
    return r;
}

void CResizeTracker::EraseHandles(CDC* dc) const
{
    if (dc == nullptr)
        return;
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const UINT mask = GetHandleMask();
    for (int handle = hitTopLeft; handle <= hitLeft; ++handle)
        if (mask & (1u << handle))
            dc->FillSolidRect(HandleRect(handle), window);
}

UINT CResizeTracker::GetHandleMask() const
{
    // Bit n stands for handle n, so 0x0F leaves the corners, 0 to 3.
    return mMode == kCornersOnly ? 0x0F : 0xFF;
}

void CResizeTracker::AdjustRect(int nHandle, LPRECT lpRect)
{
    CRectTracker::AdjustRect(nHandle, lpRect);
    // The view gets the rectangle after the base class has adjusted it; moves by the middle, code
    // 8, do not reach it.
    if (mView != nullptr && nHandle >= hitTopLeft && nHandle <= hitLeft)
        mView->ResizeSelectionToTracker(nHandle, *lpRect);
}
