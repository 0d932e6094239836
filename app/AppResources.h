#pragma once
// The shell's menus and strings.

#include "platform/core/Types.h"

constexpr UINT kMainResource = 128;
constexpr UINT kPlanResource = 7063;

// Registers the resources once; false when the script does not load.
bool LoadAppResources();
// The plan view's context menus (7062, 211) and their strings; LoadAppResources loads them too.
bool LoadPlanPopupResources();
