#pragma once
// Inside the window system: the window records, classes and the one process-wide state.
// Only platform/user's own sources include this.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/user/Backend.h"
#include "platform/user/WinUser.h"

namespace user::detail {

// Classic metrics of the frame the window system draws.
constexpr int metricFrame = 4;
constexpr int metricDlgFrame = 3;
constexpr int metricCaption = 19;
constexpr int metricSmCaption = 15;
constexpr int metricMenu = 19;
constexpr int metricScroll = 16;
constexpr int metricMinTrackX = 112;
constexpr int metricMinTrackY = 27;

struct WindowClass {
    std::string name;  // as registered
    WNDCLASS wc{};
    std::string menuName;
};

struct Window {
    HWND hwnd = nullptr;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    Window* parent = nullptr;  // nullptr: a top-level window, child of the desktop
    Window* owner = nullptr;
    std::vector<Window*> children;  // front of the z-order first
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};    // in the parent's client coordinates (desktop coordinates for top-level)
    RECT client{};  // relative to the window's top-left corner
    std::string text;
    UINT_PTR id = 0;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::vector<LONG_PTR> extra;
    std::map<std::string, HANDLE> props;
    RECT normalRect{};  // the restored position while minimised or maximised
    bool created = false;
    bool destroying = false;
    bool sizeSent = false;
    // Painting: the part of the client area still to paint, in client coordinates.
    RECT invalid{};
    bool needErase = false;
    bool needNcPaint = false;
    bool invalidatedInPaint = false;  // asked for the next paint while painting: that request stands
    bool redrawOff = false;
    // The text caret, when this window owns it.
    HWND lastActivePopup = nullptr;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    DWORD dueTick;
};

struct Hook {
    int type;
    HOOKPROC proc;
    bool removed = false;
};

// Raw input waits in the queue and becomes a message when it is picked up, so that it meets
// the capture, focus and windows of that moment.
enum class RawKind { None, MouseMove, MouseButton, Wheel, Key, Char };
struct QueuedMsg {
    MSG msg{};
    RawKind raw = RawKind::None;
    bool input = false;  // the user's input, raw or cooked by a peek: served after posted messages
    int button = 0;  // 0 left, 1 right, 2 middle
    bool down = false;
};

struct State {
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::map<std::string, std::unique_ptr<WindowClass>> classes;
    std::vector<Window*> topLevels;  // front first
    RECT desktop{0, 0, 1920, 1080};
    uintptr_t desktopHandle = 0x10000;
    uintptr_t nextHandle = 0x10004;

    // Queue (the only part other threads touch, under `lock`).
    std::mutex lock;
    std::condition_variable posted;
    std::deque<QueuedMsg> queue;
    bool quitPosted = false;
    int quitCode = 0;
    std::thread::id uiThread = std::this_thread::get_id();
    Backend* backend = nullptr;

    std::vector<Timer> timers;
    bool paintServedLast = false;  // the last low-priority message taken was a paint: a due timer goes next
    std::vector<std::unique_ptr<Hook>> hooks;
    std::map<std::string, UINT> registered;
    int sendDepth = 0;
    DWORD messageTime = 0;
    POINT messagePos{};

    // Input state
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    bool appActive = false;
    BYTE keyState[256] = {};       // as of the message being processed
    BYTE asyncKeyState[256] = {};  // as of the latest input
    POINT cursor{};
    // Double-click detection
    HWND lastClickWnd = nullptr;
    int lastClickButton = -1;
    DWORD lastClickTime = 0;
    POINT lastClickPos{};
    bool lastWasDouble = false;
    HCURSOR currentCursor = nullptr;
    HWND mouseWnd = nullptr;  // window under the mouse at the last move
    HWND leaveTracked = nullptr;  // wants WM_MOUSELEAVE when the mouse leaves it
    bool altAlone = false;        // Alt is down and nothing else was pressed since
};

State& state();

Window* find(HWND hwnd);
WindowClass* findClass(LPCSTR name);
bool isTopLevel(const Window* w);
Window* topLevelOf(Window* w);
RECT screenRect(const Window* w);
RECT screenClient(const Window* w);
RECT ownClientRect(const Window* w);  // the client area at its own origin
bool reallyVisible(const Window* w);
std::vector<Window*>& siblingsOf(Window* w);
void linkIntoSiblings(Window* w, HWND after);
void recalcClient(HWND hwnd);
RECT defaultClient(const Window* w, int cx, int cy);
int nonClientBorder(DWORD style, DWORD exStyle);
int captionHeight(DWORD style, DWORD exStyle);

// Messages (Message.cpp)
LRESULT callProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT callHooks(int type, int code, WPARAM wp, LPARAM lp);
void removeTimersOf(HWND hwnd);
DWORD tickNow();
void wakeQueue();

// Input (Input.cpp)
void onWindowDestroyed(Window* w);
void onWindowHidden(Window* w);
void activateOnShow(HWND hwnd);
bool cookRawInput(QueuedMsg& q);
void updateKeyStateFromMessage(const MSG& m);

// Painting (Paint.cpp)
void invalidateScreenArea(Window* w, const RECT& screen);
void invalidateWindowFull(Window* w, bool erase);
bool findPaintWindow(HWND filter, HWND& out);
void forgetWindowPixels(HWND hwnd);
void markDesktopDirty(const RECT& r);
void freeScrollState(HWND hwnd);

// Window places stay in the 16-bit range that WM_MOVE and WM_SIZE carry, so their sums never overflow.
constexpr int kCoordLimit = 32767;
inline int clampCoord(int v) { return std::clamp(v, -kCoordLimit - 1, kCoordLimit); }
inline int clampExtent(int v) { return std::clamp(v, 0, kCoordLimit); }

// Copies text into a caller's buffer of max bytes, cut to fit with a NUL; returns the bytes copied.
int copyText(const std::string& text, char* buf, int max);

// Carets (Caret.cpp)
void caretBeforePaint(HWND hwnd);
void caretAfterPaint(HWND hwnd);
void caretWindowGone(HWND hwnd);

}  // namespace user::detail
