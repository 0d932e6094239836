#include "platform/user/Menu.h"
#include "platform/user/Resources.h"
#include "platform/user/ScrollBar.h"
namespace user {
void DrawMenuBarInto(HWND, HDC, const RECT&) {}
void TrackMenuBarByKey(HWND, int) {}
void TrackMenuBarByMouse(HWND, LPARAM) {}
void DrawWindowScrollBars(HWND, HDC) {}
HCURSOR LoadImageResource(LPCSTR, bool) { return nullptr; }
}
void MessageBeep(UINT) {}
