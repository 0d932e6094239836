/*
 * Keeps the menu and its command strings in one script and loads it when the large icon string
 * cannot be found.
 */
#include "uikit/controls/ShortcutListResources.h"

#include "platform/core/StringTable.h"
#include "platform/user/Resources.h"

namespace uikit {

namespace {

// The ids repeat the header's enum values, so both must change together.
const char kShortcutListScript[] = R"rc(20620 MENU
BEGIN
    POPUP "ShortcutList Menu"
    BEGIN
        MENUITEM "Large Icon", 43054
        MENUITEM "Small Icon", 43055
    END
END

STRINGTABLE
BEGIN
    43054 "Large Icon\nLarge Icon"
    43055 "Small Icon\nSmall Icon"
END
)rc";

}  // namespace

bool LoadShortcutListResources()
{
    CString status;
    return status.LoadString(kLargeIconCommand) || user::LoadResourceScript(kShortcutListScript);
}

}  // namespace uikit
