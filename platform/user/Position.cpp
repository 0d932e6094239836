// Moving, sizing, z-order, showing and the minimised / maximised states.

#include <algorithm>
#include <memory>

#include "platform/user/State.h"

using namespace user::detail;

namespace {

// EqualRect takes pointers and returns a BOOL, so this wrapper lets SetWindowPos compare two
// rectangles held by value.
bool sameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Where a window goes when it is maximised: its client area fills the desktop or its parent's client.
RECT maximisedRect(Window* w)
{
    // Child rectangles are relative to the parent's client area, so a child is fitted to that area
    // and a top-level window to the desktop.
    RECT area = w->parent ? ownClientRect(w->parent) : state().desktop;
    if (!w->parent) {
        // The frame's border lies just outside the desktop, as a maximised window's does.
        int b = nonClientBorder(w->style & ~(WS_MINIMIZE | WS_MAXIMIZE), w->exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
        // With a desktop of 1024 by 768 and a border of 4, the result is {-4, -4, 1028, 772}: the
        // border falls off every edge and the inside covers the desktop exactly.
        InflateRect(&area, b, b);
        return area;
    }
    RECT r = area;
    // Grows the parent's client area by the child's frame, so that after the frame is taken off
    // again the child's client area matches the parent's. The state bits are masked out because
    // ShowWindow has already set the new state in the style.
    AdjustWindowRectEx(&r, w->style & ~(WS_MINIMIZE | WS_MAXIMIZE), FALSE, w->exStyle);
    return r;
}

// Puts a minimised window in the bottom left corner, 160 wide and just high enough for a caption
// and two borders. WS_CAPTION is added for the height, so a window without a caption gets a bar
// too. In an area of 800 by 600 with a height of 26 the result is {0, 574, 160, 600}.
RECT minimisedRect(Window* w)
{
    int h = captionHeight(w->style | WS_CAPTION, w->exStyle) + 2 * nonClientBorder(w->style, w->exStyle);
    RECT area = w->parent ? ownClientRect(w->parent) : state().desktop;
    return {area.left, area.bottom - h, area.left + 160, area.bottom};
}

// The object behind an HDWP. BeginDeferWindowPos allocates it, and either EndDeferWindowPos or a
// failing DeferWindowPos frees it.
struct DeferList {
    std::vector<WINDOWPOS> items;
};

}  // namespace

// Shared path for moves, resizes, z-order changes and showing or hiding; the other functions here
// end up in it. The window procedure is called several times on the way and may destroy the
// window, so w has to be looked up again after each call before it is used.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    // Showing a visible window or hiding a hidden one is no change, so the flag is dropped before
    // the later steps act on it.
    if (w->style & WS_VISIBLE)
        flags &= ~SWP_SHOWWINDOW;
    else
        flags &= ~SWP_HIDEWINDOW;
    if (w->parent)
        flags |= (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) ? 0 : 0;

    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    // The current values replace the ignored arguments, so the handler sees real numbers and
    // newRect can be built from all four. A window at {10, 20, 110, 70} moved to 30, 40 with
    // SWP_NOSIZE gets cx 100 and cy 50, hence {30, 40, 130, 90}.
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rect.right - w->rect.left;
        wp.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        callProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(w = find(hwnd)))
            return FALSE;
    }
    // The handler of WM_WINDOWPOSCHANGING may have rewritten the position, size and flags.
    // Clamping therefore comes after the message, and the flags are read back from wp.
    wp.x = clampCoord(wp.x);
    wp.y = clampCoord(wp.y);
    wp.cx = clampExtent(wp.cx);
    wp.cy = clampExtent(wp.cy);
    flags = wp.flags;

    // The old geometry and visibility must be taken before w changes: they decide what counts as
    // moved or sized and which screen area is uncovered.
    const RECT oldRect = w->rect;
    const RECT oldScreen = screenRect(w);
    const RECT oldClient = w->client;
    const bool wasVisible = reallyVisible(w);
    RECT newRect{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE))
        w->rect = newRect;
    if (!(flags & SWP_NOZORDER)) {
        // Only a window without a parent gains or loses the topmost bit, and only through these
        // two special values; any other insertAfter leaves the bit as it was.
        if (!w->parent) {
            if (wp.hwndInsertAfter == HWND_TOPMOST)
                w->exStyle |= WS_EX_TOPMOST;
            else if (wp.hwndInsertAfter == HWND_NOTOPMOST)
                w->exStyle &= ~WS_EX_TOPMOST;
        }
        linkIntoSiblings(w, wp.hwndInsertAfter);
    }
    const bool sized = (w->rect.right - w->rect.left != oldRect.right - oldRect.left) ||
                       (w->rect.bottom - w->rect.top != oldRect.bottom - oldRect.top);
    const bool moved = w->rect.left != oldRect.left || w->rect.top != oldRect.top;
    // The client rectangle is stored relative to the window, so a plain move leaves it valid. It
    // is asked for again only when the size changed or the caller says that the frame did.
    if (sized || (flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS p{};
        p.rgrc[0] = w->rect;
        p.rgrc[1] = oldRect;
        p.rgrc[2] = oldClient;
        // The stored client rectangle is window-relative, while the message expects it in the same
        // coordinates as the two window rectangles.
        OffsetRect(&p.rgrc[2], oldRect.left, oldRect.top);
        p.lppos = &wp;
        callProc(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
        if (!(w = find(hwnd)))
            return FALSE;
        // Turns the answer back into window-relative form. For a window at {100, 50, 300, 200} an
        // answer of {104, 70, 296, 196} is stored as {4, 20, 196, 146}. A frame larger than the
        // window gives an empty client area, not an inverted one.
        RECT c = p.rgrc[0];
        OffsetRect(&c, -w->rect.left, -w->rect.top);
        c.right = std::max(c.right, c.left);
        c.bottom = std::max(c.bottom, c.top);
        w->client = c;
    }
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;

    const bool nowVisible = reallyVisible(w);
    const bool clientChanged = !sameRect(oldClient, w->client);
    if (!(flags & SWP_NOREDRAW) && (wasVisible || nowVisible)) {
        // Repaints what the window used to cover. This needs oldScreen, since w->rect already
        // holds the new place.
        if (wasVisible && (moved || sized || !nowVisible || !(flags & SWP_NOZORDER)))
            invalidateScreenArea(w, oldScreen);
        if (nowVisible) {
            const UINT cs = w->cls->wc.style;
            // A moved child is repainted in full, whereas a moved or restacked top-level window
            // that meets none of the other conditions only has its screen area invalidated.
            const bool redrawAll = !wasVisible || (flags & SWP_FRAMECHANGED) || (flags & SWP_NOCOPYBITS) ||
                                   (sized && (cs & (CS_HREDRAW | CS_VREDRAW))) || clientChanged ||
                                   (moved && w->parent);
            if (redrawAll)
                invalidateWindowFull(w, true);
            else if (moved || !(flags & SWP_NOZORDER))
                invalidateScreenArea(w, screenRect(w));
        }
    }

    if (!(flags & SWP_NOSIZE) || !(flags & SWP_NOMOVE) || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) ||
        !(flags & SWP_NOZORDER)) {
        // Reports the geometry actually reached. A requested move or resize that changed nothing
        // is marked with SWP_NOMOVE or SWP_NOSIZE, so handlers can skip their layout work.
        WINDOWPOS done = wp;
        done.x = w->rect.left;
        done.y = w->rect.top;
        done.cx = w->rect.right - w->rect.left;
        done.cy = w->rect.bottom - w->rect.top;
        if (!sized)
            done.flags |= SWP_NOSIZE;
        if (!moved)
            done.flags |= SWP_NOMOVE;
        callProc(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
        // The change has been carried out by now, so losing the window here still counts as
        // success, unlike in the earlier steps.
        if (!(w = find(hwnd)))
            return TRUE;
    }
    if (flags & SWP_HIDEWINDOW) {
        onWindowHidden(w);
        if (!(w = find(hwnd)))
            return TRUE;
    }
    // Activation comes last, once geometry, style and notifications are settled.
    if ((flags & SWP_SHOWWINDOW) && !w->parent && !(flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE))
        activateOnShow(hwnd);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HDWP BeginDeferWindowPos(int count)
{
    auto* d = new DeferList;
    // The count is only a hint for reserving space: a negative one counts as zero, and the list
    // can grow past it.
    d->items.reserve(static_cast<size_t>(std::max(0, count)));
    return reinterpret_cast<HDWP>(d);
}

HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    auto* d = reinterpret_cast<DeferList*>(dwp);
    if (!d)
        return nullptr;
    // A bad window cancels the whole batch and frees the list, so callers must go on with the
    // returned handle and not the one they passed in.
    if (!find(hwnd)) {
        delete d;
        return nullptr;
    }
    // A window appears once in the list. A second call for it replaces the earlier entry, flags
    // included, and keeps its place in the order.
    for (auto& it : d->items) {
        if (it.hwnd == hwnd) {
            it = {hwnd, insertAfter, x, y, cx, cy, flags};
            return dwp;
        }
    }
    d->items.push_back({hwnd, insertAfter, x, y, cx, cy, flags});
    return dwp;
}

BOOL EndDeferWindowPos(HDWP dwp)
{
    std::unique_ptr<DeferList> d(reinterpret_cast<DeferList*>(dwp));
    if (!d)
        return FALSE;
    // Entries are applied one after another in list order. A window destroyed in the meantime
    // makes its own SetWindowPos fail, which does not stop the rest.
    for (auto& it : d->items)
        SetWindowPos(it.hwnd, it.hwndInsertAfter, it.x, it.y, it.cx, it.cy, it.flags);
    return TRUE;
}

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmd)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (cmd == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        callProc(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!find(hwnd))
            return wasVisible;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return wasVisible;
    }

    UINT flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    RECT target = w->rect;
    // Commands not named in the switch, such as SW_SHOWNA, keep the current minimised or maximised
    // state.
    DWORD newState = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
    switch (cmd) {
    case SW_SHOWMAXIMIZED: newState = WS_MAXIMIZE; break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: newState = WS_MINIMIZE; break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        // A window that was maximised, then minimised, returns to maximised on SW_RESTORE;
        // SW_SHOWNORMAL goes straight to the normal rectangle.
        newState = (cmd == SW_RESTORE && (w->style & WS_MINIMIZE) && w->props.count("qvx.wasMax")) ? WS_MAXIMIZE : 0;
        break;
    default: break;
    }
    if (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE || cmd == SW_MINIMIZE || w->parent)
        flags |= SWP_NOACTIVATE;
    // Only a top-level window shown with activation is raised; in other cases HWND_TOP below is
    // ignored.
    if (!w->parent && !(flags & SWP_NOACTIVATE))
        flags &= ~SWP_NOZORDER;

    const DWORD oldState = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
    if (newState != oldState) {
        // Saved only when leaving the normal state. Going from maximised to minimised must not
        // overwrite it, or the normal place would be lost.
        if (oldState == 0)
            w->normalRect = w->rect;
        if (oldState == WS_MAXIMIZE && newState == WS_MINIMIZE)
            w->props["qvx.wasMax"] = reinterpret_cast<HANDLE>(1);
        else
            w->props.erase("qvx.wasMax");
        w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | newState;
        target = newState == WS_MAXIMIZE ? maximisedRect(w) : newState == WS_MINIMIZE ? minimisedRect(w) : w->normalRect;
        // The new state needs both position and size applied, and a new frame calculation even if
        // the size happens to stay equal.
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
        flags |= SWP_FRAMECHANGED;
    }
    if (!wasVisible) {
        callProc(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!find(hwnd))
            return wasVisible;
    }
    SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top, flags);
    if ((w = find(hwnd)) && w->parent && newState != oldState && !(flags & SWP_NOACTIVATE))
        SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
    return wasVisible;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp)
{
    Window* w = find(hwnd);
    if (!w || !wp)
        return FALSE;
    wp->length = sizeof(WINDOWPLACEMENT);
    wp->flags = w->props.count("qvx.wasMax") ? WPF_RESTORETOMAXIMIZED : 0;
    if (!(w->style & WS_VISIBLE))
        wp->showCmd = SW_HIDE;
    else if (w->style & WS_MINIMIZE)
        wp->showCmd = SW_SHOWMINIMIZED;
    else if (w->style & WS_MAXIMIZE)
        wp->showCmd = SW_SHOWMAXIMIZED;
    else
        wp->showCmd = SW_SHOWNORMAL;
    wp->ptMinPosition = {-1, -1};
    wp->ptMaxPosition = {-1, -1};
    // While minimised or maximised, w->rect is the place of that state, so the saved normal
    // rectangle is reported.
    wp->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp)
{
    Window* w = find(hwnd);
    if (!w || !wp)
        return FALSE;
    RECT r = wp->rcNormalPosition;
    if (r.right < r.left || r.bottom < r.top)
        return FALSE;
    // A minimised or maximised window stays where it is and only remembers the rectangle;
    // ShowWindow applies it when the window returns to normal.
    if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        w->normalRect = r;
    } else {
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (!(w = find(hwnd)))
            return FALSE;
        w->normalRect = r;
    }
    ShowWindow(hwnd, static_cast<int>(wp->showCmd));
    return TRUE;
}
