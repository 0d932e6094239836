#pragma once
// Turning accelerator entries into hot-key codes and back, naming keys, and reading menu texts.

#include "platform/core/CString.h"
#include "platform/user/HotKey.h"
#include "platform/user/Menu.h"

DWORD SECAccelToHotKey(const ACCEL& accel);
ACCEL SECHotKeyToAccel(DWORD hotKey);
// The English name of a key ("F4", "Page Up", "Ctrl"), from a fixed table.
CString SECGetKeyName(UINT virtualKey, BOOL extended);
// "Ctrl+Alt+Shift+F4"; empty and FALSE for code 0.
BOOL SECHotKeyToText(DWORD hotKey, CString& text);
// The whole text of an item (a bitmap-menu item's own text for its owner-drawn items); FALSE for
// items without text.
BOOL SECGetMenuItemText(HMENU menu, UINT item, CString& text, BOOL byPosition);

// The two entries stand for the same key combination.
inline bool SECSameKey(const ACCEL& a, const ACCEL& b)
{
    return static_cast<BYTE>(a.fVirt | FVIRTKEY | FNOINVERT) == static_cast<BYTE>(b.fVirt | FVIRTKEY | FNOINVERT) &&
           a.key == b.key;
}
