#pragma once
// Resources the program authors itself: menus, accelerators, dialog templates, strings, cursors,
// icons and bitmaps, written in a small .rc-like text and compiled into the program.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/user/Cursor.h"
#include "platform/user/WinUser.h"

namespace user {

// Adds the resources of one script; answers false with a message naming the line on bad input
// (what was read before the fault stays registered).
bool LoadResourceScript(const std::string& text, std::string* error = nullptr);
// Adds or replaces a 24-bit bitmap resource of the given id from 0xRRGGBB pixels, top row first (alpha
// is ignored); false when the size is out of range or the pixel count does not match it.
bool AddBitmapResource(UINT id, int width, int height, const std::vector<uint32_t>& argb);
// A cursor or icon resource by id (MAKEINTRESOURCE) or name; null when there is none.
HCURSOR LoadImageResource(LPCSTR name, bool cursor);
// The menu template (UTF-16, as RT_MENU holds it) of a MENU statement; false when there is none.
bool MenuTemplateOf(LPCSTR name, std::vector<unsigned char>& out);
// The record of another type by id (FindResource's blocks): RT_TOOLBAR {version 1, width, height,
// count, ids (0 = separator)}; RT_BITMAP a packed DIB (BITMAPINFOHEADER, colour table, rows from the
// bottom up). False when there is none.
bool RecordOf(LPCSTR name, LPCSTR type, std::vector<unsigned char>& out);

}  // namespace user

// A bitmap resource of ours by id (MAKEINTRESOURCE) or name; null when there is none.
HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name);

