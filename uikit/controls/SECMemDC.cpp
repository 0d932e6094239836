/*
 * Buffers the painting of one rectangle. The constructor saves the target's mapping mode, origins
 * and extents and gives them to a memory context with its own bitmap; the destructor applies them
 * again and blits the bitmap to the target. The target pointer is kept, so the target must outlive
 * this object.
 */
#include "uikit/controls/SECMemDC.h"

SECMemDC::SECMemDC(CDC* target, const CRect& rect) : m_target(target), m_rect(rect)
{
    if (!target || !target->GetSafeHdc())
        AfxThrowResourceException();
    m_mapMode = target->GetMapMode();
    m_viewportOrg = target->GetViewportOrg();
    m_windowOrg = target->GetWindowOrg();
    m_viewportExt = target->GetViewportExt();
    m_windowExt = target->GetWindowExt();
    if (!CreateCompatibleDC(target))
        AfxThrowResourceException();
    if (!m_bitmap.CreateCompatibleBitmap(target, rect.Width(), rect.Height())) {
        DeleteDC();
        AfxThrowResourceException();
    }
    m_oldBitmap = SelectObject(&m_bitmap);
    TakeMapping();
}

SECMemDC::~SECMemDC()
{
    // Whatever the painter did to the mapping, the copy goes to the rectangle it was made for.
    TakeMapping();
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(m_oldBitmap);
    m_bitmap.DeleteObject();
    DeleteDC();
}

void SECMemDC::TakeMapping()
{
    SetMapMode(m_mapMode);
    SetViewportOrg(m_viewportOrg);
    SetWindowOrg(m_windowOrg);
    // GDI accepts extents in these two modes alone. In MM_ISOTROPIC the window extent must precede
    // the viewport extent, which GDI adjusts to keep units square.
    if (m_mapMode == MM_ANISOTROPIC || m_mapMode == MM_ISOTROPIC) {
        SetWindowExt(m_windowExt);
        SetViewportExt(m_viewportExt);
    }
}
