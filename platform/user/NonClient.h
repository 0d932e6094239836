#pragma once
// The classic frame the window system draws around windows, and default painting.

#include "platform/gdi/Gdi.h"
#include "platform/user/WinUser.h"

namespace user::detail {

struct Window;

// Parts of a window's frame, relative to its top-left corner; empty parts are absent.
struct FrameParts {
    RECT window;
    RECT inner;  // inside the border, caption and menu bar
    RECT caption;
    RECT sysIcon;
    RECT min;
    RECT max;
    RECT close;
    RECT menuBar;
    int border;
};

FrameParts frameParts(const Window* w);
// Draws the frame; `active` overrides the window's own activation state when given (0 or 1).
void defaultNcPaint(HWND hwnd, int active = -1);
void drawCaptionButtonState(Window* w, LRESULT which, bool pressed);
LRESULT defaultEraseBackground(HWND hwnd, WPARAM dc);
void defaultPaint(HWND hwnd);
LRESULT defaultControlColour(UINT msg, WPARAM dc);
inline bool isControlColourMessage(UINT msg) { return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC; }

}  // namespace user::detail

namespace user {

// The font of dialogs and controls, and the bold caption font (owned by the window system).
HFONT GuiFont();
HFONT CaptionFont();

}  // namespace user
