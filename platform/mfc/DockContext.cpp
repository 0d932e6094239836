/*
 * Lets the user drag a control bar to another dock, float it or resize its floating frame, with a
 * message loop of its own. StartDrag and StartResize set up the rectangles, call InitLoop and then
 * stay in Track until the button is released or the action is cancelled. Mouse moves go to Move or
 * Stretch, chosen by m_bDragging, which redraw the outline through DrawFocusRect; EndDrag and
 * EndResize hand the result to m_pDockSite. InitLoop's screen lock and DC are given back by
 * CancelLoop on each way out of Track, so a new exit must call it as well.
 */
#include "platform/mfc/DockContext.h"

#include <algorithm>

#include "platform/gdi/CDC.h"
#include "platform/mfc/DockBar.h"
#include "platform/mfc/MiniFrameWnd.h"
#include "platform/mfc/WinApp.h"

namespace {

bool isHorz(DWORD style) { return (style & CBRS_ORIENT_HORZ) != 0; }
bool isVert(DWORD style) { return (style & CBRS_ORIENT_VERT) != 0; }

// Moves a rectangle by as little as puts the point inside it.
void adjustRectangle(CRect& rect, CPoint pt)
{
    // For a rectangle from 100 to 200 and a point at 230, dx is 30 and the right edge lands on the
    // point; for a point inside, the shift is 0.
    int dx = pt.x < rect.left ? pt.x - rect.left : (pt.x > rect.right ? pt.x - rect.right : 0);
    int dy = pt.y < rect.top ? pt.y - rect.top : (pt.y > rect.bottom ? pt.y - rect.bottom : 0);
    rect.OffsetRect(dx, dy);
}

void growToFrame(CRect& rect)
{
    CMiniFrameWnd::CalcBorders(&rect);
    rect.InflateRect(-1, -1);
}

}  // namespace

CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar), m_pDockSite(pBar->m_pDockSite) {}

CDockContext::~CDockContext()
{
    // RemoveControlBar takes the bar out of the array but leaves its m_pDockBar set, so that is
    // cleared here.
    if (m_pBar->m_pDockBar) {
        m_pBar->m_pDockBar->RemoveControlBar(m_pBar);
        m_pBar->m_pDockBar = nullptr;
    }
}

void CDockContext::InitLoop()
{
    // Pending paints first, so the outline's XOR meets the final pixels.
    ::UpdateWindow(m_pDockSite ? m_pDockSite->m_hWnd : nullptr);
    user::PaintAll();
    m_dwStyle = m_pBar->m_dwStyle;
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    m_bFlip = FALSE;
    m_bForceFrame = ::GetKeyState(VK_CONTROL) < 0;
    // An empty last rectangle tells DrawFocusRect that there is no outline to erase yet.
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bDitherLast = FALSE;
    HWND desktop = ::GetDesktopWindow();
    // The lock keeps other windows from drawing over the outline; drawing under it needs
    // DCX_LOCKWINDOWUPDATE, which is asked for just when the lock was obtained.
    bool locked = ::LockWindowUpdate(desktop);
    m_hDC = ::GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | (locked ? DCX_LOCKWINDOWUPDATE : 0));
}

void CDockContext::CancelLoop()
{
    // The outline is erased first, while the DC and the lock still hold: XOR restores the pixels
    // just as long as nothing else has painted over them.
    DrawFocusRect(TRUE);
    ::ReleaseCapture();
    HWND desktop = ::GetDesktopWindow();
    ::LockWindowUpdate(nullptr);
    if (m_hDC) {
        ::ReleaseDC(desktop, m_hDC);
        m_hDC = nullptr;
    }
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

void CDockContext::StartDrag(CPoint pt)
{
    if (!m_pDockSite)
        m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite)
        return;
    m_bDragging = TRUE;
    InitLoop();
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    m_ptLast = pt;
    CPoint tl = rect.TopLeft();
    // The sizes for both orientations are worked out before the loop, so that a move has just to
    // shift them. A dynamic bar floats at its remembered width, so it has one floating rectangle
    // for both.
    if (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        m_rectDragHorz = CRect(tl, m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK));
        m_rectDragVert = CRect(tl, m_pBar->CalcDynamicLayout(0, LM_VERTDOCK));
        m_rectFrameDragHorz = CRect(tl, m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH));
        m_rectFrameDragVert = m_rectFrameDragHorz;
    } else if (m_pBar->m_dwStyle & CBRS_SIZE_FIXED) {
        m_rectDragHorz = CRect(tl, m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK));
        m_rectDragVert = CRect(tl, m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK));
        m_rectFrameDragHorz = m_rectDragHorz;
        m_rectFrameDragVert = m_rectDragVert;
    } else if (isHorz(m_dwStyle)) {
        CSize vert = m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK);
        m_rectDragHorz = rect;
        // Centres the turned bar on the cursor: a bar 26 high grabbed at x 250 gives a left edge
        // of 250 - 13 = 237.
        m_rectDragVert = CRect(CPoint(pt.x - rect.Height() / 2, rect.top), vert);
        m_rectFrameDragHorz = m_rectDragHorz;
        m_rectFrameDragVert = m_rectDragVert;
    } else {
        CSize horz = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
        m_rectDragVert = rect;
        m_rectDragHorz = CRect(CPoint(rect.left, pt.y - rect.Width() / 2), horz);
        m_rectFrameDragHorz = m_rectDragHorz;
        m_rectFrameDragVert = m_rectDragVert;
    }
    growToFrame(m_rectFrameDragHorz);
    growToFrame(m_rectFrameDragVert);
    // The other layouts may not reach the cursor, so all four are pulled under it.
    for (CRect* r : {&m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz, &m_rectFrameDragVert})
        adjustRectangle(*r, pt);
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    Move(pt);
    Track();
}

BOOL CDockContext::Track()
{
    if (::GetCapture()) {
        cancelTrack();
        return FALSE;
    }
    m_pBar->SetCapture();
    while (::GetCapture() == m_pBar->m_hWnd) {
        MSG msg;
        // WM_QUIT is posted again, so the application's own loop sees it too.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_LBUTTONUP:
            if (m_bDragging)
                EndDrag();
            else
                EndResize();
            return TRUE;
        case WM_MOUSEMOVE: {
            // The halves are signed: left of or above the window they are negative, and 0xFFFB has
            // to read as -5, not 65531.
            POINT p{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
            ::ClientToScreen(msg.hwnd, &p);
            if (m_bDragging)
                Move(p);
            else
                Stretch(p);
            break;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (msg.wParam == VK_ESCAPE && msg.message == WM_KEYDOWN) {
                cancelTrack();
                return FALSE;
            }
            if (m_bDragging)
                OnKey(static_cast<int>(msg.wParam), msg.message == WM_KEYDOWN);
            break;
        case WM_RBUTTONDOWN:
            cancelTrack();
            return FALSE;
        default:
            ::DispatchMessage(&msg);
            break;
        }
    }
    cancelTrack();
    return FALSE;
}

void CDockContext::cancelTrack()
{
    CancelLoop();
    if (!m_bDragging) {
        // Each step of a resize committed its size: the bar takes back the one it floated with.
        m_pBar->m_nMRUWidth = m_nMRUWidthBefore;
        m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    }
    // Cleared last, because CancelLoop's final DrawFocusRect still reads it.
    m_bDragging = FALSE;
}

void CDockContext::Move(CPoint pt)
{
    CSize offset = pt - m_ptLast;
    for (CRect* r : {&m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz, &m_rectFrameDragVert})
        r->OffsetRect(offset);
    m_ptLast = pt;
    // Found before drawing, since DrawFocusRect picks the outline by it.
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

void CDockContext::OnKey(int nChar, BOOL bDown)
{
    if (nChar == VK_CONTROL) {
        // A held key repeats WM_KEYDOWN; without a change there is nothing to redraw.
        if (m_bForceFrame == bDown)
            return;
        m_bForceFrame = bDown;
    } else if (nChar == VK_SHIFT) {
        if (m_bFlip == bDown)
            return;
        m_bFlip = bDown;
    } else {
        return;
    }
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

// Returns the site's answer for the rectangles as they stand, 0 meaning that the bar would float.
// The bar's own orientation, turned while Shift is held, is tried first; a bar that is horizontal
// but not allowed at top or bottom goes on to the vertical test.
DWORD CDockContext::CanDock()
{
    bool horz = isHorz(m_dwStyle) != static_cast<bool>(m_bFlip);
    DWORD dock = 0;
    if (horz && isHorz(m_dwDockStyle))
        dock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
    else if (isVert(m_dwDockStyle))
        dock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
    if (m_bFlip)
        return dock;
    // The other orientation counts only when both rectangles find the same dock bar.
    if (dock == 0 && isHorz(m_dwDockStyle)) {
        DWORD cur = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_VERT);
        dock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
        dock = dock == cur ? dock : 0;
    }
    if (dock == 0 && isVert(m_dwDockStyle)) {
        DWORD cur = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
        dock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
        dock = dock == cur ? dock : 0;
    }
    return dock;
}

// Repeats CanDock's query to get the dock bar itself, horizontal sides first, and returns null
// when neither finds one.
CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle)
{
    CDockBar* dockBar = nullptr;
    if (isHorz(dwOverDockStyle))
        m_pDockSite->CanDock(m_rectDragHorz, dwOverDockStyle & ~CBRS_ORIENT_VERT, &dockBar);
    if (!dockBar && isVert(dwOverDockStyle))
        m_pDockSite->CanDock(m_rectDragVert, dwOverDockStyle & ~CBRS_ORIENT_HORZ, &dockBar);
    return dockBar;
}

void CDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    CSize size(1, 1);
    CRect rect;
    bool dither = false;
    // A thin line shows a bar about to dock, a halftone one a floating frame or a resize, at the
    // thickness of the window frame less 1.
    if (!m_bDragging) {
        rect = actualFrameRect();
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
        dither = true;
    } else if (isHorz(m_dwOverDockStyle)) {
        rect = m_rectDragHorz;
    } else if (isVert(m_dwOverDockStyle)) {
        rect = m_rectDragVert;
    } else {
        bool floatHorz = (isHorz(m_dwStyle) && !m_bFlip) || (isVert(m_dwStyle) && m_bFlip);
        rect = floatHorz ? m_rectFrameDragHorz : m_rectFrameDragVert;
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
        dither = true;
    }
    // Size 0 draws no new outline, so the call just erases the last one.
    if (bRemoveRect)
        size = CSize(0, 0);
    if (!m_hDC)
        return;
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    // Both brushes are named: a null last brush would erase with the new one.
    HBRUSH half = static_cast<HBRUSH>(CDC::GetHalftoneBrush()->m_hObject);
    HBRUSH brush = dither ? half : white;
    HBRUSH lastBrush = m_bDitherLast ? half : white;
    ::DrawDragRect(m_hDC, &rect, size, m_rectLast.IsRectEmpty() ? nullptr : &m_rectLast, m_sizeLast, brush,
                   lastBrush);
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = dither;
}

void CDockContext::EndDrag()
{
    CancelLoop();
    m_bDragging = FALSE;
    if (m_dwOverDockStyle != 0) {
        CDockBar* dockBar = GetDockBar(m_dwOverDockStyle);
        if (!dockBar)
            return;
        CRect rect = isVert(m_dwOverDockStyle) ? m_rectDragVert : m_rectDragHorz;
        UINT id = static_cast<UINT>(dockBar->GetDlgCtrlID());
        // Just the frame's own side dock bars are remembered. The place is kept in the dock bar's
        // coordinates, so it stays right when the frame moves; ToggleDocking turns it back into
        // screen coordinates.
        if (id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM) {
            m_uMRUDockID = id;
            m_rectMRUDockPos = rect;
            dockBar->ScreenToClient(&m_rectMRUDockPos);
        }
        m_pDockSite->DockControlBar(m_pBar, dockBar, &rect);
        m_pDockSite->RecalcLayout();
        return;
    }
    // With no dock bar under it the bar floats. A dynamic bar floats horizontally whatever Shift
    // says; another one turns while Shift is held.
    bool floatHorz = (m_dwStyle & CBRS_SIZE_DYNAMIC) || (isHorz(m_dwStyle) && !m_bFlip) || (isVert(m_dwStyle) && m_bFlip);
    m_dwMRUFloatStyle = (floatHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT) | (m_dwDockStyle & CBRS_FLOAT_MULTI);
    m_ptMRUFloatPos = floatHorz ? m_rectFrameDragHorz.TopLeft() : m_rectFrameDragVert.TopLeft();
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
}

void CDockContext::ToggleDocking()
{
    if (!m_pDockSite)
        m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite)
        return;
    if (m_pBar->IsFloating()) {
        if (!(m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY))
            return;
        CRect rect = m_rectMRUDockPos;
        CDockBar* dockBar = nullptr;
        if (m_uMRUDockID) {
            dockBar = dynamic_cast<CDockBar*>(m_pDockSite->GetControlBar(m_uMRUDockID));
            if (dockBar)
                dockBar->ClientToScreen(&rect);
        }
        m_pDockSite->ReDockControlBar(m_pBar, dockBar, dockBar ? &rect : nullptr);
        m_pDockSite->RecalcLayout();
        return;
    }
    CPoint pt = m_ptMRUFloatPos;
    // A negative coordinate counts as no remembered floating place: the bar then floats where it
    // was docked.
    if (pt.x < 0 || pt.y < 0) {
        pt = m_rectMRUDockPos.TopLeft();
        m_pBar->GetParent()->ClientToScreen(&pt);
    }
    m_pDockSite->FloatControlBar(m_pBar, pt, m_dwMRUFloatStyle ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP);
}

void CDockContext::StartResize(int nHitTest, CPoint pt)
{
    if (nHitTest != HTLEFT && nHitTest != HTRIGHT && nHitTest != HTTOP && nHitTest != HTBOTTOM)
        return;
    if (!m_pDockSite)
        m_pDockSite = m_pBar->m_pDockSite;
    CWnd* frame = m_pBar->GetParentFrame();
    if (!m_pDockSite || !frame || !m_pBar->IsFloating())
        return;
    m_bDragging = FALSE;
    InitLoop();
    m_ptLast = pt;
    m_nHitTest = nHitTest;
    // Kept for cancelTrack, as Stretch commits a new size at each step.
    m_nMRUWidthBefore = m_pBar->m_nMRUWidth;
    CRect bar, window;
    m_pBar->GetWindowRect(&bar);
    frame->GetWindowRect(&window);
    requestedRect() = CRect(bar.TopLeft(), m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH));
    actualRect() = requestedRect();
    // The frame around the bar as it stands: caption, sizing border and the dock bar's edges.
    frameBorders() = CRect(bar.left - window.left, bar.top - window.top, window.right - bar.right,
                           window.bottom - bar.bottom);
    actualFrameRect() = window;
    m_dwOverDockStyle = 0;
    Stretch(pt);
    Track();
}

void CDockContext::Stretch(CPoint pt)
{
    CSize offset = pt - m_ptLast;
    // requested follows the mouse exactly, while actual holds what the layout made of it. If 10
    // pixels are too few for the layout to change, the next 10 make 20, so slow drags still add
    // up.
    CRect& requested = requestedRect();
    CRect& actual = actualRect();
    bool alongY = m_nHitTest == HTTOP || m_nHitTest == HTBOTTOM;
    switch (m_nHitTest) {
    case HTLEFT: requested.left += offset.cx; break;
    case HTRIGHT: requested.right += offset.cx; break;
    case HTTOP: requested.top += offset.cy; break;
    case HTBOTTOM: requested.bottom += offset.cy; break;
    default: return;
    }
    // An edge dragged past the opposite one gives a negative length, which becomes 0.
    int length = std::max(0, alongY ? requested.Height() : requested.Width());
    CSize size = m_pBar->CalcDynamicLayout(length, LM_HORZ | LM_COMMIT | (alongY ? LM_LENGTHY : 0));
    // The grabbed edge moves; the opposite one stays.
    CPoint corner(m_nHitTest == HTLEFT ? actual.right - size.cx : actual.left,
                  m_nHitTest == HTTOP ? actual.bottom - size.cy : actual.top);
    // With the left edge grabbed, a right edge at 300 and a new width of 120, the left edge comes
    // to 180.
    actual = CRect(corner, size);
    const CRect& b = frameBorders();
    actualFrameRect() = CRect(actual.left - b.left, actual.top - b.top, actual.right + b.right, actual.bottom + b.bottom);
    m_ptLast = pt;
    DrawFocusRect();
}

void CDockContext::EndResize()
{
    CancelLoop();
    // The final size is committed by width, even after a drag of the top or bottom edge.
    m_pBar->CalcDynamicLayout(actualRect().Width(), LM_HORZ | LM_COMMIT);
    DWORD style = CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC | (m_dwDockStyle & CBRS_FLOAT_MULTI);
    m_pDockSite->FloatControlBar(m_pBar, actualFrameRect().TopLeft(), style);
}
