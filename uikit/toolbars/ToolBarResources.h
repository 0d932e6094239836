#pragma once
// Resources of the toolbars: the new-toolbar and menu-bar titles, the check-mark bitmap and the drag
// cursors.

#include "platform/core/Types.h"

inline constexpr UINT IDS_SEC_MENUBAR_TITLE = 20619;
inline constexpr UINT IDS_SEC_TOOLBAR_NAME = 20674;
inline constexpr UINT IDB_SEC_CHECKMARK = 20525;
inline constexpr UINT IDC_SEC_COPY_DRAG = 20691;
inline constexpr UINT IDC_SEC_RESIZE_EDGE = 20692;
inline constexpr UINT IDD_SEC_TOOLBAR_CMDS = 20509;
inline constexpr UINT IDD_SEC_TOOLBARS = 20510;
inline constexpr UINT IDD_SEC_NEW_TOOLBAR = 20511;
inline constexpr UINT IDD_SEC_TOOLBARS_PAGE = 20513;
inline constexpr UINT IDS_SEC_RESET = 20536;
inline constexpr UINT IDS_SEC_DELETE = 20537;
inline constexpr UINT IDS_SEC_CUSTOMIZE = 20538;

// Control ids of the toolbar dialogs.
inline constexpr UINT IDC_SEC_BTN_GROUP_AREA = 43093;
inline constexpr UINT IDC_SEC_TOOLBAR_LIST = 43094;
inline constexpr UINT IDC_SEC_DESCRIPTION = 43095;
inline constexpr UINT IDC_SEC_NEW_NAME = 43096;
inline constexpr UINT IDC_SEC_NAME_LABEL = 43097;
inline constexpr UINT IDC_SEC_NEW = 43098;
inline constexpr UINT IDC_SEC_CUSTOMIZE = 43099;
inline constexpr UINT IDC_SEC_RESET = 43100;
inline constexpr UINT IDC_SEC_TOOLTIPS = 43101;
inline constexpr UINT IDC_SEC_NAME = 43102;
inline constexpr UINT IDC_SEC_LARGE = 43103;
inline constexpr UINT IDC_SEC_COOL = 43104;

namespace uikit {

// Registers them once; false when the script is refused.
bool LoadToolBarResources();

}  // namespace uikit
