/*
 * Looks the font face string up first, so the script is loaded only when that lookup fails.
 */
#include "uikit/controls/ShortcutBarResources.h"

#include "platform/core/StringTable.h"
#include "platform/user/Resources.h"

namespace uikit {

namespace {

const char kScript[] = R"rc(STRINGTABLE
BEGIN
    20695 "Arial"
END
)rc";

}  // namespace

bool LoadShortcutBarResources()
{
    CString face;
    return face.LoadString(kShortcutBarFontFace) || user::LoadResourceScript(kScript);
}

}  // namespace uikit
