#pragma once
// The window system seen from below: what a backend or a test drives. Input is injected here and
// becomes window messages when the queue reaches it; the clock can be made virtual so that timer
// tests do not depend on the machine's speed.

#include <optional>
#include <string>

#include "platform/user/WinUser.h"

namespace user {

enum MouseButton { LeftButton = 0, RightButton = 1, MiddleButton = 2 };

// Input, in desktop coordinates. Safe from the user-interface thread only. `time` is the tick the
// user made it at, when the desktop knows it; else it is dated now.
void InjectMouseMove(int x, int y, std::optional<DWORD> time = std::nullopt);
void InjectMouseButton(MouseButton button, bool down, int x, int y, std::optional<DWORD> time = std::nullopt);
void InjectWheel(int delta, int x, int y, std::optional<DWORD> time = std::nullopt);
// A key press or release; repeat > 1 for auto-repeat. scan 0 picks a default scan code.
void InjectKey(int vk, bool down, int repeat = 1, UINT scan = 0, bool extended = false,
               std::optional<DWORD> time = std::nullopt);
// Text that did not come from a key of this layout (a composed character, UTF-8 bytes).
void InjectText(const std::string& utf8, std::optional<DWORD> time = std::nullopt);
// Convenience: press and release, with the modifiers held around it.
void TypeKey(int vk, bool shift = false, bool ctrl = false, bool alt = false);
void TypeText(const std::string& ascii);
void Click(int x, int y, MouseButton button = LeftButton);
void DoubleClick(int x, int y);
// Input dropped without effect: releases any buttons and keys still down.
void ResetInputState();

// Desktop size: a change moves maximised windows and tells every top-level window.
void SetDesktopSize(int width, int height);
RECT GetDesktopRect();

// Dispatches everything that is waiting, without blocking; answers the number of messages.
int PumpPending();
// Waits until something may be in the queue or a timer is due.
void WaitForWork();

// Virtual clock: GetMessage jumps to the next timer instead of sleeping.
void UseVirtualClock(bool on, DWORD start = 1000);
void AdvanceClock(DWORD ms);
bool VirtualClockOn();
DWORD Now();

// The user's session ends (the process is asked to stop): every top-level window is asked with
// WM_QUERYENDSESSION; all are then told the outcome with WM_ENDSESSION, and when all agreed the
// message loops end (WM_QUIT), where the system would end the process. True when the session ended.
bool EndSession();

// Every window and queue entry is dropped; classes stay. For tests that start afresh.
void ResetWindowSystem();

}  // namespace user
