#include "uikit/toolbars/ToolBarResources.h"

#include "platform/user/ResourceData.h"
#include "platform/user/Resources.h"

namespace uikit {

namespace {

// 20691: the arrow with a plus box (copying a button); 20692: the two-way arrow of a resizable edge.
const char kScript[] = R"(20525 BITMAP 8, 8
BEGIN
    "--------"
    "------#-"
    "-----##-"
    "#---###-"
    "##.###--"
    "#####---"
    "-###----"
    "--#-----"
END

20691 CURSOR 16, 16, 0, 0
BEGIN
    "#..............."
    "##.............."
    "#o#............."
    "#oo#............"
    "#ooo#..........."
    "#oooo#.........."
    "#ooooo#........."
    "#oooooo#........"
    "#oooo####......."
    "#o##o#.........."
    "##.#oo#####....."
    "#...#o#ooo#....."
    "....#o#o#o#....."
    ".....##ooo#....."
    "......#####....."
    "................"
END

20692 CURSOR 16, 16, 7, 7
BEGIN
    "................"
    "................"
    "................"
    "................"
    "....#......#...."
    "...##......##..."
    "..#o########o#.."
    ".#oooooooooooo#."
    "..#o########o#.."
    "...##......##..."
    "....#......#...."
    "................"
    "................"
    "................"
    "................"
    "................"
END

STRINGTABLE
BEGIN
    20619 "Menu bar"
    20674 "ToolBar%d"
END
)";

}  // namespace

bool LoadToolBarResources()
{
    return ::FindResource(nullptr, MAKEINTRESOURCE(IDB_SEC_CHECKMARK), RT_BITMAP) || user::LoadResourceScript(kScript);
}

}  // namespace uikit
