#pragma once
// The extended record of one status-bar pane, filled by the frame and read by the status bar.

#include "platform/core/CString.h"
#include "platform/gdi/SysColors.h"
#include "platform/user/WinUser.h"

struct SECPaneInfoEx {
    enum : DWORD { kMaskBitmap = 128, kMaskCursor = 256 };
    static constexpr DWORD kModeProgressText = 256;

    int pane = 0;
    DWORD reserved1 = 0;
    DWORD mode = 0;
    int width = 0;
    CString text;
    COLORREF textColour = ::GetSysColor(COLOR_WINDOWTEXT);
    COLORREF backColour = ::GetSysColor(COLOR_WINDOW);
    HGDIOBJ bitmap = nullptr;
    HCURSOR cursor = nullptr;
    DWORD reserved2 = 0;
    DWORD mask = 0;
};
