#pragma once
// The shortcut list's context menu: large or small icons.

namespace uikit {

enum : unsigned {
    kShortcutListMenu = 20620,
    kLargeIconCommand = 43054,
    kSmallIconCommand = 43055,
};

// Registers the resources unless they are there already; false when the script is refused.
bool LoadShortcutListResources();

}  // namespace uikit
