#pragma once
// The library's derived system-colour table and its flat-look switch.

#include "platform/core/Types.h"

inline constexpr int SEC_XP_COLOR_COUNT = 33;

// Reads the eight system colours the table rests on and derives the table again.
void SECInitXPColors();
// Entry index of the table; white outside 0..32.
COLORREF SECGetXPColor(int index);

// The library-wide switch that gives the tabs, shortcut-bar entries and lists their flat look.
BOOL SECIsXPLookEnabled();
// Stores a new value and returns the old one.
BOOL SECSetXPLookEnabled(BOOL enabled);
