// SECDockBar's splitters under the mouse, their tracking and moves, the drop rectangle of a dragged
// bar, and the dock bar's own messages.

#include <algorithm>

#include "platform/mfc/DC.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/StatusBar.h"
#include "platform/mfc/ToolBar.h"
#include "platform/mfc/WinApp.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECDockBar.h"
#include "uikit/docking/SECSystemData.h"

// The command range has to match the identifiers OnContextMenu hands out, 0xE001 to 0xE0FF; a menu
// entry outside it would not reach OnBarCommand.
BEGIN_MESSAGE_MAP(SECDockBar, CDockBar)
    ON_WM_CREATE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
    ON_WM_CONTEXTMENU()
    ON_WM_PAINT()
    ON_COMMAND_RANGE(0xE001, 0xE0FF, OnBarCommand)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

SECDockBar::Splitter* SECDockBar::SplitterAt(CPoint point)
{
    for (auto& s : m_arrSplitters)
        if (s->m_rect.PtInRect(point))
            return s.get();
    return nullptr;
}

BOOL SECDockBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Over the dock bar's own client area the message is claimed, so that default handling does
    // not put the class cursor back in place of the one OnMouseMove has set.
    if (nHitTest == HTCLIENT && pWnd == this)
        return TRUE;
    return static_cast<BOOL>(Default());
}

void SECDockBar::OnMouseMove(UINT, CPoint point)
{
    Splitter* s = SplitterAt(point);
    HCURSOR cursor = s ? (s->m_nOrientation == 1 ? secSystemData.hcurSizeA : secSystemData.hcurSizeB) : nullptr;
    ::SetCursor(cursor ? cursor : secSystemData.hcurArrow);
    Default();
}

void SECDockBar::OnLButtonDown(UINT, CPoint point)
{
    if (Splitter* s = SplitterAt(point))
        TrackSplitter(s, point.x, point.y);
}

void SECDockBar::OnDestroy()
{
    m_arrSplitters.clear();
    m_arrEdges.clear();
    m_arrRedraw.clear();
    CDockBar::OnDestroy();
}

BOOL SECDockBar::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_SYSCHAR && pMsg->hwnd == m_hWnd)
        if (CFrameWnd* frame = GetParentFrame())
            frame->PostMessage(WM_SYSCOMMAND, SC_KEYMENU, pMsg->wParam);
    return CDockBar::PreTranslateMessage(pMsg);
}

// Sets how far TrackSplitter may move the splitter, in client coordinates. m_nMin is for its near
// edge but m_nMax for its far one, since the tracking takes kSplitterWidth off. The limits depend
// on the bars and the free space of the moment, so they are worked out at the start of each drag.
void SECDockBar::SetSplitterLimits(Splitter* pSplitter)
{
    bool horz = IsHorzDock();
    CRect client;
    GetClientRect(&client);
    int lo = horz ? client.left : client.top, hi = horz ? client.right : client.bottom;
    if (pSplitter->m_nKind == 1) {
        int start = 0, end = 0;
        RowRange(pSplitter->m_nBarIndex, start, end);
        int before = 0, after = 0;
        for (int i = start; i < end; ++i) {
            CControlBar* bar = GetDockedControlBar(i);
            if (!bar || !bar->IsVisible())
                continue;
            (i <= pSplitter->m_nBarIndex ? before : after) += 1;
        }
        // Keeps the least length free for each visible bar on both sides. With a client from 0 to
        // 600, three bars and the splitter after the first, the limits are kMinBarLength and 600 -
        // 2 * kMinBarLength.
        pSplitter->m_nMin = lo + kMinBarLength * before;
        pSplitter->m_nMax = hi - kMinBarLength * after;
        return;
    }
    int thick = 0;
    int start = 0, end = 0;
    RowRange(pSplitter->m_nBarIndex, start, end);
    for (int i = start; i < end; ++i)
        if (CControlBar* bar = GetDockedControlBar(i); bar && bar->IsVisible()) {
            CSize s = bar->CalcFixedLayout(FALSE, horz);
            thick = std::max(thick, static_cast<int>(horz ? s.cy : s.cx));
        }
    int free = 0;
    if (CFrameWnd* frame = GetParentFrame()) {
        CRect pane;
        // Asks the frame which pane the bars leave over. The query reaches this dock bar too, as
        // WM_SIZEPARENT with a null hDWP.
        frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CFrameWnd::reposQuery, &pane);
        free = horz ? pane.Height() : pane.Width();
    }
    int room = std::max(0, free - kMinRowThickness);
    int at = horz ? pSplitter->m_rect.top : pSplitter->m_rect.left;
    int farEdge = horz ? pSplitter->m_rect.bottom : pSplitter->m_rect.right;
    UINT id = static_cast<UINT>(GetDlgCtrlID());
    if (id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_LEFT) {
        // A top or left row grows as the splitter moves to higher coordinates, so its thickness
        // limits the way back and the pane the way out. With the splitter at 100, a row 80 thick
        // and a least thickness of, say, 20, the minimum is 40. Using at least farEdge for the
        // maximum lets the splitter stay where it is when there is no room.
        pSplitter->m_nMin = at - thick + kMinRowThickness;
        pSplitter->m_nMax = std::max(at + room, farEdge);
    } else {
        pSplitter->m_nMin = at - room;
        pSplitter->m_nMax = at + thick - kMinRowThickness;
    }
}

// Runs its own message loop until the button is released and returns the distance moved, or 0 if
// the drag was cancelled or a window already had the capture. The bars change size only
// afterwards, in MoveSplitter.
int SECDockBar::TrackSplitter(Splitter* pSplitter, int x, int y)
{
    if (!pSplitter || ::GetCapture())
        return 0;
    SetSplitterLimits(pSplitter);
    SetCapture();
    UpdateWindow();
    CWnd* frame = GetParentFrame();
    CWnd* drawOn = frame ? frame : this;
    drawOn->UpdateWindow();
    CDC* dc = drawOn->GetDCEx(nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    bool alongX = pSplitter->m_nOrientation == 1;
    // Distance from the splitter's edge to the mouse, kept so that the splitter does not jump to
    // the pointer: pressed at 203 on a splitter at 200, a move to 250 puts it at 247.
    int grab = alongX ? x - pSplitter->m_rect.left : y - pSplitter->m_rect.top;
    int startPos = alongX ? pSplitter->m_rect.left : pSplitter->m_rect.top;
    int current = startPos;
    CRect last;
    CSize lastSize(0, 0);
    // DrawDragRect inverts pixels, so each call needs the last rectangle and size to take the old
    // outline away. The device context covers the whole window of drawOn, which is why the client
    // coordinates become offsets from that window's corner.
    auto draw = [&](int pos, bool erase) {
        CRect r = pSplitter->m_rect;
        if (alongX) {
            r.OffsetRect(pos - r.left, 0);
            r.DeflateRect(0, 1);
        } else {
            r.OffsetRect(0, pos - r.top);
            r.DeflateRect(1, 0);
        }
        ClientToScreen(&r);
        CRect origin;
        drawOn->GetWindowRect(&origin);
        r.OffsetRect(-origin.left, -origin.top);
        CSize size = erase ? CSize(0, 0) : CSize(5, 5);
        if (dc)
            dc->DrawDragRect(&r, size, last.IsRectEmpty() ? nullptr : &last, lastSize);
        last = r;
        lastSize = size;
    };
    draw(current, false);
    bool done = false, cancelled = false;
    // Losing the capture to another window also ends the loop, with done still false, and counts
    // as a cancel below.
    while (!done && ::GetCapture() == m_hWnd) {
        MSG msg;
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            cancelled = true;
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            POINT p{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
            ::ClientToScreen(msg.hwnd, &p);
            ScreenToClient(&p);
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow, when the limits leave no room.
            int pos = std::clamp(static_cast<int>(alongX ? p.x : p.y) - grab, pSplitter->m_nMin,
                                 std::max(pSplitter->m_nMin, pSplitter->m_nMax - kSplitterWidth));
            if (pos != current) {
                current = pos;
                draw(current, false);
            }
            done = msg.message == WM_LBUTTONUP;
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                cancelled = done = true;
            }
            break;
        case WM_KEYUP:
        case WM_CHAR:
            break;
        case WM_RBUTTONDOWN:
            cancelled = done = true;
            break;
        default:
            ::DispatchMessage(&msg);
            break;
        }
    }
    if (!done)
        cancelled = true;
    draw(current, true);
    if (dc)
        drawOn->ReleaseDC(dc);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    int delta = cancelled ? 0 : current - startPos;
    if (delta != 0) {
        // MoveSplitter only commits new sizes to the bars; it takes the delayed layout to move the
        // windows and place the splitters anew.
        MoveSplitter(pSplitter, delta);
        if (CFrameWnd* site = GetDockingFrame())
            site->DelayRecalcLayout();
    }
    return delta;
}

// Changes one bar's length and returns the part of nDelta it could not take, for the caller to
// pass to the next bar. With a length of 100, a delta of -80 and a kMinResize of, say, 30, wanted
// is 20, the bar gets 30 and -10 comes back. m_fMinShare can raise the length further. A bar that
// is no SECControlBar returns the delta untouched.
int SECDockBar::ResizeBarBy(CControlBar* pBar, int nDelta, int nUsable)
{
    SECControlBar* bar = AsSECBar(pBar);
    if (!bar || nUsable <= 0)
        return nDelta;
    bool horz = IsHorzDock();
    CSize size = bar->CalcFixedLayout(FALSE, horz);
    int current = horz ? size.cx : size.cy;
    int wanted = current + nDelta;
    int length = std::max(kMinResize, wanted);
    float share = static_cast<float>(length) / static_cast<float>(nUsable);
    if (share < m_fMinShare) {
        share = m_fMinShare;
        length = static_cast<int>(static_cast<float>(nUsable) * m_fMinShare);
    }
    bar->m_fShare = share;
    bar->CalcDynamicLayout(length, (horz ? LM_HORZDOCK : (LM_VERTDOCK | LM_LENGTHY)) | LM_COMMIT);
    AddToRedraw(bar);
    return wanted - length;
}

void SECDockBar::MoveSplitter(Splitter* pSplitter, int nDelta)
{
    m_bRowsChanged = TRUE;
    CControlBar* first = GetDockedControlBar(pSplitter->m_nBarIndex);
    AddRowToolbarsToRedraw(first);
    bool horz = IsHorzDock();
    int start = 0, end = 0;
    RowRange(pSplitter->m_nBarIndex, start, end);
    if (pSplitter->m_nKind == 0) {
        UINT id = static_cast<UINT>(GetDlgCtrlID());
        // A positive delta makes a top or left row thicker and a bottom or right one thinner: a
        // bottom row of 40 with a delta of -10 becomes 50. Hidden bars of the row are resized as
        // well, so they match it when shown again.
        int d = (id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_LEFT) ? -nDelta : nDelta;
        for (int i = start; i < end; ++i)
            if (CControlBar* bar = GetDockedControlBar(i)) {
                CSize s = bar->CalcFixedLayout(FALSE, horz);
                int thick = (horz ? s.cy : s.cx) - d;
                bar->CalcDynamicLayout(thick, (horz ? (LM_HORZDOCK | LM_LENGTHY) : LM_VERTDOCK) | LM_COMMIT);
                AddToRedraw(bar);
            }
        return;
    }
    std::vector<int> visible;
    for (int i = start; i < end; ++i)
        if (CControlBar* bar = GetDockedControlBar(i); bar && bar->IsVisible())
            visible.push_back(i);
    int usable = DockLength() - kSplitterWidth * static_cast<int>(visible.size()) + kSplitterWidth;
    auto at = std::find(visible.begin(), visible.end(), pSplitter->m_nBarIndex);
    if (at == visible.end() || at + 1 == visible.end())
        return;
    size_t split = static_cast<size_t>(at - visible.begin());
    // The bar the splitter moves away from grows by the full distance, then the bars on the other
    // side shrink, nearest first, each handing on what it could not give. At -50, with a nearest
    // bar that can give up 30, the one before it shrinks by 20.
    if (nDelta < 0) {
        ResizeBarBy(GetDockedControlBar(visible[split + 1]), -nDelta, usable);
        int rest = nDelta;
        for (size_t k = split + 1; k-- > 0 && rest != 0;)
            rest = ResizeBarBy(GetDockedControlBar(visible[k]), rest, usable);
    } else {
        ResizeBarBy(GetDockedControlBar(visible[split]), nDelta, usable);
        int rest = -nDelta;
        for (size_t k = split + 1; k < visible.size() && rest != 0; ++k)
            rest = ResizeBarBy(GetDockedControlBar(visible[k]), rest, usable);
    }
}

// Returns the outline, in screen coordinates, of where the bar would land. The first call for a
// row works out a size and caches it; while the mouse stays in that row beside other bars, the
// cached rectangle just follows the mouse. The caller sets nCachedRow to -1 to forget it, a value
// that row does not take here.
CRect SECDockBar::CalcDropRect(CControlBar* pBar, CRect rectDrag, CPoint ptMouse, int& nCachedRow, CRect& rectCached,
                               CPoint& ptCached)
{
    CRect client = rectDrag;
    ScreenToClient(&client);
    bool firstRow = false;
    int index = FindInsertIndex(pBar, client, client.CenterPoint(), firstRow);
    int row = -2;  // a new row
    int start = 0, end = 0;
    if (index > 0 && !firstRow) {
        RowRange(index, start, end);
        row = start;
    }
    bool others = false;
    float shares = 0;
    int thick = 0;
    bool horz = IsHorzDock();
    bool draggedInRow = false;
    if (row > 0)
        for (int i = start; i < end; ++i) {
            CControlBar* bar = GetDockedControlBar(i);
            if (!bar || !bar->IsVisible())
                continue;
            if (bar == pBar) {
                draggedInRow = true;
                continue;
            }
            others = true;
            if (SECControlBar* sec = AsSECBar(bar))
                shares += sec->m_fShare;
            CSize s = bar->CalcFixedLayout(FALSE, horz);
            thick = std::max(thick, static_cast<int>(horz ? s.cy : s.cx));
        }
    if (others && row == nCachedRow && row > 0) {
        CRect moved = rectCached;
        moved.OffsetRect(ptMouse - ptCached);
        return moved;
    }
    CRect result = rectDrag;
    SECControlBar* sec = AsSECBar(pBar);
    if (sec && !(sec->m_dwExStyle & BAREX_FIXED_SIZE)) {
        int length = DockLength();
        if (!others) {
            CRect dock;
            GetWindowRect(&dock);
            if (horz) {
                result.left = dock.left;
                result.right = dock.right;
            } else {
                result.top = dock.top;
                result.bottom = dock.bottom;
            }
        } else if (!draggedInRow && shares > 0) {
            // A floating bar brings the share it kept from its last dock bar.
            float own = sec->IsFloating() ? sec->m_fSavedShare : sec->m_fShare;
            // The bar is shown with its part of all shares in the row: a length of 600, other
            // shares adding up to 1.0 and an own share of 0.5 give 600 * 0.5 / 1.5 = 200.
            int newLen = static_cast<int>(static_cast<float>(length) * (own / (shares + own)));
            auto resize = [](LONG& lo, LONG& hi, int point, int size) {
                // Resizes around the mouse, which keeps its relative place in the outline. From
                // 100 to 200 with the mouse at 125 and a new size of 60, the fraction is 0.25 and
                // the result 110 to 170, with the mouse again a quarter of the way in.
                int old = hi - lo;
                double fraction = old > 0 ? static_cast<double>(point - lo) / old : 0.5;
                int change = size - old;
                lo -= static_cast<LONG>(fraction * change);
                hi += static_cast<LONG>((1 - fraction) * change);
            };
            if (horz) {
                resize(result.left, result.right, ptMouse.x, newLen);
                resize(result.top, result.bottom, ptMouse.y, thick);
            } else {
                resize(result.top, result.bottom, ptMouse.y, newLen);
                resize(result.left, result.right, ptMouse.x, thick);
            }
        }
    }
    nCachedRow = row;
    rectCached = result;
    ptCached = ptMouse;
    return result;
}

void SECDockBar::OnContextMenu(CWnd*, CPoint point)
{
    if (!secSystemData.secDockBarMenu) {
        Default();
        return;
    }
    CWnd* main = AfxGetMainWnd();
    auto* frame = dynamic_cast<CFrameWnd*>(main);
    if (!frame)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    // The separator goes in first; toolbars are appended below it and other bars inserted above.
    // If either group stays empty the separator ends up first or last and is deleted below, where
    // an identifier of 0 gives it away.
    menu.AppendMenu(MF_SEPARATOR);
    // The map has to outlive this call, because the choice arrives as a separate command in
    // OnBarCommand.
    m_mapBars.clear();
    UINT next = 0xE001;
    int top = 0;
    for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos && next <= 0xE0FF;) {
        auto* bar = static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos));
        if (!bar->m_hWnd || bar->IsDockBar() || bar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
            continue;
        CString text;
        bar->GetWindowText(text);
        if (text.IsEmpty())
            continue;
        UINT flags = MF_STRING | (bar->IsVisible() ? MF_CHECKED : 0);
        bool toolbar = bar->IsKindOf(RUNTIME_CLASS(CToolBar));
        if (toolbar)
            menu.AppendMenu(flags, next, text);
        else
            menu.InsertMenu(static_cast<UINT>(top++), flags | MF_BYPOSITION, next, text);
        m_mapBars[next++] = bar;
    }
    if (menu.GetMenuItemCount() > 0 && menu.GetMenuItemID(0) == 0)
        menu.DeleteMenu(0, MF_BYPOSITION);
    int count = menu.GetMenuItemCount();
    if (count > 0 && menu.GetMenuItemID(count - 1) == 0)
        menu.DeleteMenu(static_cast<UINT>(count - 1), MF_BYPOSITION);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

// Toggles the chosen bar and then forgets the whole map, so a later command with an old identifier
// does nothing.
void SECDockBar::OnBarCommand(UINT nID)
{
    auto it = m_mapBars.find(nID);
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (it != m_mapBars.end() && frame && it->second->m_hWnd)
        frame->ShowControlBar(it->second, !it->second->IsVisible(), FALSE);
    m_mapBars.clear();
}
