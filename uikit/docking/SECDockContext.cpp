/*
 * Lets the user drag and resize a control bar and toggle it between docked, floating and MDI child
 * states. A drag or resize holds the mouse capture and runs its own message loop, in which mouse
 * moves update prepared rectangles and redraw an inverted outline; a drag also looks for a dock
 * bar under them. The bar itself is docked or floated only when the button is released, through
 * the SECFrame functions. Its share of a row is saved when it leaves a dock bar and given back
 * when it returns.
 */
#include "uikit/docking/SECDockContext.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/CDC.h"
#include "platform/mfc/MiniFrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "uikit/docking/DockingResources.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECDockBar.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/docking/SECSystemData.h"

namespace {

bool isHorz(DWORD style) { return (style & CBRS_ORIENT_HORZ) != 0; }
bool isVert(DWORD style) { return (style & CBRS_ORIENT_VERT) != 0; }

void sendStatus(UINT id)
{
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->SendMessage(WM_SETMESSAGESTRING, id);
}

// Moves a rectangle so that pt lies inside it.
void adjustRectangle(CRect& rect, CPoint pt)
{
    // The extra border puts the right or bottom edge past the point, since a rectangle does not
    // contain those edges. For a right edge of 200, a point at 230 and a border of 2, dx is 32.
    int dx = 0, dy = 0;
    if (pt.x < rect.left)
        dx = pt.x - rect.left;
    else if (pt.x > rect.right)
        dx = pt.x - rect.right + secSystemData.cxBorder2;
    if (pt.y < rect.top)
        dy = pt.y - rect.top;
    else if (pt.y > rect.bottom)
        dy = pt.y - rect.bottom + secSystemData.cxBorder2;
    rect.OffsetRect(dx, dy);
}

bool inCaptionlessMiniFrame(CControlBar* bar)
{
    CFrameWnd* frame = bar->GetParentFrame();
    return frame && frame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)) && !(frame->GetStyle() & WS_CAPTION);
}

void growToFrame(CRect& rect)
{
    ::AdjustWindowRectEx(&rect, WS_CAPTION | WS_THICKFRAME, FALSE, 0);
}

}  // namespace

SECDockContext::SECDockContext(CControlBar* pBar)
    : CDockContext(pBar),
      m_nMinWidth(2 * (::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXBORDER)) +
                  ::GetSystemMetrics(SM_CXMENUSIZE)),
      m_nMinHeight(2 * (::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYBORDER)) +
                   ::GetSystemMetrics(SM_CYSMCAPTION)),
      m_nMaxWidth(::GetSystemMetrics(SM_CXFULLSCREEN)), m_nMaxHeight(::GetSystemMetrics(SM_CYFULLSCREEN))
{
}

// Takes the bar out of the dock bar, which would otherwise go on listing it.
SECDockContext::~SECDockContext()
{
    if (auto* dock = dynamic_cast<SECDockBar*>(m_pBar->m_pDockBar)) {
        dock->RemoveControlBar(m_pBar);
        m_pBar->m_pDockBar = nullptr;
    }
}

// A floating bar needs a combined movement of more than 4 pixels, so a mere click on it does not
// dock it: 2 across and 2 down is too little, 3 and 2 is enough. A docked bar needs none.
BOOL SECDockContext::FarEnoughToDock() const
{
    if (!m_pBar->IsFloating())
        return TRUE;
    return std::abs(m_ptLast.x - m_ptDragStart.x) + std::abs(m_ptLast.y - m_ptDragStart.y) > 4;
}

// Prepares a rectangle for each outcome, docked or framed and horizontal or vertical, so that Move
// only has to shift them. It returns when the drag is over, as TrackDrag runs the message loop.
// Without a dock site nothing happens.
void SECDockContext::StartDrag(CPoint pt)
{
    if (!m_pDockSite)
        m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite)
        return;
    m_nDropRowCache = -1;
    m_ptDragStart = pt;
    m_bDragging = TRUE;
    sendStatus(uikit::kIdsPreventDocking);
    InitLoop();
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    m_ptLast = pt;
    CPoint tl = rect.TopLeft();
    bool grow = !inCaptionlessMiniFrame(m_pBar);
    if (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        m_rectDragHorz = CRect(tl, m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK));
        m_rectDragVert = CRect(tl, m_pBar->CalcDynamicLayout(0, LM_VERTDOCK));
        // A bar of this style floats at its last used width whatever its orientation, so both
        // framed rectangles are the same.
        m_rectFrameDragHorz = CRect(tl, m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH));
        m_rectFrameDragHorz.OffsetRect(-1, -1);
        m_rectFrameDragVert = m_rectFrameDragHorz;
        if (grow) {
            growToFrame(m_rectFrameDragHorz);
            growToFrame(m_rectFrameDragVert);
        }
    } else if (m_pBar->m_dwStyle & CBRS_SIZE_FIXED) {
        m_rectDragHorz = CRect(tl, m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK));
        m_rectDragVert = CRect(tl, m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK));
        m_rectFrameDragHorz = m_rectDragHorz;
        m_rectFrameDragVert = m_rectDragVert;
        growToFrame(m_rectFrameDragHorz);
        growToFrame(m_rectFrameDragVert);
    } else if (isHorz(m_pBar->m_dwStyle)) {
        CSize vert = m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK);
        m_rectDragHorz = rect;
        // The upright shape is centred on the mouse, taking the height of the lying bar as its
        // approximate width: a bar 30 high with the mouse at 200 puts the left edge at 185. The
        // next branch does the same for the other orientation.
        m_rectDragVert = CRect(CPoint(pt.x - rect.Height() / 2, rect.top), vert);
        m_rectFrameDragHorz = m_rectDragHorz;
        m_rectFrameDragVert = m_rectDragVert;
        growToFrame(m_rectFrameDragHorz);
        growToFrame(m_rectFrameDragVert);
    } else {
        CSize horz = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
        m_rectDragVert = rect;
        m_rectDragHorz = CRect(CPoint(rect.left, pt.y - rect.Width() / 2), horz);
        m_rectFrameDragHorz = m_rectDragHorz;
        m_rectFrameDragVert = m_rectDragVert;
        growToFrame(m_rectFrameDragHorz);
        growToFrame(m_rectFrameDragVert);
    }
    m_rectFrameDragHorz.DeflateRect(secSystemData.cxBorder2, secSystemData.cyBorder2);
    m_rectFrameDragVert.DeflateRect(secSystemData.cxBorder2, secSystemData.cyBorder2);
    // The shapes differ in size, so the mouse can lie outside some of them; each is shifted
    // towards it before docking is tested.
    for (CRect* r : {&m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz, &m_rectFrameDragVert})
        adjustRectangle(*r, pt);
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    // The distance is zero, since m_ptLast is already pt; the call is there to draw the first
    // outline.
    Move(pt);
    TrackDrag();
}

void SECDockContext::StartResize(int nHitTest, CPoint pt)
{
    SECControlBar* bar = AsSECBar(m_pBar);
    if (!bar || (bar->m_dwExStyle & BAREX_FIXED_SIZE)) {
        CDockContext::StartResize(nHitTest, pt);
        return;
    }
    m_bDragging = FALSE;
    InitLoop();
    m_ptLast = pt;
    m_nHitTest = nHitTest;
    // Stretch commits each accepted size to the bar while the mouse is still moving, so the old
    // floating size is kept for TrackResize to restore on a cancel.
    m_sizeFloatBefore = bar->m_szFloat;
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    CSize size = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
    requested() = actual() = actualFrame() = CRect(rect.TopLeft(), size);
    if (!inCaptionlessMiniFrame(m_pBar))
        growToFrame(actualFrame());
    m_dwOverDockStyle = 0;
    Stretch(pt);
    TrackResize();
}

void SECDockContext::Stretch(CPoint pt)
{
    CPoint moved = pt;
    int dx = pt.x - m_ptLast.x, dy = pt.y - m_ptLast.y;
    bool left = m_nHitTest == HTLEFT || m_nHitTest == HTTOPLEFT || m_nHitTest == HTBOTTOMLEFT;
    bool right = m_nHitTest == HTRIGHT || m_nHitTest == HTTOPRIGHT || m_nHitTest == HTBOTTOMRIGHT;
    bool top = m_nHitTest == HTTOP || m_nHitTest == HTTOPLEFT || m_nHitTest == HTTOPRIGHT;
    bool bottom = m_nHitTest == HTBOTTOM || m_nHitTest == HTBOTTOMLEFT || m_nHitTest == HTBOTTOMRIGHT;
    CRect want = requested();
    if (left || right) {
        (left ? want.left : want.right) += dx;
        if (want.Width() < m_nMinWidth || want.Width() > m_nMaxWidth) {
            want.left = requested().left;
            want.right = requested().right;
            // A refused step leaves the old coordinate in m_ptLast, so its distance is not lost
            // but counted again with the next move. Were the least width 120, a width of 200
            // pulled in by 90 would be refused; once the mouse is back to 70 from the start, 130
            // is accepted.
            moved.x = m_ptLast.x;
        } else {
            m_pBar->CalcDynamicLayout(want.Width(), LM_HORZ | LM_COMMIT);
        }
    }
    if (top || bottom) {
        (top ? want.top : want.bottom) += dy;
        if (want.Height() < m_nMinHeight || want.Height() > m_nMaxHeight) {
            want.top = requested().top;
            want.bottom = requested().bottom;
            moved.y = m_ptLast.y;
        } else {
            m_pBar->CalcDynamicLayout(want.Height(), LM_HORZ | LM_LENGTHY | LM_COMMIT);
        }
    }
    requested() = want;
    // The bar has the last word on its size, so the requested and actual rectangles may differ.
    // The frame's borders and offset are taken from the old rectangles, before those are replaced.
    CSize size = m_pBar->CalcDynamicLayout(-1, LM_HORZ);
    CSize borders(actualFrame().Width() - actual().Width(), actualFrame().Height() - actual().Height());
    CSize frameOffset(actual().left - actualFrame().left, actual().top - actualFrame().top);
    CRect next(actual().TopLeft(), size);
    // When the left or top edge is dragged, the opposite one must stay put. With an old span of
    // 100 to 300 and a new width of 180, the rectangle from 100 to 280 is shifted by 20 and ends
    // at 300 again.
    if (left)
        next.OffsetRect(actual().right - next.right, 0);
    if (top)
        next.OffsetRect(0, actual().bottom - next.bottom);
    actual() = next;
    actualFrame() = CRect(CPoint(next.left - frameOffset.cx, next.top - frameOffset.cy), next.Size() + borders);
    m_ptLast = moved;
    DrawFocusRect(FALSE);
}

BOOL SECDockContext::TrackResize()
{
    auto cancel = [this] {
        EndLoop();
        // Each step committed its size: the bar takes back the one it had.
        if (SECControlBar* bar = AsSECBar(m_pBar))
            bar->m_szFloat = m_sizeFloatBefore;
        return FALSE;
    };
    if (::GetCapture())
        return cancel();
    m_pBar->SetCapture();
    while (::GetCapture() == m_pBar->m_hWnd) {
        MSG msg;
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_LBUTTONUP:
            EndResize();
            return TRUE;
        case WM_MOUSEMOVE: {
            POINT p{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
            ::ClientToScreen(msg.hwnd, &p);
            Stretch(p);
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                return cancel();
            break;
        case WM_KEYUP:
            break;
        case WM_RBUTTONDOWN:
            return cancel();
        default:
            ::DispatchMessage(&msg);
            break;
        }
    }
    return cancel();
}

void SECDockContext::EndResize()
{
    EndLoop();
    m_pBar->CalcDynamicLayout(actual().Width(), LM_HORZ | LM_COMMIT);
    m_pBar->CalcDynamicLayout(actual().Height(), LM_HORZ | LM_LENGTHY | LM_COMMIT);
    DWORD style = CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC | (m_pBar->m_dwStyle & CBRS_FLOAT_MULTI);
    SECFrameFloatControlBar(m_pDockSite, m_pBar, actualFrame().TopLeft(), style);
}

// Returns the dock style found for the drag, or 0. It first tries the bar's own orientation,
// swapped while m_bFlip is set, and goes to the vertical sides if horizontal docking is not
// allowed. With m_bFlip set that first answer is final; otherwise the two fallbacks below follow.
DWORD SECDockContext::CanDock()
{
    bool horz = isHorz(m_dwStyle) != static_cast<bool>(m_bFlip);
    DWORD dock = 0;
    if (horz && isHorz(m_dwDockStyle)) {
        dock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
    } else if (isVert(m_dwDockStyle)) {
        CDockBar* found = nullptr;
        dock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ, &found);
        // A vertical side counts only with the mouse inside its dock bar.
        if (dock && found) {
            CRect r;
            found->GetWindowRect(&r);
            // An empty dock bar has no width: its edge counts, as it does for finding it.
            r.right = std::max(r.right, r.left + 1);
            if (!r.PtInRect(m_ptLast))
                dock = 0;
        }
    }
    if (m_bFlip)
        return dock;
    // A fallback accepts a side only if the horizontal and the vertical shape both report the same
    // one: if one finds the top and the other nothing, the result is 0.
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

void SECDockContext::Move(CPoint pt)
{
    CSize delta = pt - m_ptLast;
    for (CRect* r : {&m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz, &m_rectFrameDragVert})
        r->OffsetRect(delta);
    // Has to be set before CanDock and DrawFocusRect, which both work with the mouse position in
    // m_ptLast.
    m_ptLast = pt;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect(FALSE);
}

// Draws a thin solid outline of the docked place, or a thick dithered one of the floating frame; a
// resize is left to the base class. Rectangle, thickness and brush are remembered because the next
// call has to repeat them exactly to invert the old outline away. With bRemoveRect the new
// thickness is 0, so only the removal is left.
void SECDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    CSize size(1, 1);
    CRect rect;
    bool dither = false;
    bool docking = (isHorz(m_dwOverDockStyle) || isVert(m_dwOverDockStyle)) && FarEnoughToDock();
    if (!m_bDragging) {
        CDockContext::DrawFocusRect(bRemoveRect);
        return;
    }
    if (docking) {
        rect = isHorz(m_dwOverDockStyle) ? m_rectDragHorz : m_rectDragVert;
        if (auto* dock = dynamic_cast<SECDockBar*>(GetDockBar(m_dwOverDockStyle)))
            rect = dock->CalcDropRect(m_pBar, rect, m_ptLast, m_nDropRowCache, m_rectDropCache, m_ptDropCache);
        if (secSystemData.bIsWin4)
            rect.DeflateRect(1, 1);
    } else {
        bool floatHorz = (isHorz(m_dwStyle) && !m_bFlip) || (isVert(m_dwStyle) && m_bFlip);
        rect = floatHorz ? m_rectFrameDragHorz : m_rectFrameDragVert;
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
        dither = true;
        // Away from the dock bars the cached row is dropped, so coming back to the same row works
        // out the outline's size again.
        m_nDropRowCache = -1;
    }
    if (bRemoveRect)
        size = CSize(0, 0);
    if (!m_hDC)
        return;
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    HBRUSH half = static_cast<HBRUSH>(CDC::GetHalftoneBrush()->m_hObject);
    ::DrawDragRect(m_hDC, &rect, size, m_rectLast.IsRectEmpty() ? nullptr : &m_rectLast, m_sizeLast,
                   dither ? half : white, m_bDitherLast ? half : white);
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = dither;
}

void SECDockContext::EndLoop()
{
    // Has to come before CancelLoop, which releases the device context the outline is drawn with.
    DrawFocusRect(TRUE);
    // The outline is gone: the class library's end of loop only releases what the loop held.
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    CancelLoop();
}

BOOL SECDockContext::TrackDrag()
{
    if (::GetCapture()) {
        EndLoop();
        m_bDragging = FALSE;
        return FALSE;
    }
    m_pBar->SetCapture();
    while (::GetCapture() == m_pBar->m_hWnd) {
        MSG msg;
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_LBUTTONUP:
            EndDrag();
            return TRUE;
        case WM_MOUSEMOVE: {
            POINT p{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
            ::ClientToScreen(msg.hwnd, &p);
            Move(p);
            break;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (msg.wParam == VK_ESCAPE && msg.message == WM_KEYDOWN) {
                EndLoop();
                m_bDragging = FALSE;
                return FALSE;
            }
            // Control keeps the bar floating and Shift swaps its orientation for as long as they
            // are held. Docking is tested and the outline redrawn at once, because no mouse move
            // may follow.
            if (msg.wParam == VK_CONTROL || msg.wParam == VK_SHIFT) {
                BOOL down = msg.message == WM_KEYDOWN;
                (msg.wParam == VK_CONTROL ? m_bForceFrame : m_bFlip) = down;
                m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
                DrawFocusRect(FALSE);
            }
            break;
        case WM_RBUTTONDOWN:
            EndLoop();
            m_bDragging = FALSE;
            return FALSE;
        default:
            ::DispatchMessage(&msg);
            break;
        }
    }
    EndLoop();
    m_bDragging = FALSE;
    return FALSE;
}

void SECDockContext::EndDrag()
{
    EndLoop();
    if (m_dwOverDockStyle != 0 && FarEnoughToDock()) {
        CDockBar* dockBar = GetDockBar(m_dwOverDockStyle);
        if (dockBar) {
            CRect rect = isVert(m_dwOverDockStyle) ? m_rectDragVert : m_rectDragHorz;
            UINT id = static_cast<UINT>(dockBar->GetDlgCtrlID());
            // Only the four sides of a frame are remembered. The place is stored in the dock bar's
            // client coordinates, so it still holds if the frame has moved by the time
            // ToggleDocking uses it.
            if (id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM) {
                m_uMRUDockID = id;
                m_rectMRUDockPos = rect;
                dockBar->ScreenToClient(&m_rectMRUDockPos);
            }
            auto* secDock = dynamic_cast<SECDockBar*>(dockBar);
            // A bar coming back from floating gets its old share before the layout runs, and
            // SetKeptBar passes it on to NormalizeRow in the next layout.
            if (secDock && m_pBar->IsFloating()) {
                if (SECControlBar* bar = AsSECBar(m_pBar))
                    bar->m_fShare = bar->m_fSavedShare;
                secDock->SetKeptBar(m_pBar);
            }
            SECFrameDockControlBar(m_pDockSite, m_pBar, dockBar, &rect);
            m_pDockSite->RecalcLayout();
        }
        m_bDragging = FALSE;
        return;
    }
    bool floatHorz = (m_dwStyle & CBRS_SIZE_DYNAMIC) || (isHorz(m_dwStyle) && !m_bFlip) ||
                     (isVert(m_dwStyle) && m_bFlip);
    DWORD multi = m_pBar->m_dwStyle & CBRS_FLOAT_MULTI;
    CPoint pt;
    if (floatHorz) {
        m_dwMRUFloatStyle = CBRS_ALIGN_TOP | multi;
        // For a CBRS_SIZE_DYNAMIC bar StartDrag shifted this rectangle by -1 and deflated it by
        // the border, and the added point takes both back: with a border of 2, -1 + 2 + 1 - 2 is
        // 0.
        pt = m_rectFrameDragHorz.TopLeft() + CPoint(1 - secSystemData.cxBorder2, 1 - secSystemData.cyBorder2);
    } else {
        m_dwMRUFloatStyle = CBRS_ALIGN_LEFT | multi;
        pt = m_rectFrameDragVert.TopLeft();
    }
    m_ptMRUFloatPos = pt;
    // A bar that was floating already keeps the share from its last dock bar; saving here would
    // overwrite it.
    if (SECControlBar* bar = AsSECBar(m_pBar); bar && !bar->IsFloating())
        bar->m_fSavedShare = bar->m_fShare;
    SECFrameFloatControlBar(m_pDockSite, m_pBar, pt, m_dwMRUFloatStyle);
    m_bDragging = FALSE;
}

void SECDockContext::ToggleDocking()
{
    if (!m_pDockSite)
        m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite)
        return;
    SECControlBar* bar = AsSECBar(m_pBar);
    if (!m_pBar->IsFloating()) {
        if (bar)
            bar->m_fSavedShare = bar->m_fShare;
        CPoint pt = m_ptMRUFloatPos;
        // A negative coordinate is taken as no remembered place, and the bar then floats over the
        // spot where it was last docked.
        if (pt.x < 0 || pt.y < 0) {
            pt = m_rectMRUDockPos.TopLeft();
            m_pBar->GetParent()->ClientToScreen(&pt);
        }
        SECFrameFloatControlBar(m_pDockSite, m_pBar, pt, m_dwMRUFloatStyle ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP);
        return;
    }
    if (!(m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY))
        return;
    if (bar)
        bar->m_fShare = bar->m_fSavedShare;
    CRect rect = m_rectMRUDockPos;
    CDockBar* dockBar = nullptr;
    // If no dock bar is remembered or found, both it and the rectangle are passed as null, which
    // leaves the place to SECFrameReDockControlBar.
    if (m_uMRUDockID) {
        dockBar = dynamic_cast<CDockBar*>(m_pDockSite->GetControlBar(m_uMRUDockID));
        if (dockBar)
            dockBar->ClientToScreen(&rect);
    }
    if (m_pBar->m_dwStyle & CBRS_BORDER_TOP)
        rect.right += 1;
    SECFrameReDockControlBar(m_pDockSite, m_pBar, dockBar, dockBar ? &rect : nullptr);
    m_pDockSite->RecalcLayout();
}

// Switches between an MDI child window and the state before it: m_bFloatingBeforeMDI, noted on the
// way in, decides whether the way back leads to a floating frame or to a dock bar. Nothing happens
// unless the dock site is a SECMDIFrameWnd and the bar a SECControlBar.
void SECDockContext::ToggleMDIChild()
{
    auto* frame = dynamic_cast<SECMDIFrameWnd*>(m_pDockSite);
    SECControlBar* bar = AsSECBar(m_pBar);
    if (!frame || !bar)
        return;
    // Lives until the method returns, so the early returns below are covered as well.
    SECMDIFrameWnd::BusyGuard busy(*frame);
    if (!bar->IsDockedAsMDIChild()) {
        bar->m_fSavedShare = bar->m_fShare;
        m_bFloatingBeforeMDI = m_pBar->IsFloating();
        frame->FloatControlBarInMDIChild(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
        return;
    }
    bar->m_fShare = bar->m_fSavedShare;
    if (m_bFloatingBeforeMDI) {
        frame->ReFloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
        return;
    }
    if (!(m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY))
        return;
    CRect rect = m_rectMRUDockPos;
    CDockBar* dockBar = nullptr;
    if (m_uMRUDockID) {
        dockBar = dynamic_cast<CDockBar*>(frame->GetControlBar(m_uMRUDockID));
        if (dockBar)
            dockBar->ClientToScreen(&rect);
    }
    frame->ReDockControlBar(m_pBar, dockBar, dockBar ? &rect : nullptr);
    frame->RecalcLayout();
}
