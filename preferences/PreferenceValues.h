#pragma once
// Value names and value conversions of the preferences store, kept apart from the registry so that
// they can be checked on their own.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace preference_values {

// A custom window size beyond this is not a size anyone set.
constexpr int kMaxWindowExtent = 100000;

// "MenuBtnID-%01d-%02d", "WindowSize-%02d-%01d" and "%s-%d".
CString MenuButtonValueName(int bar, int slot);
CString WindowSizeValueName(int index, int part);
CString SettingValueName(LPCTSTR name, int index);

// The leading number of a text, C locale, leading blanks skipped; 0 when there is none.
double ParseLeadingDouble(LPCTSTR text);
// A stored double: its leading number, or the default when that is not finite or outside the range.
double ParseStoredDouble(LPCTSTR text, double low, double high, double fallback);
// "%lf": six decimals.
CString FormatStoredDouble(double value);
// Toward zero, saturated to the int range; 0 for a NaN.
int TruncateToInt(double value);

} // namespace preference_values
