#pragma once
// The MDI client: the window inside a multiple-document frame that holds the document windows,
// activates them, maximises them together, lists them in the Window menu and cycles through them.

#include "platform/user/WinUser.h"

#define MDICLIENT_CLASS "MDIClient"

constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;

constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;
constexpr UINT MDITILE_SKIPDISABLED = 0x0002;

struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;
    UINT idFirstChild;
};

struct MDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
};
using LPMDICREATESTRUCT = MDICREATESTRUCT*;

LRESULT DefFrameProc(HWND frame, HWND mdiClient, UINT msg, WPARAM wp, LPARAM lp);
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wp, LPARAM lp);
BOOL TranslateMDISysAccel(HWND mdiClient, LPMSG msg);
