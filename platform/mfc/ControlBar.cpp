/*
 * Gives frame bars their shared behaviour: taking a strip of the frame during layout, drawing
 * borders and grippers, starting docking drags, and following the mouse for tips and prompts. The
 * frame sends WM_SIZEPARENT with the space still free, and each visible docked bar cuts its strip
 * from that rectangle, so the order of the bars decides who gets the outer edge. Showing and
 * hiding can be postponed through state flags, which the next real layout applies. Derived bars
 * supply the size, the hit test and the command updates; a hit is a command id, which also selects
 * the prompt, tip and help context.
 */
#include "platform/mfc/ControlBar.h"

#include "platform/mfc/DC.h"
#include "platform/mfc/DockBar.h"
#include "platform/mfc/DockContext.h"
#include "platform/mfc/DockState.h"
#include "platform/mfc/MiniFrameWnd.h"
#include "platform/user/CommonControls.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_DESTROY()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    // A null hDWP marks a layout query: sizes are being worked out and no window may move.
    if (!hWnd || !lpLayout->hDWP)
        return;
    CRect old;
    ::GetWindowRect(hWnd, &old);
    HWND parent = ::GetParent(hWnd);
    // GetWindowRect answers in screen coordinates, while lpRect and DeferWindowPos use the
    // parent's. The rectangle is converted as its two corner points.
    if (parent)
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&old), 2);
    // A window already in place stays out of the batch.
    if (old == *lpRect)
        return;
    // DeferWindowPos may move the batch to a new handle, so the result must replace the old one.
    // If it fails, the null handle turns later calls in this layout into no-ops.
    lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top,
                                      lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                                      SWP_NOACTIVATE | SWP_NOZORDER);
}

CControlBar::CControlBar() = default;

int CControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A bar made on a frame belongs to that frame's bar list (floating dock bars join their owner's).
    CWnd* parent = GetParent();
    // Mini dock frames are left out although they are frames too. m_pDockSite is remembered so
    // that the destructor can take the bar off the same list.
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent); frame && !frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
        m_pDockSite = frame;
        frame->AddControlBar(this);
    }
    return 0;
}

CControlBar::~CControlBar()
{
    // The window goes first, while the dock site is still linked, because OnDestroy uses
    // m_pDockSite to ask for a new layout.
    DestroyWindow();
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    delete m_pDockContext;
    m_pDockContext = nullptr;
}

void CControlBar::PostNcDestroy()
{
    // Destroying the window of an auto-delete bar frees the object too, so such a bar must come
    // from new and must not be used afterwards.
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    DWORD old = m_dwStyle;
    // Bits outside CBRS_ALL are dropped. The hook runs only on a real change and after the new
    // style is stored, so an override already sees it in m_dwStyle.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (old != m_dwStyle)
        OnBarStyleChange(old, m_dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    // The values are only stored, and they describe a horizontal bar; CalcInsideRect turns them
    // for a vertical one.
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
    // A second call changes the allowed sides but keeps the existing context, and with it the
    // remembered docking and floating positions.
    if (!m_pDockContext)
        m_pDockContext = new CDockContext(this);
    // OnIdleUpdateCmdUI looks to the owner first, so the bar gets one here if it has none.
    if (!::GetWindow(m_hWnd, GW_OWNER) && GetParent())
        SetOwner(GetParent());
}

BOOL CControlBar::IsFloating() const
{
    // Once the bar sits in a dock bar, that dock bar decides; the style bit counts only for a bar
    // without one.
    if (m_pDockBar)
        return m_pDockBar->m_bFloating;
    return (m_dwStyle & CBRS_FLOATING) != 0;
}

BOOL CControlBar::IsVisible() const
{
    // Answers for the state the bar is about to have: a pending hide or show outweighs what the
    // window shows now.
    if (m_nStateFlags & delayHide)
        return FALSE;
    if (m_nStateFlags & delayShow)
        return TRUE;
    return m_hWnd && (GetStyle() & WS_VISIBLE);
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    CFrameWnd* frame = GetParentFrame();
    // A floating bar's nearest frame is the small one around it, so one more step leads to the
    // frame it docks to.
    if (frame && frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        frame = frame->GetParentFrame();
    return frame;
}

void CControlBar::DelayShow(BOOL bShow)
{
    // The newest request replaces a pending one. For a visible bar, DelayShow(FALSE) followed by
    // DelayShow(TRUE) leaves no flag set, and the window is never touched.
    m_nStateFlags &= ~(delayHide | delayShow);
    bool visible = m_hWnd && (GetStyle() & WS_VISIBLE);
    if (bShow && !visible)
        m_nStateFlags |= delayShow;
    else if (!bShow && visible)
        m_nStateFlags |= delayHide;
}

BOOL CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout)
{
    // A layout query only asks: the pending change counts but is not applied.
    if (!lpLayout->hDWP)
        return IsVisible();
    if (m_nStateFlags & (delayHide | delayShow)) {
        UINT flags = (m_nStateFlags & delayShow) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        // At once, not in the batch: the batch keeps one entry per window and the move comes later.
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_nStateFlags &= ~(delayHide | delayShow);
    }
    return IsVisible();
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size;
    // 32767 stands for "as long as there is room" and is cut to the free space in OnSizeParent.
    // The other side is 0, so a bar that doesn't override this takes no thickness.
    size.cx = (bStretch && bHorz) ? 32767 : 0;
    size.cy = (bStretch && !bHorz) ? 32767 : 0;
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    // The requested length is ignored here: a bar of fixed size has just one layout for each
    // direction.
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    DWORD style = m_dwStyle;
    if (style & CBRS_BORDER_LEFT)
        rect.left += 2;
    if (style & CBRS_BORDER_TOP)
        rect.top += 2;
    if (style & CBRS_BORDER_RIGHT)
        rect.right -= 2;
    if (style & CBRS_BORDER_BOTTOM)
        rect.bottom -= 2;
    // A vertical bar is treated as a horizontal one turned on its side, so the top border lands on
    // the left and the left border on top. With borders 6, 1, 6, 1, a gripper and a top line, a
    // 200 by 30 horizontal bar keeps (14, 3, 194, 29) inside; a 30 by 200 vertical one keeps (1,
    // 16, 29, 194).
    if (bHorz) {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
        if (m_dwStyle & CBRS_GRIPPER)
            rect.left += 8;
    } else {
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
        if (m_dwStyle & CBRS_GRIPPER)
            rect.top += 8;
    }
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    DWORD style = m_dwStyle;
    if (!(style & CBRS_BORDER_ANY))
        return;
    HDC dc = pDC->m_hDC;
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // Fills a thin rectangle instead of using a pen, so nothing has to be selected into the DC and
    // restored.
    auto line = [dc](int x, int y, int cx, int cy, COLORREF c) {
        HBRUSH b = ::CreateSolidBrush(c);
        RECT r{x, y, x + cx, y + cy};
        ::FillRect(dc, &r, b);
        ::DeleteObject(b);
    };
    if (style & CBRS_BORDER_TOP) {
        line(rect.left, rect.top, rect.Width(), 1, shadow);
        line(rect.left, rect.top + 1, rect.Width(), 1, light);
        // Each edge drawn shrinks the caller's rectangle by its two pixels, the same amount
        // CalcInsideRect allows. Later edges therefore start inside the earlier ones, and the
        // caller gets back what is left.
        rect.top += 2;
    }
    if (style & CBRS_BORDER_BOTTOM) {
        line(rect.left, rect.bottom - 2, rect.Width(), 1, shadow);
        line(rect.left, rect.bottom - 1, rect.Width(), 1, light);
        rect.bottom -= 2;
    }
    if (style & CBRS_BORDER_LEFT) {
        line(rect.left, rect.top, 1, rect.Height(), shadow);
        line(rect.left + 1, rect.top, 1, rect.Height(), light);
        rect.left += 2;
    }
    if (style & CBRS_BORDER_RIGHT) {
        line(rect.right - 2, rect.top, 1, rect.Height(), shadow);
        line(rect.right - 1, rect.top, 1, rect.Height(), light);
        rect.right -= 2;
    }
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect)
{
    // A floating bar has no gripper drawn. On a docked one it is a raised strip three pixels wide,
    // within the eight that CalcInsideRect sets aside.
    if (!(m_dwStyle & CBRS_GRIPPER) || IsFloating())
        return;
    CRect g = rect;
    if (IsHorz())
        g = CRect(rect.left + 2, rect.top + 2, rect.left + 5, rect.bottom - 2);
    else
        g = CRect(rect.left + 2, rect.top + 2, rect.right - 2, rect.top + 5);
    pDC->Draw3dRect(&g, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

void CControlBar::DoPaint(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    // Borders come first because they shrink r, which places the gripper inside them.
    DrawBorders(pDC, r);
    DrawGripper(pDC, r);
}

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    ::FillRect(pDC->m_hDC, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    // TRUE tells the system that the background is done, so it doesn't erase it again.
    return TRUE;
}

// -1 means no tool at the point. Overrides return the command id and may put allocated text into
// the TOOLINFO, which the callers here free. They must also accept a null TOOLINFO, as the mouse
// button handlers pass one.
INT_PTR CControlBar::OnToolHitTest(CPoint, TOOLINFO*) const { return -1; }

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden bar gets style 0, so it fails the alignment test below and takes no space.
    DWORD style = RecalcDelayShow(layout) ? m_dwStyle : 0;
    if (!(style & CBRS_ALIGN_ANY) || (style & CBRS_FLOATING))
        return 0;
    CRect avail(layout->rect);
    CSize size = CalcFixedLayout(layout->bStretch, (style & CBRS_ORIENT_HORZ) != 0);
    // Cuts the stretched 32767, and bars larger than the space left, to what is still free.
    size.cx = std::min(size.cx, avail.Width());
    size.cy = std::min(size.cy, avail.Height());
    CRect r = avail;
    // Only the thickness comes from the bar; the length is that of the free space. With (0, 0,
    // 800, 600) free, a top bar 28 high gets (0, 0, 800, 28), and the next bar sees (0, 28, 800,
    // 600).
    if (style & CBRS_ALIGN_TOP) {
        r.bottom = r.top + size.cy;
        layout->rect.top += size.cy;
    } else if (style & CBRS_ALIGN_BOTTOM) {
        r.top = r.bottom - size.cy;
        layout->rect.bottom -= size.cy;
    } else if (style & CBRS_ALIGN_LEFT) {
        r.right = r.left + size.cx;
        layout->rect.left += size.cx;
    } else {
        r.left = r.right - size.cx;
        layout->rect.right -= size.cx;
    }
    // The total grows in a layout query as well, which is how the sender learns the space the bars
    // need without moving them.
    if (style & CBRS_ORIENT_HORZ)
        layout->sizeTotal.cy += size.cy;
    else
        layout->sizeTotal.cx += size.cx;
    AfxRepositionWindow(layout, m_hWnd, &r);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Hidden bars are skipped, which saves running their update handlers at idle time.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    // Commands route through the owner frame (the docking frame for a floating bar).
    CFrameWnd* target = nullptr;
    if (CWnd* owner = GetOwner(); owner && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        target = static_cast<CFrameWnd*>(owner);
    if (!target)
        target = GetParentFrame();
    // wParam says whether items without a handler are to be disabled.
    if (target)
        OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

LRESULT CControlBar::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    // The coordinates are signed 16-bit values; without the casts a point left of or above the
    // origin would turn into a large positive one.
    CPoint p(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
    TOOLINFO ti{};
    INT_PTR hit = OnToolHitTest(p, &ti);
    // LPSTR_TEXTCALLBACK is a marker and not a pointer to memory, so it must not be deleted.
    if (ti.lpszText != LPSTR_TEXTCALLBACK)
        delete[] ti.lpszText;
    // Help contexts of commands are 0x10000 + the command id.
    return hit == -1 ? 0 : 0x10000 + hit;
}

void CControlBar::OnLButtonDown(UINT, CPoint point)
{
    // Only the blank part of a bar in a dock bar starts a drag; presses on a tool go on to the
    // default handling. StartDrag is given screen coordinates.
    if (m_pDockBar && m_pDockContext && OnToolHitTest(point, nullptr) == -1) {
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    Default();
}

void CControlBar::OnLButtonDblClk(UINT, CPoint point)
{
    if (m_pDockBar && m_pDockContext && OnToolHitTest(point, nullptr) == -1) {
        m_pDockContext->ToggleDocking();
        return;
    }
    Default();
}

void CControlBar::OnMouseMove(UINT, CPoint point)
{
    TrackHotItem(point);
    Default();
}

void CControlBar::OnMouseLeave()
{
    // Off the bar: no item is under the mouse, and the prompt goes back to the idle text.
    TrackHotItem(CPoint(-32768, -32768));
    Default();
}

int CControlBar::OnMouseActivate(CWnd*, UINT, UINT)
{
    // A click on a bar never takes the activation from the frame's pane.
    return MA_NOACTIVATE;
}

void CControlBar::OnDestroy()
{
    // The current tool is removed while the tip window still exists; after that the window can go.
    ClearToolTip();
    if (m_hWndToolTip) {
        ::DestroyWindow(m_hWndToolTip);
        m_hWndToolTip = nullptr;
    }
    // The frame has to close the gap the bar leaves, unless its own window is already gone.
    if (m_pDockSite && m_pDockSite->m_hWnd)
        m_pDockSite->DelayRecalcLayout();
    CWnd::OnDestroy();
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    // The tip control sees the bar's mouse moves only through this relay.
    if (pMsg->message == WM_MOUSEMOVE && pMsg->hwnd == m_hWnd && m_hWndToolTip)
        ::SendMessage(m_hWndToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
    return CWnd::PreTranslateMessage(pMsg);
}

// Compares the tool under the mouse with the last one and, on a change, updates the frame's prompt
// and the tip. Needs CBRS_TOOLTIPS or CBRS_FLYBY, and each of them turns on only its own part.
void CControlBar::TrackHotItem(CPoint point)
{
    if (!(m_dwStyle & (CBRS_TOOLTIPS | CBRS_FLYBY)))
        return;
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    INT_PTR hit = OnToolHitTest(point, &ti);
    if (hit != -1) {
        // A leave request is used up once WM_MOUSELEAVE arrives, so it is renewed on moves over a
        // tool. Without it a prompt or tip would stay after the mouse has left.
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    }
    if (hit != m_nHitLast) {
        CFrameWnd* frame = GetDockingFrame();
        if (frame && (m_dwStyle & CBRS_FLYBY))
            frame->SetMessageText(hit == -1 ? AFX_IDS_IDLEMESSAGE : static_cast<UINT>(hit));
        // Must come before m_nHitLast is changed, since the old id is what finds the tool to
        // remove.
        ClearToolTip();
        m_nHitLast = hit;
        if (hit != -1 && (m_dwStyle & CBRS_TOOLTIPS))
            ShowToolTip(hit, ti);
    }
    // Freed only here, because ShowToolTip works from the same TOOLINFO.
    if (ti.lpszText != LPSTR_TEXTCALLBACK)
        delete[] ti.lpszText;
}

void CControlBar::ShowToolTip(INT_PTR nHit, const TOOLINFO& hitInfo)
{
    // The tip is the part of the command's string after the first newline.
    CString full;
    if (!full.LoadString(static_cast<UINT>(nHit)))
        return;
    // From "Save the file\nSave" the tip is "Save"; a string without a newline gives no tip.
    int nl = full.Find('\n');
    if (nl < 0)
        return;
    CString tip = full.Mid(nl + 1);
    if (!m_hWndToolTip) {
        // Made at the first tip, reused for later ones and destroyed in OnDestroy.
        m_hWndToolTip = ::CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_hWnd,
                                         nullptr, nullptr, nullptr);
        if (!m_hWndToolTip)
            return;
        ::SendMessage(m_hWndToolTip, TTM_ACTIVATE, TRUE, 0);
    }
    TOOLINFO ti = hitInfo;
    ti.cbSize = sizeof ti;
    ti.hwnd = m_hWnd;
    ti.uId = static_cast<UINT_PTR>(nHit);
    ti.lpszText = const_cast<LPSTR>(static_cast<LPCTSTR>(tip));
    ::SendMessage(m_hWndToolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    // The mouse was already over the tool before it was added, so a made-up move to the tool's
    // centre starts the tip without waiting for a real one. A tool at (10, 2, 34, 24) gives (22,
    // 13).
    MSG relay{m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {}};
    POINT centre{(ti.rect.left + ti.rect.right) / 2, (ti.rect.top + ti.rect.bottom) / 2};
    relay.lParam = MAKELPARAM(centre.x, centre.y);
    ::SendMessage(m_hWndToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
}

void CControlBar::ClearToolTip()
{
    if (!m_hWndToolTip || m_nHitLast == -1)
        return;
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_hWnd;
    // The window and id together name the tool, so they must match what ShowToolTip registered.
    ti.uId = static_cast<UINT_PTR>(m_nHitLast);
    ::SendMessage(m_hWndToolTip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    ::SendMessage(m_hWndToolTip, TTM_POP, 0, 0);
    m_nHitLast = -1;
}

void CControlBar::GetBarInfo(CControlBarInfo* pInfo)
{
    pInfo->m_pBar = this;
    pInfo->m_nBarID = static_cast<UINT>(GetDlgCtrlID());
    pInfo->m_bVisible = IsVisible();
    pInfo->m_bFloating = FALSE;
    pInfo->m_bHorz = IsHorz();
    pInfo->m_bDockBar = IsDockBar();
    pInfo->m_nMRUWidth = m_nMRUWidth;
    // The position is stored relative to the dock bar, so it stays valid when the frame moves.
    // Dock bars, and bars outside one, leave m_pointPos as it came in.
    if (m_pDockBar && m_pDockBar->m_hWnd && !IsDockBar()) {
        CRect r;
        GetWindowRect(&r);
        m_pDockBar->ScreenToClient(&r);
        pInfo->m_pointPos = r.TopLeft();
    }
    if (m_pDockContext) {
        pInfo->m_bDocking = TRUE;
        pInfo->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
        pInfo->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
        pInfo->m_dwMRUFloatStyle = m_pDockContext->m_dwMRUFloatStyle;
        pInfo->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
    }
}

void CControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd)
{
    UINT flags = SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER | (pInfo->m_bVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    // A dock bar, or a position with a negative coordinate, is not moved; only its visibility is
    // restored.
    if (!IsDockBar() && pInfo->m_pointPos.x >= 0 && pInfo->m_pointPos.y >= 0)
        SetWindowPos(nullptr, pInfo->m_pointPos.x, pInfo->m_pointPos.y, 0, 0, flags);
    else
        SetWindowPos(nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE);
    m_nMRUWidth = pInfo->m_nMRUWidth;
    // The remembered docking data needs a context to go into, so EnableDocking has to be called
    // before the saved state is restored.
    if (pInfo->m_bDocking && m_pDockContext) {
        m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
        m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
        m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
        m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
    }
    (void)pFrameWnd;
}
