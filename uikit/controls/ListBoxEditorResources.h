#pragma once
// The list editor's resources: the four header-button pictures and their tool-tip strings.

namespace uikit {

enum : unsigned {
    kListEditorFirstBitmap = 20516,  // New, Delete, Move Up, Move Down
    kListEditorFirstTip = 20531,
};

// Registers the resources unless they are there already; false when the script is refused.
bool LoadListBoxEditorResources();

}  // namespace uikit
