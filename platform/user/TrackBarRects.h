#pragma once
// The track bar's thumb and channel rectangles (client coordinates of the bar), for windows that draw
// beside its thumb. Kept apart from the common controls header that nearly every window includes.

#include "platform/user/WinUser.h"

constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;
