// Default message processing: text, sizing notices, activation, cursors, the non-client frame
// (hit testing, caption buttons, moving and sizing by mouse) and the system commands.

#include <algorithm>
#include <cstring>

#include "platform/user/Cursor.h"
#include "platform/user/Menu.h"
#include "platform/user/NonClient.h"
#include "platform/user/Paint.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/State.h"

using namespace user::detail;

namespace user::detail {

// Answers the messages a window procedure passes on and operates the window frame. DefWindowProc
// is the entry; frameParts lays out the frame, and hitTest uses that layout to name the part under
// the mouse. A press on a part goes to ncButtonDown, which mostly turns it into WM_SYSCOMMAND, and
// sysCommand then carries it out. Because these steps travel through SendMessage, the window's own
// procedure can intervene between them. Caption buttons, moving and sizing run their own message
// loops, during which the window may be destroyed.
FrameParts frameParts(const Window* w)
{
    // Coordinates are relative to the window's top left corner. Parts the window lacks stay empty
    // rectangles, which PtInRect never hits, so hitTest can test them without asking for the
    // style.
    FrameParts f{};
    int cx = w->rect.right - w->rect.left;
    int cy = w->rect.bottom - w->rect.top;
    f.window = {0, 0, cx, cy};
    // The client and static edge styles are masked out, so that b leaves these inner edges to the
    // area inside the frame.
    int b = nonClientBorder(w->style, w->exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    f.border = b;
    RECT inner{b, b, cx - b, cy - b};
    int ch = captionHeight(w->style, w->exStyle);
    if (ch) {
        f.caption = {inner.left, inner.top, inner.right, inner.top + ch - 1};
        // With ch = 19 the caption is 18 pixels high, and the buttons are 14 high and 16 wide.
        int bh = ch - 5;
        int bw = bh + 2;
        int top = f.caption.top + 2;
        // The running right edge: buttons are placed from right to left. With a caption ending at
        // 200 and buttons 16 wide, close takes 182 to 198, max 164 to 180 after a gap of 2, and
        // min 148 to 164 directly beside it.
        int right = f.caption.right - 2;
        if (w->style & WS_SYSMENU) {
            f.close = {right - bw, top, right, top + bh};
            right = f.close.left - 2;
            f.sysIcon = {f.caption.left + 2, top, f.caption.left + 2 + bh, top + bh};
            // Either style reserves the places of both buttons.
            if (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
                if (!(w->style & WS_CHILD) || (w->style & WS_CAPTION)) {
                    f.max = {right - bw, top, right, top + bh};
                    f.min = {f.max.left - bw, top, f.max.left, top + bh};
                }
            }
        }
        inner.top += ch;
    }
    // A child window gets no menu bar, even when its menu field is set.
    if (w->menu && !(w->style & WS_CHILD)) {
        f.menuBar = {inner.left, inner.top, inner.right, inner.top + metricMenu};
        inner.top += metricMenu;
    }
    // What remains after border, caption and menu bar; scroll bars and inner edges still lie
    // within it.
    f.inner = inner;
    return f;
}

}  // namespace user::detail

namespace {

// Works by elimination, so the order of the tests matters: outside, client area, minimised,
// border, caption, menu bar, scroll bars. A point that fits none of them counts as border.
LRESULT hitTest(Window* w, POINT screen)
{
    RECT wr = screenRect(w);
    if (!PtInRect(&wr, screen))
        return HTNOWHERE;
    // The client rectangle and the frame parts are relative to the window, so the screen point is
    // converted once here.
    POINT p{screen.x - wr.left, screen.y - wr.top};
    if (PtInRect(&w->client, p))
        return HTCLIENT;
    // A minimised window counts as caption all over outside its client area, so it can be dragged
    // there.
    if (w->style & WS_MINIMIZE)
        return HTCAPTION;
    FrameParts f = frameParts(w);
    // The caption needs a test of its own because inner starts below it. A menu bar point also
    // enters this block, but passes through unless it lies on the border.
    if (!PtInRect(&f.inner, p) && (f.caption.bottom <= f.caption.top || !PtInRect(&f.caption, p))) {
        if (p.x < f.border || p.y < f.border || p.x >= f.window.right - f.border || p.y >= f.window.bottom - f.border) {
            // A window without a sizing frame, or a maximised one, has a border that cannot be
            // dragged.
            if (!(w->style & WS_THICKFRAME) || (w->style & WS_MAXIMIZE))
                return HTBORDER;
            // A corner reaches this far along both edges, so diagonal sizing does not need the
            // exact corner pixel. With 20 and a window 300 wide, the top border gives HTTOPLEFT
            // for x below 20, HTTOPRIGHT from 280 and HTTOP in between.
            const int corner = metricCaption;
            bool left = p.x < f.border, right = p.x >= f.window.right - f.border;
            bool top = p.y < f.border, bottom = p.y >= f.window.bottom - f.border;
            if (top)
                return p.x < corner ? HTTOPLEFT : p.x >= f.window.right - corner ? HTTOPRIGHT : HTTOP;
            if (bottom)
                return p.x < corner ? HTBOTTOMLEFT : p.x >= f.window.right - corner ? HTBOTTOMRIGHT : HTBOTTOM;
            if (left)
                return p.y < corner ? HTTOPLEFT : p.y >= f.window.bottom - corner ? HTBOTTOMLEFT : HTLEFT;
            if (right)
                return p.y < corner ? HTTOPRIGHT : p.y >= f.window.bottom - corner ? HTBOTTOMRIGHT : HTRIGHT;
        }
    }
    if (f.caption.bottom > f.caption.top && PtInRect(&f.caption, p)) {
        // The buttons lie inside the caption, so they are tested before the plain HTCAPTION
        // answer.
        if (PtInRect(&f.close, p))
            return HTCLOSE;
        if (PtInRect(&f.max, p))
            return HTMAXBUTTON;
        if (PtInRect(&f.min, p))
            return HTMINBUTTON;
        if (PtInRect(&f.sysIcon, p))
            return HTSYSMENU;
        return HTCAPTION;
    }
    if (PtInRect(&f.menuBar, p))
        return HTMENU;
    // Scroll bars have no rectangle in FrameParts: they are found as the strip beyond the client
    // area. The strip is limited to the client's height, so the corner between two bars falls
    // through to HTBORDER.
    if ((w->style & WS_VSCROLL) && p.x >= w->client.right && p.y >= w->client.top && p.y < w->client.bottom)
        return HTVSCROLL;
    if ((w->style & WS_HSCROLL) && p.y >= w->client.bottom && p.x >= w->client.left && p.x < w->client.right)
        return HTHSCROLL;
    return HTBORDER;
}

// Returns the cursor's resource id as a number, which WM_SETCURSOR casts back to a name for
// LoadCursor. Opposite edges and corners share a cursor.
LRESULT cursorFor(LRESULT hit)
{
    switch (hit) {
    case HTLEFT:
    case HTRIGHT: return reinterpret_cast<LRESULT>(IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM: return reinterpret_cast<LRESULT>(IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return reinterpret_cast<LRESULT>(IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return reinterpret_cast<LRESULT>(IDC_SIZENESW);
    default: return reinterpret_cast<LRESULT>(IDC_ARROW);
    }
}

// Holds the mouse while a caption button is pressed; answers whether it was released on it.
bool trackCaptionButton(HWND hwnd, LRESULT which)
{
    // With the capture, moves and the release arrive here even when the mouse has left the window.
    SetCapture(hwnd);
    bool inside = true;
    if (Window* w = find(hwnd))
        drawCaptionButtonState(w, which, true);
    MSG m;
    for (;;) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // GetMessage has consumed WM_QUIT, so it is posted again with its exit code for the
            // outer message loop to end as well.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // The window is gone or the capture has been taken, so the press does not count. The
        // capture is not released, as it may belong to another window by now.
        if (GetCapture() != hwnd || !IsWindow(hwnd))
            return false;
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
            POINT p{static_cast<SHORT>(LOWORD(m.lParam)), static_cast<SHORT>(HIWORD(m.lParam))};
            // The point is relative to the window the message was addressed to, while hitTest
            // expects screen coordinates.
            ClientToScreen(m.hwnd, &p);
            // Looked up anew each time, because a message dispatched earlier in the loop may have
            // destroyed the window.
            Window* w = find(hwnd);
            inside = w && hitTest(w, p) == which;
            if (w)
                drawCaptionButtonState(w, which, inside);
            if (m.message == WM_LBUTTONUP)
                break;
            continue;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            // Leaves through the common exit, so the capture is released and the button drawn as
            // up, but no command follows.
            inside = false;
            break;
        }
        // Other mouse messages are dropped, so nothing else reacts to the mouse while the button
        // is held.
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    ReleaseCapture();
    if (Window* w = find(hwnd))
        drawCaptionButtonState(w, which, false);
    return inside;
}

// The rectangle of a move or size by (dx, dy) from `start`, within the track limits.
RECT movedOrSized(RECT start, bool moving, int edge, int dx, int dy, const MINMAXINFO& mmi)
{
    RECT r = start;
    if (moving) {
        // A move keeps the size, so the track limits play no part.
        OffsetRect(&r, dx, dy);
        return r;
    }
    // WMSZ_LEFT 1, RIGHT 2, TOP 3, TOPLEFT 4, TOPRIGHT 5, BOTTOM 6, BOTTOMLEFT 7, BOTTOMRIGHT 8
    bool L = edge == 1 || edge == 4 || edge == 7, R = edge == 2 || edge == 5 || edge == 8;
    // A corner code sets one flag of each pair: 4 sets L and T. Code 0, with no edge chosen yet,
    // sets none and leaves the rectangle as it was.
    bool T = edge == 3 || edge == 4 || edge == 5, B = edge == 6 || edge == 7 || edge == 8;
    // The opposite edge stays put, and the size limits become a range for the dragged one. With
    // left 100, right 400 and widths from 120 to 1000, left may lie between -600 and 280.
    // std::clamp needs the lower bound first, which holds because trackMoveSize keeps the maximum
    // no smaller than the minimum.
    if (L) r.left = std::clamp<LONG>(start.left + dx, start.right - mmi.ptMaxTrackSize.x, start.right - mmi.ptMinTrackSize.x);
    if (R) r.right = std::clamp<LONG>(start.right + dx, start.left + mmi.ptMinTrackSize.x, start.left + mmi.ptMaxTrackSize.x);
    if (T) r.top = std::clamp<LONG>(start.top + dy, start.bottom - mmi.ptMaxTrackSize.y, start.bottom - mmi.ptMinTrackSize.y);
    if (B) r.bottom = std::clamp<LONG>(start.bottom + dy, start.top + mmi.ptMinTrackSize.y, start.top + mmi.ptMaxTrackSize.y);
    return r;
}

// An arrow key during a move or size: 8 pixels that way; when sizing, the first arrow picks the edge.
bool arrowStep(WPARAM vk, bool moving, int& edge, POINT& keys)
{
    constexpr int kStep = 8;
    int dx = vk == VK_LEFT ? -kStep : vk == VK_RIGHT ? kStep : 0;
    int dy = vk == VK_UP ? -kStep : vk == VK_DOWN ? kStep : 0;
    if (!dx && !dy)
        return false;
    // This first arrow only chooses the edge and adds no offset, so the size does not change until
    // the next one.
    if (!moving && edge == 0) {
        edge = vk == VK_LEFT ? 1 : vk == VK_RIGHT ? 2 : vk == VK_UP ? 3 : 6;
        return true;
    }
    // Steps add up in an offset that is combined with the mouse movement: three presses of the
    // right arrow make 24 pixels.
    keys.x += dx;
    keys.y += dy;
    return true;
}

// Moves or sizes a window with the mouse or the arrow keys until the button is released or Enter
// is pressed; Escape puts it back.
void trackMoveSize(HWND hwnd, UINT cmd)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    int edge = static_cast<int>(cmd & 0x0F);  // 0 move (or HTCAPTION), else WMSZ_* code; 0 sizing by keys
    // The low four bits are masked off, so SC_MOVE | HTCAPTION still counts as a move. Edge then
    // holds 2, but is not read while moving.
    const bool moving = (cmd & 0xFFF0) == SC_MOVE;
    // Each step is computed from this rectangle and the anchor, not from the previous step, so
    // clamping leaves no drift behind. Escape also returns to it.
    const RECT start = w->rect;
    POINT anchor;
    GetCursorPos(&anchor);
    POINT keys{0, 0};
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = {metricMinTrackX, metricMinTrackY};
    // Defaults in case the window does not answer: the desktop plus a frame on each side.
    mmi.ptMaxTrackSize = {state().desktop.right + 2 * metricFrame, state().desktop.bottom + 2 * metricFrame};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The handler may answer anything: keep the limits in range and the maximum no smaller than the minimum.
    mmi.ptMinTrackSize = {clampExtent(mmi.ptMinTrackSize.x), clampExtent(mmi.ptMinTrackSize.y)};
    mmi.ptMaxTrackSize = {std::max(mmi.ptMinTrackSize.x, clampExtent(mmi.ptMaxTrackSize.x)),
                          std::max(mmi.ptMinTrackSize.y, clampExtent(mmi.ptMaxTrackSize.y))};
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd);
    MSG m;
    bool cancelled = false;
    for (;;) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // A message handler may have destroyed the window or taken the capture. The loop then
        // ends, and the window stays at the position it had reached.
        if (!IsWindow(hwnd) || GetCapture() != hwnd)
            break;
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            cancelled = true;
            break;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN)
            break;
        // Only key presses reach arrowStep. A key that is no arrow gives false and is dispatched
        // below like any other message.
        bool stepped = m.message == WM_KEYDOWN && arrowStep(m.wParam, moving, edge, keys);
        if (!stepped && m.message != WM_MOUSEMOVE && m.message != WM_LBUTTONUP) {
            // Other mouse messages are swallowed; everything else is dispatched, so painting and
            // timers go on during the drag.
            if (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            continue;
        }
        POINT p;
        // Asked for directly, because a client point in the message would depend on a window that
        // is itself moving, and a key message carries no such point.
        GetCursorPos(&p);
        RECT r = movedOrSized(start, moving, edge, p.x - anchor.x + keys.x, p.y - anchor.y + keys.y, mmi);
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // Checked after SetWindowPos, so the point of release still counts.
        if (m.message == WM_LBUTTONUP)
            break;
    }
    // The capture may have passed to another window, which must keep it.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (cancelled && IsWindow(hwnd))
        SetWindowPos(hwnd, nullptr, start.left, start.top, start.right - start.left, start.bottom - start.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    // Balances WM_ENTERSIZEMOVE on every way out of the loop, as long as the window still exists.
    if (IsWindow(hwnd))
        SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

LRESULT sysCommand(HWND hwnd, WPARAM wp, LPARAM lp)
{
    Window* w = find(hwnd);
    if (!w)
        return 0;
    // The low four bits carry a hit or edge code, as in SC_SIZE + 8 for the bottom right corner,
    // and would spoil the comparison. trackMoveSize gets the full value because it reads the edge
    // from them.
    UINT cmd = static_cast<UINT>(wp) & 0xFFF0;
    switch (cmd) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE:
        // A maximised window is neither moved nor sized.
        if (!(w->style & WS_MAXIMIZE))
            trackMoveSize(hwnd, static_cast<UINT>(wp));
        break;
    // Here lp is the character typed with Alt, or 0 when Alt or F10 alone asked for the menu bar.
    case SC_KEYMENU: user::TrackMenuBarByKey(hwnd, static_cast<int>(lp)); break;
    case SC_MOUSEMENU: user::TrackMenuBarByMouse(hwnd, lp); break;
    default: break;
    }
    return 0;
}

LRESULT ncButtonDown(HWND hwnd, WPARAM hit, LPARAM lp)
{
    Window* w = find(hwnd);
    if (!w)
        return 0;
    switch (static_cast<LRESULT>(hit)) {
    case HTCAPTION:
        // A child window without a caption style does not activate its top-level window here.
        if (!(w->style & WS_CHILD) || (w->style & WS_CAPTION))
            SetActiveWindow(topLevelOf(w)->hwnd);
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp);
        break;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        // The hit codes from HTLEFT on run in the same order as the edge codes, so HTLEFT becomes
        // 1 and HTBOTTOMRIGHT, seven further on, becomes 8.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), lp);
        break;
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON:
        // Returns only when the press has ended, and the command is sent only if the button was
        // released on the same part.
        if (trackCaptionButton(hwnd, static_cast<LRESULT>(hit))) {
            UINT cmd = hit == HTCLOSE ? SC_CLOSE : hit == HTMINBUTTON ? SC_MINIMIZE : (IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE);
            SendMessage(hwnd, WM_SYSCOMMAND, cmd, lp);
        }
        break;
    case HTSYSMENU:
    case HTMENU:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + static_cast<UINT>(hit), lp);
        break;
    case HTVSCROLL:
    case HTHSCROLL: {
        RECT wr = screenRect(w);
        // The message holds a screen point; the scroll bar code is given one relative to the
        // window.
        POINT p{static_cast<SHORT>(LOWORD(lp)) - wr.left, static_cast<SHORT>(HIWORD(lp)) - wr.top};
        user::TrackScrollBar(hwnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ, p);
        break;
    }
    default: break;
    }
    return 0;
}

// Splits WM_WINDOWPOSCHANGED into WM_MOVE and WM_SIZE. A window procedure that keeps that message
// to itself therefore receives neither from here.
void sizeAndMoveNotices(HWND hwnd, const WINDOWPOS* wp)
{
    Window* w = find(hwnd);
    if (!w || !wp)
        return;
    if (!(wp->flags & SWP_NOMOVE)) {
        // WM_MOVE reports the client area's origin on the parent's or screen's side of the frame,
        // so the client offset is added to the window's corner.
        POINT org{w->rect.left + w->client.left, w->rect.top + w->client.top};
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(org.x), static_cast<WORD>(org.y)));
        // The WM_MOVE handler may have destroyed the window, so it is looked up again before w is
        // used for the size.
        if (!(w = find(hwnd)))
            return;
    }
    // The first WM_SIZE is sent even if the flags say the size did not change, so each window
    // learns its size at least once. The mark is set before sending, so a nested call does not
    // repeat it.
    if (!(wp->flags & SWP_NOSIZE) || !w->sizeSent) {
        w->sizeSent = true;
        RECT c = w->client;
        WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        // A minimised window reports a size of 0 by 0, whatever its client rectangle holds.
        int cx = kind == SIZE_MINIMIZED ? 0 : c.right - c.left;
        int cy = kind == SIZE_MINIMIZED ? 0 : c.bottom - c.top;
        SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy)));
    }
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w = find(hwnd);
    // An unknown or already destroyed window gets 0 for every message.
    if (!w)
        return 0;
    if (isControlColourMessage(msg))
        return defaultControlColour(msg, wp);
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        // Values below 0x10000 are resource ids and not pointers, so they must not be read as
        // text.
        if (cs && cs->lpszName && reinterpret_cast<uintptr_t>(cs->lpszName) >= 0x10000)
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r)
            return 0;
        // The client rectangle is worked out from the size alone, then shifted to the position of
        // the rectangle passed in, which it replaces.
        RECT c = defaultClient(w, r->right - r->left, r->bottom - r->top);
        OffsetRect(&c, r->left, r->top);
        *r = c;
        return 0;
    }
    case WM_NCHITTEST:
        // The casts to SHORT keep the sign: points left of or above the screen origin are
        // negative.
        return hitTest(w, {static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))});
    case WM_NCPAINT:
        defaultNcPaint(hwnd);
        return 0;
    case WM_NCACTIVATE:
        if (w->style & WS_CAPTION)
            w->needNcPaint = true, defaultNcPaint(hwnd, wp != 0);
        return TRUE;
    case WM_NCLBUTTONDOWN:
        return ncButtonDown(hwnd, wp, lp);
    case WM_NCLBUTTONDBLCLK:
        // A scroll bar takes the second of two quick clicks as a press of its own.
        if (wp == HTVSCROLL || wp == HTHSCROLL)
            return ncButtonDown(hwnd, wp, lp);
        // A double click on the caption restores a maximised or minimised window and maximises any
        // other; on the system icon it closes the window.
        if (wp == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) || IsIconic(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lp);
        else if (wp == HTSYSMENU)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lp);
        return 0;
    case WM_NCRBUTTONUP:
        if (wp == HTCAPTION || wp == HTSYSMENU)
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lp);
        return 0;
    case WM_RBUTTONUP: {
        POINT p{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        // WM_RBUTTONUP carries a client point, but WM_CONTEXTMENU expects a screen point.
        ClientToScreen(hwnd, &p);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        return 0;
    }
    case WM_CONTEXTMENU:
        // Climbs from parent to parent until a procedure handles it. The wParam is passed
        // unchanged, so the handler still learns which window was clicked.
        if ((w->style & WS_CHILD) && w->parent)
            return SendMessage(w->parent->hwnd, WM_CONTEXTMENU, wp, lp);
        return 0;
    case WM_MOUSEWHEEL:
        // An unused wheel turn goes up the parents in the same way, so a scrolling parent works
        // with the mouse over a child.
        if ((w->style & WS_CHILD) && w->parent)
            return SendMessage(w->parent->hwnd, msg, wp, lp);
        return 0;
    case WM_SETTEXT:
        // A null pointer clears the text.
        w->text = lp ? reinterpret_cast<LPCSTR>(lp) : "";
        if (w->style & WS_CAPTION)
            defaultNcPaint(hwnd);
        return TRUE;
    case WM_GETTEXT: {
        return copyText(w->text, reinterpret_cast<LPSTR>(lp), static_cast<int>(wp));
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_WINDOWPOSCHANGED:
        sizeAndMoveNotices(hwnd, reinterpret_cast<const WINDOWPOS*>(lp));
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE; // a window with nothing to save lets the session end
    case WM_SYSCOMMAND:
        return sysCommand(hwnd, wp, lp);
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent) {
            // The parent is asked first, and any answer but 0 decides for the child.
            LRESULT r = SendMessage(w->parent->hwnd, WM_MOUSEACTIVATE, wp, lp);
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // The high word is set for a minimised window, which does not take the focus.
        if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp))
            SetFocus(hwnd);
        return 0;
    case WM_SETCURSOR: {
        // A parent that answers TRUE has chosen the cursor, so the child must not replace it.
        if ((w->style & WS_CHILD) && w->parent && SendMessage(w->parent->hwnd, WM_SETCURSOR, wp, lp))
            return TRUE;
        LRESULT hit = static_cast<SHORT>(LOWORD(lp));
        if (hit == HTCLIENT) {
            // Without a class cursor the answer is FALSE and the current cursor stays as it is.
            if (w->cls->wc.hCursor) {
                SetCursor(w->cls->wc.hCursor);
                return TRUE;
            }
            return FALSE;
        }
        if (hit == HTERROR) {
            // The beep belongs to the press alone; mere movement over the window also sends this
            // message.
            if (HIWORD(lp) == WM_LBUTTONDOWN)
                MessageBeep(0);
            return TRUE;
        }
        SetCursor(LoadCursor(nullptr, reinterpret_cast<LPCSTR>(cursorFor(hit))));
        return TRUE;
    }
    case WM_ERASEBKGND:
        return defaultEraseBackground(hwnd, wp);
    case WM_PAINT:
        defaultPaint(hwnd);
        return 0;
    case WM_SYSKEYDOWN:
        // 0x2000 in the high word is bit 29 of lParam, the Alt flag. Alt+F4 closes the top-level
        // window even when a child has the focus.
        if (wp == VK_F4 && (HIWORD(lp) & 0x2000)) {
            SendMessage(topLevelOf(w)->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        // Shift+F10 asks for the context menu; the position -1 tells the handler that it came from
        // the keyboard.
        if (wp == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000))
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        // Alt released with no key pressed in between, or F10, enters the menu bar.
        bool altAlone = wp == VK_MENU && state().altAlone;
        // F10 with Shift is left out because its press has already asked for the context menu.
        bool f10 = wp == VK_F10 && !(GetKeyState(VK_SHIFT) & 0x8000);
        if ((altAlone || f10) && !(GetKeyState(VK_CONTROL) & 0x8000)) {
            Window* top = topLevelOf(w);
            // The system menu alone is enough to enter by key, even without a menu bar.
            if (top->menu || (top->style & WS_SYSMENU))
                SendMessage(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        if (wp == VK_APPS)
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
    }
    case WM_SYSCHAR:
        // Alt with a character is passed on as a menu mnemonic. Enter, Escape and Tab are not
        // mnemonics and are left out.
        if (wp != VK_RETURN && wp != VK_ESCAPE && wp != VK_TAB) {
            Window* top = topLevelOf(w);
            SendMessage(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wp));
        }
        return 0;
    case WM_SHOWWINDOW:
    case WM_GETMINMAXINFO:
        return 0;
    case WM_SETREDRAW:
        w->redrawOff = !wp;
        // Changes made while redrawing was off were not painted, so turning it on again
        // invalidates the whole window.
        if (wp)
            invalidateWindowFull(w, true);
        return 0;
    case WM_GETFONT:
        return 0;
    case WM_SETICON: {
        // wParam 0 small, 1 big; the caption shows the small one, else the big one.
        const char* key = wp ? "qvx.iconbig" : "qvx.iconsmall";
        // The previous icon is returned and not destroyed; it remains the caller's concern.
        HANDLE old = GetProp(hwnd, key);
        if (lp)
            SetProp(hwnd, key, reinterpret_cast<HANDLE>(lp));
        else
            RemoveProp(hwnd, key);
        // Only marks the frame for repainting, and only where a caption shows the icon.
        if ((w = find(hwnd)) && (w->style & WS_CAPTION))
            w->needNcPaint = true;
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(GetProp(hwnd, wp ? "qvx.iconbig" : "qvx.iconsmall"));
    default:
        return 0;
    }
}
