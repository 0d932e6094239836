#pragma once
// Resources the program authors itself: menus, accelerators, dialog templates, strings, cursors,
// icons and bitmaps, written in a small .rc-like text and compiled into the program.

#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/user/Cursor.h"
#include "platform/user/WinUser.h"

namespace user {

// Adds the resources of one script; answers false with a message naming the line on bad input
// (what was read before the fault stays registered).
bool LoadResourceScript(const std::string& text, std::string* error = nullptr);
// A cursor or icon resource by id (MAKEINTRESOURCE) or name; null when there is none.
HCURSOR LoadImageResource(LPCSTR name, bool cursor);

}  // namespace user

// A bitmap resource of ours by id (MAKEINTRESOURCE) or name; null when there is none.
HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name);

// Resource records of a type by id: RT_TOOLBAR {version 1, width, height, count, ids (0 = separator)};
// RT_BITMAP a packed DIB (BITMAPINFOHEADER, colour table, rows from the bottom up).
using HRSRC = struct HRSRC__*;
using HGLOBAL = void*;
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#define RT_BITMAP MAKEINTRESOURCE(2)
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC res);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC res);
