// The rubber band of a toolbar button being resized during customisation: drawn on the desktop, so
// it may leave the toolbar.

#include <algorithm>

#include "platform/mfc/DC.h"
#include "uikit/docking/SECDockContext.h"

SECToolBarRectTracker::SECToolBarRectTracker() { m_nStyle = hatchedBorder; }

// Erases the band drawn last and draws the new one in a single DrawDragRect call; m_rectLastBand
// and m_sizeLastBand carry the old band from call to call.
void SECToolBarRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd)
{
    CRect r = *lpRect;
    r.NormalizeRect();
    if (pWndClipTo && pWnd)
        pWnd->MapWindowPoints(pWndClipTo, &r);
    // The final call uses a band of zero thickness, so only the old one is erased. A handle size
    // of 4 gives a band of 3, a size of 1 still gives 1.
    int band = m_bFinalErase ? 0 : std::max(1, m_nHandleSize - 1);
    CSize size(band, band);
    pDC->DrawDragRect(&r, size, m_rectLastBand.IsRectEmpty() ? nullptr : &m_rectLastBand, m_sizeLastBand);
    // Emptied at the end, so the next drag finds nothing to erase.
    m_rectLastBand = m_bFinalErase ? CRect() : r;
    m_sizeLastBand = size;
}

BOOL SECToolBarRectTracker::TrackMove(CWnd* pWnd, CPoint point)
{
    m_bAllowInvert = FALSE;
    return trackHandle(hitMiddle, pWnd, point, CWnd::GetDesktopWindow());
}

// Runs its own message loop until the button is released, the drag is cancelled or the capture is
// lost; TRUE means the rectangle has changed.
BOOL SECToolBarRectTracker::TrackRightEdge(CWnd* pWnd, CPoint point)
{
    m_bAllowInvert = FALSE;
    if (!pWnd || !pWnd->m_hWnd || ::GetCapture())
        return FALSE;
    CWnd* desktop = CWnd::GetDesktopWindow();
    const CRect start = m_rect;
    // Keeps the edge at its distance from the pointer: pressed at 103 with the edge at 100, a move
    // to 123 puts it at 120.
    int grab = point.x - m_rect.right;
    pWnd->SetCapture();
    pWnd->UpdateWindow();
    // Pending painting is finished first, as it would otherwise overwrite the band and spoil its
    // erasing.
    desktop->UpdateWindow();
    CDC* dc = desktop->GetDCEx(nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    m_bFinalErase = FALSE;
    m_rectLastBand.SetRectEmpty();
    if (dc)
        DrawTrackerRect(&m_rect, desktop, dc, pWnd);
    bool cancelled = false;
    while (::GetCapture() == pWnd->m_hWnd) {
        MSG msg;
        // WM_QUIT is posted again so that the outer message loop sees it too.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            // The casts keep the sign, since the pointer may be left of or above the window.
            CPoint p(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam)));
            if (msg.hwnd != pWnd->m_hWnd)
                ::MapWindowPoints(msg.hwnd, pWnd->m_hWnd, &p, 1);
            CRect old = m_rect;
            m_rect.right = p.x - grab;
            AdjustRect(hitRight, &m_rect);
            if (m_rect != old) {
                OnChangedRect(old);
                if (dc)
                    DrawTrackerRect(&m_rect, desktop, dc, pWnd);
            }
            if (msg.message == WM_LBUTTONUP)
                break;
            continue;
        }
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
            cancelled = true;
            break;
        }
        if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR)
            ::DispatchMessage(&msg);
    }
    if (dc) {
        m_bFinalErase = TRUE;
        DrawTrackerRect(&m_rect, desktop, dc, pWnd);
        m_bFinalErase = FALSE;
        desktop->ReleaseDC(dc);
    }
    if (::GetCapture() == pWnd->m_hWnd)
        ::ReleaseCapture();
    if (cancelled)
        m_rect = start;
    return m_rect != start;
}
