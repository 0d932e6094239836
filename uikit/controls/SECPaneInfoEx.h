/*
 * Carries a pane's attributes together with a mask telling which of them count.
 */
#pragma once
// The extended record of one status-bar pane: which attributes the mask names, and their values.

#include "platform/core/CString.h"
#include "platform/gdi/SysColors.h"
#include "platform/user/WinUser.h"

class CBitmap;

struct SECPaneInfoEx {
    // One bit per attribute, to be combined with OR: width and text together give 0x00C.
    enum : DWORD {
        kMaskID = 0x001,
        kMaskStyle = 0x002,
        kMaskWidth = 0x004,
        kMaskText = 0x008,
        kMaskAlign = 0x010,
        kMaskTextColour = 0x020,
        kMaskBackColour = 0x040,
        kMaskBitmap = 0x080,
        kMaskCursor = 0x100,
    };

    int pane = 0;
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    CString text;
    COLORREF textColour = ::GetSysColor(COLOR_WINDOWTEXT);
    COLORREF backColour = ::GetSysColor(COLOR_WINDOW);
    // A borrowed pointer; the record does not delete the bitmap.
    CBitmap* bitmap = nullptr;
    HCURSOR cursor = nullptr;
    UINT align = 0;
    // Zero names no attribute, even though the fields above already hold defaults.
    DWORD mask = 0;
};
