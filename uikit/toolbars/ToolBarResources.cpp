/*
 * Registers the toolbar bitmap, cursors, strings and customising dialogs from data built into the
 * program. LoadToolBarResources looks for one bitmap first and, when it is absent, adds the dialog
 * templates and then loads the script. Pictures are drawn as one character per pixel, so each row
 * must keep the width given in its heading. The last two numbers of a cursor heading are its hot
 * spot: 0, 0 is the arrow's tip, 7, 7 the middle of the two-way arrow.
 */
#include "uikit/toolbars/ToolBarResources.h"

#include "platform/user/ResourceData.h"
#include "platform/user/Resources.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace uikit {

namespace {

// 20691: the arrow with a plus box (copying a button); 20692: the two-way arrow of a resizable edge.
const char kToolBarScript[] = R"(20525 BITMAP 8, 8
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
    20536 "&Reset"
    20537 "&Delete"
    20538 "Customize"
    20619 "Menu bar"
    20674 "ToolBar%d"
END
)";

// The toolbar customising dialogs and pages.
void AddToolBarDialogTemplates()
{
    // The list is owner-drawn but has LBS_HASSTRINGS, so it keeps the row texts and they can still
    // be read back by index. The name label and its edit field start disabled.
    DialogTemplateBuilder(IDD_SEC_TOOLBARS, "Toolbars", 238, 158)
        .LText("Toolbars:", -1, {7, 5, 60, 8})
        .ListBox(43094, {7, 15, 160, 82},
            LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP)
        .DefPushButton("&Close", 1, {176, 15, 55, 14})
        .PushButton("&New...", 43098, {176, 33, 55, 14})
        .PushButton("C&ustomize...", 43099, {176, 51, 55, 14})
        .PushButton("&Reset", 43100, {176, 69, 55, 14})
        .PushButton("&Help", 57670, {176, 87, 55, 14})
        .LText("Toolbar name:", 43097, {7, 102, 60, 8}, WS_DISABLED)
        .EditText(43102, {7, 112, 160, 12}, ES_AUTOHSCROLL | WS_DISABLED)
        .Control("", -1, "Static", SS_ETCHEDHORZ, {7, 129, 224, 1})
        .AutoCheckBox("&Show Tooltips", 43101, {7, 135, 70, 10})
        .AutoCheckBox("C&ool Look", 43104, {85, 135, 60, 10})
        .AutoCheckBox("&Large Buttons", 43103, {155, 135, 70, 10})
        .Register();

    // The same list, name field and check boxes as in the dialog above, under the same ids, so
    // code that goes by id can serve both; keep the two in step. Close, Customize and Help are
    // left out, and New and Reset move up to 15 and 33, keeping the step of 18 units.
    DialogTemplateBuilder(IDD_SEC_TOOLBARS_PAGE, "Toolbars", 238, 158)
        .Page()
        .LText("Toolbars:", -1, {7, 5, 60, 8})
        .ListBox(43094, {7, 15, 160, 82},
            LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP)
        .PushButton("&New...", 43098, {176, 15, 55, 14})
        .PushButton("&Reset", 43100, {176, 33, 55, 14})
        .LText("Toolbar name:", 43097, {7, 102, 60, 8}, WS_DISABLED)
        .EditText(43102, {7, 112, 160, 12}, ES_AUTOHSCROLL | WS_DISABLED)
        .AutoCheckBox("&Show Tooltips", 43101, {7, 135, 70, 10})
        .AutoCheckBox("C&ool Look", 43104, {85, 135, 60, 10})
        .AutoCheckBox("&Large Buttons", 43103, {155, 135, 70, 10})
        .Register();

    // The Buttons group encloses no control of this template: the area from 84 to 231 across and 5
    // to 105 down is left empty. List id 43094 is used again here, which does not clash because
    // each page is a window of its own. Text 43095 starts empty and has room for one line.
    DialogTemplateBuilder(IDD_SEC_TOOLBAR_CMDS, "Commands", 238, 158)
        .Page()
        .LText("Categories:", -1, {7, 5, 60, 8})
        .ListBox(43094, {7, 15, 70, 90}, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP)
        .GroupBox("Buttons", 43093, {84, 5, 147, 100})
        .LText("Select a category, then click a button to see its description. Drag the button to any toolbar", -1,
            {7, 108, 224, 16})
        .GroupBox("Description", -1, {7, 126, 224, 26})
        .LText("", 43095, {12, 137, 214, 10})
        .Register();

    // Enter presses OK, the default button, and Escape acts as id 2, IDCANCEL. The buttons are 17
    // units apart, so the last one ends at 55 in a dialog 62 high.
    DialogTemplateBuilder(IDD_SEC_NEW_TOOLBAR, "New Toolbar", 186, 62)
        .LText("&Toolbar name:", -1, {7, 7, 100, 8})
        .EditText(43096, {7, 17, 110, 12}, ES_AUTOHSCROLL)
        .DefPushButton("&OK", 1, {129, 7, 50, 14})
        .PushButton("&Cancel", 2, {129, 24, 50, 14})
        .PushButton("&Help", 57670, {129, 41, 50, 14})
        .Register();
}

}  // namespace

bool LoadToolBarResources()
{
    // The bitmap stands for the whole set, which keeps repeated calls cheap and avoids registering
    // the templates twice.
    if (::FindResource(nullptr, MAKEINTRESOURCE(IDB_SEC_CHECKMARK), RT_BITMAP))
        return true;
    AddToolBarDialogTemplates();
    // The result is the script's alone, as adding the templates reports nothing.
    return user::LoadResourceScript(kToolBarScript);
}

}  // namespace uikit
