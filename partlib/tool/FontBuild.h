#pragma once
// The bitmap fonts of the 3D view's overlays, drawn at build time from the system's faces.

#include <string>

namespace qvx::content {

// Writes "Courier New.bmp" and "Century.bmp" with their font maps into folder.
bool BuildOverlayFonts(const std::string& folder);

} // namespace qvx::content
