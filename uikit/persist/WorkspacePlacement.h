#pragma once
// The 44-byte window-placement record a workspace stores for a frame: eleven 32-bit little-endian
// fields (length, flags, show command, minimised and maximised positions, normal rectangle).

#include <vector>

#include "platform/core/Types.h"
#include "platform/user/WinUser.h"

namespace workspace {

constexpr UINT kPlacementBytes = 44;
// The value that holds the record under a frame's node.
constexpr const char* kPlacementValue = "WindowPlacement";

std::vector<BYTE> EncodePlacement(const WINDOWPLACEMENT& placement);
// False for records under 44 bytes or with a normal rectangle that is empty or turned inside out.
bool DecodePlacement(const BYTE* data, UINT count, WINDOWPLACEMENT& placement);
// Moves the normal rectangle onto the desktop when it lies off it (shrinking it to the desktop when
// it is larger), and takes an unknown show command as "show normal".
void KeepOnDesktop(WINDOWPLACEMENT& placement, const RECT& desktop);
// Applies the window's current placement again with another show command.
void ReapplyPlacement(HWND window, int showCmd);

}  // namespace workspace
