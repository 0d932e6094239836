#pragma once
// The 16 x 16 pictures of the library trees: turnouts by type (plain, then marked 13 further on),
// sprites, sections, groups, rolling stock, libraries and folders. A user's "LibIcons.bmp" replaces
// the pictures the program draws itself; in the drawn strip the folders lie four places further on.

#include "platform/core/CString.h"

class CImageList;
class CWnd;

namespace qvx::ui {

inline constexpr int kLibraryIconSize = 16;
inline constexpr int kLibraryItemIcon = 28;
inline constexpr int kClosedFolderIcon = 40;
inline constexpr int kOpenFolderIcon = 41;
// How much further on the folder pictures lie in the program's own strip.
inline constexpr int kDrawnFolderOffset = 4;
inline constexpr COLORREF kLibIconsMask = RGB(200, 254, 254);

// Fills the list (created here) from "<folder>/LibIcons.bmp", else with the drawn strip; answers the
// folder-icon offset (0 or kDrawnFolderOffset), or -1 when no list could be made.
int LoadLibraryIcons(CImageList& images, const CString& folder, CWnd& window);

} // namespace qvx::ui
