#include "uikit/controls/TipOfDayResources.h"

#include "platform/user/Dialog.h"
#include "platform/user/Resources.h"

namespace uikit {

namespace {

const char kScript[] = R"(20500 DIALOG 0, 0, 248, 139
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Tip of the Day"
FONT 8, "Helv"
BEGIN
    GROUPBOX "", 43061, 5, 5, 175, 115
    DEFPUSHBUTTON "OK", 43056, 190, 10, 50, 15
    PUSHBUTTON "&Next Tip", 43057, 190, 30, 50, 15
    PUSHBUTTON "&Previous Tip", 43058, 190, 50, 50, 15
    PUSHBUTTON "&Help", 43059, 190, 105, 50, 15
    AUTOCHECKBOX "&Show Tips at Startup", 43060, 5, 125, 155, 10
END

STRINGTABLE
BEGIN
    20663 "Did you know..."
END

20515 ICON 32, 32
BEGIN
    "................................"
    "................................"
    ".............######............."
    "...........###yyyy###..........."
    ".........##yyyyyyyyyy##........."
    "........##yyyyyyyyyyyy##........"
    ".......##yyyyyyyyyyyyyy##......."
    ".......#yyyyoyyyyyyyyyyy#......."
    "......##yyyooyyyyyyyyyyy##......"
    "......#yyyoooyyyyyyyyyyyy#......"
    "......#yyyyyyyyyyyyyyyyyy#......"
    "......#yyyyyyyyyyyyyyyyyy#......"
    ".....##yyyyyyyyyyyyyyyyyy##....."
    "......#yyyyyyyyyyyyyyyyyy#......"
    "......#yyyyyyyyyyyyyyyyyy#......"
    "......#yyyyyyyyyyyyyyyyyy#......"
    "......##yyyyyyyyyyyyyyyy##......"
    ".......#yyyyyyyyyyyyyyyy#......."
    ".......##yyyyyyyyyyyyyy##......."
    "........##yyyyyyyyyyyy##........"
    ".........##yyyyyyyyyy##........."
    "...........###yyyy###..........."
    "...........#++++++++#..........."
    "...........#--------#..........."
    "...........#++++++++#..........."
    "...........#--------#..........."
    "...........#++++++++#..........."
    "...........##########..........."
    ".............######............."
    ".............######............."
    "................................"
    "................................"
END
)";

}  // namespace

bool LoadTipOfDayResources()
{
    return user::FindDialogTemplate(MAKEINTRESOURCE(kTipOfDayDialog)) || user::LoadResourceScript(kScript);
}

}  // namespace uikit
