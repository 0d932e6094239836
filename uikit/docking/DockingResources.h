#pragma once
// Resources of the docking library: its command prompts, button tips, the splitter cursors, the
// main frame's own menu and the icon of a child frame that hosts a floated bar.

#include "platform/core/Types.h"

namespace uikit {

enum : UINT {
    kIdsPreventDocking = 20535,      // status prompt while a bar is dragged
    kIdsHideDockedWindow = 20655,    // close button tip
    kIdsExpandDockedWindow = 20657,  // expand button tip
    kIdsContractDockedWindow = 20658,
    kIdMainFrameMenu = 20514,
    kIdCursorSplitVert = 30980,  // over a vertical splitter (moves along x)
    kIdCursorSplitHorz = 30981,
};

// Bar commands of the context menu.
enum : UINT {
    ID_SEC_ALLOWDOCKING = 43040,
    ID_SEC_HIDE = 43041,
    ID_SEC_MDIFLOAT = 43042,
};

// Registers the library's strings, menu, icon and cursors unless they are there already.
bool LoadDockingResources();

}  // namespace uikit
