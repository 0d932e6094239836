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

20510 DIALOG 0, 0, 238, 158
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Toolbars"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Toolbars:", -1, 7, 5, 60, 8
    LISTBOX 43094, 7, 15, 160, 82, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP
    DEFPUSHBUTTON "&Close", 1, 176, 15, 55, 14
    PUSHBUTTON "&New...", 43098, 176, 33, 55, 14
    PUSHBUTTON "C&ustomize...", 43099, 176, 51, 55, 14
    PUSHBUTTON "&Reset", 43100, 176, 69, 55, 14
    PUSHBUTTON "&Help", 57670, 176, 87, 55, 14
    LTEXT "Toolbar name:", 43097, 7, 102, 60, 8, WS_DISABLED
    EDITTEXT 43102, 7, 112, 160, 12, ES_AUTOHSCROLL | WS_DISABLED
    CONTROL "", -1, "Static", SS_ETCHEDHORZ, 7, 129, 224, 1
    AUTOCHECKBOX "&Show Tooltips", 43101, 7, 135, 70, 10
    AUTOCHECKBOX "C&ool Look", 43104, 85, 135, 60, 10
    AUTOCHECKBOX "&Large Buttons", 43103, 155, 135, 70, 10
END

20513 DIALOG 0, 0, 238, 158
STYLE WS_CHILD | WS_CAPTION
CAPTION "Toolbars"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Toolbars:", -1, 7, 5, 60, 8
    LISTBOX 43094, 7, 15, 160, 82, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP
    PUSHBUTTON "&New...", 43098, 176, 15, 55, 14
    PUSHBUTTON "&Reset", 43100, 176, 33, 55, 14
    LTEXT "Toolbar name:", 43097, 7, 102, 60, 8, WS_DISABLED
    EDITTEXT 43102, 7, 112, 160, 12, ES_AUTOHSCROLL | WS_DISABLED
    AUTOCHECKBOX "&Show Tooltips", 43101, 7, 135, 70, 10
    AUTOCHECKBOX "C&ool Look", 43104, 85, 135, 60, 10
    AUTOCHECKBOX "&Large Buttons", 43103, 155, 135, 70, 10
END

20509 DIALOG 0, 0, 238, 158
STYLE WS_CHILD | WS_CAPTION
CAPTION "Commands"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "Categories:", -1, 7, 5, 60, 8
    LISTBOX 43094, 7, 15, 70, 90, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP
    GROUPBOX "Buttons", 43093, 84, 5, 147, 100
    LTEXT "Select a category, then click a button to see its description. Drag the button to any toolbar", -1, 7, 108, 224, 16
    GROUPBOX "Description", -1, 7, 126, 224, 26
    LTEXT "", 43095, 12, 137, 214, 10
END

20511 DIALOG 0, 0, 186, 62
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "New Toolbar"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "&Toolbar name:", -1, 7, 7, 100, 8
    EDITTEXT 43096, 7, 17, 110, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON "&OK", 1, 129, 7, 50, 14
    PUSHBUTTON "&Cancel", 2, 129, 24, 50, 14
    PUSHBUTTON "&Help", 57670, 129, 41, 50, 14
END

STRINGTABLE
BEGIN
    20536 "&Reset"
    20537 "&Delete"
    20538 "Customize"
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
