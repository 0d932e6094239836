/*
 * Supplies the tip-of-the-day dialog from two sources: a builder registers the dialog template,
 * and a text script holds the heading string and the icon. LoadTipOfDayResources is the single way
 * in and must run before the dialog is created.
 */
#include "uikit/controls/TipOfDayResources.h"

#include "platform/user/Dialog.h"
#include "platform/user/Resources.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace uikit {

namespace {

// The numbers repeat kTipOfDayHeading (20663) and kTipOfDayIcon (20515) as text, so a change in
// the enum must be made here by hand too. The icon needs 32 rows of 32 characters to match its
// declared size.
const char kTipOfDayScript[] = R"(STRINGTABLE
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

// The Tip of the Day.
void AddTipOfDayDialogTemplates()
{
    // Rectangles are x, y, width, height: the buttons end at 190 + 50 = 240 of 248, and the check
    // box ends at 125 + 10 = 135 of 139.
    DialogTemplateBuilder(kTipOfDayDialog, "Tip of the Day", 248, 139)
        .Font(8, "Helv")
        .GroupBox("", 43061, {5, 5, 175, 115})
        .DefPushButton("OK", 43056, {190, 10, 50, 15})
        .PushButton("&Next Tip", 43057, {190, 30, 50, 15})
        .PushButton("&Previous Tip", 43058, {190, 50, 50, 15})
        .PushButton("&Help", 43059, {190, 105, 50, 15})
        .AutoCheckBox("&Show Tips at Startup", 43060, {5, 125, 155, 10})
        .Register();
}

}  // namespace

bool LoadTipOfDayResources()
{
    // The dialog template stands for the whole set, so repeated calls register nothing twice.
    if (user::FindDialogTemplate(MAKEINTRESOURCE(kTipOfDayDialog)))
        return true;
    AddTipOfDayDialogTemplates();
    return user::LoadResourceScript(kTipOfDayScript);
}

}  // namespace uikit
