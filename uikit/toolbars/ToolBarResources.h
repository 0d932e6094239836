#pragma once
// Resources of the toolbars: the new-toolbar and menu-bar titles, the check-mark bitmap and the drag
// cursors.

#include "platform/core/Types.h"

inline constexpr UINT IDS_SEC_MENUBAR_TITLE = 20619;
inline constexpr UINT IDS_SEC_TOOLBAR_NAME = 20674;
inline constexpr UINT IDB_SEC_CHECKMARK = 20525;
inline constexpr UINT IDC_SEC_COPY_DRAG = 20691;
inline constexpr UINT IDC_SEC_RESIZE_EDGE = 20692;

namespace uikit {

// Registers them once; false when the script is refused.
bool LoadToolBarResources();

}  // namespace uikit
