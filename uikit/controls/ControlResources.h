#pragma once
// Resources of the buttons, colour wells and browse edits: the menu-button arrows and their texts.

namespace uikit {

enum : unsigned {
    kArrowDownBitmap = 23000,   // 7 x 4, 16 colours
    kArrowRightBitmap = 23001,  // 4 x 7, 16 colours
    kOtherButtonCaption = 23100,
    kNoCloseText = 20624,
    kSelectDirectoryTitle = 20625,
    kSelectFileTitle = 20626,
};

// Registers the resources unless they are there already; false when the script is refused.
bool LoadControlResources();

}  // namespace uikit
