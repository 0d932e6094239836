#pragma once
// The shortcut bar's resources: the face of its label fonts.

namespace uikit {

enum : unsigned { kShortcutBarFontFace = 20695 };

// Registers the resources unless they are there already; false when the script is refused.
bool LoadShortcutBarResources();

}  // namespace uikit
