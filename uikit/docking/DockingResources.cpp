/*
 * Registers the docking library's cursors, menu, icon and strings from one text script. The script
 * spells its identifiers as plain numbers, which must agree with the enums in the header: 30980 is
 * kIdCursorSplitVert and 43041 is ID_SEC_HIDE. Number 20514 serves both a menu and an icon, which
 * the resource type keeps apart. The comment lines before the menu are inside the raw string, so
 * the script reader receives them too.
 */
#include "uikit/docking/DockingResources.h"

#include "platform/user/Cursor.h"
#include "platform/user/ResourceData.h"
#include "platform/user/Resources.h"

namespace uikit {

namespace {

// Two bars with arrows across them: the splitter moves along the arrows.
const char kDockingScript[] = R"(30980 CURSOR 16, 16, 7, 7
BEGIN
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "...#..#.#..#...."
    "..##..#.#..##..."
    ".#####o.o#####.."
    "..##..#.#..##..."
    "...#..#.#..#...."
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "................"
END

30981 CURSOR 16, 16, 7, 7
BEGIN
    ".......#........"
    "......###......."
    ".....#####......"
    ".......#........"
    ".......#........"
    "...............o"
    "###############."
    "................"
    "###############."
    ".......#........"
    ".......#........"
    ".....#####......"
    "......###......."
    ".......#........"
    "................"
    "................"
END

// The main frame's own menu, and the icon of a child frame that hosts a floated bar: a window with
// a title bar.
20514 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New", 57600
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 57665
    END
    POPUP "&Window"
    BEGIN
        MENUITEM "&Cascade", 57650
        MENUITEM "&Tile", 57651
        MENUITEM "&Arrange Icons", 57649
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&About", 57664
    END
END

20514 ICON 16, 16
BEGIN
    "................"
    "................"
    ".##############."
    ".#nnnnnnnnnnnn#."
    ".#nnnnnnnnnnnn#."
    ".##############."
    ".#oooooooooooo#."
    ".#oooooooooooo#."
    ".#oo--------oo#."
    ".#oooooooooooo#."
    ".#oo--------oo#."
    ".#oooooooooooo#."
    ".#oooooooooooo#."
    ".##############."
    "................"
    "................"
END

STRINGTABLE
BEGIN
    20535 "Press the Ctrl key to prevent docking."
    20655 "Hide docked window"
    20657 "Expand docked window"
    20658 "Contract docked window"
    21009 "&Docked"
    21076 "&Floating"
    21077 "&MDI Child"
    21078 "&Top"
    21079 "&Left"
    21080 "&Bottom"
    21081 "&Right"
    21082 "D&ocked to"
    21083 "Mi&nimized"
    21084 "Ma&ximized"
    21085 "&Restored"
    21086 "MD&I Child as"
    43040 "Allow Docking"
    43041 "Hide"
    43042 "Float In Main Window"
END
)";

}  // namespace

// Can be called repeatedly: once the script is registered, later calls find the cursor and stop
// there. The result is false only when the cursor is missing and the script is refused as well.
bool LoadDockingResources()
{
    // The vertical splitter cursor stands for the whole set. The || skips the script when it is
    // found, so the strings and the menu are not registered a second time.
    return user::LoadImageResource(MAKEINTRESOURCE(kIdCursorSplitVert), true) != nullptr ||
           user::LoadResourceScript(kDockingScript);
}

}  // namespace uikit
