// Sending and posting, the queue with its waiting, timers, hooks, translation and dispatch.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>

#include "platform/gdi/SysColors.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/State.h"

namespace user::detail {

State& state()
{
    static State s;
    return s;
}

namespace {

// The longest a program that is busy with messages goes without showing what it drew.
constexpr DWORD kMaxScreenDelayMs = 100;

struct VirtualClock {
    bool on = false;
    DWORD now = 0;
};
VirtualClock& vclock()
{
    static VirtualClock c;
    return c;
}

DWORD realTick()
{
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1000;
}

}  // namespace

DWORD tickNow() { return vclock().on ? vclock().now : realTick(); }

void wakeQueue()
{
    auto& s = state();
    s.posted.notify_all();
    if (s.backend)
        s.backend->Wake();
}

LRESULT callProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w = find(hwnd);
    if (!w || !w->proc)
        return 0;
    auto& s = state();
    ++s.sendDepth;
    LRESULT r = w->proc(hwnd, msg, wp, lp);
    --s.sendDepth;
    return r;
}

LRESULT callHooks(int type, int code, WPARAM wp, LPARAM lp)
{
    for (auto& h : state().hooks)
        if (h->type == type && !h->removed)
            return h->proc(code, wp, lp);
    return 0;
}

void removeTimersOf(HWND hwnd)
{
    auto& t = state().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

}  // namespace user::detail

using namespace user::detail;

namespace user {

void UseVirtualClock(bool on, DWORD start)
{
    vclock().on = on;
    vclock().now = start;
}

void AdvanceClock(DWORD ms) { vclock().now += ms; }

bool VirtualClockOn() { return vclock().on; }

void SetBackend(Backend* backend) { state().backend = backend; }
Backend* GetBackend() { return state().backend; }

}  // namespace user

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return callProc(hwnd, msg, wp, lp); }

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!proc)
        return 0;
    return proc(hwnd, msg, wp, lp);
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND item = GetDlgItem(dlg, id);
    return item ? SendMessage(item, msg, wp, lp) : 0;
}

BOOL InSendMessage() { return FALSE; }

namespace {

BOOL post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto& s = state();
    {
        std::lock_guard<std::mutex> g(s.lock);
        QueuedMsg q;
        q.msg = {hwnd, msg, wp, lp, 0, {}};
        s.queue.push_back(q);
    }
    wakeQueue();
    return TRUE;
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The window table is the user-interface thread's; other threads may post to any handle and
    // the message is dropped at dispatch if the window is gone by then.
    if (hwnd == nullptr)
        return post(nullptr, msg, wp, lp);
    if (std::this_thread::get_id() == state().uiThread && !find(hwnd))
        return FALSE;
    return post(hwnd, msg, wp, lp);
}

BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wp, LPARAM lp) { return post(nullptr, msg, wp, lp); }

void PostQuitMessage(int exitCode)
{
    auto& s = state();
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.quitPosted = true;
        s.quitCode = exitCode;
    }
    wakeQueue();
}

UINT RegisterWindowMessage(LPCSTR name)
{
    if (!name || !*name)
        return 0;
    auto& s = state();
    std::string key = name;
    for (auto& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = s.registered.find(key);
    if (it != s.registered.end())
        return it->second;
    UINT id = 0xC000 + static_cast<UINT>(s.registered.size());
    if (id > 0xFFFF)
        return 0;
    s.registered[key] = id;
    return id;
}

DWORD GetMessageTime() { return state().messageTime; }
DWORD GetMessagePos()
{
    POINT p = state().messagePos;
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    auto& s = state();
    if (hwnd && !find(hwnd))
        return 0;
    elapse = std::max<UINT>(elapse, 10);
    if (!hwnd) {
        static UINT_PTR next = 0x7FFF0000;
        id = ++next;
    }
    for (auto& t : s.timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.proc = proc;
            t.dueTick = tickNow() + elapse;
            return hwnd ? id : t.id;
        }
    }
    s.timers.push_back(Timer{hwnd, id, elapse, proc, tickNow() + elapse});
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& t = state().timers;
    auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
    if (it == t.end())
        return FALSE;
    t.erase(it);
    return TRUE;
}

HHOOK SetWindowsHookEx(int type, HOOKPROC proc, HINSTANCE, DWORD)
{
    if (!proc)
        return nullptr;
    auto& h = state().hooks;
    auto hook = std::make_unique<Hook>();
    hook->type = type;
    hook->proc = proc;
    HHOOK handle = reinterpret_cast<HHOOK>(hook.get());
    h.insert(h.begin(), std::move(hook));
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto& h = state().hooks;
    auto it = std::find_if(h.begin(), h.end(), [&](const auto& x) { return reinterpret_cast<HHOOK>(x.get()) == hook; });
    if (it == h.end())
        return FALSE;
    // A hook may unhook itself while it runs: the record lives on, marked, until no one walks the list.
    (*it)->removed = true;
    if (state().sendDepth == 0)
        h.erase(std::remove_if(h.begin(), h.end(), [](const auto& x) { return x->removed; }), h.end());
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp)
{
    auto& h = state().hooks;
    auto it = std::find_if(h.begin(), h.end(), [&](const auto& x) { return reinterpret_cast<HHOOK>(x.get()) == hook; });
    if (it == h.end())
        return 0;
    int type = (*it)->type;
    for (++it; it != h.end(); ++it)
        if ((*it)->type == type && !(*it)->removed)
            return (*it)->proc(code, wp, lp);
    return 0;
}

BOOL CallMsgFilter(LPMSG msg, int code)
{
    return callHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}

namespace {

bool inRange(UINT m, UINT first, UINT last) { return (first == 0 && last == 0) || (m >= first && m <= last); }

bool hwndMatches(HWND msgHwnd, HWND filter)
{
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return msgHwnd == nullptr;
    return msgHwnd == filter || IsChild(filter, msgHwnd);
}

// Whether raw input can become a message of the range (which one, only cooking tells).
bool rawInRange(const QueuedMsg& q, UINT first, UINT last)
{
    auto anyOf = [&](std::initializer_list<UINT> messages) {
        return std::any_of(messages.begin(), messages.end(), [&](UINT m) { return inRange(m, first, last); });
    };
    switch (q.raw) {
    case RawKind::Key: return q.down ? anyOf({WM_KEYDOWN, WM_SYSKEYDOWN}) : anyOf({WM_KEYUP, WM_SYSKEYUP});
    case RawKind::Char: return inRange(WM_CHAR, first, last);
    case RawKind::Wheel: return inRange(WM_MOUSEWHEEL, first, last);
    case RawKind::MouseMove: return anyOf({WM_MOUSEMOVE, WM_NCMOUSEMOVE});
    case RawKind::MouseButton: {
        // Each button has its press, release and double click, in the client area and outside it.
        const UINT press = WM_LBUTTONDOWN + 3 * static_cast<UINT>(q.button);
        const UINT ncPress = press - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
        return q.down ? anyOf({press, press + 2, ncPress, ncPress + 2}) : anyOf({press + 1, ncPress + 1});
    }
    case RawKind::None: break;
    }
    return false;
}

bool queuedMatches(const QueuedMsg& e, HWND filter, UINT first, UINT last)
{
    if (e.raw != RawKind::None)
        return filter == nullptr && rawInRange(e, first, last);
    return hwndMatches(e.msg.hwnd, filter) && inRange(e.msg.message, first, last);
}

// Posted messages go before the user's input, each in the order it came: a command that a menu
// posts as it closes runs before the keys typed after the choice.
std::deque<QueuedMsg>::iterator nextQueued(std::deque<QueuedMsg>& queue, HWND filter, UINT first, UINT last)
{
    auto firstOf = [&](bool input) {
        return std::find_if(queue.begin(), queue.end(), [&](const QueuedMsg& e) {
            return e.input == input && queuedMatches(e, filter, first, last);
        });
    };
    auto posted = firstOf(false);
    return posted != queue.end() ? posted : firstOf(true);
}

// Input cooked but not taken waits in its place among the input, as the message it became.
void putBackCooked(const MSG& msg, size_t at)
{
    auto& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    QueuedMsg c;
    c.msg = msg;
    c.input = true;
    s.queue.insert(s.queue.begin() + static_cast<std::ptrdiff_t>(std::min(at, s.queue.size())), c);
}

// Takes the next matching queued message; raw input is cooked on the way out.
bool takeQueued(MSG& out, HWND filter, UINT first, UINT last, bool remove)
{
    auto& s = state();
    for (;;) {
        QueuedMsg q;
        size_t at = 0;
        {
            std::lock_guard<std::mutex> g(s.lock);
            auto it = nextQueued(s.queue, filter, first, last);
            if (it == s.queue.end())
                return false;
            q = *it;
            at = static_cast<size_t>(it - s.queue.begin());
            // A message of a destroyed window goes even when only peeked at, or peeking finds it forever.
            const bool orphaned = q.raw == RawKind::None && q.msg.hwnd && !find(q.msg.hwnd);
            if (remove || q.raw != RawKind::None || orphaned)
                s.queue.erase(it);
        }
        if (q.raw == RawKind::None) {
            if (q.msg.hwnd && !find(q.msg.hwnd))
                continue;  // its window is gone
            out = q.msg;
            if (!out.time)
                out.time = tickNow();
            if (out.pt.x == 0 && out.pt.y == 0)
                out.pt = s.cursor;
            return true;
        }
        if (!cookRawInput(q))
            continue;
        // Peeking cooks input once; cooked into a message outside the range, it is not taken either.
        const bool wanted = inRange(q.msg.message, first, last);
        if (!remove || !wanted)
            putBackCooked(q.msg, at);
        if (!wanted)
            continue;
        out = q.msg;
        return true;
    }
}

bool takeTimer(MSG& out, HWND filter, UINT first, UINT last, bool remove)
{
    if (!inRange(WM_TIMER, first, last))
        return false;
    auto& s = state();
    DWORD now = tickNow();
    for (auto& t : s.timers) {
        if (static_cast<LONG>(now - t.dueTick) < 0 || !hwndMatches(t.hwnd, filter))
            continue;
        out = {t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now, s.cursor};
        if (remove)
            t.dueTick = now + t.elapse;
        return true;
    }
    return false;
}

int msUntilNextTimer()
{
    auto& s = state();
    if (s.timers.empty())
        return -1;
    DWORD now = tickNow();
    LONG best = 0x7FFFFFFF;
    for (auto& t : s.timers)
        best = std::min<LONG>(best, static_cast<LONG>(t.dueTick - now));
    return static_cast<int>(std::max<LONG>(0, best));
}

bool peekOnce(MSG& out, HWND filter, UINT first, UINT last, bool remove)
{
    auto& s = state();
    if (takeQueued(out, filter, first, last, remove))
        return true;
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (s.quitPosted) {
            if (remove)
                s.quitPosted = false;
            out = {nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, tickNow(), s.cursor};
            return true;
        }
    }
    // Paints and timers share the lowest priority and take turns, so a window that invalidates itself
    // in every paint does not starve due timers.
    if (s.paintServedLast && takeTimer(out, filter, first, last, remove)) {
        if (remove)
            s.paintServedLast = false;
        return true;
    }
    HWND paint = nullptr;
    if (inRange(WM_PAINT, first, last) && findPaintWindow(filter, paint)) {
        out = {paint, WM_PAINT, 0, 0, tickNow(), s.cursor};
        if (remove)
            s.paintServedLast = true;
        return true;
    }
    if (!takeTimer(out, filter, first, last, remove))
        return false;
    if (remove)
        s.paintServedLast = false;
    return true;
}

// A program too slow to ever empty its queue (a timer always due), or busy with idle work, still
// shows its screen: otherwise only waiting for messages composes it.
void composeIfStale()
{
    static DWORD lastCompose = 0;
    const DWORD now = tickNow();
    if (now - lastCompose < kMaxScreenDelayMs)
        return;
    lastCompose = now;
    user::ComposeAndPresent();
}

void finishPick(const MSG& m)
{
    auto& s = state();
    s.messageTime = m.time;
    s.messagePos = m.pt;
    updateKeyStateFromMessage(m);
}

}  // namespace

namespace user {

// Blocks until something may be in the queue or a timer is due.
void WaitForWork()
{
    auto& s = state();
    ComposeAndPresent();
    int timeout = msUntilNextTimer();
    if (vclock().on && timeout >= 0) {
        // Virtual time jumps to the next timer instead of sleeping.
        {
            std::lock_guard<std::mutex> g(s.lock);
            if (!s.queue.empty() || s.quitPosted)
                return;
        }
        AdvanceClock(static_cast<DWORD>(timeout));
        return;
    }
    if (s.backend) {
        s.backend->WaitForEvents(timeout);
        return;
    }
    std::unique_lock<std::mutex> g(s.lock);
    auto ready = [&] { return !s.queue.empty() || s.quitPosted; };
    if (ready())
        return;
    if (timeout < 0)
        s.posted.wait(g, ready);
    else
        s.posted.wait_for(g, std::chrono::milliseconds(timeout), ready);
}

}  // namespace user

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    if (!msg)
        return FALSE;
    composeIfStale();
    if (state().backend)
        state().backend->WaitForEvents(0);
    MSG m{};
    if (!peekOnce(m, hwnd, first, last, (remove & PM_REMOVE) != 0))
        return FALSE;
    *msg = m;
    if (remove & PM_REMOVE)
        finishPick(m);
    return TRUE;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg)
        return -1;
    for (;;) {
        // Input waiting at the desktop comes before due timers and paints: a program whose timer is
        // always due (a menu's loop under load) would otherwise never see the next key.
        if (state().backend)
            state().backend->WaitForEvents(0);
        MSG m{};
        if (peekOnce(m, hwnd, first, last, true)) {
            composeIfStale();
            *msg = m;
            finishPick(m);
            return m.message == WM_QUIT ? FALSE : TRUE;
        }
        user::WaitForWork();
    }
}

BOOL WaitMessage()
{
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE))
        user::WaitForWork();
    return TRUE;
}

DWORD GetQueueStatus(UINT)
{
    auto& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    return s.queue.empty() ? 0 : 1;
}

namespace {

// The character a key gives on a US keyboard, or 0.
char charForKey(int vk, bool shift, bool caps, bool ctrl)
{
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return static_cast<char>(vk - 'A' + 1);
        bool upper = shift != caps;
        return static_cast<char>(upper ? vk : vk + 32);
    }
    if (ctrl) {
        if (vk == VK_BACK)
            return 0x7F;
        if (vk == VK_RETURN)
            return '\n';
        if (vk == VK_OEM_4)
            return 0x1B;
        return 0;
    }
    if (vk >= '0' && vk <= '9')
        return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return static_cast<char>('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
    }
}

}  // namespace

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    auto& s = state();
    int vk = static_cast<int>(msg->wParam);
    bool shift = s.keyState[VK_SHIFT] & 0x80;
    bool ctrl = s.keyState[VK_CONTROL] & 0x80;
    bool alt = s.keyState[VK_MENU] & 0x80;
    bool caps = s.keyState[VK_CAPITAL] & 0x01;
    char c = charForKey(vk, shift, caps, ctrl && !alt);
    if (!c)
        return FALSE;
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    QueuedMsg q;
    q.msg = {msg->hwnd, charMsg, static_cast<WPARAM>(static_cast<unsigned char>(c)), msg->lParam, msg->time, msg->pt};
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.queue.push_front(q);
    }
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a callback given to SetTimer is called: a posted WM_TIMER may carry any number.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        const auto& timers = state().timers;
        bool known = std::any_of(timers.begin(), timers.end(), [&](const Timer& t) {
            return t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc;
        });
        if (known)
            proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    if (msg->message == WM_PAINT) {
        if (Window* w = find(msg->hwnd))
            w->invalidatedInPaint = false;
        LRESULT r = callProc(msg->hwnd, WM_PAINT, 0, 0);
        // A handler that did not validate would be asked again at once: take it as painted, unless
        // it asked for another paint itself (a view drawing frame after frame).
        Window* w = find(msg->hwnd);
        if (w != nullptr && !w->invalidatedInPaint) {
            SetRectEmpty(&w->invalid);
            w->needErase = false;
            w->needNcPaint = false;
        }
        return r;
    }
    return callProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

HINSTANCE GetModuleHandle(LPCSTR) { return reinterpret_cast<HINSTANCE>(0x400000); }

namespace user {

int PumpPending()
{
    int n = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
        if (++n > 1000000)
            break;
    }
    ComposeAndPresent();
    return n;
}

void ResetWindowSystem()
{
    auto& s = state();
    std::vector<HWND> tops;
    for (Window* t : s.topLevels)
        tops.push_back(t->hwnd);
    for (HWND h : tops)
        DestroyWindow(h);
    for (auto& [h, w] : s.windows)
        w->parent = nullptr;
    s.windows.clear();
    s.topLevels.clear();
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.queue.clear();
        s.quitPosted = false;
    }
    s.timers.clear();
    s.paintServedLast = false;
    s.focus = s.active = s.capture = nullptr;
    s.appActive = false;
    s.currentCursor = nullptr;
    s.mouseWnd = nullptr;
    ResetInputState();
    GdiResetSysColors();
}

void SetDesktopSize(int width, int height)
{
    auto& s = state();
    if (width <= 0 || height <= 0)
        return;
    s.desktop = {0, 0, width, height};
    GdiSetScreenSize(width, height);
    std::vector<HWND> tops;
    for (Window* t : s.topLevels)
        tops.push_back(t->hwnd);
    for (HWND h : tops) {
        Window* w = find(h);
        if (w && (w->style & WS_MAXIMIZE)) {
            // Maximised windows follow the new size: restore to the same normal place and maximise again.
            RECT normal = w->normalRect;
            w->style &= ~WS_MAXIMIZE;
            ShowWindow(h, SW_SHOWMAXIMIZED);
            if ((w = find(h)))
                w->normalRect = normal;
        }
        if (find(h))
            SendMessage(h, WM_DISPLAYCHANGE, 32, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    }
    markDesktopDirty(s.desktop);
}

RECT GetDesktopRect() { return state().desktop; }

}  // namespace user
