/*
 * Draws a rectangle with a border and handles, tells which part lies under a point, and lets the
 * mouse move or resize it. Track and TrackRubberBand both end in trackHandle, a modal loop that
 * holds the capture, recomputes m_rect from the mouse messages and ends when the button goes up or
 * the drag is cancelled. During the loop DrawTrackerRect draws the feedback, and the erase flags
 * and last rectangle tell it what to remove. Handle numbers index kHandles, the cursor table and
 * the mask bits alike, so their order must agree.
 */
#include "platform/mfc/RectTracker.h"

#include <algorithm>
#include <cstdlib>

#include "platform/mfc/DC.h"

namespace {

// Built on first use and then shared, so callers must not delete it. The pattern brush doesn't
// need the bitmap once it exists, which is why the bitmap can go at once.
HBRUSH halftoneBrush()
{
    static HBRUSH brush = [] {
        static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
        HBITMAP bm = CreateBitmap(8, 8, 1, 1, pattern);
        HBRUSH b = CreatePatternBrush(bm);
        DeleteObject(bm);
        return b;
    }();
    return brush;
}

HBRUSH hatchBrush()
{
    static HBRUSH brush = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
    return brush;
}

// Which of the rectangle's edges a handle moves: x of left/right, y of top/bottom (-1: none).
struct HandleInfo {
    int xEdge;  // 0 left, 1 right, -1 none
    int yEdge;  // 0 top, 1 bottom, -1 none
};

// Indexed by TrackerHit: entry 5, hitRight, is {1, -1}, so it moves the right edge and leaves top
// and bottom alone. The last entry, hitMiddle, names no edge.
constexpr HandleInfo kHandles[9] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {1, -1}, {-1, 1}, {0, -1}, {-1, -1}};

}  // namespace

UINT CRectTracker::GetHandleMask() const
{
    // Side handles only when the rectangle is large enough to hold them apart from the corners.
    UINT mask = 0x0F;
    // With handles of 6 the limit is 18 + 4, so side handles need a length of at least 23. Bits 4
    // and 6 (top, bottom) depend on the width, bits 5 and 7 (right, left) on the height.
    int size = m_nHandleSize * 3;
    if (std::abs(m_rect.Width()) - size > 4)
        mask |= 0x50;
    if (std::abs(m_rect.Height()) - size > 4)
        mask |= 0xA0;
    return mask;
}

void CRectTracker::handleRect(int nHandle, CRect* out) const
{
    CRect r = m_rect;
    r.NormalizeRect();
    if ((m_nStyle & (solidLine | dottedLine)) != 0)
        r.InflateRect(1, 1);
    int size = m_nHandleSize;
    // How much of a handle lies within the rectangle: all of it, or nothing for resizeOutside.
    // With no line style, edges at 10 and 50 and handles of 6, outside handles span 4..10 and
    // 50..56, inside ones 10..16 and 44..50.
    int inside = (m_nStyle & resizeOutside) ? 0 : size;
    int x, y;
    const HandleInfo& h = kHandles[nHandle];
    if (h.xEdge < 0)
        x = r.left + r.Width() / 2 - size / 2;
    else
        x = h.xEdge == 0 ? r.left - (size - inside) : r.right - inside;
    if (h.yEdge < 0)
        y = r.top + r.Height() / 2 - size / 2;
    else
        y = h.yEdge == 0 ? r.top - (size - inside) : r.bottom - inside;
    out->SetRect(x, y, x + size, y + size);
}

void CRectTracker::GetTrueRect(LPRECT out) const
{
    CRect r = m_rect;
    r.NormalizeRect();
    // Outside handles or a hatched border add m_nHandleSize - 1 on each side, a line adds one
    // pixel; the larger wins, they are not summed.
    int inflate = (m_nStyle & (resizeOutside | hatchedBorder)) ? m_nHandleSize - 1 : 0;
    if (m_nStyle & (solidLine | dottedLine))
        inflate = std::max(inflate, 1);
    r.InflateRect(inflate, inflate);
    *out = r;
}

void CRectTracker::Draw(CDC* pDC) const
{
    if (!pDC)
        return;
    HDC dc = pDC->GetSafeHdc();
    // Paired with RestoreDC at the end, so the map mode, background mode and null pen set below
    // don't stay in the caller's DC.
    int saved = SaveDC(dc);
    CRect r = m_rect;
    r.NormalizeRect();
    SetMapMode(dc, MM_TEXT);
    if (m_nStyle & (solidLine | dottedLine)) {
        HPEN pen = CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        CRect line = r;
        line.InflateRect(1, 1);
        Rectangle(dc, line.left, line.top, line.right, line.bottom);
        // The old pen must be back in the DC before DeleteObject, as a selected pen can't be
        // deleted.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    if (m_nStyle & (hatchInside | hatchedBorder)) {
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, hatchBrush());
        if (m_nStyle & hatchInside) {
            // With a null pen Rectangle fills one pixel less at the right and bottom, hence the +
            // 1 on those sides.
            SelectObject(dc, GetStockObject(NULL_PEN));
            Rectangle(dc, r.left + 1, r.top + 1, r.right + 1, r.bottom + 1);
        } else {
            int s = m_nHandleSize - 1;
            CRect o = r;
            o.InflateRect(s, s);
            // The top and bottom strips run the full width and the side strips fit between them,
            // so no corner is filled twice.
            RECT parts[4] = {{o.left, o.top, o.right, r.top}, {o.left, r.bottom, o.right, o.bottom},
                             {o.left, r.top, r.left, r.bottom}, {r.right, r.top, o.right, r.bottom}};
            for (const RECT& p : parts)
                FillRect(dc, &p, hatchBrush());
        }
        SelectObject(dc, old);
    }
    if (m_nStyle & (resizeInside | resizeOutside)) {
        UINT mask = GetHandleMask();
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        for (int i = 0; i < 8; ++i) {
            if (!(mask & (1u << i)))
                continue;
            CRect h;
            handleRect(i, &h);
            FillRect(dc, &h, black);
        }
    }
    RestoreDC(dc, saved);
}

int CRectTracker::hitTestHandles(CPoint point) const
{
    UINT mask = GetHandleMask();
    CRect truth;
    GetTrueRect(&truth);
    if (!truth.PtInRect(point))
        return hitNothing;
    // Handles are tried before the body, since inside handles overlap it and would otherwise read
    // as hitMiddle.
    if (m_nStyle & (resizeInside | resizeOutside)) {
        for (int i = 0; i < 8; ++i) {
            if (!(mask & (1u << i)))
                continue;
            CRect h;
            handleRect(i, &h);
            if (h.PtInRect(point))
                return i;
        }
    }
    // Without handles the whole hatched border serves as a grip for moving.
    if ((m_nStyle & hatchedBorder) && !(m_nStyle & (resizeInside | resizeOutside))) {
        CRect inner = m_rect;
        inner.NormalizeRect();
        if (!inner.PtInRect(point))
            return hitMiddle;
    }
    CRect r = m_rect;
    r.NormalizeRect();
    if (m_nStyle & (hatchedBorder | solidLine | dottedLine))
        r.InflateRect(1, 1);
    return r.PtInRect(point) ? hitMiddle : hitNothing;
}

int CRectTracker::HitTest(CPoint point) const
{
    CRect truth;
    GetTrueRect(&truth);
    if (!truth.PtInRect(point))
        return hitNothing;
    return NormalizeHit(hitTestHandles(point));
}

// Mirrors a handle along each axis on which m_rect is inverted: with a negative width, hitTopLeft
// {0, 0} becomes {1, 0}, which is hitTopRight. An axis the handle doesn't touch stays -1, so
// hitTop remains hitTop.
int CRectTracker::NormalizeHit(int nHandle) const
{
    if (nHandle == hitMiddle || nHandle == hitNothing)
        return nHandle;
    const HandleInfo& h = kHandles[nHandle];
    bool flipX = m_rect.Width() < 0, flipY = m_rect.Height() < 0;
    int x = h.xEdge < 0 ? -1 : (flipX ? 1 - h.xEdge : h.xEdge);
    int y = h.yEdge < 0 ? -1 : (flipY ? 1 - h.yEdge : h.yEdge);
    for (int i = 0; i < 8; ++i)
        if (kHandles[i].xEdge == x && kHandles[i].yEdge == y)
            return i;
    return nHandle;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const
{
    if (!pWnd || nHitTest != HTCLIENT)
        return FALSE;
    CPoint p;
    GetCursorPos(&p);
    pWnd->ScreenToClient(&p);
    int hit = HitTest(p);
    if (hit < 0)
        return FALSE;
    static const LPCSTR cursors[9] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                      IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};
    ::SetCursor(::LoadCursor(nullptr, cursors[hit]));
    return TRUE;
}

// Each call records the clipped rectangle and thickness it used, because the next call passes
// exactly these on to have them erased. The first call of a drag has no last rectangle to pass,
// and the final one passes no new rectangle.
void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd*)
{
    CRect r = *lpRect;
    r.NormalizeRect();
    if (pWndClipTo) {
        // Feedback stays inside the clip window's client area.
        CRect clip;
        pWndClipTo->GetClientRect(&clip);
        r &= clip;
    }
    CSize size(1, 1);
    if (!m_bFinalErase) {
        if (r.Width() == 0 || r.Height() == 0)
            size.cx = size.cy = 0;
    }
    HDC dc = pDC->GetSafeHdc();
    if (m_bErase || m_bFinalErase) {
        DrawDragRect(dc, m_bFinalErase ? nullptr : &r, size, &m_rectLast, m_sizeLast, halftoneBrush(), halftoneBrush());
    } else {
        DrawDragRect(dc, &r, size, nullptr, size, halftoneBrush(), halftoneBrush());
    }
    m_rectLast = r;
    m_sizeLast = size;
}

// Empty hooks for derived classes. In a drag AdjustRect can alter the proposed rectangle before it
// is compared and drawn; OnChangedRect runs after the drawing and gets the previous rectangle.
void CRectTracker::AdjustRect(int, LPRECT) {}
void CRectTracker::OnChangedRect(const CRect&) {}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo)
{
    int handle = hitTestHandles(point);
    if (handle < 0)
        return FALSE;
    m_bAllowInvert = bAllowInvert;
    return trackHandle(handle, pWnd, point, pWndClipTo);
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert)
{
    m_bAllowInvert = bAllowInvert;
    // The band starts empty and its bottom-right corner follows the mouse. The earlier m_rect is
    // lost here, so a cancelled drag leaves the empty rectangle at point.
    m_rect.SetRect(point.x, point.y, point.x, point.y);
    return trackHandle(hitBottomRight, pWnd, point, nullptr);
}

BOOL CRectTracker::trackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo)
{
    if (!pWnd || !pWnd->m_hWnd || ::GetCapture())
        return FALSE;
    // Pending painting is done before the first feedback, so it can't run over it later.
    pWnd->UpdateWindow();
    const CRect original = m_rect;
    const CRect start = m_rect;
    const HandleInfo& info = kHandles[nHandle];
    HWND hwnd = pWnd->m_hWnd;
    ::SetCapture(hwnd);
    m_bErase = FALSE;
    m_bFinalErase = FALSE;
    bool moved = false;
    bool cancelled = false;
    CClientDC dc(pWndClipTo ? pWndClipTo : pWnd);
    MSG msg;
    for (;;) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The quit message is posted again so that the outer message loop ends too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            cancelled = true;
            break;
        }
        if (::GetCapture() != hwnd) {
            cancelled = true;
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            // Under capture the pointer may be left of or above the window, so the coordinates are
            // read as signed.
            CPoint p(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam)));
            if (msg.hwnd != hwnd)
                ::MapWindowPoints(msg.hwnd, hwnd, &p, 1);
            // The offset counts from the start of the drag and is applied to the start rectangle,
            // so size limits and AdjustRect changes don't add up from one move to the next.
            int dx = p.x - point.x, dy = p.y - point.y;
            CRect old = m_rect;
            if (nHandle == hitMiddle) {
                m_rect = start;
                m_rect.OffsetRect(dx, dy);
            } else {
                m_rect = start;
                if (info.xEdge == 0)
                    m_rect.left += dx;
                else if (info.xEdge == 1)
                    m_rect.right += dx;
                if (info.yEdge == 0)
                    m_rect.top += dy;
                else if (info.yEdge == 1)
                    m_rect.bottom += dy;
                if (!m_bAllowInvert) {
                    // The dragged edge stops at the minimum distance from the opposite one: with
                    // right at 50, a minimum of 4 and the left edge pulled to 60, left becomes 46.
                    if (m_rect.Width() < m_sizeMin.cx)
                        (info.xEdge == 0 ? m_rect.left : m_rect.right) = info.xEdge == 0 ? m_rect.right - m_sizeMin.cx
                                                                                           : m_rect.left + m_sizeMin.cx;
                    if (m_rect.Height() < m_sizeMin.cy)
                        (info.yEdge == 0 ? m_rect.top : m_rect.bottom) = info.yEdge == 0 ? m_rect.bottom - m_sizeMin.cy
                                                                                           : m_rect.top + m_sizeMin.cy;
                }
            }
            AdjustRect(nHandle, &m_rect);
            // Nothing is drawn until the rectangle first differs from its start, so a plain click
            // leaves no feedback. From then on only a change redraws.
            if (m_rect != old || !moved) {
                if (m_rect != start)
                    moved = true;
                if (moved) {
                    DrawTrackerRect(&m_rect, pWndClipTo, &dc, pWnd);
                    m_bErase = TRUE;
                    OnChangedRect(old);
                }
            }
            if (msg.message == WM_LBUTTONUP)
                break;
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            cancelled = true;
            break;
        }
        if (msg.message == WM_RBUTTONDOWN) {
            cancelled = true;
            break;
        }
        // Other mouse and key input is swallowed, while messages such as painting and timers still
        // reach their windows.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        if (msg.message == WM_KEYUP || msg.message == WM_KEYDOWN || msg.message == WM_CHAR)
            continue;
        DispatchMessage(&msg);
    }
    // A window closed during the track has nothing left to erase.
    if (m_bErase && ::IsWindow(hwnd)) {
        m_bFinalErase = TRUE;
        DrawTrackerRect(&m_rect, pWndClipTo, &dc, pWnd);
    }
    if (::GetCapture() == hwnd)
        ::ReleaseCapture();
    if (cancelled) {
        m_rect = original;
        return FALSE;
    }
    // With inversion allowed, left may end up beyond right, so the caller must be ready for a
    // negative width or height.
    if (!m_bAllowInvert)
        m_rect.NormalizeRect();
    // A drag that ends back where it began returns FALSE, like one that never moved.
    return moved || nHandle == hitMiddle ? (m_rect != original) : FALSE;
}
