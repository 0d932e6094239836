// Painting. Every top-level window keeps its pixels in a buffer of its own; its children draw into
// that buffer through DCs clipped to what is visible of them. The desktop surface is composed from
// the buffers, back to front, plus an overlay that the desktop DC draws into with XOR.

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Surface.h"
#include "platform/user/Paint.h"
#include "platform/user/State.h"

using namespace user::detail;

namespace {

using Pixels = std::shared_ptr<std::vector<uint32_t>>;

// Pixels are 32 bits wide as 0x00RRGGBB, in rows from the top down with no padding.
struct Buffer {
    // Shared with the DCs drawing into it: a DC held while its window is resized or destroyed keeps drawing
    // into the old pixels instead of freed memory.
    Pixels px = std::make_shared<std::vector<uint32_t>>();
    int width = 0;
    int height = 0;
    // Nothing of the old picture is carried over. The old vector lives on only as long as a live
    // DC holds it.
    void resize(int w, int h, uint32_t fill)
    {
        width = w;
        height = h;
        px = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
    }
    // The view points straight into the vector without sharing ownership, so whoever makes a DC
    // from it must also keep px, as the live table does.
    GdiPixelBuffer view() { return {reinterpret_cast<BYTE*>(px->data()), width, height, width * 4}; }
    // There is no range check here; callers clip their coordinates first.
    uint32_t& at(int x, int y) { return (*px)[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// Two combinations have a special meaning: both handles null is the desktop DC, and a null hwnd
// with top set to 1 is a DC whose window has gone.
struct LiveDC {
    HWND hwnd;  // nullptr for the desktop DC
    HWND top;
    RECT area;  // in the top-level window's coordinates (or desktop coordinates)
    // This holds the memory the DC draws into, even after the buffer has been resized or erased.
    Pixels pixels;
};

struct PaintState {
    std::unordered_map<HWND, Buffer> buffers;
    std::unordered_map<HDC, LiveDC> live;
    Buffer desktop;
    Buffer overlay;
    // Set by the first desktop DC and left set, so the XOR pass in ComposeAndPresent costs nothing
    // until somebody draws on the desktop.
    bool overlayUsed = false;
    RECT dirty{};  // desktop coordinates still to compose
    HWND locked = nullptr;
};

PaintState& ps()
{
    static PaintState p;
    return p;
}

// The pending area is one bounding rectangle, so two small changes in opposite corners cause the
// whole space between them to be composed again.
void markDirty(const RECT& r)
{
    RECT d = r;
    IntersectRect(&d, &d, &state().desktop);
    UnionRect(&ps().dirty, &ps().dirty, &d);
}

// Window or client rectangle of w in its top-level window's coordinates.
RECT rectInTop(Window* w, bool client)
{
    // The origin is the corner of the top-level window's frame, not of its client area, because
    // the buffer includes the frame. With the top-level window at 100, 50 and a child at 120, 90
    // on the screen, the child starts at 20, 40.
    Window* top = topLevelOf(w);
    RECT tr = screenRect(top);
    RECT r = client ? screenClient(w) : screenRect(w);
    OffsetRect(&r, -tr.left, -tr.top);
    return r;
}

Buffer& bufferOf(Window* top)
{
    Buffer& b = ps().buffers[top->hwnd];
    int w = std::max<LONG>(1, top->rect.right - top->rect.left);
    int h = std::max<LONG>(1, top->rect.bottom - top->rect.top);
    // A change of size discards the picture and leaves plain grey, so code that resizes a window
    // must also have it repainted. The minimum of one pixel each way keeps the vector from being
    // empty.
    if (b.width != w || b.height != h)
        b.resize(w, h, 0x00C0C0C0u);
    return b;
}

// What of the window can be drawn on, in its top-level window's coordinates.
HRGN visibleRegion(Window* w, bool client, bool clipChildren)
{
    // The rectangle is first narrowed to the client area of each ancestor, then windows lying in
    // front are cut out. Other top-level windows are not considered, since they have buffers of
    // their own.
    RECT r = rectInTop(w, client);
    for (Window* a = w; a->parent; a = a->parent) {
        RECT pc = rectInTop(a->parent, true);
        IntersectRect(&r, &r, &pc);
    }
    // The caller owns the region and must delete it. A window that is wholly clipped away gives an
    // empty region.
    HRGN rgn = CreateRectRgnIndirect(&r);
    if (IsRectEmpty(&r))
        return rgn;
    auto subtract = [&](Window* o) {
        RECT orr = rectInTop(o, false);
        RECT tmp;
        if (!IntersectRect(&tmp, &orr, &r))
            return;
        HRGN cut = CreateRectRgnIndirect(&orr);
        CombineRgn(rgn, rgn, cut, RGN_DIFF);
        DeleteObject(cut);
    };
    // Children are listed from front to back, so only the siblings before a lie in front of it.
    // Going up the chain also removes what covers a parent and with it this window.
    for (Window* a = w; a->parent; a = a->parent) {
        for (Window* s : a->parent->children) {
            if (s == a)
                break;
            // A transparent sibling (a group box) paints over nothing of the windows behind it.
            if ((s->style & WS_VISIBLE) && !(s->exStyle & WS_EX_TRANSPARENT))
                subtract(s);
        }
    }
    if (clipChildren) {
        // A child shows only inside this window's client area: beyond it (over the frame or the
        // client edge) the window paints its own border.
        const RECT ownClient = rectInTop(w, true);
        for (Window* c : w->children) {
            if (!(c->style & WS_VISIBLE))
                continue;
            RECT shown = rectInTop(c, false);
            if (!IntersectRect(&shown, &shown, &ownClient))
                continue;
            HRGN cut = CreateRectRgnIndirect(&shown);
            CombineRgn(rgn, rgn, cut, RGN_DIFF);
            DeleteObject(cut);
        }
    }
    return rgn;
}

HDC makeDC(Window* w, bool client, bool clipChildren, const RECT* limit)
{
    Window* top = topLevelOf(w);
    Buffer& b = bufferOf(top);
    RECT area = rectInTop(w, client);
    // A hidden window still gets a DC, but with an empty region, so code that draws without asking
    // about visibility has no effect on the buffer.
    HRGN vis = reallyVisible(w) ? visibleRegion(w, client, clipChildren) : CreateRectRgn(0, 0, 0, 0);
    if (limit) {
        // The limit is given in the DC's own coordinates, while the region is still in those of
        // the buffer, so the limit is moved before the two are combined.
        RECT l = *limit;
        OffsetRect(&l, area.left, area.top);
        HRGN lr = CreateRectRgnIndirect(&l);
        CombineRgn(vis, vis, lr, RGN_AND);
        DeleteObject(lr);
    }
    // The region is handed over relative to the DC's origin: with area.left 20, a visible part
    // that starts at 25 in the buffer starts at 5.
    OffsetRgn(vis, -area.left, -area.top);
    HDC dc = GdiCreateSurfaceDC(b.view(), POINT{area.left, area.top}, vis);
    DeleteObject(vis);
    // Recording the DC keeps its pixels alive and lets ReleaseDC, WindowFromDC and
    // ComposeAndPresent find it.
    if (dc)
        ps().live[dc] = {w->hwnd, top->hwnd, area, b.px};
    return dc;
}

void releaseLive(HDC dc)
{
    auto it = ps().live.find(dc);
    if (it == ps().live.end())
        return;
    // The copy is needed because erasing the entry ends the iterator. It also holds the last
    // reference to the pixels, if it is the last, until after DeleteDC.
    LiveDC l = it->second;
    ps().live.erase(it);
    if (!l.hwnd && !l.top) {
        markDirty(state().desktop);
    } else if (Window* top = find(l.top)) {
        // The whole area of the DC counts as changed, since nobody records what was drawn. The
        // top-level window's present position is used, so a window moved while the DC was held is
        // marked where it is now.
        RECT r = l.area;
        RECT tr = screenRect(top);
        OffsetRect(&r, tr.left, tr.top);
        markDirty(r);
    }
    DeleteDC(dc);
}

// The area is in the client coordinates of w and is converted on the way down for each child. The
// frame flag is set even when the area misses the client part. Hidden children are skipped
// together with everything inside them.
void invalidateTree(Window* w, const RECT& clientArea, bool erase, bool frame, bool children)
{
    RECT c = ownClientRect(w);
    RECT r;
    if (IntersectRect(&r, &clientArea, &c)) {
        // Only one rectangle is kept, so separate areas grow into the box around them.
        UnionRect(&w->invalid, &w->invalid, &r);
        w->invalidatedInPaint = true;
        // The flag is only raised here: a later call without erase does not cancel an earlier
        // request to erase.
        if (erase)
            w->needErase = true;
    }
    if (frame)
        w->needNcPaint = true;
    if (!children)
        return;
    for (Window* ch : w->children) {
        if (!(ch->style & WS_VISIBLE))
            continue;
        RECT hit;
        if (!IntersectRect(&hit, &ch->rect, &clientArea))
            continue;
        RECT cr = clientArea;
        // A child's position is relative to its parent's client area, and its client offset to its
        // own corner. With the child at 30 and a client offset of 2, a parent coordinate of 40
        // becomes 8.
        OffsetRect(&cr, -ch->rect.left - ch->client.left, -ch->rect.top - ch->client.top);
        invalidateTree(ch, cr, erase, true, true);
    }
}

void paintOne(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    // When only the frame is waiting, WM_PAINT is not needed. Otherwise BeginPaint sends the frame
    // message itself. The flag is cleared before sending, so a new request made by the handler is
    // kept.
    if (w->needNcPaint && IsRectEmpty(&w->invalid)) {
        w->needNcPaint = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        return;
    }
    // The message goes directly to the window procedure and never enters the queue.
    MSG m{hwnd, WM_PAINT, 0, 0, 0, {}};
    DispatchMessage(&m);
}

// A parent is found before its children, so its background is in the shared buffer before they
// draw over it. A hidden window, or one with redrawing off, hides its whole subtree from the
// search.
bool findIn(Window* w, HWND filter, HWND& out)
{
    if (!(w->style & WS_VISIBLE) || w->redrawOff)
        return false;
    bool match = !filter || filter == w->hwnd || IsChild(filter, w->hwnd);
    if (match && (!IsRectEmpty(&w->invalid) || w->needNcPaint)) {
        out = w->hwnd;
        return true;
    }
    for (Window* c : w->children)
        if (findIn(c, filter, out))
            return true;
    return false;
}

}  // namespace

namespace user::detail {

// The search changes nothing: unless the window found is then painted or validated, the next call
// returns it again.
bool findPaintWindow(HWND filter, HWND& out)
{
    for (Window* t : state().topLevels)
        if (findIn(t, filter, out))
            return true;
    return false;
}

void invalidateWindowFull(Window* w, bool erase)
{
    // The oversized rectangle stands for everything, and invalidateTree clips it to each client
    // area.
    RECT all{-100000, -100000, 100000, 100000};
    invalidateTree(w, all, erase, true, true);
    markDirty(screenRect(w));
}

void invalidateScreenArea(Window* w, const RECT& screen)
{
    markDirty(screen);
    // Other top-level windows still have their pixels in their own buffers, so composing again is
    // enough. A child shared its buffer with the windows behind it, and those have to paint the
    // place anew.
    if (!w->parent)
        return;
    // What the window covered inside its top-level window shows through again.
    Window* top = topLevelOf(w);
    RECT tc = screenClient(top);
    RECT r = screen;
    OffsetRect(&r, -tc.left, -tc.top);
    invalidateTree(top, r, true, false, true);
}

// This has to run while find still knows the window, or the place it covered on the desktop is not
// marked for composing.
void forgetWindowPixels(HWND hwnd)
{
    auto& p = ps();
    if (Window* w = find(hwnd); w && w->parent == nullptr && (w->style & WS_VISIBLE))
        markDirty(w->rect);
    p.buffers.erase(hwnd);
    // DCs still held are detached but stay usable on their old pixels. The value 1 only keeps top
    // from being null, since two null handles would pass for the desktop DC.
    for (auto& [dc, l] : p.live)
        if (l.hwnd == hwnd || l.top == hwnd)
            l.hwnd = nullptr, l.top = reinterpret_cast<HWND>(1);
    if (p.locked == hwnd)
        p.locked = nullptr;
}

void markDesktopDirty(const RECT& r) { markDirty(r); }

HDC windowDC(Window* w, bool client, bool clipChildren) { return makeDC(w, client, clipChildren, nullptr); }

}  // namespace user::detail

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT p)
{
    Window* w = find(hwnd);
    if (!w || !p)
        return nullptr;
    *p = {};
    if (w->needNcPaint) {
        w->needNcPaint = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        // The frame handler may destroy the window, so the pointer is looked up again rather than
        // reused.
        if (!(w = find(hwnd)))
            return nullptr;
    }
    // Its counterpart is in EndPaint, so each successful BeginPaint needs its EndPaint.
    caretBeforePaint(hwnd);
    // The pending area is taken and cleared before any drawing, so whatever is invalidated during
    // the erase or the painting stays for the next round instead of being lost.
    RECT upd = w->invalid;
    bool erase = w->needErase;
    SetRectEmpty(&w->invalid);
    w->needErase = false;
    // Drawing is clipped to the area taken above, so a handler that repaints everything alters
    // only the part that was waiting.
    HDC dc = makeDC(w, true, (w->style & WS_CLIPCHILDREN) != 0, &upd);
    if (!dc)
        return nullptr;
    p->hdc = dc;
    p->rcPaint = upd;
    p->fErase = TRUE;
    if (erase)
        p->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* p)
{
    if (!p || !p->hdc)
        return FALSE;
    // Releasing the DC is what marks the window's area for composing; until then the new pixels
    // are only in the buffer.
    releaseLive(p->hdc);
    caretAfterPaint(hwnd);
    return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags)
{
    if (!hwnd || hwnd == GetDesktopWindow()) {
        auto& p = ps();
        RECT d = state().desktop;
        // The overlay has the size of the desktop and starts at zero, which changes nothing under
        // XOR. A new desktop size drops whatever was drawn on it.
        if (p.overlay.width != d.right || p.overlay.height != d.bottom)
            p.overlay.resize(d.right, d.bottom, 0);
        p.overlayUsed = true;
        HDC dc = GdiCreateSurfaceDC(p.overlay.view(), POINT{0, 0}, nullptr);
        if (dc)
            p.live[dc] = {nullptr, nullptr, d, p.overlay.px};
        return dc;
    }
    Window* w = find(hwnd);
    if (!w)
        return nullptr;
    bool client = !(flags & DCX_WINDOW);
    bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
    HDC dc = makeDC(w, client, clipChildren, nullptr);
    // The clip region counts only with one of these two flags and is ignored otherwise.
    if (dc && clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)))
        ExtSelectClipRgn(dc, clip, (flags & DCX_EXCLUDERGN) ? RGN_DIFF : RGN_AND);
    return dc;
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, 0); }
HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, hwnd ? DCX_WINDOW : 0); }

// The window argument is not used. A DC that is unknown or already released gives 0, so a second
// release does no harm.
int ReleaseDC(HWND, HDC dc)
{
    if (!dc || !ps().live.count(dc))
        return 0;
    releaseLive(dc);
    return 1;
}

// The result is also null for the desktop DC and for a DC whose window has been destroyed.
HWND WindowFromDC(HDC dc)
{
    auto it = ps().live.find(dc);
    return it == ps().live.end() ? nullptr : it->second.hwnd;
}

BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase)
{
    if (!hwnd) {
        for (Window* t : state().topLevels)
            invalidateWindowFull(t, erase != FALSE);
        return TRUE;
    }
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    RECT all{-100000, -100000, 100000, 100000};
    // Without WS_CLIPCHILDREN the window paints over its children in the shared buffer, so they
    // have to paint again after it.
    invalidateTree(w, r ? *r : all, erase != FALSE, false, !(w->style & WS_CLIPCHILDREN));
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    if (!rgn)
        return InvalidateRect(hwnd, nullptr, erase);
    // Only the box around the region is used, so an L-shaped region also invalidates its empty
    // corner.
    RECT box;
    GetRgnBox(rgn, &box);
    return InvalidateRect(hwnd, &box, erase);
}

BOOL ValidateRect(HWND hwnd, const RECT* r)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    if (!r) {
        SetRectEmpty(&w->invalid);
        w->needErase = false;
        return TRUE;
    }
    RECT rest;
    if (SubtractRect(&rest, &w->invalid, r))
        w->invalid = rest;
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn)
{
    if (!rgn)
        return ValidateRect(hwnd, nullptr);
    RECT box;
    GetRgnBox(rgn, &box);
    return ValidateRect(hwnd, &box);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT r, BOOL erase)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    if (r)
        *r = w->invalid;
    // The background is erased now but the area stays pending, so WM_PAINT still follows. Clearing
    // needErase keeps BeginPaint from erasing a second time.
    if (erase && w->needErase && !IsRectEmpty(&w->invalid)) {
        HDC dc = makeDC(w, true, (w->style & WS_CLIPCHILDREN) != 0, &w->invalid);
        w->needErase = false;
        SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        releaseLive(dc);
        // The erase handler may have destroyed the window.
        w = find(hwnd);
    }
    return w && !IsRectEmpty(&w->invalid) ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    // Starting from an empty rectangle means an unknown window yields an empty region and
    // NULLREGION.
    RECT r{};
    BOOL any = GetUpdateRect(hwnd, &r, erase);
    if (rgn)
        SetRectRgn(rgn, r.left, r.top, r.right, r.bottom);
    return any ? SIMPLEREGION : NULLREGION;
}

BOOL UpdateWindow(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    // Each round searches afresh because painting can destroy windows or invalidate others. The
    // limit ends the loop for a window that invalidates itself every time it paints.
    for (int guard = 0; guard < 10000; ++guard) {
        HWND next = nullptr;
        if (!findIn(w, hwnd, next))
            break;
        paintOne(next);
        if (!(w = find(hwnd)))
            break;
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgn, UINT flags)
{
    Window* w = hwnd ? find(hwnd) : nullptr;
    if (hwnd && !w)
        return FALSE;
    RECT box{};
    // A rectangle takes precedence over a region, and with neither the whole window is meant.
    const RECT* area = r;
    if (!area && rgn) {
        GetRgnBox(rgn, &box);
        area = &box;
    }
    if (flags & RDW_INVALIDATE) {
        if (!w) {
            InvalidateRect(nullptr, nullptr, (flags & RDW_ERASE) != 0);
        } else {
            RECT all{-100000, -100000, 100000, 100000};
            // RDW_ALLCHILDREN decides first, then RDW_NOCHILDREN. With neither, the style decides
            // as in InvalidateRect.
            bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
            invalidateTree(w, area ? *area : all, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0, children);
        }
    }
    if ((flags & RDW_VALIDATE) && hwnd)
        ValidateRect(hwnd, area);
    // RDW_ERASENOW is handled like RDW_UPDATENOW: pending windows are painted in full, not merely
    // erased.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        if (hwnd)
            UpdateWindow(hwnd);
        else
            user::PaintAll();
    }
    return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd)
{
    auto& p = ps();
    // One window can be locked at a time. A second lock is refused, so the code below sees a
    // locked window only when the call is an unlock, and that window is then repainted whole.
    if (hwnd && p.locked)
        return FALSE;
    if (p.locked)
        if (Window* w = find(p.locked))
            invalidateWindowFull(w, true);
    p.locked = hwnd;
    return TRUE;
}

namespace {

// Moves the pixels of a window's client area inside its top-level buffer.
void movePixels(Window* w, const RECT& dst0, int dx, int dy)
{
    Window* top = topLevelOf(w);
    Buffer& b = bufferOf(top);
    RECT org = rectInTop(w, true);
    // Both source and destination must lie within this area: what ancestors hide must not be
    // overwritten, and at() does not check the buffer's limits.
    RECT limit = org;
    for (Window* a = w; a->parent; a = a->parent) {
        RECT pc = rectInTop(a->parent, true);
        IntersectRect(&limit, &limit, &pc);
    }
    RECT bufR{0, 0, b.width, b.height};
    IntersectRect(&limit, &limit, &bufR);
    RECT d = dst0;
    OffsetRect(&d, org.left, org.top);
    IntersectRect(&d, &d, &limit);
    // The destination is clipped, traced back to its source, and the source clipped and shifted
    // forward again, so both ends are valid. In a client area 100 rows high with dy = -20, a
    // destination of 0 to 100 needs rows 20 to 120; these are cut to 20 to 100, and the
    // destination becomes 0 to 80.
    RECT s = d;
    OffsetRect(&s, -dx, -dy);
    IntersectRect(&s, &s, &limit);
    d = s;
    OffsetRect(&d, dx, dy);
    int width = d.right - d.left;
    if (width <= 0 || d.bottom <= d.top)
        return;
    auto copyRow = [&](int y) { std::memmove(&b.at(d.left, y), &b.at(s.left, y - dy), static_cast<size_t>(width) * 4); };
    // When the picture moves down, the lowest row goes first, or rows would be overwritten before
    // they are read. Overlap within one row is handled by memmove.
    if (dy > 0)
        for (int y = d.bottom - 1; y >= d.top; --y)
            copyRow(y);
    else
        for (int y = d.top; y < d.bottom; ++y)
            copyRow(y);
    RECT tr = screenRect(top);
    OffsetRect(&d, tr.left, tr.top);
    markDirty(d);
}

}  // namespace

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect,
                   UINT flags)
{
    Window* w = find(hwnd);
    if (!w)
        return ERROR;
    RECT cl = ownClientRect(w);
    RECT src = scroll ? *scroll : cl;
    IntersectRect(&src, &src, &cl);
    RECT clipR = clip ? *clip : cl;
    IntersectRect(&clipR, &clipR, &cl);
    RECT dst = src;
    OffsetRect(&dst, dx, dy);
    IntersectRect(&dst, &dst, &clipR);
    if (reallyVisible(w) && !IsRectEmpty(&dst))
        movePixels(w, dst, dx, dy);

    // The uncovered part needs painting; what was waiting to be painted moves with the pixels.
    RECT uncovered = clipR;
    if (!IsRectEmpty(&dst)) {
        RECT rest;
        // SubtractRect trims only along a full side. In an area of 100 by 80 scrolled by dy = -20,
        // dst covers rows 0 to 60 and rows 60 to 80 are uncovered. A diagonal scroll leaves no
        // full side, so the whole clip area is painted again.
        if (SubtractRect(&rest, &clipR, &dst))
            uncovered = rest;
        // SubtractRect returns zero when nothing remains, so full cover has to be recognised here.
        if (EqualRect(&dst, &clipR))
            SetRectEmpty(&uncovered);
    }
    if (!IsRectEmpty(&w->invalid))
        OffsetRect(&w->invalid, dx, dy);
    if ((flags & SW_SCROLLCHILDREN) || !scroll) {
        // Handles are collected first because a handler of the message below may destroy or
        // reorder children while the loop runs.
        std::vector<HWND> kids;
        for (Window* c : w->children)
            kids.push_back(c->hwnd);
        for (HWND k : kids) {
            Window* c = find(k);
            if (!c)
                continue;
            RECT cr = c->rect;
            RECT hit;
            if (scroll && !IntersectRect(&hit, &cr, &src))
                continue;
            // The children's pixels lie in the same buffer and have moved with the rest, so only
            // the position is updated and the message says SWP_NOREDRAW.
            c->rect = {cr.left + dx, cr.top + dy, cr.right + dx, cr.bottom + dy};
            WINDOWPOS wp{k, nullptr, c->rect.left, c->rect.top, cr.right - cr.left, cr.bottom - cr.top,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW};
            SendMessage(k, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
        }
    }
    // The messages to the children may have ended this window too.
    if (!(w = find(hwnd)))
        return ERROR;
    if (updateRect)
        *updateRect = uncovered;
    if (update)
        SetRectRgn(update, uncovered.left, uncovered.top, uncovered.right, uncovered.bottom);
    if ((flags & SW_INVALIDATE) && !IsRectEmpty(&uncovered))
        invalidateTree(w, uncovered, (flags & SW_ERASE) != 0, false, true);
    return IsRectEmpty(&uncovered) ? NULLREGION : SIMPLEREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect)
{
    auto it = ps().live.find(dc);
    // Only a DC that still belongs to a window can scroll; the desktop DC and detached ones are
    // refused.
    if (it == ps().live.end() || !it->second.hwnd)
        return FALSE;
    RECT r{};
    // No flags are passed, so nothing is invalidated: the caller receives the uncovered area and
    // has to paint it.
    ScrollWindowEx(it->second.hwnd, dx, dy, scroll, clip, update, &r, 0);
    if (updateRect)
        *updateRect = r;
    return TRUE;
}

BOOL DrawDragRect(HDC dc, LPCRECT r, SIZE size, LPCRECT last, SIZE lastSize, HBRUSH brush, HBRUSH lastBrush)
{
    if (!dc)
        return FALSE;
    static const WORD halftone[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, halftone);
    HBRUSH half = CreatePatternBrush(bm);
    auto frame = [&](LPCRECT rc, SIZE sz, HBRUSH b) {
        if (!rc)
            return;
        HGDIOBJ old = SelectObject(dc, b ? b : half);
        PatBlt(dc, rc->left, rc->top, rc->right - rc->left, sz.cy, PATINVERT);
        PatBlt(dc, rc->left, rc->bottom - sz.cy, rc->right - rc->left, sz.cy, PATINVERT);
        // The side strips start below the top one and are shorter by both thicknesses, because a
        // corner inverted twice would vanish. A rectangle 100 high with a thickness of 4 has sides
        // of 92.
        PatBlt(dc, rc->left, rc->top + sz.cy, sz.cx, rc->bottom - rc->top - 2 * sz.cy, PATINVERT);
        PatBlt(dc, rc->right - sz.cx, rc->top + sz.cy, sz.cx, rc->bottom - rc->top - 2 * sz.cy, PATINVERT);
        SelectObject(dc, old);
    };
    // Inverting the same pixels twice restores them, so drawing the last frame again removes it.
    // That works only with the size and brush it was drawn with.
    frame(last, lastSize, lastBrush ? lastBrush : brush);
    frame(r, size, brush);
    DeleteObject(half);
    DeleteObject(bm);
    return TRUE;
}

namespace user {

void PaintAll()
{
    // The limit serves the same purpose as in UpdateWindow. Painting fills only the window
    // buffers; ComposeAndPresent brings them to the desktop.
    for (int guard = 0; guard < 100000; ++guard) {
        HWND next = nullptr;
        if (!findPaintWindow(nullptr, next))
            break;
        paintOne(next);
    }
}

void ComposeAndPresent()
{
    // A backend reads the pixels while it presents: that read must not compose again.
    static bool composing = false;
    if (composing)
        return;
    // The destructor lowers the flag on every way out, including the early return when nothing is
    // dirty.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(composing);
    auto& p = ps();
    auto& s = state();
    // Someone may draw through a held DC without releasing it for a long time, so the areas of all
    // live DCs are composed again on each call.
    for (auto& [dc, l] : p.live) {
        if (!l.hwnd && !l.top) {
            markDirty(s.desktop);
        } else if (Window* top = find(l.top)) {
            RECT r = l.area;
            RECT tr = screenRect(top);
            OffsetRect(&r, tr.left, tr.top);
            markDirty(r);
        }
    }
    Buffer& out = p.desktop;
    if (out.width != s.desktop.right || out.height != s.desktop.bottom) {
        out.resize(s.desktop.right, s.desktop.bottom, 0);
        // The resized surface holds nothing of the old picture, so all of it has to be composed.
        p.dirty = s.desktop;
    }
    RECT d = p.dirty;
    IntersectRect(&d, &d, &s.desktop);
    if (IsRectEmpty(&d))
        return;
    SetRectEmpty(&p.dirty);
    COLORREF desk = GetSysColor(COLOR_BACKGROUND);
    // A COLORREF keeps red in the low byte, the buffers keep blue there. RGB(58, 110, 165) is
    // 0x00A56E3A as a COLORREF and becomes 0x003A6EA5.
    const uint32_t bg = (static_cast<uint32_t>(GetRValue(desk)) << 16) | (static_cast<uint32_t>(GetGValue(desk)) << 8) | GetBValue(desk);
    for (int y = d.top; y < d.bottom; ++y)
        std::fill_n(&out.at(d.left, y), d.right - d.left, bg);
    // The list runs from front to back, so it is walked in reverse and nearer windows overwrite
    // those behind them.
    for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend(); ++it) {
        Window* t = *it;
        if (!(t->style & WS_VISIBLE))
            continue;
        RECT hit;
        if (!IntersectRect(&hit, &t->rect, &d))
            continue;
        // The buffer has the size of t->rect, so subtracting the window's corner gives a valid
        // position: desktop column 150 is column 50 of a window that starts at 100.
        Buffer& b = bufferOf(t);
        int width = hit.right - hit.left;
        for (int y = hit.top; y < hit.bottom; ++y)
            std::memcpy(&out.at(hit.left, y), &b.at(hit.left - t->rect.left, y - t->rect.top), static_cast<size_t>(width) * 4);
    }
    // Equal sizes are required because both surfaces are read with the same coordinates. The
    // overlay itself is not changed, so clearing it brings the windows back.
    if (p.overlayUsed && p.overlay.width == out.width && p.overlay.height == out.height) {
        for (int y = d.top; y < d.bottom; ++y)
            for (int x = d.left; x < d.right; ++x)
                out.at(x, y) ^= p.overlay.at(x, y) & 0x00FFFFFFu;
    }
    if (s.backend)
        s.backend->Present(d);
}

const uint32_t* DesktopPixels(int* width, int* height)
{
    ComposeAndPresent();
    *width = ps().desktop.width;
    *height = ps().desktop.height;
    // The pointer is into the live surface: later composing changes the pixels, and a new desktop
    // size replaces the vector behind it.
    return ps().desktop.px->data();
}

namespace {

HBITMAP newDib(int width, int height, void** bits)
{
    BITMAPINFO bmi{};
    // The negative height makes the rows run from the top down like those of the buffers, so they
    // can be copied without turning the picture over.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

HBITMAP DesktopBitmap()
{
    int w = 0, h = 0;
    const uint32_t* px = DesktopPixels(&w, &h);
    void* bits = nullptr;
    HBITMAP bm = newDib(w, h, &bits);
    if (bm && bits)
        std::memcpy(bits, px, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return bm;
}

HBITMAP CopyWindowPixels(HWND hwnd, bool clientOnly)
{
    Window* w = find(hwnd);
    if (!w)
        return nullptr;
    // The pixels come from the window's buffer, so another top-level window in front on the screen
    // does not appear in the copy. Painting still pending is not carried out first.
    Buffer& b = bufferOf(topLevelOf(w));
    RECT r = rectInTop(w, clientOnly);
    int width = std::max<LONG>(1, r.right - r.left), height = std::max<LONG>(1, r.bottom - r.top);
    void* bits = nullptr;
    HBITMAP bm = newDib(width, height, &bits);
    if (!bm || !bits)
        return bm;
    auto* dst = static_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sx = r.left + x, sy = r.top + y;
            // A child can reach beyond its top-level window, and such positions have no pixel in
            // the buffer; they come out as 0.
            bool in = sx >= 0 && sy >= 0 && sx < b.width && sy < b.height;
            dst[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = in ? b.at(sx, sy) : 0;
        }
    return bm;
}

COLORREF GetWindowPixel(HWND hwnd, int x, int y)
{
    Window* w = find(hwnd);
    if (!w)
        return CLR_INVALID;
    Buffer& b = bufferOf(topLevelOf(w));
    RECT r = rectInTop(w, true);
    int sx = r.left + x, sy = r.top + y;
    // The point is in client coordinates and must fall inside both the client area and the buffer.
    if (x < 0 || y < 0 || sx >= r.right || sy >= r.bottom || sx < 0 || sy < 0 || sx >= b.width || sy >= b.height)
        return CLR_INVALID;
    uint32_t p = b.at(sx, sy);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

}  // namespace user
