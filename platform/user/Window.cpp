// The window tree: classes, creation and destruction, relations, window data, geometry and showing.

#include <algorithm>
#include <iterator>
#include <cstring>
#include <strings.h>

#include "platform/user/Menu.h"
#include "platform/user/State.h"

namespace user::detail {

namespace {

// Makes the key under which a class is stored, so class names match whatever their case. The cast
// to unsigned char is needed because tolower is undefined for negative values, which char can hold
// for bytes above 127.
std::string lower(LPCSTR s)
{
    std::string r = s ? s : "";
    for (auto& c : r)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return r;
}

// The result may point into buf, so buf must live as long as the name is used. An atom of 5 gives
// "#5"; a real string and null come back unchanged.
LPCSTR atomName(LPCSTR name, std::string& buf)
{
    // Class names given as atoms (MAKEINTATOM) are looked up as "#n".
    auto v = reinterpret_cast<uintptr_t>(name);
    // Addresses below 0x10000 are taken as numbers and must never be read as text.
    if (v != 0 && v < 0x10000) {
        buf = "#" + std::to_string(v);
        return buf.c_str();
    }
    return name;
}

}  // namespace

WindowClass* findClass(LPCSTR name)
{
    std::string buf;
    name = atomName(name, buf);
    auto& s = state();
    auto it = s.classes.find(lower(name));
    return it == s.classes.end() ? nullptr : it->second.get();
}

// Turns a handle into its window, or null once the window is gone. Any message or hook can run
// code that destroys windows, so a Window* taken earlier may dangle after one; the functions here
// keep the handle and look it up again.
Window* find(HWND hwnd)
{
    auto& s = state();
    auto it = s.windows.find(hwnd);
    return it == s.windows.end() ? nullptr : it->second.get();
}

bool isTopLevel(const Window* w) { return w->parent == nullptr; }

// Follows parent links only, never owner links: for a button in a dialog it gives the dialog, not
// the window that owns the dialog. Null gives null.
Window* topLevelOf(Window* w)
{
    while (w && w->parent)
        w = w->parent;
    return w;
}

// The client area in its own coordinates, so the corner is always (0, 0).
RECT ownClientRect(const Window* w) { return {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}; }

// A window's rect is relative to its parent's client area, so this and screenClient call each
// other up to the top-level window, whose rect is already in screen coordinates. Parent at (100,
// 100) with its client area starting at (4, 24), child at (10, 10): the child's screen corner is
// (114, 134).
RECT screenRect(const Window* w)
{
    RECT r = w->rect;
    if (!w->parent)
        return r;
    RECT pc = screenClient(w->parent);
    OffsetRect(&r, pc.left, pc.top);
    return r;
}

// The stored client rectangle is relative to the window's own corner, border included, and so is
// shifted by the window's screen position.
RECT screenClient(const Window* w)
{
    RECT wr = screenRect(w);
    RECT c = w->client;
    OffsetRect(&c, wr.left, wr.top);
    return c;
}

// The window's own WS_VISIBLE bit is not enough: a child of a hidden parent keeps its bit but
// cannot be seen.
bool reallyVisible(const Window* w)
{
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE))
            return false;
    return true;
}


// The list runs from front to back and is chosen by w->parent, so a window must be unlinked before
// its parent changes, or it would be looked for in the wrong list.
std::vector<Window*>& siblingsOf(Window* w)
{
    return w->parent ? w->parent->children : state().topLevels;
}

static void unlinkFromSiblings(Window* w)
{
    auto& v = siblingsOf(w);
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

// Puts w in its sibling list after `after`; topmost windows stay in front.
static void placeAmongSiblings(Window* w, HWND after)
{
    auto& v = siblingsOf(w);
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
    const bool topmost = w->parent == nullptr && (w->exStyle & WS_EX_TOPMOST);
    // Children have no topmost group, so for them the group of ordinary windows starts at the very
    // front.
    auto firstNonTopmost = [&] {
        if (w->parent)
            return v.begin();
        return std::find_if(v.begin(), v.end(), [](Window* o) { return !(o->exStyle & WS_EX_TOPMOST); });
    };
    if (after == HWND_BOTTOM) {
        v.push_back(w);
        return;
    }
    // The three markers are treated alike here. Which group the window joins is read from its
    // WS_EX_TOPMOST bit, so that bit has to be right before this call.
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        v.insert(topmost ? v.begin() : firstNonTopmost(), w);
        return;
    }
    Window* a = find(after);
    // `after` may be gone, belong to another parent or be w itself, which was just taken out of
    // the list. In these cases w goes to the front of its group.
    auto it = a ? std::find(v.begin(), v.end(), a) : v.end();
    if (it == v.end()) {
        v.insert(topmost ? v.begin() : firstNonTopmost(), w);
        return;
    }
    auto pos = it + 1;
    // An ordinary window asked to follow a topmost one is moved down to the end of the topmost
    // group. With topmost A and B and ordinary C, "after A" gives A, B, w, C.
    if (!topmost && pos < firstNonTopmost())
        pos = firstNonTopmost();
    v.insert(pos, w);
}

// Follows the whole owner chain, so a dialog opened from another dialog also counts as owned by
// the main window.
static bool ownedBy(const Window* o, const Window* w)
{
    for (const Window* r = o->owner; r; r = r->owner)
        if (r == w)
            return true;
    return false;
}

// A top-level window never comes in front of the windows it owns (tool palettes, dialogs): those left
// behind it move just in front of it, in the order they had.
static void keepOwnedInFront(Window* w, std::vector<Window*>& v)
{
    // Relies on w being in v already, since at + 1 would otherwise step past the end. With the
    // order X, w, P, Y, D, where w owns P and D, the result is X, P, D, w, Y.
    auto at = std::find(v.begin(), v.end(), w);
    std::vector<Window*> behind;
    std::copy_if(at + 1, v.end(), std::back_inserter(behind), [w](Window* o) { return ownedBy(o, w); });
    if (behind.empty())
        return;
    v.erase(std::remove_if(at + 1, v.end(), [w](Window* o) { return ownedBy(o, w); }), v.end());
    // w is searched for again because the erase has invalidated the iterators behind it.
    v.insert(std::find(v.begin(), v.end(), w), behind.begin(), behind.end());
}

// Puts w in its sibling list after `after` (HWND_TOP etc. allowed); topmost windows stay in front, and
// owned windows in front of their owner.
void linkIntoSiblings(Window* w, HWND after)
{
    placeAmongSiblings(w, after);
    if (w->parent == nullptr)
        keepOwnedInFront(w, siblingsOf(w));
}

// The first three frame kinds exclude one another and the thickest wins; the edges are then added
// on top. A WS_BORDER window with WS_EX_CLIENTEDGE gets 1 + 2 = 3 pixels a side. A captioned
// window without WS_THICKFRAME gets the dialog frame, because WS_CAPTION contains WS_DLGFRAME.
int nonClientBorder(DWORD style, DWORD exStyle)
{
    int b = 0;
    if (style & WS_THICKFRAME)
        b = metricFrame;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        b = metricDlgFrame;
    else if (style & WS_BORDER)
        b = 1;
    if (exStyle & WS_EX_CLIENTEDGE)
        b += 2;
    if (exStyle & WS_EX_STATICEDGE)
        b += 1;
    return b;
}

int captionHeight(DWORD style, DWORD exStyle)
{
    // Both bits of WS_CAPTION must be set; a window with just a border has no caption.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return 0;
    return (exStyle & WS_EX_TOOLWINDOW) ? metricSmCaption : metricCaption;
}

// The default client area inside a window rectangle (relative to the window's corner).
RECT defaultClient(const Window* w, int cx, int cy)
{
    RECT c{0, 0, cx, cy};
    int b = nonClientBorder(w->style, w->exStyle);
    InflateRect(&c, -b, -b);
    c.top += captionHeight(w->style, w->exStyle);
    // A child's menu argument was a control id, so only other windows lose a row to a menu bar.
    if (w->menu && !(w->style & WS_CHILD))
        c.top += metricMenu;
    if (w->style & WS_VSCROLL)
        c.right -= metricScroll;
    if (w->style & WS_HSCROLL)
        c.bottom -= metricScroll;
    // A window smaller than its own frame gets an empty client area instead of one with negative
    // width or height.
    if (c.right < c.left)
        c.right = c.left;
    if (c.bottom < c.top)
        c.bottom = c.top;
    return c;
}

// Asks the window for its client area with WM_NCCALCSIZE and stores it.
void recalcClient(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    // The rectangle goes out in the parent's coordinates and comes back as the client area in the
    // same ones, to be made relative to the window's corner. A window at (100, 50) that answers
    // (104, 70, 296, 196) stores (4, 20, 196, 146).
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = w->rect;
    callProc(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p.rgrc[0]));
    w = find(hwnd);
    if (!w)
        return;
    RECT c = p.rgrc[0];
    OffsetRect(&c, -w->rect.left, -w->rect.top);
    if (c.right < c.left)
        c.right = c.left;
    if (c.bottom < c.top)
        c.bottom = c.top;
    w->client = c;
}

// Cuts the text to fit and always ends it with a zero; the result does not count that zero.
// "Hello" with max 4 becomes "Hel" and returns 3.
int copyText(const std::string& text, char* buf, int max)
{
    if (!buf || max <= 0)
        return 0;
    int n = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(max) - 1));
    std::memcpy(buf, text.data(), static_cast<size_t>(n));
    buf[n] = 0;
    return n;
}

}  // namespace user::detail

using namespace user::detail;

ATOM RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    std::string buf;
    LPCSTR name = atomName(wc->lpszClassName, buf);
    auto& s = state();
    auto key = lower(name);
    // A name can be registered once; a second attempt fails and leaves the first class as it is.
    if (s.classes.count(key))
        return 0;
    auto cls = std::make_unique<WindowClass>();
    cls->name = name;
    cls->wc = *wc;
    // A menu name given as text is copied, because the caller's string may not outlive this call;
    // an integer id is kept as it is.
    if (wc->lpszMenuName && reinterpret_cast<uintptr_t>(wc->lpszMenuName) >= 0x10000)
        cls->menuName = wc->lpszMenuName;
    cls->wc.lpszClassName = nullptr;
    // This pointer leads into the class object itself. It stays good when cls is moved into the
    // map, since only the owning pointer moves.
    cls->wc.lpszMenuName = cls->menuName.empty() ? wc->lpszMenuName : cls->menuName.c_str();
    s.classes[key] = std::move(cls);
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

BOOL UnregisterClass(LPCSTR name, HINSTANCE)
{
    auto& s = state();
    std::string buf;
    auto key = lower(atomName(name, buf));
    auto it = s.classes.find(key);
    if (it == s.classes.end())
        return FALSE;
    // Windows hold a plain pointer to their class, so a class still in use must not be erased.
    for (auto& [h, w] : s.windows)
        if (w->cls == it->second.get())
            return FALSE;
    s.classes.erase(it);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR name, WNDCLASS* wc)
{
    WindowClass* c = findClass(name);
    if (!c || !wc)
        return FALSE;
    *wc = c->wc;
    wc->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buf, int max)
{
    Window* w = find(hwnd);
    return w ? copyText(w->cls->name, buf, max) : 0;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index)
{
    Window* w = find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(w->cls->wc.hCursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(w->cls->wc.hbrBackground);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(w->cls->wc.hIcon);
    case GCL_STYLE: return w->cls->wc.style;
    default: return 0;
    }
}

// The window serves only to find the class; the change reaches every window of it. The procedure
// is not among the indices here: a window takes its own copy when it is created.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = find(hwnd);
    if (!w)
        return 0;
    ULONG_PTR old = GetClassLongPtr(hwnd, index);
    switch (index) {
    case GCLP_HCURSOR: w->cls->wc.hCursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HBRBACKGROUND: w->cls->wc.hbrBackground = reinterpret_cast<void*>(value); break;
    case GCLP_HICON: w->cls->wc.hIcon = reinterpret_cast<HICON>(value); break;
    case GCL_STYLE: w->cls->wc.style = static_cast<UINT>(value); break;
    default: return 0;
    }
    return old;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x, int y, int cx,
                    int cy, HWND parentHwnd, HMENU menuOrId, HINSTANCE inst, LPVOID param)
{
    auto& s = state();
    WindowClass* cls = findClass(className);
    if (!cls)
        return nullptr;
    Window* parent = nullptr;
    Window* owner = nullptr;
    if (parentHwnd && parentHwnd != HWND_MESSAGE && parentHwnd != GetDesktopWindow()) {
        Window* p = find(parentHwnd);
        if (!p)
            return nullptr;
        // One argument serves two relations. A child gets a parent, whose client area it lives in;
        // any other window gets an owner, moved up to top level, so passing a button's handle
        // makes the window around that button the owner.
        if (style & WS_CHILD)
            parent = p;
        else
            owner = topLevelOf(p);
    } else if (style & WS_CHILD) {
        return nullptr;
    }

    if (!(style & WS_CHILD)) {
        // Overlapped windows always get a caption and clip their siblings.
        if (!(style & WS_POPUP))
            style |= WS_CAPTION | WS_CLIPSIBLINGS;
        else
            style |= WS_CLIPSIBLINGS;
        if (x == CW_USEDEFAULT) {
            // Steps new windows down and to the right and starts over after eight. With three
            // top-level windows open, the next lands at x = 40 + 26 * 3 = 118, y = 108.
            int n = static_cast<int>(s.topLevels.size() % 8);
            x = 40 + 26 * n;
            y = 30 + 26 * n;
        }
        if (cx == CW_USEDEFAULT) {
            cx = s.desktop.right * 3 / 4;
            cy = s.desktop.bottom * 3 / 4;
        }
    } else {
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (cx == CW_USEDEFAULT)
            cx = cy = 0;
    }
    x = clampCoord(x);
    y = clampCoord(y);
    cx = clampExtent(cx);
    cy = clampExtent(cy);
    if ((style & WS_CAPTION) == WS_CAPTION || (exStyle & WS_EX_DLGMODALFRAME))
        exStyle |= WS_EX_WINDOWEDGE;

    auto win = std::make_unique<Window>();
    Window* w = win.get();
    w->hwnd = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 4;
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->parent = parent;
    w->owner = owner;
    // The state bits are left out so that the window is neither visible nor minimised or maximised
    // while its creation messages run; they are applied at the end.
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = exStyle;
    w->instance = inst;
    // Slots of eight bytes, all zero, rounded up from the class's request. The three extra ones
    // hold dialog data, and max() turns a negative request into none.
    w->extra.assign(static_cast<size_t>(std::max(0, cls->wc.cbWndExtra) + 7) / 8 + 3, 0);
    if (style & WS_CHILD)
        w->id = reinterpret_cast<UINT_PTR>(menuOrId);
    else
        w->menu = menuOrId;
    w->rect = {x, y, x + cx, y + cy};
    w->normalRect = w->rect;
    // A first guess from the styles, so the client area makes sense before the window procedure is
    // asked for its own.
    w->client = defaultClient(w, cx, cy);
    HWND hwnd = w->hwnd;
    // From here on the map owns the window and its handle can be looked up, which the hook and the
    // messages below need.
    s.windows[hwnd] = std::move(win);
    // Children line up in creation order (their tab order); new top-level windows come to the front.
    linkIntoSiblings(w, parent ? HWND_BOTTOM : HWND_TOP);

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = inst;
    cs.hMenu = menuOrId;
    cs.hwndParent = parentHwnd;
    cs.cx = cx;
    cs.cy = cy;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = name;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    CBT_CREATEWND cbt{&cs, HWND_TOP};
    // The hook runs before the window has received any creation message; a non-zero answer refuses
    // the window.
    if (callHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!find(hwnd))
        return nullptr;

    if ((style & WS_THICKFRAME) || !(style & WS_CHILD)) {
        MINMAXINFO mmi{};
        mmi.ptMaxSize = {s.desktop.right, s.desktop.bottom};
        mmi.ptMaxTrackSize = mmi.ptMaxSize;
        mmi.ptMinTrackSize = {metricMinTrackX, metricMinTrackY};
        callProc(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!find(hwnd))
            return nullptr;
    }
    // The order is fixed: WM_NCCREATE first, then the client area, then WM_CREATE, which may
    // therefore rely on the client size. Zero refuses the window here, while for WM_CREATE it is
    // -1.
    if (!callProc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    recalcClient(hwnd);
    if (!find(hwnd))
        return nullptr;
    if (callProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    w = find(hwnd);
    if (!w)
        return nullptr;
    w->created = true;
    if (!w->sizeSent) {
        // Set before the message goes out, so code run by the WM_SIZE handler already finds it
        // set.
        w->sizeSent = true;
        RECT c = w->client;
        callProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
        if (!(w = find(hwnd)))
            return nullptr;
        RECT cl = w->client;
        // WM_MOVE carries the corner of the client area, not of the window, in the coordinates the
        // window's rect uses.
        POINT org{w->rect.left + cl.left, w->rect.top + cl.top};
        callProc(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(org.x), static_cast<WORD>(org.y)));
        if (!(w = find(hwnd)))
            return nullptr;
    }
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY) && w->parent) {
        HWND ph = w->parent->hwnd;
        for (Window* p = w->parent; p; p = p->parent) {
            SendMessage(p->hwnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)), reinterpret_cast<LPARAM>(hwnd));
            if (!find(ph) || (p->exStyle & WS_EX_NOPARENTNOTIFY) || !(p->style & WS_CHILD))
                break;
        }
        if (!(w = find(hwnd)))
            return nullptr;
    }
    if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        w->style |= style & (WS_MINIMIZE | WS_MAXIMIZE);
    }
    if (style & WS_VISIBLE) {
        int cmd = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
        // The bits are taken off again so that ShowWindow makes the change of state itself. A
        // window created hidden keeps them.
        if (style & (WS_MINIMIZE | WS_MAXIMIZE))
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        ShowWindow(hwnd, cmd);
    }
    // Showing the window runs its handlers, which may have destroyed it; a dead handle is not
    // returned.
    return find(hwnd) ? hwnd : nullptr;
}

namespace user::detail {

// Sends WM_DESTROY from the top down: a parent hears it while its children still exist. Nothing is
// freed here; freeWindow follows in a second pass.
void sendDestroy(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    callProc(hwnd, WM_DESTROY, 0, 0);
    w = find(hwnd);
    if (!w)
        return;
    // Handles are copied because a handler may destroy siblings and change the list during the
    // walk; a handle that has died is skipped by the lookup at the top.
    std::vector<HWND> kids;
    for (Window* c : w->children)
        kids.push_back(c->hwnd);
    for (HWND k : kids)
        sendDestroy(k);
}

// Works from the bottom up, the reverse of sendDestroy: children are gone before their parent gets
// WM_NCDESTROY, the last message sent to it here.
void freeWindow(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    std::vector<HWND> kids;
    for (Window* c : w->children)
        kids.push_back(c->hwnd);
    for (HWND k : kids)
        freeWindow(k);
    w = find(hwnd);
    if (!w)
        return;
    callProc(hwnd, WM_NCDESTROY, 0, 0);
    w = find(hwnd);
    if (!w)
        return;
    onWindowDestroyed(w);
    // A top-level window takes its menu bar and system menu with it.
    if (!(w->style & WS_CHILD) && w->menu)
        DestroyMenu(w->menu);
    if (auto sys = w->props.find("qvx.sysmenu"); sys != w->props.end())
        DestroyMenu(static_cast<HMENU>(sys->second));
    unlinkFromSiblings(w);
    auto& s = state();
    // Windows that still name this one as owner, such as one made by a handler during destruction,
    // would be left with a dangling pointer.
    for (auto& [h, o] : s.windows)
        if (o->owner == w)
            o->owner = nullptr;
    removeTimersOf(hwnd);
    caretWindowGone(hwnd);
    forgetWindowPixels(hwnd);
    freeScrollState(hwnd);
    // This frees the Window, so it comes last; w must not be used after it.
    s.windows.erase(hwnd);
}

}  // namespace user::detail

BOOL DestroyWindow(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w || w->destroying)
        return FALSE;
    // Set before the first callback, so a second DestroyWindow from the hook or a handler returns
    // at once instead of starting over.
    w->destroying = true;
    callHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0);
    if (!(w = find(hwnd)))
        return TRUE;
    if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(w->parent->hwnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)), reinterpret_cast<LPARAM>(hwnd));
    if (!(w = find(hwnd)))
        return TRUE;
    // Owned windows go first.
    std::vector<HWND> owned;
    // Collected as handles first, because each destruction removes entries from the map being
    // walked.
    for (auto& [h, o] : state().windows)
        if (o->owner == w)
            owned.push_back(h);
    for (HWND o : owned)
        DestroyWindow(o);
    if (!(w = find(hwnd)))
        return TRUE;
    // Hidden while it is still whole, before WM_DESTROY.
    if (w->style & WS_VISIBLE)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!find(hwnd))
        return TRUE;
    sendDestroy(hwnd);
    freeWindow(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return find(hwnd) ? TRUE : FALSE; }

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    Window* w = find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // Gives the parent for a child and the owner otherwise; a parent wins if there are both.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->hwnd : w->owner ? w->owner->hwnd : nullptr);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    default:
        // Only whole slots can be reached: index 16 is slot 2, while 12 or an index past the end
        // gives 0.
        if (index >= 0 && index % 8 == 0 && static_cast<size_t>(index / 8) < w->extra.size())
            return w->extra[static_cast<size_t>(index / 8)];
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = find(hwnd);
    if (!w)
        return 0;
    // Read before the change, since it is both the result and the styleOld of the style messages.
    // A previous value of 0 looks the same as a failure.
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
        // Changes the owner only, and just for a window without a parent; a child is left alone
        // and needs SetParent.
        if (!w->parent) {
            Window* o = find(reinterpret_cast<HWND>(value));
            w->owner = o ? topLevelOf(o) : nullptr;
        }
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        WPARAM which = static_cast<WPARAM>(index);
        callProc(hwnd, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&ss));
        if (!(w = find(hwnd)))
            return old;
        // Only the bits are stored. The client area and the place among the siblings are not
        // worked out again here, so follow a frame change with SetWindowPos and SWP_FRAMECHANGED.
        if (index == GWL_STYLE)
            w->style = ss.styleNew;
        else
            w->exStyle = ss.styleNew;
        callProc(hwnd, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&ss));
        break;
    }
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_ID: w->id = static_cast<UINT_PTR>(value); break;
    default:
        if (index >= 0 && index % 8 == 0 && static_cast<size_t>(index / 8) < w->extra.size())
            w->extra[static_cast<size_t>(index / 8)] = value;
        else
            return 0;
    }
    return old;
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data)
{
    Window* w = find(hwnd);
    if (!w || !name)
        return FALSE;
    w->props[name] = data;
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name)
{
    Window* w = find(hwnd);
    if (!w || !name)
        return nullptr;
    // A property stored as null cannot be told from one that is missing.
    auto it = w->props.find(name);
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name)
{
    Window* w = find(hwnd);
    if (!w || !name)
        return nullptr;
    auto it = w->props.find(name);
    if (it == w->props.end())
        return nullptr;
    HANDLE h = it->second;
    w->props.erase(it);
    return h;
}

HWND GetParent(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return nullptr;
    // The WS_CHILD bit decides, not the parent link: a pop-up answers with its owner even if
    // SetParent gave it a parent.
    if (w->style & WS_CHILD)
        return w->parent ? w->parent->hwnd : nullptr;
    return w->owner ? w->owner->hwnd : nullptr;
}

HWND SetParent(HWND child, HWND newParent)
{
    Window* w = find(child);
    if (!w)
        return nullptr;
    Window* np = newParent ? find(newParent) : nullptr;
    if (newParent && !np)
        return nullptr;
    // Refuses to put a window inside itself or one of its descendants, which would close the
    // parent chain into a loop that the upward walks never leave.
    for (Window* p = np; p; p = p->parent)
        if (p == w)
            return nullptr;
    HWND old = w->parent ? w->parent->hwnd : GetDesktopWindow();
    bool visible = w->style & WS_VISIBLE;
    if (visible)
        ShowWindow(child, SW_HIDE);
    if (!(w = find(child)))
        return nullptr;
    // The order matters, since the sibling list is found through w->parent: out of the old list,
    // switch the parent, into the new list. The rect is not converted, so the same numbers now
    // count from the new parent's client area.
    unlinkFromSiblings(w);
    w->parent = np;
    linkIntoSiblings(w, HWND_TOP);
    if (visible)
        ShowWindow(child, SW_SHOWNA);
    return old;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    Window* w = find(hwnd);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->hwnd : GetDesktopWindow();
    case GA_ROOT: return topLevelOf(w)->hwnd;
    case GA_ROOTOWNER: {
        Window* r = topLevelOf(w);
        // Climbs parents and owners in turn, so for a button in a dialog it ends at the window
        // that owns the dialog.
        while (r->owner)
            r = topLevelOf(r->owner);
        return r->hwnd;
    }
    default: return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT rel)
{
    // The desktop has no Window of its own; its children are the top-level windows, and any
    // relation other than GW_CHILD gives null.
    if (hwnd == GetDesktopWindow()) {
        auto& v = state().topLevels;
        return rel == GW_CHILD && !v.empty() ? v.front()->hwnd : nullptr;
    }
    Window* w = find(hwnd);
    if (!w)
        return nullptr;
    auto& v = siblingsOf(w);
    auto it = std::find(v.begin(), v.end(), w);
    switch (rel) {
    case GW_HWNDFIRST: return v.front()->hwnd;
    case GW_HWNDLAST: return v.back()->hwnd;
    // Lists run front to back, so next means the window behind and previous the one in front.
    case GW_HWNDNEXT: return (it + 1) != v.end() ? (*(it + 1))->hwnd : nullptr;
    case GW_HWNDPREV: return it != v.begin() ? (*(it - 1))->hwnd : nullptr;
    case GW_OWNER: return w->owner ? w->owner->hwnd : nullptr;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->hwnd;
    default: return nullptr;
    }
}

HWND GetLastActivePopup(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return nullptr;
    Window* top = topLevelOf(w);
    // Stored as a handle, so a pop-up destroyed since then is simply not found and the window
    // itself is returned.
    Window* p = find(top->lastActivePopup);
    return p && (p->style & WS_VISIBLE) ? p->hwnd : top->hwnd;
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }
HWND GetNextWindow(HWND hwnd, UINT rel) { return GetWindow(hwnd, rel); }
HWND GetDesktopWindow() { return reinterpret_cast<HWND>(state().desktopHandle); }

BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* p = find(parent);
    Window* w = find(hwnd);
    if (!p || !w)
        return FALSE;
    // Starts at the parent, so a window is not its own child, and climbs no further than the first
    // ancestor without WS_CHILD.
    for (Window* a = w->parent; a; a = (a->style & WS_CHILD) ? a->parent : nullptr)
        if (a == p)
            return TRUE;
    return FALSE;
}

HWND GetDlgItem(HWND dlg, int id)
{
    Window* w = find(dlg);
    if (!w)
        return nullptr;
    // Looks at direct children only, front to back; where ids repeat, the first wins.
    for (Window* c : w->children)
        if (static_cast<int>(c->id) == id)
            return c->hwnd;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = find(hwnd);
    return w ? static_cast<int>(w->id) : 0;
}

namespace {

// Visits each child before that child's own children. False means the callback asked to stop, and
// is passed up through all levels.
bool enumTree(Window* parent, WNDENUMPROC proc, LPARAM lp)
{
    std::vector<HWND> kids;
    for (Window* c : parent->children)
        kids.push_back(c->hwnd);
    for (HWND k : kids) {
        Window* c = find(k);
        if (!c)
            continue;
        if (!proc(k, lp))
            return false;
        // Looked up again because the callback may have destroyed the window it was given.
        if ((c = find(k)) && !enumTree(c, proc, lp))
            return false;
    }
    return true;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lp)
{
    Window* w = find(parent);
    if (!w || !proc)
        return FALSE;
    enumTree(w, proc, lp);
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lp)
{
    std::vector<HWND> tops;
    for (Window* t : state().topLevels)
        tops.push_back(t->hwnd);
    for (HWND h : tops)
        if (find(h) && !proc(h, lp))
            break;
    return TRUE;
}

HWND FindWindow(LPCSTR className, LPCSTR name)
{
    // Goes front to back, so the frontmost match wins. The class matches without regard to case,
    // the title exactly, and a null argument matches anything.
    for (Window* t : state().topLevels) {
        if (className && strcasecmp(t->cls->name.c_str(), className) != 0)
            continue;
        if (name && t->text != name)
            continue;
        return t->hwnd;
    }
    return nullptr;
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = find(hwnd);
    return w && reallyVisible(w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Only a real change does something; enabling an enabled window sends no message.
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessage(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        SendMessage(hwnd, WM_CANCELMODE, 0, 0);
        if (!(w = find(hwnd)))
            return wasDisabled;
        // A disabled window takes no mouse input, so neither it nor a child of it keeps the capture: a
        // modal dialog opened from a button release would otherwise lose its next click to the plan.
        const HWND capture = GetCapture();
        if (capture != nullptr && (capture == hwnd || IsChild(hwnd, capture)))
            ReleaseCapture();
        w->style |= WS_DISABLED;
        HWND focus = GetFocus();
        // The focus is dropped too if it is in this window or below it, so keys do not go on
        // reaching a disabled window.
        if (focus == hwnd || IsChild(hwnd, focus))
            SetFocus(nullptr);
        SendMessage(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = find(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    Window* w = find(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    Window* w = find(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text)
{
    if (!find(hwnd))
        return FALSE;
    // Goes through the window procedure, so a control that overrides WM_SETTEXT sees the change.
    // Null counts as empty text.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buf, int max)
{
    if (!buf || max <= 0)
        return 0;
    // Leaves a valid empty string in the buffer even if the window is gone or does not answer.
    buf[0] = 0;
    if (!find(hwnd))
        return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hwnd)
{
    if (!find(hwnd))
        return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace {

// The desktop's own rectangle, or `of` applied to the window; FALSE where there is neither.
BOOL rectOf(HWND hwnd, LPRECT r, RECT (*of)(const Window*))
{
    if (!r)
        return FALSE;
    if (hwnd == GetDesktopWindow()) {
        *r = state().desktop;
        return TRUE;
    }
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    *r = of(w);
    return TRUE;
}

// Unknown handles, null among them, give (0, 0), the screen's own origin, which lets
// MapWindowPoints take null for the screen.
POINT clientOrigin(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return {0, 0};
    RECT c = screenClient(w);
    return {c.left, c.top};
}

// Moves a point by the window's client origin: sign 1 from client to screen, -1 back.
BOOL shiftByClientOrigin(HWND hwnd, LPPOINT p, int sign)
{
    if (!p || (!find(hwnd) && hwnd != GetDesktopWindow()))
        return FALSE;
    POINT o = clientOrigin(hwnd);
    p->x += sign * o.x;
    p->y += sign * o.y;
    return TRUE;
}

}  // namespace

BOOL GetWindowRect(HWND hwnd, LPRECT r) { return rectOf(hwnd, r, screenRect); }
BOOL GetClientRect(HWND hwnd, LPRECT r) { return rectOf(hwnd, r, ownClientRect); }
BOOL ClientToScreen(HWND hwnd, LPPOINT p) { return shiftByClientOrigin(hwnd, p, 1); }
BOOL ScreenToClient(HWND hwnd, LPPOINT p) { return shiftByClientOrigin(hwnd, p, -1); }

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count)
{
    POINT a = clientOrigin(from);
    POINT b = clientOrigin(to);
    // Both origins are in screen coordinates, so one shift serves all points. From origin (100,
    // 50) to (30, 20) the shift is (70, 30), and point (5, 5) becomes (75, 35).
    int dx = a.x - b.x;
    int dy = a.y - b.y;
    for (UINT i = 0; pts && i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    // The shift is packed as two 16-bit words, x low and y high; read them as signed, since a
    // shift of -10 is stored as 65526.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags)
{
    Window* p = find(parent);
    if (!p)
        return nullptr;
    RECT c = ownClientRect(p);
    // pt is in the parent's client coordinates, as are the children's rects, so both tests need no
    // conversion. A point outside gives null; one inside that hits no child gives the parent.
    if (!PtInRect(&c, pt))
        return nullptr;
    for (Window* ch : p->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(ch->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (ch->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (ch->exStyle & WS_EX_TRANSPARENT))
            continue;
        if (PtInRect(&ch->rect, pt))
            return ch->hwnd;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

HWND WindowFromPoint(POINT pt)
{
    for (Window* t : state().topLevels) {
        if (!(t->style & WS_VISIBLE) || !PtInRect(&t->rect, pt))
            continue;
        Window* w = t;
        // Goes down one level per turn and stops when the point lies on the frame of w or no child
        // takes it.
        for (;;) {
            RECT c = screenClient(w);
            if (!PtInRect(&c, pt))
                break;
            Window* next = nullptr;
            // Children's rects count from this client area: with its corner at (100, 100), the
            // screen point (130, 120) becomes (30, 20).
            POINT cp{pt.x - c.left, pt.y - c.top};
            for (Window* ch : w->children) {
                if (!(ch->style & WS_VISIBLE) || !PtInRect(&ch->rect, cp))
                    continue;
                // A group box or plain text lets the point through to the sibling under it, as the
                // check boxes inside a group box, which lies above them.
                const LPARAM at = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
                if (SendMessage(ch->hwnd, WM_NCHITTEST, 0, at) == HTTRANSPARENT)
                    continue;
                if (ch->style & WS_DISABLED) {
                    // A disabled child hides what is under it but takes no input itself.
                    next = nullptr;
                    break;
                }
                next = ch;
                break;
            }
            if (!next)
                break;
            w = next;
        }
        return w->hwnd;
    }
    return nullptr;
}

// The reverse of defaultClient, apart from scroll bars, for which it adds no room: it grows a
// wanted client rectangle to the window around it. For WS_POPUP | WS_BORDER without a menu, (0, 0,
// 100, 50) becomes (-1, -1, 101, 51).
BOOL AdjustWindowRectEx(LPRECT r, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!r)
        return FALSE;
    // Matches CreateWindowEx, which gives every overlapped window a caption; without this the
    // computed window would be too small.
    if (!(style & WS_CHILD) && !(style & WS_POPUP))
        style |= WS_CAPTION;
    if ((style & WS_CAPTION) == WS_CAPTION)
        exStyle |= WS_EX_WINDOWEDGE;
    int b = nonClientBorder(style, exStyle);
    InflateRect(r, b, b);
    r->top -= captionHeight(style, exStyle);
    if (menu)
        r->top -= metricMenu;
    return TRUE;
}
