// Input: injection, routing to windows, double clicks, key state, focus, activation and capture.

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "platform/user/Desktop.h"
#include "platform/user/State.h"

using namespace user::detail;

namespace {

constexpr UINT kDoubleClickTime = 500;
// The full extent of the area; half of it, 2 pixels, is allowed to each side of the first press.
constexpr int kDoubleClickSize = 4;

WPARAM mouseKeyFlags(const BYTE* ks)
{
    WPARAM f = 0;
    if (ks[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (ks[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (ks[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
    if (ks[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (ks[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

// Bit 0x80 means down and bit 0x01 is the toggle. It serves both tables: the asynchronous one at
// injection, the other when the event is cooked.
void setKey(BYTE* ks, int vk, bool down)
{
    vk &= 0xFF;
    // Flips only when the key was up, so auto-repeat does not keep changing Caps Lock.
    if (down && !(ks[vk] & 0x80))
        ks[vk] ^= 0x01;  // toggle on each press
    ks[vk] = static_cast<BYTE>(down ? (ks[vk] | 0x80) : (ks[vk] & ~0x80));
    // A left or right key updates the common code, which is down while either side is. Releasing
    // left Shift with the right one held keeps VK_SHIFT down. The common code keeps its own toggle
    // bit, and setting it directly leaves the sides alone.
    auto merge = [&](int both, int l, int r) {
        if (vk == l || vk == r || vk == both) {
            if (vk != both)
                ks[both] = static_cast<BYTE>(((ks[l] | ks[r]) & 0x80) | (ks[both] & 0x01));
        }
    };
    merge(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    merge(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    merge(VK_MENU, VK_LMENU, VK_RMENU);
}

int buttonVk(int b) { return b == 0 ? VK_LBUTTON : b == 1 ? VK_RBUTTON : VK_MBUTTON; }

// `dbl` counts only for a press.
UINT buttonMsg(int b, bool down, bool dbl, bool nc)
{
    static const UINT client[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                      {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                      {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
    UINT m = client[b][down ? (dbl ? 2 : 0) : 1];
    // Client and non-client button messages run in the same order, so a fixed offset converts
    // them: WM_RBUTTONUP, 0x0205, becomes WM_NCRBUTTONUP, 0x00A5.
    return nc ? m - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN : m;
}

// Queues the event unrouted; the target is picked when it is cooked, from the focus, capture and
// windows of that moment. The lock is released before waking the reader, so the reader need not
// wait for it.
void pushRaw(QueuedMsg q)
{
    auto& s = state();
    q.input = true;
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.queue.push_back(q);
    }
    wakeQueue();
}

// The window that takes the mouse at a point, and its hit-test code.
HWND mouseTarget(POINT pt, UINT msg, LRESULT& hit)
{
    auto& s = state();
    // Capture wins over position: no hit test is made, and the point counts as client area even
    // outside the window.
    if (s.capture && find(s.capture)) {
        hit = HTCLIENT;
        return s.capture;
    }
    HWND h = WindowFromPoint(pt);
    while (h) {
        // A window answering HTTRANSPARENT passes the point to its parent. If the chain ends, the
        // result is null.
        hit = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        if (hit != HTTRANSPARENT)
            break;
        Window* w = find(h);
        h = w && w->parent ? w->parent->hwnd : nullptr;
    }
    (void)msg;
    return h;
}

// The wheel scrolls the window under the pointer, as desktops here do, unless that window sits
// behind a modal dialog or outside the program; then the focus window takes it.
HWND wheelTarget(POINT pt)
{
    auto& s = state();
    LRESULT hit = HTNOWHERE;
    HWND under = mouseTarget(pt, WM_MOUSEWHEEL, hit);
    // Looks for a real window with a usable hit code; otherwise the wheel goes to the focus window
    // or, without one, to the active window.
    Window* w = under && hit != HTNOWHERE && hit != HTERROR ? find(under) : nullptr;
    if (w && IsWindowEnabled(under) && !(topLevelOf(w)->style & WS_DISABLED))
        return under;
    return s.focus ? s.focus : s.active;
}

// Turns a raw mouse event into the message for its target. False means the event is used up and
// nothing is to be delivered. It sends messages on the way, and their handlers may destroy
// windows, so Window pointers are looked up again after such calls.
bool cookMouse(QueuedMsg& q)
{
    auto& s = state();
    POINT pt = q.msg.pt;
    s.cursor = pt;
    if (q.raw == RawKind::MouseButton) {
        // Done before any message goes out, so handlers see the new button state, and done even
        // when the event is dropped later.
        setKey(s.keyState, buttonVk(q.button), q.down);
        // A click while Alt is held means Alt was not pressed alone.
        s.altAlone = false;
    }

    if (q.raw == RawKind::Wheel) {
        HWND target = wheelTarget(pt);
        if (!target)
            return false;
        q.msg.hwnd = target;
        q.msg.message = WM_MOUSEWHEEL;
        // Keys and buttons go into the low word, the signed turn into the high word: -120 arrives
        // as 0xFF88. Unlike client mouse messages, the position stays in screen coordinates.
        q.msg.wParam = MAKEWPARAM(static_cast<WORD>(mouseKeyFlags(s.keyState)), static_cast<WORD>(static_cast<SHORT>(q.msg.wParam)));
        q.msg.lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
        return true;
    }

    LRESULT hit = HTNOWHERE;
    // The plain message without double-click or frame variants, as WM_SETCURSOR and
    // WM_MOUSEACTIVATE receive it.
    UINT rawMsg = q.raw == RawKind::MouseMove ? WM_MOUSEMOVE : buttonMsg(q.button, q.down, false, false);
    HWND target = mouseTarget(pt, rawMsg, hit);
    s.mouseWnd = target;
    // Moving from the client area to the window's own frame counts as leaving too. The request is
    // cleared first, so each one yields a single WM_MOUSELEAVE.
    if (s.leaveTracked && (s.leaveTracked != target || hit != HTCLIENT)) {
        HWND left = s.leaveTracked;
        s.leaveTracked = nullptr;
        PostMessage(left, WM_MOUSELEAVE, 0, 0);
    }
    if (!target)
        return false;
    Window* w = find(target);
    if (!w)
        return false;

    // A window behind a modal dialog (its top-level disabled) takes no clicks.
    Window* top = topLevelOf(w);
    // A window holding the capture still gets its events. For the others, only a press beeps and
    // brings the dialog forward; moves and releases vanish silently.
    if (!s.capture && (top->style & WS_DISABLED)) {
        if (q.raw == RawKind::MouseButton && q.down) {
            HWND popup = top->lastActivePopup;
            if (popup && IsWindow(popup) && IsWindowEnabled(popup))
                SetActiveWindow(popup);
            MessageBeep(0);
        }
        return false;
    }

    if (!s.capture) {
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(rawMsg)));
        // The handler may have changed the windows: look them up again.
        if (!(w = find(target)))
            return false;
        top = topLevelOf(w);
    }

    bool nc = hit != HTCLIENT;
    bool dbl = false;
    if (q.raw == RawKind::MouseButton && q.down) {
        UINT csDbl = w->cls->wc.style & CS_DBLCLKS;
        // After a press at (100, 100), one at (102, 99) is near enough and one at (103, 100) is
        // not.
        bool near = std::abs(pt.x - s.lastClickPos.x) <= kDoubleClickSize / 2 &&
                    std::abs(pt.y - s.lastClickPos.y) <= kDoubleClickSize / 2;
        // lastWasDouble keeps a third quick press from being another double click, so a fast
        // series runs single, double, single, double. In the client area the class must ask for
        // double clicks with CS_DBLCLKS; on the frame they come regardless.
        if (!s.lastWasDouble && s.lastClickWnd == target && s.lastClickButton == q.button &&
            q.msg.time - s.lastClickTime <= kDoubleClickTime && near && (nc || csDbl)) {
            dbl = true;
            s.lastWasDouble = true;
        } else {
            s.lastWasDouble = false;
        }
        s.lastClickWnd = target;
        s.lastClickButton = q.button;
        s.lastClickTime = q.msg.time;
        s.lastClickPos = pt;

        // Parents hear of presses in their children first.
        if (!nc) {
            // Climbs from the target, giving each parent the point in its own client coordinates.
            // The climb ends at a window that is no child or has WS_EX_NOPARENTNOTIFY, or when a
            // parent was destroyed by its handler.
            for (Window* c = w; c && c->parent && (c->style & WS_CHILD) && !(c->exStyle & WS_EX_NOPARENTNOTIFY);) {
                HWND parentHwnd = c->parent->hwnd;
                POINT pp = pt;
                ScreenToClient(parentHwnd, &pp);
                SendMessage(parentHwnd, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(buttonMsg(q.button, true, false, false)), 0),
                            MAKELPARAM(static_cast<WORD>(pp.x), static_cast<WORD>(pp.y)));
                c = find(parentHwnd);
            }
            if (!(w = find(target)))
                return false;
            top = topLevelOf(w);
        }
        // A press in any window but the active one asks it about activation (children pass the
        // question to their parents); the top-level window is activated when it is not yet.
        if (target != s.active && !s.capture) {
            HWND topHwnd = top->hwnd;
            bool topInactive = topHwnd != s.active;
            LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topHwnd),
                                     MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(rawMsg)));
            // An answer of 0 is treated like MA_ACTIVATE. The window is looked up again, since the
            // handler may have destroyed it.
            if (topInactive && (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0)) {
                Window* t = find(topHwnd);
                if (t && !(t->exStyle & WS_EX_NOACTIVATE))
                    user::detail::activateOnShow(topHwnd);
            }
            // The "eat" answers swallow the press itself; with MA_ACTIVATEANDEAT the window may
            // have been activated all the same.
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT)
                return false;
            if (!find(target))
                return false;
        }
    }

    UINT msg = q.raw == RawKind::MouseMove ? (nc ? WM_NCMOUSEMOVE : WM_MOUSEMOVE) : buttonMsg(q.button, q.down, dbl, nc);
    MOUSEHOOKSTRUCT mh{pt, target, static_cast<UINT>(hit), 0};
    // A non-zero hook result swallows the message, though key state, activation and click history
    // have already changed.
    if (callHooks(WH_MOUSE, HC_ACTION, msg, reinterpret_cast<LPARAM>(&mh)))
        return false;
    q.msg.hwnd = target;
    q.msg.message = msg;
    // Frame messages carry the hit code and screen coordinates, client messages the held keys and
    // client coordinates.
    if (nc) {
        q.msg.wParam = static_cast<WPARAM>(hit);
        q.msg.lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
    } else {
        POINT cp = pt;
        ScreenToClient(target, &cp);
        q.msg.wParam = mouseKeyFlags(s.keyState);
        q.msg.lParam = MAKELPARAM(static_cast<WORD>(cp.x), static_cast<WORD>(cp.y));
    }
    return true;
}

// Builds the key message for the focus window, or for the active window when nothing has the
// focus. The key state changes even if the event is then dropped.
bool cookKey(QueuedMsg& q)
{
    auto& s = state();
    int vk = static_cast<int>(q.msg.wParam) & 0xFF;
    // Must be read before setKey overwrites it; it tells auto-repeat from a first press and fills
    // bit 30.
    bool wasDown = s.keyState[vk] & 0x80;
    setKey(s.keyState, vk, q.down);
    // A first Alt press sets the mark, its auto-repeat keeps whatever it was, and any other key
    // press clears it. Releases leave it as it is.
    if (q.down)
        s.altAlone = vk == VK_MENU && (wasDown ? s.altAlone : true);
    bool alt = s.keyState[VK_MENU] & 0x80;
    bool ctrl = s.keyState[VK_CONTROL] & 0x80;
    HWND target = s.focus ? s.focus : s.active;
    if (!target)
        return false;
    // Ctrl with Alt gives ordinary key messages. Alt itself is named because on its release the
    // state already says up, yet WM_SYSKEYUP is due.
    bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU || !s.focus;
    // Keeps the repeat count, scan code and extended bit from InjectKey; bits 29 to 31 are worked
    // out here. A first press of A without a given scan code is 0x00610001, its release
    // 0xC0610001.
    LPARAM lp = q.msg.lParam & 0x01FFFFFF;
    if (alt)
        lp |= 1 << 29;
    if (wasDown || !q.down)
        lp |= 1 << 30;
    if (!q.down)
        lp |= static_cast<LPARAM>(1u << 31);
    UINT msg = q.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    if (callHooks(WH_KEYBOARD, HC_ACTION, static_cast<WPARAM>(vk), lp))
        return false;
    q.msg.hwnd = target;
    q.msg.message = msg;
    // Passing through DWORD clears the upper half where LPARAM has 64 bits, so bit 31 is not
    // spread as a sign.
    q.msg.lParam = static_cast<LPARAM>(static_cast<DWORD>(lp));
    return true;
}

// Text typed goes where the keys before it left the focus.
bool cookChar(QueuedMsg& q)
{
    auto& s = state();
    HWND target = s.focus ? s.focus : s.active;
    if (!target)
        return false;
    // The character and count stay as InjectText stored them; key state and hooks are not
    // involved.
    q.msg.hwnd = target;
    q.msg.message = WM_CHAR;
    return true;
}

UINT defaultScan(int vk)
{
    // Set-1 scan codes for the keys tests use most; others get a stable stand-in.
    switch (vk) {
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_F10: return 0x44;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_UP: return 0x48;
    case VK_DOWN: return 0x50;
    case VK_DELETE: return 0x53;
    // Gives 0x60 to 0x7F, for example 0x61 for A; codes 32 apart share a value.
    default: return static_cast<UINT>(0x60 + (vk & 0x1F));
    }
}

// The application gains or loses activation: every top-level window hears of it.
void setAppActive(bool on)
{
    auto& s = state();
    s.appActive = on;
    // Handles are copied first, because a handler may create or destroy windows and so change the
    // list during the loop.
    std::vector<HWND> tops;
    for (Window* t : s.topLevels)
        tops.push_back(t->hwnd);
    for (HWND t : tops)
        SendMessage(t, WM_ACTIVATEAPP, on ? TRUE : FALSE, 0);
}

}  // namespace

namespace user::detail {

bool cookRawInput(QueuedMsg& q)
{
    if (q.raw == RawKind::Key)
        return cookKey(q);
    if (q.raw == RawKind::Char)
        return cookChar(q);
    return cookMouse(q);
}

// Nothing to do here: cookKey and cookMouse have already updated the key state.
void updateKeyStateFromMessage(const MSG&) {}

void activateOnShow(HWND hwnd) { SetActiveWindow(hwnd); }

// Moves capture, activation and focus away from a window being hidden, in that order.
void onWindowHidden(Window* w)
{
    auto& s = state();
    HWND h = w->hwnd;
    if (s.capture && (s.capture == h || IsChild(h, s.capture)))
        ReleaseCapture();
    if (s.active == h) {
        // The owner takes over, else the next visible top-level window.
        HWND next = nullptr;
        if (w->owner && reallyVisible(w->owner) && !(w->owner->style & WS_DISABLED))
            next = w->owner->hwnd;
        for (Window* t : s.topLevels) {
            if (next)
                break;
            if (t != w && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) && !(t->exStyle & WS_EX_NOACTIVATE))
                next = t->hwnd;
        }
        // With no candidate left this passes null, which deactivates the application.
        SetActiveWindow(next);
    }
    // The activation messages may have destroyed the window, so `w` is not used again without a
    // new lookup.
    if (!(w = find(h)))
        return;
    // Covers focus in a descendant too, which has just become invisible with its parent.
    if (s.focus && (s.focus == h || IsChild(h, s.focus)))
        SetFocus(w->parent && reallyVisible(w->parent) ? w->parent->hwnd : nullptr);
}

void onWindowDestroyed(Window* w)
{
    auto& s = state();
    // Clears the handles silently: unlike hiding, this sends no messages and picks no successor.
    for (HWND* held : {&s.focus, &s.active, &s.capture, &s.mouseWnd, &s.leaveTracked, &s.lastClickWnd})
        if (*held == w->hwnd)
            *held = nullptr;
    for (auto& [h, o] : s.windows)
        if (o->lastActivePopup == w->hwnd)
            o->lastActivePopup = nullptr;
}

}  // namespace user::detail

// Activates the top-level window that contains `hwnd`, or deactivates everything for null. Gives
// the previously active window, or null for an unknown handle. Handlers run between the steps and
// may destroy windows or activate others, hence the repeated find calls.
HWND SetActiveWindow(HWND hwnd)
{
    auto& s = state();
    Window* w = hwnd ? find(hwnd) : nullptr;
    if (hwnd && !w)
        return nullptr;
    if (w)
        w = topLevelOf(w), hwnd = w->hwnd;
    HWND old = s.active;
    if (old == hwnd)
        return old;
    if (w && w->parent)
        return nullptr;
    // A hidden window is not activated; the active one stays.
    if (w && !(w->style & WS_VISIBLE))
        return old;

    if (w) {
        auto& tops = s.topLevels;
        // Finds the front window among those with the same topmost setting, so an ordinary window
        // is not compared with the topmost ones before it.
        auto firstPeer = std::find_if(tops.begin(), tops.end(), [&](Window* t) {
            return (t->exStyle & WS_EX_TOPMOST) == (w->exStyle & WS_EX_TOPMOST);
        });
        // SWP_NOACTIVATE is needed because activation is already under way here.
        if (firstPeer == tops.end() || *firstPeer != w)
            SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (old && find(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (find(old))
            SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(hwnd));
    }
    // Changes only after the old window was told and before the new one is, so the new window's
    // handlers already see themselves as active.
    s.active = hwnd && find(hwnd) ? hwnd : nullptr;
    if (!s.active) {
        if (s.appActive)
            setAppActive(false);
        if (s.focus)
            SetFocus(nullptr);
        return old;
    }
    if (!s.appActive)
        setAppActive(true);
    // Remembers the popup with its owner's top-level window; cookMouse activates it when someone
    // clicks the disabled owner.
    if (Window* o = find(hwnd); o && o->owner)
        topLevelOf(o->owner)->lastActivePopup = hwnd;
    if (find(hwnd))
        SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    // The WM_NCACTIVATE handler may have activated another window; then this one must not be told
    // it is active.
    if (find(hwnd) && s.active == hwnd)
        SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
    // Focus left in another top-level window does not stay there.
    if (s.active == hwnd && s.focus && topLevelOf(find(s.focus)) != find(hwnd))
        SetFocus(nullptr);
    return old;
}

HWND GetActiveWindow() { return state().active; }
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != hwnd || GetActiveWindow() == hwnd; }
HWND GetForegroundWindow() { return state().active; }

// Gives the window that had the focus, or null for an unknown handle. Focus lives only in the
// active top-level window, so that one is activated first, and if this is refused the focus stays.
HWND SetFocus(HWND hwnd)
{
    auto& s = state();
    HWND old = s.focus;
    if (hwnd) {
        Window* w = find(hwnd);
        if (!w)
            return nullptr;
        if (w->style & WS_DISABLED)
            return old;
        Window* top = topLevelOf(w);
        if (top->hwnd != s.active) {
            SetActiveWindow(top->hwnd);
            if (s.active != top->hwnd)
                return old;
            // Read again, as handlers run by the activation may have moved the focus.
            old = s.focus;
        }
        if (!find(hwnd))
            return old;
    }
    if (old == hwnd)
        return old;
    // Sent while s.focus still names the old window, so GetFocus called in its handler returns the
    // window losing it.
    if (old && find(old))
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // If the WM_KILLFOCUS handler destroyed the new window, nothing gets the focus.
    if (hwnd && !find(hwnd))
        hwnd = nullptr;
    s.focus = hwnd;
    if (hwnd)
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old && find(old) ? old : nullptr), 0);
    return old;
}

HWND GetFocus() { return state().focus; }

HWND SetCapture(HWND hwnd)
{
    auto& s = state();
    HWND old = s.capture;
    if (!find(hwnd))
        return old;
    // Set before the old holder is told, so its handler already sees the new capture. Capturing
    // again with the same window sends nothing.
    s.capture = hwnd;
    if (old && old != hwnd && find(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

HWND GetCapture() { return state().capture; }

BOOL ReleaseCapture()
{
    auto& s = state();
    HWND old = s.capture;
    // Cleared before the message, so a handler that releases again finds no capture and causes no
    // second WM_CAPTURECHANGED.
    s.capture = nullptr;
    if (old && find(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// Reads the state as of the last cooked event, so it fits the message being handled. The result is
// negative while the key is down, and bit 0 is the toggle.
SHORT GetKeyState(int vk)
{
    BYTE b = state().keyState[vk & 0xFF];
    return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

// Follows injection at once, ahead of events still queued, and reports no toggle bit.
SHORT GetAsyncKeyState(int vk)
{
    BYTE b = state().asyncKeyState[vk & 0xFF];
    return static_cast<SHORT>((b & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* ks)
{
    if (!ks)
        return FALSE;
    std::copy(std::begin(state().keyState), std::end(state().keyState), ks);
    return TRUE;
}

BOOL GetCursorPos(LPPOINT p)
{
    if (!p)
        return FALSE;
    *p = state().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // The move is only queued, so GetCursorPos reports the new place after the event was cooked.
    user::InjectMouseMove(x, y);
    return TRUE;
}

UINT GetDoubleClickTime() { return kDoubleClickTime; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme)
{
    auto& s = state();
    if (!tme || !find(tme->hwndTrack))
        return FALSE;
    if (tme->dwFlags & TME_CANCEL) {
        if (s.leaveTracked == tme->hwndTrack)
            s.leaveTracked = nullptr;
        return TRUE;
    }
    if (tme->dwFlags & TME_LEAVE) {
        // If the mouse is already elsewhere, the leave is posted at once, as no later move out of
        // the window would trigger it.
        if (s.mouseWnd != tme->hwndTrack)
            PostMessage(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
        else
            s.leaveTracked = tme->hwndTrack;
    }
    return TRUE;
}

namespace user {

void InjectMouseMove(int x, int y, std::optional<DWORD> time)
{
    QueuedMsg q;
    q.raw = RawKind::MouseMove;
    q.msg.pt = {x, y};
    q.msg.time = time.value_or(Now());
    pushRaw(q);
}

void InjectMouseButton(MouseButton button, bool down, int x, int y, std::optional<DWORD> time)
{
    auto& s = state();
    setKey(s.asyncKeyState, buttonVk(button), down);
    QueuedMsg q;
    q.raw = RawKind::MouseButton;
    q.button = button;
    q.down = down;
    q.msg.pt = {x, y};
    q.msg.time = time.value_or(Now());
    pushRaw(q);
}

void InjectWheel(int delta, int x, int y, std::optional<DWORD> time)
{
    QueuedMsg q;
    q.raw = RawKind::Wheel;
    // Going through SHORT and WORD keeps a negative turn as 16 bits, the form cookMouse expects.
    q.msg.wParam = static_cast<WPARAM>(static_cast<WORD>(static_cast<SHORT>(delta)));
    q.msg.pt = {x, y};
    q.msg.time = time.value_or(Now());
    pushRaw(q);
}

void InjectKey(int vk, bool down, int repeat, UINT scan, bool extended, std::optional<DWORD> time)
{
    auto& s = state();
    setKey(s.asyncKeyState, vk, down);
    if (!scan)
        scan = defaultScan(vk);
    QueuedMsg q;
    q.raw = RawKind::Key;
    q.down = down;
    q.msg.wParam = static_cast<WPARAM>(vk);
    // Bits 0 to 15 hold the repeat count, at least 1, bits 16 to 23 the scan code and bit 24 the
    // extended flag.
    q.msg.lParam = static_cast<LPARAM>((std::max(1, repeat) & 0xFFFF) | ((scan & 0xFF) << 16) | (extended ? (1 << 24) : 0));
    q.msg.time = time.value_or(Now());
    q.msg.pt = s.cursor;
    pushRaw(q);
}

void InjectText(const std::string& utf8, std::optional<DWORD> time)
{
    auto& s = state();
    // Queues one character event per byte, so a two-byte UTF-8 character arrives as two WM_CHAR
    // messages.
    for (unsigned char c : utf8) {
        QueuedMsg q;
        q.raw = RawKind::Char;
        q.msg.wParam = c;
        q.msg.lParam = 1;
        q.msg.time = time.value_or(Now());
        q.msg.pt = s.cursor;
        pushRaw(q);
    }
}

// The modifiers go down before the key and up after it in reverse order, so they are held for both
// of its events.
void TypeKey(int vk, bool shift, bool ctrl, bool alt)
{
    if (shift)
        InjectKey(VK_SHIFT, true);
    if (ctrl)
        InjectKey(VK_CONTROL, true);
    if (alt)
        InjectKey(VK_MENU, true);
    InjectKey(vk, true);
    InjectKey(vk, false);
    if (alt)
        InjectKey(VK_MENU, false);
    if (ctrl)
        InjectKey(VK_CONTROL, false);
    if (shift)
        InjectKey(VK_SHIFT, false);
}

void TypeText(const std::string& ascii)
{
    for (char c : ascii) {
        unsigned char u = static_cast<unsigned char>(c);
        // Letter key codes are the capitals: 'a', 97, becomes 65. A capital is typed with Shift,
        // and a character without a branch here goes in as text without key events.
        if (u >= 'a' && u <= 'z')
            TypeKey(u - 32);
        else if (u >= 'A' && u <= 'Z')
            TypeKey(u, true);
        else if (u >= '0' && u <= '9')
            TypeKey(u);
        else if (u == ' ')
            TypeKey(VK_SPACE);
        else if (u == '.')
            TypeKey(VK_OEM_PERIOD);
        else if (u == '-')
            TypeKey(VK_OEM_MINUS);
        else if (u == ',')
            TypeKey(VK_OEM_COMMA);
        else if (u == '\n' || u == '\r')
            TypeKey(VK_RETURN);
        else if (u == '\t')
            TypeKey(VK_TAB);
        else
            InjectText(std::string(1, c));
    }
}

void Click(int x, int y, MouseButton button)
{
    InjectMouseMove(x, y);
    InjectMouseButton(button, true, x, y);
    InjectMouseButton(button, false, x, y);
}

void DoubleClick(int x, int y)
{
    // Both clicks use the current time and the same place, so the second press normally counts as
    // a double click, provided the class allows it.
    Click(x, y);
    Click(x, y);
}

// Forgets held keys, toggles and the last click, so the next press cannot pair with an earlier
// one. Focus, activation, capture and cursor position stay as they are.
void ResetInputState()
{
    auto& s = state();
    std::fill(std::begin(s.keyState), std::end(s.keyState), BYTE{0});
    std::fill(std::begin(s.asyncKeyState), std::end(s.asyncKeyState), BYTE{0});
    s.lastClickWnd = nullptr;
    s.lastWasDouble = false;
}

DWORD Now() { return tickNow(); }

}  // namespace user
